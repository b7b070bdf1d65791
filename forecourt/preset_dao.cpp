#include "forecourt/preset_dao.hpp"

namespace korvane {

namespace {

// Newest first; equal times fall back to the newer key so every cycle picks the same row.
constexpr const char* kMaisRecente = " ORDER BY p.datapreset DESC, p.idpreset DESC LIMIT 1";

// The condition on the fueling's end, bound as the next parameter.
std::string AntesDoFim(const std::optional<TDateTime>& fim, pg::Params& params) {
  if (!fim) return "";
  params.push_back(fim->TextoIso());
  return " AND p.datapreset <= $" + std::to_string(params.size()) + "::timestamp + interval '1 minute'";
}

}  // namespace

ConsultaSql TPresetDao::ConsultaUltimoPreset(int pConcentrador) {
  return {std::string("SELECT p.* FROM preset_bico_bomba p WHERE p.situacao IN ('P', 'N') "
                      "AND p.codcb IN (SELECT b.codbom FROM bombas b WHERE b.bic_cd_concentrador = $1)") +
              kMaisRecente,
          {pConcentrador}};
}

std::unique_ptr<TPreset> TPresetDao::getUltimoPreset(int pConcentrador) {
  const ConsultaSql consulta = ConsultaUltimoPreset(pConcentrador);
  return ReadObject(consulta.sql, false, consulta.params);
}

std::unique_ptr<TPreset> TPresetDao::getPresetExecutandoPorBico(const std::string& codbico,
                                                            std::optional<TDateTime> fimAbastecimento) {
  pg::Params params{codbico};
  const std::string fim = AntesDoFim(fimAbastecimento, params);
  return ReadObject("SELECT p.* FROM preset_bico_bomba p WHERE p.situacao = 'E' AND p.codcb = $1" + fim + kMaisRecente,
                    false, params);
}

std::unique_ptr<TPreset> TPresetDao::getPresetExecutandoPorSensor(const std::string& codSensor, int pConcentrador,
                                                              std::optional<TDateTime> fimAbastecimento) {
  pg::Params params{codSensor, pConcentrador};
  const std::string fim = AntesDoFim(fimAbastecimento, params);
  return ReadObject("SELECT p.* FROM preset_bico_bomba p WHERE p.situacao = 'E' "
                    "AND p.codcb IN (SELECT b.codbom FROM bombas b WHERE b.bic_ds_sensor_idf = $1 "
                    "AND b.bic_cd_concentrador = $2)" +
                        fim + kMaisRecente,
                    false, params);
}

int TPresetDao::getProximoReferencia() { return std::stoi(GetFieldSql("select nextval('preset_codi_seq') ")); }

bool TPresetDao::MarcaNaoEnviado(int pIdPreset) { return AlteraSituacao(pIdPreset, "N"); }

bool TPresetDao::MarcaEmExecucao(int pIdPreset) { return AlteraSituacao(pIdPreset, "E"); }

bool TPresetDao::AlteraSituacao(int pIdPreset, const std::string& pSituacao) {
  return ExecutaAlteracao(
      "UPDATE preset_bico_bomba SET situacao = $2 WHERE idpreset = $1 AND situacao IN ('P', 'N')",
      {pIdPreset, pSituacao});
}

bool TPresetDao::FinalizaPresetEmExecucao(int pIdPreset, int pCodAbastecimento, double pValorRealizado) {
  return ExecutaAlteracao(
      "UPDATE preset_bico_bomba SET situacao = 'R', codabastecimento = $2, valor_realizado = $3 "
      "WHERE idpreset = $1 AND situacao = 'E' AND COALESCE(codabastecimento, 0) <= 0",
      {pIdPreset, pCodAbastecimento, pValorRealizado});
}

bool TPresetDao::ExecutaAlteracao(const std::string& sql, const pg::Params& params) {
  // Logged before it runs, as every update of the generic layer, so a failing one is in the log.
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  return executaInsertUpdateSqlNativo(sql, params);
}

}  // namespace korvane
