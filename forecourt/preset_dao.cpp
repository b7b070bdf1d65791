#include "forecourt/preset_dao.hpp"

namespace korvane {

namespace {

// Newest first; equal times fall back to the newer key so every cycle picks the same row.
constexpr const char* kMaisRecente = " ORDER BY p.datapreset DESC, p.idpreset DESC LIMIT 1";

// Only a preset the fueling came after. Where the nozzle's temporary-state
// row kept its totalizer from just before the pump took the preset, the
// fueling must start from there or later: the controller's clock runs up to
// a minute behind and its records carry minutes only. Otherwise the
// fueling's end, with a minute's slack. Each value bound as the next parameter.
std::string VeioDepois(const std::optional<TDateTime>& fim, const std::optional<TPresetDao::InicioAbastecimento>& inicio,
                       pg::Params& params) {
  std::string porTempo = "true";
  if (fim) {
    params.push_back(fim->TextoIso());
    porTempo = "p.datapreset <= $" + std::to_string(params.size()) + "::timestamp + interval '1 minute'";
  }
  if (!inicio) return fim ? " AND " + porTempo : "";
  params.push_back(inicio->encerrante);
  const std::string encerrante = "$" + std::to_string(params.size());
  params.push_back(inicio->bico);
  const std::string bico = "$" + std::to_string(params.size());
  // The totalizer of the preset's own nozzle only: a reader's other nozzle counts its own.
  return " AND coalesce((SELECT e.etb_vl_encerrante_preset <= " + encerrante +
         "::numeric + 0.005 FROM estado_temporario_bico e WHERE e.etb_cd_bico = trim(p.codcb) AND e.etb_cd_bico = " +
         bico + "::text AND e.etb_cd_preset = p.idpreset AND e.etb_vl_encerrante_preset IS NOT NULL), " + porTempo +
         ")";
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
                                                            std::optional<TDateTime> fimAbastecimento,
                                                            std::optional<InicioAbastecimento> inicio) {
  pg::Params params{codbico};
  const std::string fim = VeioDepois(fimAbastecimento, inicio, params);
  return ReadObject("SELECT p.* FROM preset_bico_bomba p WHERE p.situacao = 'E' AND p.codcb = $1" + fim + kMaisRecente,
                    false, params);
}

std::unique_ptr<TPreset> TPresetDao::getPresetExecutandoPorSensor(const std::string& codSensor, int pConcentrador,
                                                              std::optional<TDateTime> fimAbastecimento,
                                                              std::optional<InicioAbastecimento> inicio) {
  pg::Params params{codSensor, pConcentrador};
  const std::string fim = VeioDepois(fimAbastecimento, inicio, params);
  return ReadObject("SELECT p.* FROM preset_bico_bomba p WHERE p.situacao = 'E' "
                    "AND p.codcb IN (SELECT b.codbom FROM bombas b WHERE b.bic_ds_sensor_idf = $1 "
                    "AND b.bic_cd_concentrador = $2)" +
                        fim + kMaisRecente,
                    false, params);
}

std::optional<TPresetDao::Situacao> TPresetDao::LeSituacao(int pIdPreset) {
  const pg::Result r =
      conexao.Execute("SELECT coalesce(situacao, ''), datapreset FROM preset_bico_bomba WHERE idpreset = $1", {pIdPreset});
  if (r.Rows() == 0) return std::nullopt;
  return Situacao{std::string(r.Text(0, 0)), TDateTime::Le(r.Text(0, 1)).value_or(TDateTime())};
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
