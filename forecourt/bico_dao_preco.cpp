// Price levels B and C on the controller, and the read-back of the unit
// price the controller holds for each nozzle.
#include "forecourt/bico_dao.hpp"

#include <charconv>

#include "pricing/preco_normal_sql.hpp"

namespace korvane {

// A nozzle at 5.69 whose product's table price is 5.79 is listed until AtualizaPrecoB stores 5.79.
// A product price of 0 means the level is not in use, so it never replaces the nozzle's price.
ConsultaSql TBicoDao::ConsultaBicosPrecoBParaAlterar(int pConcentrador) {
  return {
      "SELECT p.pun_vl_tabela_preco AS preco_produto_b, b.preco_b AS preco_bico_b, b.codcb, b.codbom "
      "FROM bombas b JOIN produtos p ON p.codpro = b.codpro "
      "WHERE b.bic_cd_concentrador = $1 AND b.bic_fl_ativo = 'S' "
      "AND p.pun_vl_tabela_preco > 0 AND p.pun_vl_tabela_preco <> b.preco_b "
      "ORDER BY b.codbom",
      {pConcentrador}};
}

// Returns its columns in the same order as the level B query: product price, nozzle price,
// controller code, nozzle.
ConsultaSql TBicoDao::ConsultaBicosPrecoCParaAlterar(int pConcentrador) {
  return {
      "SELECT p.pun_vl_preco_venda_c AS preco_produto_c, b.preco_c AS preco_bico_c, b.codcb, b.codbom "
      "FROM bombas b JOIN produtos p ON p.codpro = b.codpro "
      "WHERE b.bic_cd_concentrador = $1 AND b.bic_fl_ativo = 'S' "
      "AND p.pun_vl_preco_venda_c > 0 AND p.pun_vl_preco_venda_c <> b.preco_c "
      "ORDER BY b.codbom",
      {pConcentrador}};
}

pg::Result TBicoDao::ConsultarBicosPrecoBParaAlterar(int pConcentrador) {
  const ConsultaSql consulta = ConsultaBicosPrecoBParaAlterar(pConcentrador);
  return executaNativa(consulta.sql, consulta.params);
}

pg::Result TBicoDao::ConsultarBicosPrecoCParaAlterar(int pConcentrador) {
  const ConsultaSql consulta = ConsultaBicosPrecoCParaAlterar(pConcentrador);
  return executaNativa(consulta.sql, consulta.params);
}

// NULL marks a price not yet read, which is different from a price of 0. The first
// AtualizaPrecoAutomacao for a nozzle therefore takes it out of this list.
ConsultaSql TBicoDao::ConsultaBicosSemPrecoAutomacao(int pConcentrador) {
  return {
      "SELECT b.* FROM bombas b WHERE b.bic_cd_concentrador = $1 AND b.bic_vl_preco_automacao IS NULL "
      "AND b.bic_fl_ativo = 'S' AND b.bic_fl_abastecimento_manual = 'N' ORDER BY b.codbom",
      {pConcentrador}};
}

ListaBicos TBicoDao::getListBicosSemPrecoAutomacao(int pConcentrador) {
  const ConsultaSql consulta = ConsultaBicosSemPrecoAutomacao(pConcentrador);
  return readList(consulta.sql, false, consulta.params);
}

double TBicoDao::PrecoNormal(const std::string& pBico) {
  // The names "b" and "p" given to the price expression must match the table aliases in the FROM
  // clause. The inner join also means that a nozzle whose product is not registered gives no row.
  const pg::Result r = executaNativa("SELECT " + SqlPrecoNormalDoBico("b", "p") +
                                         " FROM bombas b JOIN produtos p ON p.codpro = b.codpro WHERE b.codbom = $1",
                                     {pBico});
  double preco = 0;
  // A null price gives 0 just as a nozzle that is not found does, so the caller cannot tell the
  // two apart.
  if (r.Rows() == 0 || r.IsNull(0, 0)) return preco;
  const std::string_view texto = r.Text(0, 0);
  // from_chars reads a decimal point whatever the locale, and leaves preco at 0 when the text is
  // not a number.
  std::from_chars(texto.data(), texto.data() + texto.size(), preco);
  return preco;
}

// Like the two writes below, this touches one column and returns nothing: an unknown nozzle code
// updates no row and the caller is not told.
void TBicoDao::AtualizaPrecoAutomacao(const std::string& pBico, double pPreco) {
  executaNativa("UPDATE bombas SET bic_vl_preco_automacao = $2 WHERE codbom = $1", {pBico, pPreco});
}

void TBicoDao::AtualizaPrecoB(const std::string& pBico, double pPreco) {
  executaNativa("UPDATE bombas SET preco_b = $2 WHERE codbom = $1", {pBico, pPreco});
}

void TBicoDao::AtualizaPrecoC(const std::string& pBico, double pPreco) {
  executaNativa("UPDATE bombas SET preco_c = $2 WHERE codbom = $1", {pBico, pPreco});
}

}  // namespace korvane
