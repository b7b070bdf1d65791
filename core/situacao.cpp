/*
 * Maps the status letter of a document to a colour, a name, an editable flag and SQL text. Each
 * method compares the letter exactly, so lower case or padded codes fall through to the default.
 */
#include "core/situacao.hpp"

namespace korvane {

// "X" has no colour of its own and, like an unknown code, gets the default black (0, 0, 0).
CorRGB TSituacao::CorSituacao(std::string_view psSituacao) {
  if (psSituacao == "A") return kCorDestaqueSistema;
  if (psSituacao == "C") return {255, 0, 0};
  if (psSituacao == "B") return {0, 128, 0};
  return {};
}

bool TSituacao::isEditavel(std::string_view psSituacao) { return psSituacao == "A"; }

std::string TSituacao::NomeSituacao(std::string_view psSituacao) {
  if (psSituacao == "A") return "Aberta";
  if (psSituacao == "C") return "Cancelada";
  if (psSituacao == "B") return "Baixada";
  if (psSituacao == "X") return "Bloqueada";
  return "";
}

// Both arguments are pasted in as SQL: a column expression and an alias. The names here are
// masculine ("Aberto"), unlike NomeSituacao's. The query must supply pve_bl_orcamento, and the
// text ends without a comma, so a following column needs its own.
std::string TSituacao::MontaSqlSituacao(std::string_view psCampoOrigem, std::string_view psCampoReferencia) {
  const std::string origem(psCampoOrigem);
  const std::string CR = "\r";
  return "case \r  when " + origem + " = 'A' then 'Aberto' " + CR +  //
         "  when " + origem + " = 'C' then 'Cancelado' " + CR +       //
         "  when " + origem + " = 'B' then 'Baixado' " + CR +         //
         "  when " + origem + " = 'X' then 'Bloqueado' " + CR +       //
         "  else '' " + CR +                                          //
         "end as " + std::string(psCampoReferencia) + ", " + CR +     //
         "case " + CR +                                               //
         "  when pve_bl_orcamento then 'Orçamento' " + CR +           //
         "  else '' " + CR +                                          //
         "end as TipoVenda " + CR;
}

}  // namespace korvane
