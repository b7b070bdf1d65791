/*
 * Archives a log by shifting its numbered zips up one place, taking the log into a scratch file
 * and zipping that file as archive 0. The helpers turn error codes into exceptions, so the first
 * failing step ends the sequence; RotacionaLog catches them, puts a moved log back where it can,
 * and reports through the notifier. No lock is held across the steps, so two rotations of one log
 * must not overlap.
 */
#include "core/log_archive.hpp"

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/notificador.hpp"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr int kUltimoArquivo = 999;

[[noreturn]] void Falha(const std::string& acao, const fs::path& caminho, const std::string& motivo) {
  throw std::runtime_error(acao + " \"" + caminho.string() + "\": " + motivo);
}

// A symbolic link counts even when its target is gone, because the link itself still occupies the
// name. A status that cannot be read counts as absent.
bool Existe(const fs::path& caminho) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(caminho, ec));
}

// A file that is already missing is no error here; only a failed removal throws.
void Apaga(const fs::path& caminho) {
  std::error_code ec;
  fs::remove(caminho, ec);
  if (ec) Falha("Não foi possível apagar", caminho, ec.message());
}

void Renomeia(const fs::path& de, const fs::path& para) {
  std::error_code ec;
  fs::rename(de, para, ec);
  if (ec) Falha("Não foi possível renomear", de, ec.message());
}

// Discarding drops the pending changes, so a throw before zip_close leaves no half-written
// archive.
struct DescartaZip {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};

// The text belongs to erro, so it is copied before zip_error_fini releases it.
std::string MensagemZip(int codigo) {
  zip_error_t erro;
  zip_error_init_with_code(&erro, codigo);
  std::string texto = zip_error_strerror(&erro);
  zip_error_fini(&erro);
  return texto;
}

// One deflated entry: the file under its own name, without folders.
void CriaZip(const fs::path& destino, const fs::path& arquivo) {
  int codigo = 0;
  std::unique_ptr<zip_t, DescartaZip> zip(zip_open(destino.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
  if (!zip) Falha("Não foi possível criar", destino, MensagemZip(codigo));

  // libzip reads the file only during zip_close, so arquivo must stay in place until then.
  zip_source_t* fonte = zip_source_file(zip.get(), arquivo.c_str(), 0, -1);
  if (fonte == nullptr) Falha("Não foi possível ler", arquivo, zip_strerror(zip.get()));
  const zip_int64_t indice = zip_file_add(zip.get(), arquivo.filename().c_str(), fonte, ZIP_FL_OVERWRITE);
  if (indice < 0) {
    // The archive takes over the source only when zip_file_add succeeds; after a failure it is
    // still ours to free.
    zip_source_free(fonte);
    Falha("Não foi possível incluir", arquivo, zip_strerror(zip.get()));
  }
  if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0) < 0) {
    Falha("Não foi possível compactar", arquivo, zip_strerror(zip.get()));
  }
  if (zip_close(zip.get()) < 0) Falha("Não foi possível gravar", destino, zip_strerror(zip.get()));
  zip.release();  // closed: zip_close freed it
}

// A moved log whose archive failed goes back, unless a writer has started a
// new log meanwhile; otherwise the next rotation would delete it as a leftover.
void DevolveLog(const fs::path& temporario, const fs::path& log) {
  if (!Existe(temporario) || Existe(log)) return;
  std::error_code ec;
  fs::rename(temporario, log, ec);
}

void Informa(const std::string& mensagem) {
  try {
    NotificadorAtual()->Mostra("", " Erro: " + mensagem, IconeMensagem::Erro);
  } catch (...) {
    // Nobody is left to tell.
  }
}

}  // namespace

// With n = 3, "app.log" becomes "app.3.log.zip".
fs::path CaminhoArquivoCompactado(const fs::path& log, int numero) {
  fs::path base = log;
  base.replace_extension();
  return fs::path(base.string() + "." + std::to_string(numero) + ".log.zip");
}

fs::path CaminhoArquivoTemporario(const fs::path& log) {
  fs::path base = log;
  base.replace_extension();
  return fs::path(base.string() + ".0.log");
}

bool RotacionaLog(const fs::path& log, bool copia) {
  const fs::path temporario = CaminhoArquivoTemporario(log);
  bool movido = false;
  bool arquivado = false;
  try {
    if (Existe(CaminhoArquivoCompactado(log, kUltimoArquivo))) {
      Apaga(CaminhoArquivoCompactado(log, kUltimoArquivo));
    }
    // Gaps in the numbering stay gaps.
    for (int n = kUltimoArquivo - 1; n >= 0; --n) {
      // Going down from 998 means each target name has already been vacated; going up would
      // overwrite the next archive. Archives 0 and 2 become 1 and 3.
      const fs::path origem = CaminhoArquivoCompactado(log, n);
      if (Existe(origem)) Renomeia(origem, CaminhoArquivoCompactado(log, n + 1));
    }
    // copy_file refuses an existing target, so a leftover scratch file would stop the rotation.
    if (Existe(temporario)) Apaga(temporario);
    if (copia) {
      std::error_code ec;
      fs::copy_file(log, temporario, ec);
      if (ec) Falha("Não foi possível copiar", log, ec.message());
    } else {
      Renomeia(log, temporario);
      movido = true;
    }
    const fs::path zero = CaminhoArquivoCompactado(log, 0);
    if (Existe(zero)) Apaga(zero);
    CriaZip(zero, temporario);
    // Set before the scratch file is deleted: if that deletion fails, the log must not go back, or
    // its lines would be archived twice.
    arquivado = true;
    Apaga(temporario);
    return true;
  } catch (const std::exception& e) {
    if (movido && !arquivado) DevolveLog(temporario, log);
    Informa(e.what());
  } catch (...) {
    if (movido && !arquivado) DevolveLog(temporario, log);
    Informa("falha desconhecida");
  }
  // Once archive 0 holds the log, a leftover scratch file costs nothing.
  return arquivado;
}

}  // namespace korvane
