#include "core/utils_db.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/aplicacao.hpp"
#include "core/arquivo_em_cache.hpp"
#include "core/configuracao_banco.hpp"
#include "core/log.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds kEsperaEntreTentativas{3000};

std::mutex gDialogoMutex;
UtilsDB::DialogoConexao gDialogo;

// Only a server that is not reachable yet, or reachable but not taking
// connections yet (starting, shutting down), is worth waiting for; one that
// answered and refused this login (password, role, database) or settings libpq
// cannot use fail the same way every time. The server's answer, not the
// words of the message, decides.
bool ValeNovaTentativa(pg::ServerAnswer resposta) {
  return resposta == pg::ServerAnswer::NoResponse || resposta == pg::ServerAnswer::Rejecting;
}

std::string MotivoSemNovaTentativa(pg::ServerAnswer resposta) {
  if (resposta == pg::ServerAnswer::NoAttempt) return "configuração de conexão inválida";
  return "o servidor do banco respondeu e recusou a conexão";
}

// A port that can never work: no server is worth waiting for behind it.
// libpq's forms stay: empty (its default) and one port per host, separated
// by commas.
std::optional<std::string> PortaInvalida(std::string_view porta) {
  bool valida = true;
  for (std::size_t inicio = 0; inicio <= porta.size();) {
    const std::size_t fim = std::min(porta.find(',', inicio), porta.size());
    const std::string_view parte = porta.substr(inicio, fim - inicio);
    int numero = 0;
    const auto r = std::from_chars(parte.data(), parte.data() + parte.size(), numero);
    if (!parte.empty() && (r.ec != std::errc() || r.ptr != parte.data() + parte.size() || numero < 1 ||
                           numero > 65535))
      valida = false;
    inicio = fim + 1;
  }
  if (valida) return std::nullopt;
  std::string visivel(porta);
  for (char& c : visivel)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "porta do banco '" + visivel + "' inválida: use um número de 1 a 65535";
}

std::string Tentativas(int n) { return std::to_string(n) + (n == 1 ? " tentativa" : " tentativas"); }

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

constexpr std::string_view kSecaoBanco = "BANCO DE DADOS";

// UtilsDB::getConexao with the settings given; motivo, when given, receives
// the last attempt's error after a failure.
std::unique_ptr<Conexao> AbreConexao(bool& conectado, std::string_view Server, std::string_view DataBase,
                                     std::string_view Port, std::string_view psOrigem, std::string_view usuario,
                                     std::string_view senha, int tentativas, std::string* motivo);

// Read once per start: the file changes only when someone edits it (the
// connection dialog), and then its time or size changes with it. Missing,
// empty, binary, without its section, a folder, unreadable or too large:
// refused with its path and the reason, never taken for the defaults
// (another database, no seal key).
ConfiguracaoBanco ConfiguracaoDaConexao(const std::string& arquivo) {
  std::error_code ec;
  if (!std::filesystem::exists(arquivo, ec) && !ec) {
    std::string procurados;
    for (const auto& caminho : UtilsDB::ArquivosConfiguracaoProcurados()) {
      procurados += (procurados.empty() ? "" : " e ") + caminho;
    }
    throw std::runtime_error("Arquivo de configuração do banco não encontrado (procurado em " + procurados + ")");
  }
  static ArquivoEmCache<ConfiguracaoBanco> lida;
  return lida.Obtem(arquivo, [](const std::filesystem::path& caminho) {
    const auto ini = platform::IniFile::Required(caminho);
    // Junk without NUL bytes reads as text, with every key at its default.
    if (!ini.HasSection(kSecaoBanco)) {
      throw std::runtime_error("Arquivo de configuração " + caminho.string() + ": não tem a seção [" +
                               std::string(kSecaoBanco) + "]");
    }
    return LeConfiguracaoBanco(ini);
  });
}

}  // namespace

std::vector<std::string> UtilsDB::ArquivosConfiguracaoProcurados() {
  return {(platform::ExecutableFolder() / "Conf" / (NomeAplicativo() + ".ini")).string(),
          platform::MapWindowsPath("C:\\Korvane\\Conf\\PDVService.ini").string()};
}

std::string UtilsDB::ArquivoConfiguracao() {
  const std::vector<std::string> candidatos = ArquivosConfiguracaoProcurados();
  std::error_code ec;
  if (std::filesystem::exists(candidatos.front(), ec)) return candidatos.front();
  return candidatos.back();
}

void UtilsDB::DefineDialogoConexao(DialogoConexao dialogo) {
  std::lock_guard lock(gDialogoMutex);
  gDialogo = std::move(dialogo);
}

std::unique_ptr<Conexao> UtilsDB::getConexao(std::string_view psOrigem) { return getConexao(false, psOrigem); }

std::unique_ptr<Conexao> UtilsDB::getConexao(bool vAbreConfigurador, std::string_view psOrigem, int tentativas) {
  std::unique_ptr<Conexao> conexao;
  bool conectado = false;
  bool outraFalha = false;
  std::string falha;
  std::string arquivo;
  try {
    arquivo = ArquivoConfiguracao();
    const ConfiguracaoBanco c = ConfiguracaoDaConexao(arquivo);
    if (const auto motivo = PortaInvalida(c.porta)) throw std::runtime_error(*motivo + " (PORTA em " + arquivo + ")");
    // The last attempt's error goes with the exception.
    conexao = AbreConexao(conectado, c.ip, c.nomeBase, c.porta, psOrigem, c.usuario, c.senha, tentativas, &falha);
  } catch (const std::exception& e) {
    conectado = false;
    outraFalha = true;
    falha = e.what();
  }
  if (conectado) return conexao;
  // Neither an error to report nor a dialog: the process is ending.
  if (platform::StopRequested()) throw ConexaoInterrompida{std::string(psOrigem)};

  if (!outraFalha) {
    EscreveLog("Erro ao conectar no banco de dados");
    // The server's reason (refused, no such database, no socket) goes with
    // it: the start's caller says it on standard error.
    if (!vAbreConfigurador) {
      throw std::runtime_error("Erro ao conectar no banco de dados" + (falha.empty() ? "" : ": " + falha));
    }
  } else {
    if (!vAbreConfigurador) throw std::runtime_error("Erro ao conectar no banco de dados: " + falha);
    EscreveLog("Erro ao conectar no banco de dados:" + falha);
  }
  AbreDialogoConexao(arquivo);
  return conexao;
}

std::unique_ptr<Conexao> UtilsDB::getConexao(bool& conectado, std::string_view Server, std::string_view DataBase,
                                             std::string_view Port, std::string_view psOrigem,
                                             std::string_view usuario, std::string_view senha, int tentativas) {
  return AbreConexao(conectado, Server, DataBase, Port, psOrigem, usuario, senha, tentativas, nullptr);
}

namespace {

std::unique_ptr<Conexao> AbreConexao(bool& conectado, std::string_view Server, std::string_view DataBase,
                                     std::string_view Port, std::string_view psOrigem, std::string_view usuario,
                                     std::string_view senha, int tentativas, std::string* motivo) {
  const int maximoTentativas = std::max(1, tentativas);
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

  if (const auto motivo = PortaInvalida(Port)) {
    // Reported at once: retrying would only wait as for a server that is down.
    EscreveLogErro("conexao_banco - " + *motivo + " - " + std::string(psOrigem));
    return std::make_unique<Conexao>(settings);
  }

  while (tentativa < maximoTentativas && !platform::StopRequested()) {
    ++tentativa;
    conexao = std::make_unique<Conexao>(settings);
    EscreveLog("conexao_banco - Tentativa " + std::to_string(tentativa) + "/" + std::to_string(maximoTentativas) +
               " - Criando nova conexao (id_conexao: " + std::to_string(conexao->Id()) + ") - " +
               std::string(psOrigem));
    try {
      conexao->Open([] { return platform::StopRequested(); });
      conectado = conexao->IsOpen();
      if (conectado) {
        EscreveLog("Conexão bem-sucedida na tentativa " + std::to_string(tentativa));
        return conexao;
      }
    } catch (const std::exception& e) {
      ultimoErro = e.what();
      EscreveLog("Tentativa " + std::to_string(tentativa) + " falhou ao conectar: " + ultimoErro);
      if (platform::StopRequested()) break;
      const pg::ServerAnswer resposta = pg::PingServer(settings);
      if (!ValeNovaTentativa(resposta)) {
        EscreveLog("conexao_banco - Sem nova tentativa: " + MotivoSemNovaTentativa(resposta));
        desistiu = true;
        break;
      }
      // A lone attempt (a person at the window) has nothing to wait for.
      if (maximoTentativas > 1 && platform::WaitForStop(kEsperaEntreTentativas)) break;
    }
  }

  if (!desistiu && platform::StopRequested()) {
    EscreveLog("conexao_banco - Tentativas de conexão encerradas por pedido de parada após " + Tentativas(tentativa) +
               " - " + std::string(psOrigem));
    return nullptr;
  }
  EscreveLog("Falha ao conectar após " + Tentativas(tentativa) + ". Último erro: " + ultimoErro);
  if (motivo != nullptr) *motivo = ultimoErro;
  // After a failure that is not retried the caller gets that attempt's
  // object, closed; Execute on it throws.
  if (!desistiu) conexao.reset();
  return conexao;
}

}  // namespace

bool UtilsDB::RemoveConexao(const Conexao* pConexao) {
  if (pConexao == nullptr) return false;
  EscreveLog("conexao_banco - Remove conexao - (id_conexao: " + std::to_string(pConexao->Id()) + ") ");
  return true;
}

void UtilsDB::beginTransacao(Conexao& pConexao) { pConexao.Begin(); }

void UtilsDB::commit(Conexao& pConexao) { pConexao.Commit(); }

void UtilsDB::RollBack(Conexao& pConexao) { pConexao.Rollback(); }

void UtilsDB::CommitDuravel(Conexao& pConexao) { pConexao.Execute("SET LOCAL synchronous_commit = on"); }

}  // namespace korvane
