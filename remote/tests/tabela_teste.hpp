#pragma once
// Small readers of a table for the data-set tests.
#include <functional>
#include <string>

#include "core/client_data_set.hpp"

namespace korvane::testing {

// The message of what the action threw; "(sem exceção)" when nothing.
inline std::string Erro(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem exceção)";
}

// "codigo:nome" per row, ";" between rows; the table's position is kept.
inline std::string Linhas(TClientDataSet& t) {
  TClientDataSet copia;
  copia.SetData(t.Data());
  std::string texto;
  for (copia.First(); copia.Active() && !copia.Eof(); copia.Next()) {
    if (!texto.empty()) texto += ";";
    texto += copia.FieldByName("cli_cd_cliente").AsString() + ":" + copia.FieldByName("cli_ds_nome").AsString();
  }
  return texto;
}

}  // namespace korvane::testing
