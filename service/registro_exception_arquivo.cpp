#include "service/registro_exception_arquivo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/descritor.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefixo = "LogRegSis_";
constexpr std::string_view kExtensao = ".log";
// Far more records than one millisecond ever sees; past it something else is wrong.
constexpr int kMaximoNomes = 10000;

[[noreturn]] void Falha(const fs::path& arquivo, const char* etapa, int erro) {
  throw std::system_error(erro, std::generic_category(),
                          "Erro ao gravar o arquivo " + arquivo.string() + " (" + etapa + ")");
}

// A file this write created goes again unless it was completed: a half
// record would only be refused by every replay.
class ArquivoCriado {
 public:
  explicit ArquivoCriado(fs::path caminho) : caminho_(std::move(caminho)) {}
  ~ArquivoCriado() {
    if (!concluido_) ::unlink(caminho_.c_str());
  }
  ArquivoCriado(const ArquivoCriado&) = delete;
  ArquivoCriado& operator=(const ArquivoCriado&) = delete;
  void Concluido() { concluido_ = true; }

 private:
  fs::path caminho_;
  bool concluido_ = false;
};

void EscreveTudo(int fd, std::string_view conteudo, const fs::path& arquivo) {
  while (!conteudo.empty()) {
    const ssize_t escrito = ::write(fd, conteudo.data(), conteudo.size());
    if (escrito < 0) {
      if (errno == EINTR) continue;
      Falha(arquivo, "write", errno);
    }
    conteudo.remove_prefix(static_cast<std::size_t>(escrito));
  }
}

// So that the new name survives a power cut; not every file system allows it.
void SincronizaPasta(const fs::path& pasta) {
  platform::Descritor fd(::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valor() >= 0) ::fsync(fd.Valor());
}

}  // namespace

fs::path PastaRegistroException() { return platform::MapWindowsPath("C:\\KORVANE\\LOG\\PDV\\"); }

std::string NomeRegistroException(TDateTime instante) {
  const PartesDataHora p = instante.Partes();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d%03d", p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo,
                p.milissegundo);
  return std::string(kPrefixo) + buf;
}

bool EhArquivoRegistroException(std::string_view nome) {
  return nome.size() >= kPrefixo.size() + kExtensao.size() && nome.substr(0, kPrefixo.size()) == kPrefixo &&
         nome.substr(nome.size() - kExtensao.size()) == kExtensao;
}

fs::path GravaArquivoNovo(const fs::path& pasta, std::string_view nome, std::string_view conteudo) {
  fs::create_directories(pasta);
  for (int n = 0; n < kMaximoNomes; ++n) {
    const fs::path arquivo =
        pasta / (std::string(nome) + (n == 0 ? "" : "_" + std::to_string(n)) + std::string(kExtensao));
    platform::Descritor fd(::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.Valor() < 0) {
      if (errno == EEXIST) continue;
      Falha(arquivo, "open", errno);
    }
    ArquivoCriado criado(arquivo);
    EscreveTudo(fd.Valor(), conteudo, arquivo);
    if (::fsync(fd.Valor()) != 0) Falha(arquivo, "fsync", errno);
    if (fd.Fecha() != 0) Falha(arquivo, "close", errno);
    criado.Concluido();
    SincronizaPasta(pasta);
    return arquivo;
  }
  Falha(pasta / nome, "open", EEXIST);
}

}  // namespace korvane
