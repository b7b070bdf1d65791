#include "core/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/aplicacao.hpp"
#include "core/fast_logger.hpp"
#include "core/log_archive.hpp"
#include "core/segredos.hpp"
#include "core/texto_externo.hpp"
#include "core/textos.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace fs = std::filesystem;

std::atomic<bool> LogRapido{false};

namespace {

constexpr std::uintmax_t kTamanhoMaximo = 10 * 1024 * 1024;
constexpr int kChamadasEntreVerificacoes = 100;
constexpr int kMaxSizeMB = 10;

std::atomic<std::int32_t> gContadorVerificacao{0};
std::atomic<bool> gEcoNoTerminal{false};
std::atomic<bool> gLogDesligado{false};

// Guards only the pointer: callers copy it and log through their copy.
std::mutex gFastLoggerMutex;
std::shared_ptr<TFastLogger> gFastLogger;
// Serialises IniciaLogRapido and FinalizaLogRapido.
std::mutex gCicloMutex;

std::string PastaLogWindows() { return "C:\\Korvane\\LOG\\" + NomeAplicativo() + "\\"; }

fs::path PastaLog() { return platform::MapWindowsPath(PastaLogWindows()); }

// Latin-1 letters are two bytes in UTF-8, 0xC3 then 0x80..0xBF.
std::array<char, 64> MontaTabelaAcentos() {
  constexpr std::string_view kCom = "àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ";
  constexpr std::string_view kSem = "aaeouaoaeioucunyAAEOUAOAEIOUCUNY";
  static_assert(kCom.size() == 2 * kSem.size());
  std::array<char, 64> tabela{};
  for (std::size_t i = 0; i < kSem.size(); ++i) {
    tabela[static_cast<unsigned char>(kCom[2 * i + 1]) - 0x80] = kSem[i];
  }
  return tabela;
}

void GravaTudo(int fd, const std::string& dados) {
  std::size_t feito = 0;
  while (feito < dados.size()) {
    const ssize_t n = ::write(fd, dados.data() + feito, dados.size() - feito);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category());
    }
    feito += static_cast<std::size_t>(n);
  }
}

struct Descritor {
  int fd;
  ~Descritor() {
    if (fd >= 0) ::close(fd);
  }
};

// The log's write failure, while it lasts.
struct FalhaGravacao {
  std::mutex mutex;
  bool ativa = false;
  std::string desde;
  std::string descricao;
};
FalhaGravacao& EstadoFalha() {
  static FalhaGravacao estado;
  return estado;
}

void EscreveNoErroPadrao(const std::string& texto) {
  try {
    GravaTudo(STDERR_FILENO, log_internal::CarimboDeTempo(platform::Now()) + " " + texto + "\n");
  } catch (...) {
    // Nowhere left to say it.
  }
}

// One write per line: lines of other threads stay whole on the terminal too.
void Ecoa(std::string_view linha) {
  try {
    std::string saida = log_internal::CarimboDeTempo(platform::Now());
    saida.append(" ").append(linha).append("\n");
    GravaTudo(STDERR_FILENO, saida);
  } catch (...) {
    // A closed terminal must not cost the line its place in the file.
  }
}

bool EscreveDireto(std::string_view texto, bool removeAcentos) {
  fs::path caminho;
  try {
    const fs::path pasta = PastaLog();
    caminho = pasta / (NomeAplicativo() + ".log");
    fs::create_directories(pasta);
    VerificaTamanhoLog(caminho);

    Descritor arquivo{::open(caminho.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
    if (arquivo.fd < 0) throw std::system_error(errno, std::generic_category());
    std::string linha = log_internal::NotaDeFalha(arquivo.fd);
    linha.append(log_internal::CarimboDeTempo(platform::Now()));
    linha.append(" ").append(removeAcentos ? RemoveAcentos(texto) : std::string(texto)).append("\r\n");
    GravaTudo(arquivo.fd, linha);  // one append: lines of other writers stay whole
    if (::close(std::exchange(arquivo.fd, -1)) != 0) throw std::system_error(errno, std::generic_category());
    log_internal::GravacaoFuncionou();
    return true;
  } catch (const std::exception& e) {
    log_internal::GravacaoFalhou(caminho.empty() ? PastaLog() : caminho, e.what());
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace

namespace {

// The line as it goes out, control characters already escaped.
bool EscreveLinha(const std::string& linha, std::string_view modo, bool escreverAgora) {
  if (gEcoNoTerminal) Ecoa(linha);
  if (gLogDesligado) return false;
  if (LogRapido && modo != "N") {
    if (const std::shared_ptr<TFastLogger> rapido = FastLoggerAtual()) {
      if (rapido->Log(linha)) {
        if (escreverAgora) rapido->ProcessQueue();
        return false;
      }
    }
    // No fast writer (not started or already stopped): the line goes direct.
  }
  return EscreveDireto(linha, false);
}

// Known secrets hidden, whoever wrote them into the text; control
// characters shown as "\xHH": no text, whatever its origin, can break a
// line or forge one of its own.
std::string Escapado(std::string_view texto, bool removeAcentos) {
  std::string linha(texto);
  OcultaSegredos(linha);
  return TextoExterno(removeAcentos ? RemoveAcentos(linha) : linha, std::string::npos);
}

}  // namespace

bool EscreveLog(std::string_view texto, bool removeAcentos, std::string_view modo, bool escreverAgora) {
  if (TextoEmBranco(texto)) return false;
  return EscreveLinha(Escapado(texto, removeAcentos), modo, escreverAgora);
}

bool EscreveLogLinhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += "\r\n";
    texto += Escapado(linhas[i], true);
  }
  if (TextoEmBranco(texto)) return false;
  return EscreveLinha(texto, "", false);
}

void EscreveLogErro(std::string_view texto) { EscreveLog("ERRO->" + std::string(texto)); }

void EscreveLogEErroPadrao(std::string_view texto) {
  EscreveLog(texto);
  // With the echo on, the line is on standard error already.
  if (!gEcoNoTerminal && !TextoEmBranco(texto)) EscreveNoErroPadrao(Escapado(texto, false));
}

bool RegistraLog(std::string_view texto) {
  EscreveLog(texto);
  return false;
}

std::string CaminhoArquivoLog() {
  return platform::MapWindowsPath(PastaLogWindows() + NomeAplicativo() + ".log").string();
}

void VerificaLogGravavel() {
  const fs::path pasta = PastaLog();
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec) throw std::runtime_error("Não foi possível criar a pasta do log \"" + pasta.string() + "\": " + ec.message());
  // The file is not created here: the fast writer starts a new log with its path.
  const fs::path caminho = pasta / (NomeAplicativo() + ".log");
  Descritor arquivo{::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)};
  if (arquivo.fd >= 0) return;
  int erro = errno;
  if (erro == ENOENT) {
    if (::faccessat(AT_FDCWD, pasta.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return;
    erro = errno;
  }
  throw std::runtime_error("Não foi possível gravar o log \"" + caminho.string() + "\": " + std::strerror(erro));
}

void DefineEcoNoTerminal(bool ativo) { gEcoNoTerminal = ativo; }

void DesligaLogEmArquivo() { gLogDesligado = true; }

std::string RemoveAcentos(std::string_view texto) {
  static const std::array<char, 64> tabela = MontaTabelaAcentos();
  try {
    std::string resultado;
    resultado.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
      if (texto[i] == '\xC3' && i + 1 < texto.size()) {
        const auto segundo = static_cast<unsigned char>(texto[i + 1]);
        if (segundo >= 0x80 && segundo <= 0xBF && tabela[segundo - 0x80] != '\0') {
          resultado.push_back(tabela[segundo - 0x80]);
          ++i;
          continue;
        }
      }
      resultado.push_back(texto[i]);
    }
    return resultado;
  } catch (...) {
    throw std::runtime_error("Erro no processo.");
  }
}

void VerificaTamanhoLog(const fs::path& caminho) {
  std::int32_t atual = gContadorVerificacao.load();
  std::int32_t proximo = 0;
  do {
    proximo = atual < kChamadasEntreVerificacoes ? atual + 1 : 0;
  } while (!gContadorVerificacao.compare_exchange_weak(atual, proximo));
  if (proximo != 0) return;

  std::error_code ec;
  const std::uintmax_t tamanho = fs::file_size(caminho, ec);
  if (!ec && tamanho >= kTamanhoMaximo) CompactaLog(caminho);
}

void CompactaLog(const fs::path& caminho) {
  // Copy only for a running fast writer, which empties the log afterwards; a
  // copy left behind by the direct way would grow and be archived again and
  // again.
  RotacionaLog(caminho, LogRapido && FastLoggerAtual() != nullptr);
}

std::shared_ptr<TFastLogger> FastLoggerAtual() {
  std::lock_guard trava(gFastLoggerMutex);
  return gFastLogger;
}

void IniciaLogRapido() {
  std::lock_guard ciclo(gCicloMutex);
  if (FastLoggerAtual()) return;
  auto novo = std::make_shared<TFastLogger>(PastaLog(), NomeAplicativo(), kMaxSizeMB);
  std::lock_guard trava(gFastLoggerMutex);
  gFastLogger = std::move(novo);
}

void FinalizaLogRapido() {
  std::lock_guard ciclo(gCicloMutex);
  std::shared_ptr<TFastLogger> antigo;
  {
    std::lock_guard trava(gFastLoggerMutex);
    antigo.swap(gFastLogger);
  }
  // Not under gFastLoggerMutex: the writer thread may log while it is joined.
  // Lines it refuses from now on go the direct way.
  if (antigo) antigo->Encerra();
}

namespace log_internal {

std::string CarimboDeTempo(platform::SystemTime instante) {
  using namespace std::chrono;
  const auto desdeEpoca = instante.time_since_epoch();
  const auto segundos = floor<seconds>(desdeEpoca);
  const auto milissegundos = duration_cast<milliseconds>(desdeEpoca - segundos).count();
  const std::time_t t = static_cast<std::time_t>(segundos.count());
  std::tm local{};
  localtime_r(&t, &local);
  char texto[64];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(milissegundos));
  return texto;
}

void ZeraContadorVerificacao() { gContadorVerificacao = 0; }

void GravacaoFalhou(const fs::path& caminho, const std::string& motivo) {
  FalhaGravacao& estado = EstadoFalha();
  std::lock_guard trava(estado.mutex);
  if (estado.ativa) return;
  estado.ativa = true;
  estado.desde = CarimboDeTempo(platform::Now());
  estado.descricao = "o log \"" + caminho.string() + "\" não pode ser gravado: " + motivo;
  EscreveNoErroPadrao("ERRO->" + estado.descricao + " - as linhas seguintes se perdem até que volte a ser gravado");
}

std::string NotaDeFalha(int fd) {
  FalhaGravacao& estado = EstadoFalha();
  std::lock_guard trava(estado.mutex);
  if (!estado.ativa) return {};
  // The failure may have torn the last line: the note starts a line of its own.
  std::string quebra;
  struct stat info {};
  char ultimo = '\n';
  if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &ultimo, 1, info.st_size - 1) == 1 &&
      ultimo != '\n') {
    quebra = "\r\n";
  }
  return quebra + CarimboDeTempo(platform::Now()) + " ERRO->Desde " + estado.desde + " " + estado.descricao +
         " - linhas desse intervalo perdidas\r\n";
}

void GravacaoFuncionou() {
  FalhaGravacao& estado = EstadoFalha();
  std::lock_guard trava(estado.mutex);
  if (!estado.ativa) return;
  estado.ativa = false;
  EscreveNoErroPadrao("O log voltou a ser gravado; " + estado.descricao + " desde " + estado.desde);
}

void EsqueceFalhaGravacao() {
  FalhaGravacao& estado = EstadoFalha();
  std::lock_guard trava(estado.mutex);
  estado.ativa = false;
}

}  // namespace log_internal

}  // namespace korvane
