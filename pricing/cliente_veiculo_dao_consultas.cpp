/*
 * Holds the vehicle queries that return lists or whole result sets. The card-limit list and the
 * vehicle table run as native SQL on real table and column names, while the plate lookup is
 * class-SQL on class and property names and so needs its classes registered first. The card limits
 * are copied into owned objects; the other two hand the database result straight to the caller.
 */
#include "core/valor_coluna_pg.hpp"
#include "data/generic_dao_filtro.hpp"
#include "pricing/cliente.hpp"
#include "pricing/cliente_veiculo_dao.hpp"

namespace korvane {

namespace {

// The highest limit a commitment note may give a card, litres and money alike.
constexpr int kLimiteMaximoEmpenho = 15000;

// The cell's text as the database returns it; empty for null.
std::string TextoCru(const pg::Result& r, int linha, int coluna) { return std::string(r.Text(linha, coluna)); }

}  // namespace

// The cap applies to the sum per product and customer, not to each note: balances of 9000 and 8000
// add up to 17000 and give 15000. The LEFT JOIN keeps cards that have no product or no valid note,
// with null limits. Both end dates of a note are inclusive. No order is requested, so callers must
// not rely on one.
ListaCartaoLimiteEmpenho TClienteVeiculoDao::ConsultaCartoesLimiteEmpenho() {
  // Sums over every product row times customer row of the valid notes; a
  // null sum stays null (limit 0) instead of becoming the cap.
  const pg::Result r = executaNativa(
      "WITH limites AS ("
      " SELECT p.codpro, c.cli_cod_a,"
      "  CASE WHEN sum(nep.nep_vl_saldo_quantidade) > $1 THEN $1 ELSE sum(nep.nep_vl_saldo_quantidade) END"
      "   AS limite_litros,"
      "  CASE WHEN sum(nep.nep_vl_saldo_dinheiro) > $1 THEN $1 ELSE sum(nep.nep_vl_saldo_dinheiro) END"
      "   AS limite_reais"
      " FROM nota_empenho ne"
      " JOIN nota_empenho_produto nep ON nep.nep_cd_nota_empenho = ne.nem_cd_nota_empenho"
      " JOIN nota_empenho_cliente nec ON nec.nec_cd_nota_empenho = ne.nem_cd_nota_empenho"
      " JOIN produtos p ON p.idq = nep.nep_cd_produto"
      " JOIN clientes c ON c.idq = nec.nec_cd_cliente"
      " WHERE ne.nem_dt_inicio <= current_date AND ne.nem_dt_encerramento >= current_date"
      " GROUP BY p.codpro, c.cli_cod_a),"
      " cartoes AS ("
      " SELECT a.clv_cd_cliente_veiculo, a.cartao, a.agregado, a.nome, a.codcf,"
      "  (SELECT cvp.cvp_ds_produto_referencia FROM cliente_veiculo_produto cvp"
      "   WHERE cvp.cvp_cd_cliente_veiculo = a.clv_cd_cliente_veiculo LIMIT 1) AS produto"
      " FROM agregado a WHERE a.cartao <> $2)"
      " SELECT k.clv_cd_cliente_veiculo, k.cartao, k.agregado, k.nome, k.produto, l.limite_litros, l.limite_reais"
      " FROM cartoes k LEFT JOIN limites l ON l.codpro = k.produto AND l.cli_cod_a = k.codcf",
      {kLimiteMaximoEmpenho, ""});

  ListaCartaoLimiteEmpenho lista;
  lista.reserve(static_cast<size_t>(r.Rows()));
  // The column numbers 0 to 6 follow the final SELECT list, so a change there must be repeated
  // here.
  for (int linha = 0; linha < r.Rows(); ++linha) {
    auto cartao = std::make_unique<TCartaoLimiteEmpenho>();
    cartao->codigoVeiculo = static_cast<std::int32_t>(ValorColuna(r, linha, 0).Inteiro());
    cartao->cartao = TextoCru(r, linha, 1);
    cartao->placa = TextoCru(r, linha, 2);
    cartao->nome = TextoCru(r, linha, 3);
    cartao->produto = TextoCru(r, linha, 4);
    cartao->limite_litros = ValorColuna(r, linha, 5).Numero();
    cartao->limite_reais = ValorColuna(r, linha, 6).Numero();
    lista.push_back(std::move(cartao));
  }
  return lista;
}

// The JSON is turned into filters before any SQL is built, so a filter error raised there means no
// query has run.
pg::Result TClienteVeiculoDao::ConsultarTabela(const std::string& pParametro) {
  return ConsultarTabela(FiltrosDoJson(pParametro));
}

pg::Result TClienteVeiculoDao::ConsultarTabela(const Filtros& filtros) {
  // These two values must come first, because the SELECT list refers to them as $1 and $2; filter
  // values have to be numbered after them.
  pg::Params params{"-", ""};
  std::string sql = "SELECT " + ListarFieldsTabela(true, false) +
                    ", replace(agregado.agregado, $1, $2) AS PlacaSemMascara FROM agregado ";
  // Mapa() supplies the property names that filters may use. Without filters the condition is
  // empty, WHERE is left out and the whole table is returned.
  const std::string condicao = dao::CondicaoFiltros(Mapa(), filtros, params);
  if (!condicao.empty()) sql += "WHERE " + condicao + " ";
  sql += "ORDER BY agregado.agregado, agregado.nome";
  return executaNativa(sql, params);
}

// A plate recorded for two customers gives two rows, in order of vehicle code. The LEFT JOIN keeps
// a vehicle whose customer code matches nobody.
pg::Result TClienteVeiculoDao::ListaClientesPorPlaca(const std::string& pPlaca) {
  // The SQL below names TClienteBean, which this DAO's own entity type does not cover, so it is
  // registered here instead of counting on an earlier start-up call.
  RegistraEntidade<TClienteBean>();
  return executaSql(
      "SELECT TClienteVeiculo.clv_cd_cliente_veiculo, TClienteBean.cli_codigo AS cli_codigo, "
      "TClienteBean.cli_ds_fantasia AS cli_ds_fantasia "
      "FROM TClienteVeiculo LEFT JOIN TClienteBean "
      "ON TClienteBean.cli_codigo = TClienteVeiculo.clv_ds_referencia_cliente "
      "WHERE TClienteVeiculo.clv_ds_placa = $1 ORDER BY TClienteVeiculo.clv_cd_cliente_veiculo",
      false, {pPlaca});
}

}  // namespace korvane
