#pragma once
// Pieces shared by the statements of the point-of-sale catalogue
// (catalogo_pdv*.cpp). Every value goes into the parameter list; the text
// returned holds only its placeholder.
#include <string>
#include <string_view>

#include "platform/pg_value.hpp"

namespace korvane::catalogo {

// Appends the value and returns its placeholder ("$3").
std::string Parametro(pg::Params& params, pg::Value valor);

// A whole number typed as text: 0 when blank; ErroFiltro naming the
// parameter when it is anything else.
int Inteiro(std::string_view nome, std::string_view texto);

// " AND ..." limiting the products (alias) to those listed for a cost centre
// whose code contains the text; empty for a blank or "NULL" text.
std::string CondicaoCentroCusto(std::string_view alias, const std::string& centroCusto, pg::Params& params);

// A product of the touch screen (alias): "PRODUTO" or "KIT", priced, placed
// and active.
std::string CondicaoTouch(std::string_view alias);

// The stock columns of the product table and of the touch screen's list,
// over the balances s of the products (all locations joined): estoque_total
// (null without balances, or 0 with zeroSemSaldo), estoque_pdv,
// estoque_padrao and quantidade_repor at the location.
std::string ColunasEstoque(pg::Params& params, int cdEstoque, bool zeroSemSaldo);

}  // namespace korvane::catalogo
