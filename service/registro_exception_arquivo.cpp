/*
 * Names, recognises and creates the files that hold exception records until a replay. The instant
 * becomes a base name, the write adds the extension and, if needed, a counter, and the name test
 * accepts both forms. All three rest on the same prefix and extension, so changing either hides
 * earlier files from the replay.
 */
#include "service/registro_exception_arquivo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/descritor.hpp"
#include "platform/file_write.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefixo = "LogRegSis_";
constexpr std::string_view kExtensao = ".log";
// Far more records than one millisecond ever sees; past it something else is wrong.
constexpr int kMaximoNomes = 10000;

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
  // The length test comes first: for a name shorter than the extension, the subtraction below
  // would wrap round.
  return nome.size() >= kPrefixo.size() + kExtensao.size() && nome.substr(0, kPrefixo.size()) == kPrefixo &&
         nome.substr(nome.size() - kExtensao.size()) == kExtensao;
}

fs::path GravaArquivoNovo(const fs::path& pasta, std::string_view nome, std::string_view conteudo) {
  fs::create_directories(pasta);
  for (int n = 0; n < kMaximoNomes; ++n) {
    const fs::path arquivo =
        pasta / (std::string(nome) + (n == 0 ? "" : "_" + std::to_string(n)) + std::string(kExtensao));
    // O_EXCL makes the check for a free name and the creation one step, so two writers cannot take
    // the same file.
    platform::Descritor fd(::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.Valor() < 0) {
      if (errno == EEXIST) continue;
      platform::ThrowWriteError(arquivo, "open", errno);
    }
    // A half record would only be refused by every replay.
    platform::RemoveUnlessKept criado(arquivo);
    platform::WriteAll(fd.Valor(), conteudo, arquivo);
    if (::fsync(fd.Valor()) != 0) platform::ThrowWriteError(arquivo, "fsync", errno);
    if (fd.Fecha() != 0) platform::ThrowWriteError(arquivo, "close", errno);
    criado.Keep();
    platform::SyncFolder(pasta);
    return arquivo;
  }
  // Reached only when the plain name and _1 to _9999 are all taken.
  platform::ThrowWriteError(pasta / nome, "open", EEXIST);
}

}  // namespace korvane
