#include "service/substitui_executavel.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/log.hpp"
#include "platform/descritor.hpp"
#include "platform/file_write.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Falha(const std::string& etapa, const fs::path& arquivo, int erro) {
  throw std::system_error(erro, std::generic_category(),
                          "SubstituirExecutavel: falha ao " + etapa + " " + arquivo.string());
}

// A file under TMP/ that goes away unless it was renamed into place.
class ArquivoProvisorio {
 public:
  explicit ArquivoProvisorio(fs::path caminho) : caminho_(std::move(caminho)) {
    // Left by an earlier attempt that did not get to the end.
    if (::unlink(caminho_.c_str()) != 0 && errno != ENOENT) Falha("apagar", caminho_, errno);
  }
  ~ArquivoProvisorio() {
    if (!usado_) ::unlink(caminho_.c_str());
  }
  ArquivoProvisorio(const ArquivoProvisorio&) = delete;
  ArquivoProvisorio& operator=(const ArquivoProvisorio&) = delete;

  const fs::path& Caminho() const { return caminho_; }
  void RenomeiaPara(const fs::path& destino) {
    if (::rename(caminho_.c_str(), destino.c_str()) != 0) Falha("renomear " + caminho_.string() + " para", destino, errno);
    usado_ = true;
  }

 private:
  fs::path caminho_;
  bool usado_ = false;
};

void EscreveNovo(const ArquivoProvisorio& novo, std::string_view conteudo) {
  // O_EXCL and O_NOFOLLOW: a name planted in TMP/ meanwhile is not written through.
  platform::Descritor fd(
      ::open(novo.Caminho().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRWXU));
  if (fd.Valor() < 0) Falha("criar", novo.Caminho(), errno);
  platform::WriteAll(fd.Valor(), conteudo, novo.Caminho());
  if (::fchmod(fd.Valor(), 0755) != 0) Falha("definir o modo de", novo.Caminho(), errno);
  if (::fsync(fd.Valor()) != 0) Falha("sincronizar", novo.Caminho(), errno);
  if (fd.Fecha() != 0) Falha("fechar", novo.Caminho(), errno);
}

void SincronizaArquivo(const fs::path& arquivo) {
  platform::Descritor fd(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Valor() < 0) Falha("abrir", arquivo, errno);
  if (::fsync(fd.Valor()) != 0) Falha("sincronizar", arquivo, errno);
}

// A hard link holds the very bytes that were running, costs no space or
// copying, and keeps them after the rename frees the name. Where links are
// refused (protected hard links, file systems without them) a copy serves.
void PreparaBackup(const fs::path& executavel, const ArquivoProvisorio& backup) {
  if (::link(executavel.c_str(), backup.Caminho().c_str()) == 0) return;
  fs::copy_file(executavel, backup.Caminho());
  SincronizaArquivo(backup.Caminho());
}

}  // namespace

fs::path CaminhoBackupExecutavel(const fs::path& executavel) {
  return executavel.parent_path() / (executavel.filename().string() + "_BKP");
}

void SubstituiExecutavel(const fs::path& executavel, std::string_view conteudo) {
  const fs::path pasta = executavel.parent_path();
  const fs::path provisoria = pasta / "TMP";
  const std::string nome = executavel.filename().string();
  fs::create_directories(provisoria);

  ArquivoProvisorio novo(provisoria / (nome + ".part"));
  EscreveNovo(novo, conteudo);

  // The backup is made ready beside, but replaces the previous one only once
  // the new program is in place: a failed replacement leaves both as they were.
  ArquivoProvisorio backup(provisoria / (nome + "_BKP.part"));
  PreparaBackup(executavel, backup);

  novo.RenomeiaPara(executavel);
  platform::SyncFolder(pasta);

  try {
    backup.RenomeiaPara(CaminhoBackupExecutavel(executavel));
    platform::SyncFolder(pasta);
  } catch (const std::exception& e) {
    // The new program is in place and must start; only the way back is lost.
    EscreveLog(std::string("SistemaGerenciamento - SubstituirExecutavel - backup nao guardado: ") + e.what());
  }
}

}  // namespace korvane
