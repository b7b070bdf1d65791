#include "configurator/atribuicao_bicos.hpp"

#include "core/log.hpp"

namespace korvane {

void AtribuiBicosConcentrador(Conexao& conexao, int concentrador, const std::vector<std::string>& bicos) {
  if (bicos.empty()) return;
  constexpr const char* kSql =
      "UPDATE bombas SET bic_cd_concentrador = $1, bic_fl_integracaoweb = 'N' WHERE codbom = $2";
  pg::Transaction transacao(conexao);
  for (const std::string& bico : bicos) {
    const pg::Params params{concentrador, bico};
    EscreveLog("SQL-UPDATE: " + pg::RenderForLog(kSql, params));
    // A nozzle removed since the list was loaded has nothing left to assign.
    if (conexao.Execute(kSql, params).AffectedRows() == 0) EscreveLog("Bico não encontrado: " + bico);
  }
  transacao.Commit();
}

}  // namespace korvane
