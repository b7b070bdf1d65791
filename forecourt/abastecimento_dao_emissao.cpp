// What the point of sale asks before issuing fuelings: the list to issue,
// pending fuelings of old tills, dates for the fiscal documents, card prices.
#include <charconv>

#include "core/textos.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/abastecimento_dao_ordem.hpp"

namespace korvane {

namespace {

// Incomplete on its own: the voucher columns read abp, which is not joined here, so the caller
// must append a join with that alias before any WHERE. A matching partner transaction wins over
// the prepaid payment in all four voucher columns. A plate stored as ABC1234 comes out as
// ABC-1234; without one, the vehicle's agregado is used. The inner join drops a fueling whose
// codprooriginal has no product. The aliases are also listed in kSaida, which decides what the
// list can be ordered by, so a renamed alias must change there too.
constexpr const char* kColunasEmitir =
    "SELECT a.bomba AS abt_cd_bico, a.bomba, a.abt_cd_mesa, a.abt_bl_sou_tag, a.tanque AS tan_ds_referencia, "
    "a.litros AS abt_vl_volume_abastecido, a.total AS abt_vl_abastecimento, a.hora AS abt_tm_abastecimento, "
    "a.controle AS abt_cd_abastecimento, a.data AS abt_dt_abastecimento, a.pu AS abt_vl_preco_unitario, "
    "a.codpdv AS abt_cd_pdv, a.string_full AS abt_ds_string_full, a.idfrentista AS abt_cd_funcionario, "
    "a.abt_ds_observacao, a.abt_ds_cartao_2, a.abt_ds_cartao_1, a.abt_cd_veiculo, a.idcliente AS cli_ds_referencia, "
    "a.codpro AS pro_ds_referencia, a.codprooriginal AS pro_ds_referencia_original, a.abt_ds_cartao_preco, "
    "a.tipo AS abt_fl_tipo, a.regcbc AS abt_cd_reg_automacao, a.flagclassifica AS abt_fl_classifica, "
    "(SELECT f.nome FROM funcionarios f WHERE f.matr = a.idfrentista LIMIT 1) AS fun_ds_funcionario, "
    "p.nompro AS pro_ds_produto, p.valvenda AS pun_vl_preco_venda, p.preco_minimo AS pro_vl_preco_minimo, "
    "p.idq AS pro_cd_produto, CASE WHEN coalesce(p.perdesconto, 0) = 0 THEN 'N' ELSE 'S' END AS desconto, "
    "p.perdesconto AS perdesconto, "
    "CASE WHEN coalesce(a.abt_ds_placa, '') <> '' THEN substr(a.abt_ds_placa, 1, 3) || '-' || "
    "substr(a.abt_ds_placa, 4, 4) ELSE (SELECT v.agregado FROM agregado v "
    "WHERE v.clv_cd_cliente_veiculo = a.abt_cd_veiculo LIMIT 1) END AS placa, "
    "CASE WHEN tfp.tfp_cd_transacao IS NOT NULL THEN tfp.tfp_ds_voucher ELSE abp.abp_ds_nsu END AS voucher, "
    "CASE WHEN tfp.tfp_cd_transacao IS NOT NULL THEN tfp.tfp_vl_desconto ELSE abp.abp_vl_pagamento END "
    "AS desconto_voucher, "
    "CASE WHEN tfp.tfp_cd_transacao IS NOT NULL THEN 'VOUCHER PARCEIRO' ELSE abp.abp_ds_tipo_pagamento END "
    "AS tipo_voucher, "
    "CASE WHEN tfp.tfp_cd_transacao IS NOT NULL THEN 25 ELSE abp.abp_cd_integracao END AS cd_integracao, "
    "(SELECT string_agg(x.abp_ds_tipo_pagamento, ' / ' ORDER BY x.abp_cd_abastecimento_pre_pago) "
    "FROM abastecimento_pre_pago x WHERE x.abp_cd_abastecimento = a.controle) AS abp_ds_tipo_pagamento "
    "FROM abastecimentos a JOIN produtos p ON p.codpro = a.codprooriginal "
    "LEFT JOIN transacao_fidelidade_parceiro tfp ON tfp.tfp_vl_total = a.total "
    "AND tfp.tfp_cd_reg_automacao = a.regcbc AND tfp.tfp_dt_abastecimento = a.data ";

// No row and a null value both count as false, so the callers' SQL may yield null without special
// handling.
bool Verdadeiro(const pg::Result& r) { return r.Rows() > 0 && !r.IsNull(0, 0) && r.Text(0, 0) == "t"; }

// No row and a null both become empty text, so the caller cannot tell an unknown fueling from one
// without a date.
std::string TextoOuVazio(const pg::Result& r) {
  return r.Rows() == 0 || r.IsNull(0, 0) ? std::string() : std::string(r.Text(0, 0));
}

}  // namespace

// Builds one statement from the fixed columns, a prepaid join chosen by the two flags, the
// optional filters, the ordering and the limit. Values travel as parameters numbered as they are
// added: nozzle "05", no piControle and a limit of 20 give a.bomba = $1 and LIMIT $2.
pg::Result TAbastecimentoDao::ConsultarAbastecimentosAEmitir(const std::string& pAbt_cd_bico, std::int32_t /*pPDV*/,
                                                             std::int32_t /*pFuncionario*/,
                                                             const TConfigPistaPDV* /*pConfigPista*/,
                                                             std::int32_t piLimite, const std::string& psOrdem,
                                                             bool pbDesconsiderarPrePago,
                                                             bool pbConsiderarApenasPrePago, std::int32_t piControle) {
  // Parsed before anything runs: a refused ordering never reaches the server.
  const std::string ordem = ClausulaOrdemAEmitir(psOrdem);
  std::string sql = kColunasEmitir;
  if (pbConsiderarApenasPrePago) {
    // The inner join keeps just the fuelings that have a prepaid payment. This flag is tested
    // first, so it wins when both are set.
    sql += "JOIN abastecimento_pre_pago abp ON abp.abp_cd_abastecimento = a.controle ";
  } else if (pbDesconsiderarPrePago) {
    // Joins every prepaid row, with or without discount, because the IS NULL filter below must see
    // them all to leave their fuelings out.
    sql += "LEFT JOIN abastecimento_pre_pago abp ON abp.abp_cd_abastecimento = a.controle ";
  } else {
    // The discount condition belongs in the ON part: in the WHERE it would drop every fueling that
    // has no discount payment, instead of leaving its voucher columns to the partner transaction
    // or null.
    sql += "LEFT JOIN abastecimento_pre_pago abp ON abp.abp_cd_abastecimento = a.controle AND abp.abp_bl_desconto ";
  }
  sql += "WHERE a.imprimiu IS NULL";
  // Keeps the rows where the left join found no payment. With the inner join above this condition
  // could never hold and the list would be empty, hence the second test.
  if (pbDesconsiderarPrePago && !pbConsiderarApenasPrePago) sql += " AND abp.abp_cd_abastecimento_pre_pago IS NULL";
  pg::Params params;
  if (!pAbt_cd_bico.empty()) {
    params.emplace_back(pAbt_cd_bico);
    // The size is read after the value is added, so the number equals the value's position,
    // counted from 1. Swapping the two steps would shift every placeholder.
    sql += " AND a.bomba = $" + std::to_string(params.size());
  }
  if (piControle > 0) {
    params.emplace_back(piControle);
    sql += " AND a.controle = $" + std::to_string(params.size());
  }
  // Must come after the last filter and before LIMIT, as SQL requires; the clause brings its own
  // leading blank.
  sql += ordem;
  // Zero or a negative limit means the whole list.
  if (piLimite > 0) {
    params.emplace_back(piLimite);
    sql += " LIMIT $" + std::to_string(params.size());
  }
  return executaNativa(sql, params);
}

// Tells whether at least one unissued fueling remains, optionally for one attendant and optionally
// just from tills older than the newest piCaixasPermitidos. The left join keeps fuelings without a
// matching till while no till limit is given. A fueling matched by two tills is counted twice,
// which does not matter because the result is only compared with zero.
bool TAbastecimentoDao::PossuiAbastecimentosPendentes(const std::string& psFuncionario, const std::string& sPdv,
                                                      bool pFiltraAbastecimentoVazio,
                                                      std::int32_t piCaixasPermitidos) {
  std::string sql =
      // A fueling keeps its till's shift cut to its own 8 characters ("10º TURNO"
      // is stored "10º TURN"): the till is found by its shift cut the same way.
      "SELECT count(*) FROM abastecimentos a LEFT JOIN fechacaixa c ON c.dtmov = a.data "
      "AND left(c.turno, 8) = a.turno AND c.codpdv = a.codpdv WHERE a.imprimiu IS NULL";
  pg::Params params;
  // The literal $1 holds only while this is the first parameter added; a filter placed before it
  // would need computed numbers here as well.
  if (!psFuncionario.empty()) {
    params.emplace_back(psFuncionario);
    sql += pFiltraAbastecimentoVazio ? " AND (a.idfrentista = $1 OR coalesce(a.idfrentista, '') = '')"
                                     : " AND a.idfrentista = $1";
  }
  if (piCaixasPermitidos > 0) {
    // The oldest of the newest tills allowed; only tills before it count.
    const pg::Result caixas = executaNativa(
        "SELECT c.cai_cd_caixa FROM fechacaixa c WHERE c.codpdv = $1 ORDER BY c.cai_cd_caixa DESC LIMIT $2",
        {sPdv, piCaixasPermitidos});
    // Rows come newest first, so the last one is the oldest till allowed: with tills 10, 11, 12
    // and 13 and two allowed, the limit is 12 and fuelings of 10 and 11 count. With fewer tills
    // than allowed it is the point of sale's first till. Without tills the limit is 0.
    const std::int32_t limite =
        caixas.Rows() == 0 ? 0 : std::stoi(std::string(caixas.Text(caixas.Rows() - 1, 0)));
    params.emplace_back(limite);
    // Once a limit applies, a fueling that matched no till no longer counts.
    sql += " AND c.cai_cd_caixa IS NOT NULL AND c.cai_cd_caixa < $" + std::to_string(params.size());
  }
  const pg::Result r = executaNativa(sql, params);
  return r.Rows() > 0 && std::stoll(std::string(r.Text(0, 0))) > 0;
}

std::string TAbastecimentoDao::consultaDataHoraISO(std::int32_t pId) {
  // Builds the offset from its sign and two hour digits plus ":00", so -03 becomes -03:00. The
  // offset is that of the database session's zone. Empty when the fueling does not exist or lacks
  // its date or time.
  return TextoOuVazio(executaNativa(
      "SELECT to_char((a.data + a.hora)::timestamptz, 'YYYY-MM-DD\"T\"HH24:MI:SS') || "
      "substr(to_char((a.data + a.hora)::timestamptz, 'OF'), 1, 3) || ':00' AS data_hora_iso "
      "FROM abastecimentos a WHERE a.controle = $1",
      {pId}));
}

// Returns the earliest time, in UTC, among the fuelings of a comma-separated list. Each item is
// parsed and written again as a number, so " 12, 007" becomes the array {12,7}, sent as a single
// parameter. Keys that match nothing are ignored; if none match, min gives null and the result is
// empty.
std::string TAbastecimentoDao::MenorDataHoraISO8601(const std::string& pAbastecimento) {
  // An empty list asks for fueling 0, which never exists.
  std::string chaves;
  const std::string lista = Trim(pAbastecimento).empty() ? std::string("0") : pAbastecimento;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t virgula = lista.find(',', inicio);
    const std::string texto =
        Trim(lista.substr(inicio, virgula == std::string::npos ? std::string::npos : virgula - inicio));
    std::int32_t chave = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), chave);
    // One bad item voids the whole list before any query. The end pointer must reach the end of
    // the text, otherwise "12x" would pass as 12; a number beyond 32 bits sets the error, and
    // "1,,2" fails on its empty middle item.
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return {};
    chaves += (chaves.empty() ? "" : ",") + std::to_string(chave);
    if (virgula == std::string::npos) break;
    inicio = virgula + 1;
  }
  // abt_ts_abastecimento is local time of the session's zone.
  return TextoOuVazio(executaNativa(
      "SELECT to_char(min(a.abt_ts_abastecimento)::timestamptz AT TIME ZONE 'UTC', "
      "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM abastecimentos a WHERE a.controle = ANY($1::integer[])",
      {"{" + chaves + "}"}));
}

pg::Result TAbastecimentoDao::GetBicoETanqueAbastecimento(std::int32_t Abastecimento) {
  // The tank is reached through the nozzle's codtan, not the tank stored on the fueling. The left
  // joins keep the row with null keys when nozzle or tank is not registered; no row means that the
  // fueling does not exist.
  return executaNativa(
      "SELECT b.idq AS vei_cd_bico, t.idq AS vei_cd_tanque FROM abastecimentos a "
      "LEFT JOIN bombas b ON b.codbom = a.bomba LEFT JOIN tanques t ON t.codtan = b.codtan "
      "WHERE a.controle = $1",
      {Abastecimento});
}

bool TAbastecimentoDao::PrecoEspecialAplicadoPorCartao(std::int32_t pIdAbastecimento) {
  // If either price is null the comparison is null, so the answer is false, as it is for an
  // unknown fueling.
  return Verdadeiro(executaNativa(
      "SELECT a.abt_vl_preco_cadastro <> a.pu AND a.idcliente IS NOT NULL FROM abastecimentos a "
      "WHERE a.controle = $1",
      {pIdAbastecimento}));
}

bool TAbastecimentoDao::PossuiPrecoEspecialCartao(const std::string& psCartao, const std::string& psProduto,
                                                  const std::string& /*psCliente*/,
                                                  const std::string& psTipoCartao) {
  // A row of type 'T' answers for whatever type is asked. The comparison with '' also rejects a
  // null prazo, since null never satisfies it.
  return Verdadeiro(executaNativa(
      "SELECT EXISTS (SELECT 1 FROM cartao_preco c WHERE c.crp_ds_cartao = $1 AND c.crp_ds_produto_referencia = $2 "
      "AND c.crp_ds_prazo_referencia <> '' AND c.crp_fl_tipo_transacao IN ('T', $3))",
      {psCartao, psProduto, psTipoCartao}));
}

}  // namespace korvane
