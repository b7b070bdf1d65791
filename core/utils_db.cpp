#include "core/utils_db.hpp"

#include <chrono>
#include <filesystem>
#include <mutex>

#include "core/aplicacao.hpp"
#include "core/configuracao_banco.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace {

constexpr int kMaximoTentativas = 10;
constexpr std::chrono::milliseconds kEsperaEntreTentativas{3000};

std::mutex gDialogoMutex;
UtilsDB::DialogoConexao gDialogo;

// Only a server that is still starting or not reachable yet is worth waiting
// for; a wrong password or database fails at once.
bool ValeNovaTentativa(std::string_view mensagem) {
  const std::string m = MinusculasAscii(mensagem);
  return m.find("starting up") != std::string::npos || m.find("connection refused") != std::string::npos ||
         m.find("could not connect") != std::string::npos;
}

void AbreDialogoConexao(const std::string& arquivoIni) {
  UtilsDB::DialogoConexao dialogo;
  {
    std::lock_guard lock(gDialogoMutex);
    dialogo = gDialogo;
  }
  if (dialogo) {
    dialogo(arquivoIni);
  } else {
    EscreveLog("Configurador de conexao indisponivel - " + arquivoIni);
  }
}

}  // namespace

std::string UtilsDB::ArquivoConfiguracao() {
  const std::filesystem::path local = platform::ExecutableFolder() / "Conf" / (NomeAplicativo() + ".ini");
  std::error_code ec;
  if (std::filesystem::exists(local, ec)) return local.string();
  return platform::MapWindowsPath("C:\\Korvane\\Conf\\PDVService.ini").string();
}

void UtilsDB::DefineDialogoConexao(DialogoConexao dialogo) {
  std::lock_guard lock(gDialogoMutex);
  gDialogo = std::move(dialogo);
}

std::unique_ptr<Conexao> UtilsDB::getConexao(std::string_view psOrigem) { return getConexao(false, psOrigem); }

std::unique_ptr<Conexao> UtilsDB::getConexao(bool vAbreConfigurador, std::string_view psOrigem) {
  std::unique_ptr<Conexao> conexao;
  bool conectado = false;
  bool outraFalha = false;
  std::string falha;
  std::string arquivo;
  try {
    arquivo = ArquivoConfiguracao();
    const ConfiguracaoBanco c = LeConfiguracaoBanco(arquivo);
    conexao = getConexao(conectado, c.ip, c.nomeBase, c.porta, psOrigem, c.usuario, c.senha);
  } catch (const std::exception& e) {
    conectado = false;
    outraFalha = true;
    falha = e.what();
  }
  if (conectado) return conexao;

  if (!outraFalha) {
    EscreveLog("Erro ao conectar no banco de dados");
    if (!vAbreConfigurador) throw std::runtime_error("Erro ao conectar no banco de dados");
  } else {
    if (!vAbreConfigurador) throw std::runtime_error("Erro ao conectar no banco de dados: " + falha);
    EscreveLog("Erro ao conectar no banco de dados:" + falha);
  }
  AbreDialogoConexao(arquivo);
  return conexao;
}

std::unique_ptr<Conexao> UtilsDB::getConexao(bool& conectado, std::string_view Server, std::string_view DataBase,
                                             std::string_view Port, std::string_view psOrigem,
                                             std::string_view usuario, std::string_view senha) {
  conectado = false;
  int tentativa = 0;
  std::string ultimoErro;
  bool desistiu = false;
  std::unique_ptr<Conexao> conexao;

  pg::ConnectionSettings settings;
  settings.server = Server;
  settings.database = DataBase;
  settings.port = Port;
  settings.user = usuario;
  settings.password = senha;
  settings.applicationName = platform::ExecutablePath().filename().string();

  while (tentativa < kMaximoTentativas && !conectado) {
    ++tentativa;
    conexao = std::make_unique<Conexao>(settings);
    EscreveLog("conexao_banco - Tentativa " + std::to_string(tentativa) + "/" + std::to_string(kMaximoTentativas) +
               " - Criando nova conexao (id_conexao: " + std::to_string(conexao->Id()) + ") - " +
               std::string(psOrigem));
    try {
      conexao->Open();
      conectado = conexao->IsOpen();
      if (conectado) {
        EscreveLog("Conexão bem-sucedida na tentativa " + std::to_string(tentativa));
        return conexao;
      }
    } catch (const std::exception& e) {
      ultimoErro = e.what();
      EscreveLog("Tentativa " + std::to_string(tentativa) + " falhou ao conectar: " + ultimoErro);
      if (!ValeNovaTentativa(ultimoErro)) {
        desistiu = true;
        break;
      }
      platform::SleepFor(kEsperaEntreTentativas);
    }
  }

  EscreveLog("Falha ao conectar após " + std::to_string(kMaximoTentativas) +
             " tentativas. Último erro: " + ultimoErro);
  // After a failure that is not retried the caller gets that attempt's
  // object, closed; Execute on it throws.
  if (!desistiu) conexao.reset();
  return conexao;
}

bool UtilsDB::RemoveConexao(const Conexao* pConexao) {
  if (pConexao == nullptr) return false;
  EscreveLogErro("conexao_banco - Remove conexao - (id_conexao: " + std::to_string(pConexao->Id()) + ") ");
  return true;
}

void UtilsDB::beginTransacao(Conexao& pConexao) { pConexao.Begin(); }

void UtilsDB::commit(Conexao& pConexao) { pConexao.Commit(); }

void UtilsDB::RollBack(Conexao& pConexao) { pConexao.Rollback(); }

}  // namespace korvane
