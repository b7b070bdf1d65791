// Exception records of the service manager: a record file written just
// before a restart, a direct insert, and the replay of the record files.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "service/registro_exception_arquivo.hpp"
#include "service/registro_exception_sql.hpp"
#include "service/sistema_gerenciamento.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

int CodigoDaExecucao() { return Aplicacao ? Aplicacao->CodigoRegistroSistema : 0; }

// Only what the writer produces reaches the database; a record is never
// trusted as a statement.
std::vector<fs::path> ArquivosRegistro(const fs::path& pasta) {
  std::vector<fs::path> arquivos;
  std::error_code erro;
  for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
    if (!EhArquivoRegistroException(it->path().filename().string())) continue;
    std::error_code erroTipo;
    if (it->symlink_status(erroTipo).type() == fs::file_type::regular) arquivos.push_back(it->path());
  }
  // Oldest first: the names carry the time.
  std::sort(arquivos.begin(), arquivos.end());
  return arquivos;
}

std::optional<std::string> LeArquivo(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return std::nullopt;
  std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return texto;
}

}  // namespace

bool TSistemaGerenciamento::RegistrarExceptionLOG(std::string_view psTipo, std::string_view psDescricao,
                                                  std::string_view psClasse, std::string_view psUnit,
                                                  std::string_view psFormulario, std::string_view psComponente) {
  const int codigo = CodigoDaExecucao();
  if (!FRegistraException || codigo <= 0) return false;
  try {
    const TDateTime agora = TDateTime::Agora();
    const RegistroException registro =
        MontaRegistroException(codigo, agora, psTipo, psDescricao, psClasse, psUnit, psFormulario, psComponente);
    GravaArquivoNovo(PastaRegistroException(), NomeRegistroException(agora), TextoSqlException(registro) + "\r\n");
    return true;
  } catch (...) {
    // The process is on its way to a restart: a record that cannot be written is let go.
    return false;
  }
}

void TSistemaGerenciamento::RegistrarException(std::string_view psTipo, std::string_view psDescricao,
                                               std::string_view psClasse, std::string_view psUnit,
                                               std::string_view psFormulario, std::string_view psComponente) {
  const int codigo = CodigoDaExecucao();
  if (!FRegistraException || codigo <= 0) return;
  // An error while recording must not record itself again.
  FRegistraException = false;
  try {
    const RegistroException registro = MontaRegistroException(codigo, TDateTime::Agora(), psTipo, psDescricao,
                                                              psClasse, psUnit, psFormulario, psComponente);
    ExecutaSql(kSqlInsereException, false, ParametrosException(registro));
  } catch (...) {
  }
  FRegistraException = CodigoDaExecucao() > 0;
}

void TSistemaGerenciamento::GravarExceptionLOGs() {
  for (const fs::path& arquivo : ArquivosRegistro(PastaRegistroException())) {
    const std::string nome = arquivo.filename().string();
    try {
      const std::optional<std::string> texto = LeArquivo(arquivo);
      if (!texto) continue;  // gone since the folder was read
      const std::optional<RegistroException> registro = LeSqlException(*texto);
      if (!registro) {
        EscreveLog("GravarExceptionLOGs - arquivo recusado: " + nome);
        continue;
      }
      ExecutaSql(kSqlInsereException, false, ParametrosException(*registro));
      // Only a stored record may go; otherwise the next replay tries again.
      std::error_code erro;
      if (!fs::remove(arquivo, erro) && erro) {
        EscreveLog("GravarExceptionLOGs - registro gravado, arquivo não apagado: " + nome + ": " + erro.message());
      }
    } catch (const std::exception& e) {
      EscreveLog("GravarExceptionLOGs - falha ao gravar " + nome + ": " + e.what());
    }
  }
  FRegistraException = CodigoDaExecucao() > 0;
}

}  // namespace korvane
