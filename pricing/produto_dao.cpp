/*
 * Loads products through the generic DAO and has each one keep a snapshot of its values, which a
 * later update compares against to send just the differing columns. The single-product reads pass
 * through ReadObject and the lists through readList, so a new query built on either gets the
 * snapshot without further work. The Consulta helpers at the end run a statement and reduce its
 * result to one plain value, which spares the class's other questions from handling missing rows
 * themselves.
 */
#include "pricing/produto_dao.hpp"

#include <utility>

#include "core/log.hpp"
#include "data/generic_dao_sql.hpp"

namespace korvane {

// ------------------------------------------------------------ generic, adapted

std::unique_ptr<TProduto> TProdutoDao::Lido(std::unique_ptr<TProduto> produto) {
  // Runs for the empty product of a read without a match too, so the generic reads must hand over
  // an object and not a null pointer.
  produto->GuardaValoresLidos();
  return produto;
}

// The qualified call is needed: Read is virtual, and an unqualified one would call this override
// again without end.
std::unique_ptr<TProduto> TProdutoDao::Read(const Variante& pValue) { return Lido(TGenericDAO::Read(pValue)); }

std::unique_ptr<TProduto> TProdutoDao::ReadReference(const Variante& pValue) {
  return Lido(TGenericDAO::ReadReference(pValue));
}

std::unique_ptr<TProduto> TProdutoDao::ReadObject(std::string_view pQry, bool pConverteClasse,
                                                  const pg::Params& params) {
  return Lido(TGenericDAO::ReadObject(pQry, pConverteClasse, params));
}

ListaProdutos TProdutoDao::readList(std::string_view pConsulta, bool ConverteClasse, const pg::Params& params) {
  ListaProdutos lista = TGenericDAO::readList(pConsulta, ConverteClasse, params);
  for (auto& produto : lista) produto->GuardaValoresLidos();
  return lista;
}

bool TProdutoDao::alterar(const TProduto& Obj, bool pValorZeroComoNull) {
  // Without a snapshot there is nothing to compare with, so the generic update takes over.
  if (!Obj.TemValoresLidos()) return TGenericDAO::alterar(Obj, pValorZeroComoNull);
  const bool zeroComoNull = pValorZeroComoNull || ValorZeradoComoNull();
  const Mapeamento& mapa = Mapa();
  ComandoSql comando;
  std::string atribuicoes;
  for (const Propriedade* p : Obj.PropriedadesAlteradas()) {
    // The value is pushed before its placeholder is written, so size() is already its number. Two
    // changed columns become $1 and $2, and the key below becomes $3.
    comando.params.push_back(dao::ValorSql(*p, Obj, 0, zeroComoNull, false));
    if (!atribuicoes.empty()) atribuicoes += ", ";
    atribuicoes += p->Colunas().front() + " = $" + std::to_string(comando.params.size());
  }
  const std::string chave = mapa.PrimeiraChave();
  // The column name comes from the mapping but the value from pro_cd_produto, so the first key
  // must stay mapped to that property. Binding it last keeps the numbers already written valid.
  comando.params.emplace_back(Obj.pro_cd_produto);
  const std::string condicao = " WHERE " + chave + " = $" + std::to_string(comando.params.size());
  // An UPDATE with an empty SET list is a syntax error. The key is then the sole parameter, $1, so
  // the same condition serves the EXISTS query.
  if (atribuicoes.empty()) {
    return ConsultaBooleana("SELECT EXISTS (SELECT 1 FROM " + mapa.Tabela() + condicao + ")", comando.params);
  }
  comando.sql = "UPDATE " + mapa.Tabela() + " SET " + atribuicoes + condicao;
  EscreveLog("SQL-UPDATE: " + comando.ParaLog());
  return executaNativa(comando.sql, comando.params).AffectedRows() > 0;
}

// ------------------------------------------------------------ reads of one product

std::unique_ptr<TProduto> TProdutoDao::ReadReferencia(const std::string& pProDsReferencia) {
  // When several rows share a codpro the lowest idq wins, which keeps the answer the same from
  // call to call.
  return ReadObject("SELECT * FROM produtos WHERE codpro = $1 ORDER BY idq LIMIT 1", false, {pProDsReferencia});
}

std::unique_ptr<TProduto> TProdutoDao::ReadIDQ(int piIDQ) {
  return ReadObject("SELECT * FROM produtos WHERE idq = $1", false, {piIDQ});
}

std::unique_ptr<TProduto> TProdutoDao::readPorCodigoExterno(const std::string& pCodigoExterno) {
  return ReadObject("SELECT * FROM produtos WHERE pro_ds_codigo_externo = $1 ORDER BY idq LIMIT 1", false,
                    {pCodigoExterno});
}

std::unique_ptr<TProduto> TProdutoDao::readPorCodigoPremmiaBarras(const std::string& pCodigoPremmia,
                                                                  const std::string& Barras) {
  // strpos, not LIKE: a "%" or "_" in the code is a character, not a pattern.
  std::vector<std::string> condicoes;
  pg::Params params;
  if (!pCodigoPremmia.empty()) {
    params.emplace_back(pCodigoPremmia);
    condicoes.push_back("p.codigo_premmia = $" + std::to_string(params.size()));
  }
  if (!Barras.empty()) {
    params.emplace_back(Barras);
    const std::string n = "$" + std::to_string(params.size());
    // The bar code is bound once and its placeholder used three times. Padding lets a 14-digit
    // search find a shorter stored code: "7891234567895" is compared as "07891234567895". A null
    // column makes its strpos null, which does not satisfy the OR.
    condicoes.push_back("(strpos(cb.cbarra, " + n + ") > 0 OR strpos(lpad(cb.cbarra, 14, '0'), " + n +
                        ") > 0 OR strpos(lpad(p.brp_ds_ean_br, 14, '0'), " + n + ") > 0)");
  }
  // The LEFT JOIN keeps products without a bar code row, which can still match by codigo_premmia
  // or brp_ds_ean_br. A product with several codes gives several rows, and LIMIT 1 reduces them to
  // one.
  std::string sql = "SELECT p.* FROM produtos p LEFT JOIN produto_cbarra cb ON cb.codproduto = p.codpro ";
  if (!condicoes.empty()) {
    sql += "WHERE " + condicoes.front();
    // front and back cover the conditions because there are at most two; a third would be left out
    // of the statement.
    if (condicoes.size() > 1) sql += " OR " + condicoes.back();
    sql += " ";
  }
  sql += "ORDER BY p.idq LIMIT 1";
  return ReadObject(sql, false, params);
}

// ---------------------------------------------------------------------- lists

ListaProdutos TProdutoDao::ReadListaPorTipo(const std::string& pTipo) {
  return readList("SELECT * FROM produtos WHERE tpprod = $1 AND ativo = 'S' ORDER BY idq", false, {pTipo});
}

ListaProdutos TProdutoDao::ConsultarProdutosInforlub() {
  // The inner joins drop products without a bar code or a matching group. The name is cut to 50
  // characters for output, while the order uses the full name.
  return readList(
      "SELECT cb.cbarra AS codbar, substr(upper(p.nompro), 1, 50) AS nompro, p.uni, p.valvenda "
      "FROM produtos p JOIN grupos g ON g.codi = p.codgru JOIN produto_cbarra cb ON cb.codproduto = p.codpro "
      "WHERE p.ativo = 'S' AND g.pgr_fl_inforlub = 'S' ORDER BY upper(p.nompro), cb.cbarra",
      false);
}

// -------------------------------------------------------------- one-value answers

std::string TProdutoDao::ConsultaTexto(std::string_view sql, const pg::Params& params) {
  const pg::Result r = executaNativa(sql, params);
  if (r.Rows() == 0 || r.Columns() == 0) return {};
  return std::string(r.Text(0, 0));
}

int TProdutoDao::ConsultaInteiro(std::string_view sql, const pg::Params& params) {
  const pg::Result r = executaNativa(sql, params);
  // The row and column counts are tested first, so the null test does not touch a cell that is not
  // there. A caller cannot tell a stored 0 from a missing row.
  if (r.Rows() == 0 || r.Columns() == 0 || r.IsNull(0, 0)) return 0;
  return static_cast<int>(dao::ValorCampo(r, 0, 0).Inteiro());
}

bool TProdutoDao::ConsultaBooleana(std::string_view sql, const pg::Params& params) {
  const pg::Result r = executaNativa(sql, params);
  // PostgreSQL writes a true boolean as "t", so the query must select a boolean: an integer 1
  // would arrive as "1" and count as false.
  return r.Rows() > 0 && r.Columns() > 0 && r.Text(0, 0) == "t";
}

double TProdutoDao::ConsultaNumero(std::string_view sql, const pg::Params& params) {
  const pg::Result r = executaNativa(sql, params);
  if (r.Rows() == 0 || r.Columns() == 0 || r.IsNull(0, 0)) return 0;
  return dao::ValorCampo(r, 0, 0).Numero();
}

}  // namespace korvane
