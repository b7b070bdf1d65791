/*
 * Builds the SQL fragments and parses the whole numbers that the catalogue statements share.
 * Callers join the fragments into one text while passing along one parameter list, so the
 * placeholders stay numbered across the whole statement. Aliases are spliced in as they are and
 * must therefore be fixed names from the code, not input.
 */
#include "pricing/catalogo_pdv_sql.hpp"

#include <charconv>

#include "core/textos.hpp"
#include "data/generic_dao_filtro.hpp"

namespace korvane::catalogo {

std::string Parametro(pg::Params& params, pg::Value valor) {
  // Appending comes first because placeholders count from 1: the first value makes the size 1 and
  // returns "$1". Removing or reordering entries later would break texts already built.
  params.push_back(std::move(valor));
  return "$" + std::to_string(params.size());
}

int Inteiro(std::string_view nome, std::string_view texto) {
  const std::string t = AparaBrancos(texto);
  if (t.empty()) return 0;
  int valor = 0;
  // from_chars does not take a leading plus sign, so it is skipped: "+5" gives 5. A lone "+" is
  // left in place and fails.
  const char* inicio = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
  const auto [fim, erro] = std::from_chars(inicio, t.data() + t.size(), valor);
  // Both tests are needed: erro catches text without digits and overflow, while fim catches
  // leftovers such as the "a" of "12a".
  if (erro != std::errc() || fim != t.data() + t.size()) {
    throw ErroFiltro("Parâmetro " + std::string(nome) + " deve ser um número inteiro: " + t);
  }
  return valor;
}

std::string CondicaoCentroCusto(std::string_view alias, const std::string& centroCusto, pg::Params& params) {
  const std::string texto = AparaBrancos(centroCusto);
  if (texto.empty() || IguaisSemCaixaAscii(texto, "NULL")) return {};
  // strpos looks for the text literally, so % and _ in it are not wildcards as they would be with
  // LIKE.
  const std::string a(alias);
  return " AND EXISTS (SELECT 1 FROM centro_custo_produto ccp JOIN centrocusto cc ON cc.idq = ccp.ccp_cd_centro_custo "
         "WHERE ccp.pro_ds_referencia = " + a + ".codpro AND strpos(cc.codcc, " + Parametro(params, texto) + ") > 0)";
}

std::string CondicaoTouch(std::string_view alias) {
  const std::string a(alias);
  return a + ".tpprod IN ('PRODUTO', 'KIT') AND " + a + ".valvenda > 0 AND " + a + ".posicaotouch > 0 AND " + a +
         ".ativo = 'S'";
}

std::string ColunasEstoque(pg::Params& params, int cdEstoque, bool zeroSemSaldo) {
  // One placeholder serves all three location sums. With balances of 5 here and 3 elsewhere and a
  // standard of 10 here, the total is 8, estoque_pdv 5 and quantidade_repor 5.
  const std::string local = "s.sle_cd_estoque = " + Parametro(params, cdEstoque);
  const std::string total = "sum(s.sle_vl_estoque)";
  return (zeroSemSaldo ? "coalesce(" + total + ", 0)" : total) +
         "::numeric(18,4) AS estoque_total, "
         "sum(CASE WHEN " + local + " THEN coalesce(s.sle_vl_estoque, 0) ELSE 0 END)::numeric(18,4) AS estoque_pdv, "
         "sum(CASE WHEN " + local + " THEN coalesce(s.sle_vl_padrao, 0) ELSE 0 END) AS estoque_padrao, "
         "sum(CASE WHEN " + local + " THEN coalesce(s.sle_vl_padrao, 0) - coalesce(s.sle_vl_estoque, 0) ELSE 0 END) "
         "AS quantidade_repor";
}

}  // namespace korvane::catalogo
