#pragma once
// The ordering the point of sale asks for its list of fuelings to issue. The
// caller's text is only parsed: the clause is written from the table below,
// never from what the caller wrote.
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

// An ordering with a column or direction the list does not accept.
class ErroOrdenacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// " ORDER BY ..." for "[ORDER BY] coluna [ASC|DESC] [, ...]" (letter case and
// blanks free). A column is an output column of the list
// ("abt_dt_abastecimento", "placa", ...) or a column of the fueling or the
// product that the list reads, bare or as a.<coluna> / p.<coluna>. Empty text
// gives the list's own order, " ORDER BY a.data, a.hora DESC"; anything else
// throws ErroOrdenacao.
std::string ClausulaOrdemAEmitir(std::string_view ordem);

}  // namespace korvane
