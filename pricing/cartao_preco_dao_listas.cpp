// The nozzle price lists: card prices of a sensor's nozzles, the normal
// prices that must come back after a card-price fueling, and the nozzles of
// processes that ran past their time limit.
#include <charconv>

#include "core/textos.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "pricing/preco_normal_sql.hpp"

namespace korvane {

namespace {

// Price of a card rule (first branch of the union) or special price (second) for the nozzle's
// product, from its type, value and base letter; "P" takes the product's own
// base letter. Numeric arithmetic truncated to 3 places; 0 when the type is
// unknown or a base it needs is missing. Each branch keeps its own distinct rows.
constexpr const char* kSqlPrecoCartao =
    "WITH bicos AS ("
    "  SELECT b.codbom, b.codcb, b.codpro FROM bombas b"
    "  WHERE b.bic_cd_concentrador = $3::integer AND b.bic_ds_sensor_idf = $2::text),"
    " regras AS ("
    "  SELECT 1 AS parte, bi.codbom, bi.codcb, bi.codpro, r.crp_ds_cartao::text AS cartao,"
    "         r.crp_fl_tipo_preco::text AS tipo, r.crp_vl_preco::numeric AS valor,"
    "         r.cpp_fl_bc_preco_venda::text AS base"
    "  FROM bicos bi JOIN cartao_preco r"
    "    ON r.crp_ds_cartao = $1::text AND r.crp_ds_produto_referencia = bi.codpro"
    "  UNION ALL"
    "  SELECT 2, bi.codbom, bi.codcb, bi.codpro, a.cartao::text, e.tipo::text, e.preco::numeric,"
    "         e.fl_bc_preco_venda::text"
    "  FROM bicos bi JOIN preco_especial e ON e.codpro = bi.codpro"
    "  JOIN agregado a ON a.codcf = e.codcli AND a.cartao = $1::text),"
    " precos AS ("
    "  SELECT DISTINCT x.parte, x.codbom, x.codcb, x.cartao, bl.letra AS base,"
    "    COALESCE(trunc(CASE x.tipo"
    "      WHEN 'P' THEN bc.valor + bc.valor * x.valor / 100"
    "      WHEN 'V' THEN x.valor"
    "      WHEN 'R' THEN bc.valor + x.valor"
    "      WHEN 'C' THEN p.custo"
    "      WHEN 'T' THEN p.custo + x.valor"
    "      WHEN 'D' THEN p.custo + p.custo * x.valor / 100"
    "    END, 3), 0) AS preco"
    "  FROM regras x JOIN produtos p ON p.codpro = x.codpro"
    "  CROSS JOIN LATERAL (SELECT CASE WHEN x.base = 'P' THEN p.pun_fl_bc_preco_venda::text"
    "    ELSE x.base END AS letra) bl"
    "  CROSS JOIN LATERAL (SELECT CASE bl.letra WHEN 'A' THEN p.valvenda"
    "    WHEN 'B' THEN p.pun_vl_tabela_preco WHEN 'C' THEN p.pun_vl_preco_venda_c END::numeric AS valor) bc)"
    " SELECT codbom AS bic_ds_referencia, codcb AS crp_ds_codigo_concentrador, cartao AS crp_ds_cartao,"
    "        preco AS crp_vl_preco_calculado, base AS crp_fl_base_preco"
    " FROM precos ORDER BY codbom, parte, preco, base";

// First branch: nozzles whose product has card rules; second branch (only
// with a customer): nozzles whose product has a special price of that
// customer; each at its normal price. The sensors are those of every nozzle
// of the controller carrying the code.
const std::string& SqlPrecoNormal() {
  static const std::string sql =
      "WITH bicos AS ("
      "  SELECT b.codbom, b.codcb, b.codpro, b.bic_fl_tabela_preco, b.preco FROM bombas b"
      "  WHERE b.bic_cd_concentrador = $3::integer AND b.bic_ds_sensor_idf IN ("
      "    SELECT s.bic_ds_sensor_idf FROM bombas s"
      "    WHERE s.bic_cd_concentrador = $3::integer AND s.codcb = $1::text))"
      " SELECT bi.codbom AS bic_ds_referencia, bi.codcb AS crp_ds_codigo_concentrador, " +
      SqlPrecoNormalDoBico("bi", "p") +
      " AS crp_vl_preco_calculado"
      " FROM bicos bi JOIN produtos p ON p.codpro = bi.codpro"
      " WHERE EXISTS (SELECT 1 FROM cartao_preco r WHERE r.crp_ds_produto_referencia = bi.codpro)"
      " UNION"
      " SELECT bi.codbom, bi.codcb, " +
      SqlPrecoNormalDoBico("bi", "p") +
      " FROM bicos bi JOIN produtos p ON p.codpro = bi.codpro"
      " WHERE $2::text <> ''"
      "   AND EXISTS (SELECT 1 FROM preco_especial e WHERE e.codpro = bi.codpro AND e.codcli = $2::text)"
      "   AND EXISTS (SELECT 1 FROM agregado a WHERE a.codcf = $2::text)"
      " ORDER BY 1, 3";
  return sql;
}

// One row per nozzle of a sensor with an open process older than the limit,
// at the nozzle's normal price; the event time is local, as the cycle stamps it.
const std::string& SqlProcessoInterrompido() {
  static const std::string sql =
      "SELECT b.codbom AS bic_ds_referencia, b.codcb AS crp_ds_codigo_concentrador, " +
      SqlPrecoNormalDoBico("b", "p") +
      " AS crp_vl_preco_calculado"
      " FROM bombas b JOIN produtos p ON p.codpro = b.codpro"
      " WHERE b.bic_cd_concentrador = $2::integer AND EXISTS ("
      "   SELECT 1 FROM alteracao_preco_cartao a"
      "   WHERE a.apc_cd_concentrador = $2::integer AND a.apc_ds_sensor = b.bic_ds_sensor_idf"
      "     AND NOT a.apc_bl_processo_concluido"
      "     AND a.apc_ts_evento < localtimestamp - make_interval(mins => $1::integer))"
      " ORDER BY b.codbom";
  return sql;
}

double NumeroDoTexto(std::string_view texto) {
  double valor = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return valor;
}

// Only the columns the statement returns are set; texts are trimmed, as the
// row reader does for CHAR(n) columns.
ListaCartaoPreco MontaLista(const pg::Result& r) {
  const int referencia = r.ColumnIndex("bic_ds_referencia");
  const int codigo = r.ColumnIndex("crp_ds_codigo_concentrador");
  const int preco = r.ColumnIndex("crp_vl_preco_calculado");
  const int cartao = r.ColumnIndex("crp_ds_cartao");
  const int base = r.ColumnIndex("crp_fl_base_preco");
  ListaCartaoPreco lista;
  lista.reserve(static_cast<size_t>(r.Rows()));
  for (int linha = 0; linha < r.Rows(); ++linha) {
    auto item = TCartaoPreco::create();
    if (referencia >= 0) item->bic_ds_referencia = Trim(std::string(r.Text(linha, referencia)));
    if (codigo >= 0) item->crp_ds_codigo_concentrador = Trim(std::string(r.Text(linha, codigo)));
    if (preco >= 0) item->crp_vl_preco_calculado = NumeroDoTexto(r.Text(linha, preco));
    if (cartao >= 0) item->crp_ds_cartao = Trim(std::string(r.Text(linha, cartao)));
    if (base >= 0) item->crp_fl_base_preco = Trim(std::string(r.Text(linha, base)));
    lista.push_back(std::move(item));
  }
  return lista;
}

}  // namespace

ListaCartaoPreco TCartaoPrecoDao::getListBicoPrecoCartao(const std::string& pCartao, const std::string& pSensor,
                                                         std::int32_t pConcentrador) {
  return MontaLista(executaNativa(kSqlPrecoCartao, {pCartao, pSensor, pConcentrador}));
}

ListaCartaoPreco TCartaoPrecoDao::getListBicoPrecoNormal(const std::string& pCodigoConcentrador,
                                                         const std::string& vCodigoCliente,
                                                         std::int32_t pConcentrador) {
  return MontaLista(executaNativa(SqlPrecoNormal(), {pCodigoConcentrador, vCodigoCliente, pConcentrador}));
}

ListaCartaoPreco TCartaoPrecoDao::getListBicoProcessoInterrompido(std::int32_t pTempoVolta,
                                                                  std::int32_t pConcentrador) {
  return MontaLista(executaNativa(SqlProcessoInterrompido(), {pTempoVolta, pConcentrador}));
}

}  // namespace korvane
