/*
 * Reads single columns of the company table, each method running one statement and, except for
 * ConsultarDadosEmpresa, taking the value from row 0 of the result. No statement has a WHERE or
 * ORDER BY, so they rely on the table holding a single row.
 */
#include "data/empresa_dao.hpp"

#include "data/atributos.hpp"

namespace korvane {

// This text uses the class and property names where the others use table and column names, and it
// passes false where they pass true; the flag and the style of the text go together.
pg::Result TEmpresaDao::ConsultarDadosEmpresa() {
  return executaSql("SELECT TEmpresa.unn_cd_unidade_negocio as unn_cd_unidade_negocio FROM TEmpresa ", false);
}

std::string TEmpresaDao::getCnpjEmpresa() {
  return dao::ValorCampo(executaSql("select cnpj from empresa", true), 0, 0).Texto();
}

Variante TEmpresaDao::getCampoEmpresa(std::string_view psCampo) {
  // Unquoted names fold to lower case; quoting keeps that meaning for plain names.
  const std::string coluna = conexao.QuoteIdentifier(MinusculasAscii(psCampo));
  return dao::ValorCampo(executaNativa("select " + coluna + " from empresa"), 0, 0);
}

std::string TEmpresaDao::BandeiraConecta() {
  // A missing key makes both comparisons null, and the CASE has no ELSE, so the column comes back
  // null.
  const pg::Result resultado = executaSql(
      "select case when (e.ipp_js_component::jsonb)->0->>$1 = $2 then 'T' "
      "when (e.ipp_js_component::jsonb)->0->>$1 <> $2 then 'I' end as bandeira_conecta from empresa e ",
      true, {std::string("imagemPosto"), std::string("Texaco")});
  const int coluna = resultado.ColumnIndex("bandeira_conecta");
  return dao::ValorCampo(resultado, 0, coluna).Texto();
}

}  // namespace korvane
