#include "platform/replace_file.hpp"
#include "platform/descritor.hpp"
#include "platform/file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace korvane::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Falha(const fs::path& arquivo, const char* etapa, int erro) { ThrowWriteError(arquivo, etapa, erro); }

// Read from /proc: umask() itself would change the mask of every thread for a moment.
mode_t UmaskDoProcesso() {
  std::ifstream status("/proc/self/status");
  std::string linha;
  while (std::getline(status, linha)) {
    if (linha.rfind("Umask:", 0) == 0) {
      try {
        return static_cast<mode_t>(std::stoul(linha.substr(6), nullptr, 8));
      } catch (const std::exception&) {
        break;
      }
    }
  }
  return 022;
}

// The file that is really replaced: the target of a symbolic link.
fs::path Destino(const fs::path& caminho) {
  std::error_code erro;
  if (fs::is_symlink(fs::symlink_status(caminho, erro))) return fs::weakly_canonical(caminho);
  return caminho;
}

// Gives the temporary file the owner and group of the file it replaces. Only
// root may give a file away; a group the user belongs to is still kept.
void MantemDono(int fd, const struct stat& antigo, const fs::path& arquivo) {
  struct stat atual {};
  if (::fstat(fd, &atual) != 0) Falha(arquivo, "fstat", errno);
  if (atual.st_uid == antigo.st_uid && atual.st_gid == antigo.st_gid) return;
  if (::fchown(fd, antigo.st_uid, antigo.st_gid) == 0) return;
  if (errno != EPERM && errno != EINVAL) Falha(arquivo, "fchown", errno);
  if (atual.st_gid != antigo.st_gid && ::fchown(fd, static_cast<uid_t>(-1), antigo.st_gid) != 0 &&
      errno != EPERM && errno != EINVAL) {
    Falha(arquivo, "fchown", errno);
  }
}

}  // namespace

bool ReplaceFileContent(const fs::path& path, std::string_view content, mode_t newFileMode, bool modeOfNewFile) {
  const fs::path arquivo = Destino(path);
  struct stat antigo {};
  bool existe = ::stat(arquivo.c_str(), &antigo) == 0;
  if (!existe && errno != ENOENT) Falha(arquivo, "stat", errno);
  if (existe && !S_ISREG(antigo.st_mode)) Falha(arquivo, "não é um arquivo comum", EINVAL);

  const fs::path pasta = arquivo.parent_path();
  if (!pasta.empty()) fs::create_directories(pasta);

  // mkostemp creates it 0600 and never reuses a name: no other process can
  // have it open, and a stale temporary file of an earlier crash is no obstacle.
  std::string modelo = (pasta / ("." + arquivo.filename().string() + ".XXXXXX")).string();
  std::vector<char> nome(modelo.begin(), modelo.end());
  nome.push_back('\0');
  Descritor fd(::mkostemp(nome.data(), O_CLOEXEC));
  if (fd.Valor() < 0) Falha(arquivo, "mkostemp", errno);
  // Removed unless it became the settings file.
  RemoveUnlessKept temporario(nome.data());

  WriteAll(fd.Valor(), content, arquivo);
  if (existe) MantemDono(fd.Valor(), antigo, arquivo);
  const mode_t modo =
      existe && !modeOfNewFile ? (antigo.st_mode & 07777) : (newFileMode & ~UmaskDoProcesso() & 07777);
  if (::fchmod(fd.Valor(), modo) != 0) Falha(arquivo, "fchmod", errno);
  if (::fsync(fd.Valor()) != 0) Falha(arquivo, "fsync", errno);
  if (fd.Fecha() != 0) Falha(arquivo, "close", errno);

  if (::rename(temporario.Path().c_str(), arquivo.c_str()) != 0) Falha(arquivo, "rename", errno);
  temporario.Keep();
  SyncFolder(pasta);
  return !existe;
}

}  // namespace korvane::platform
