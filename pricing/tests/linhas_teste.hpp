#pragma once
// Test rows written as the back office writes them: a table and its columns
// (the tests' own literals) with bound values.
#include <string>
#include <utility>
#include <vector>

#include "platform/pg_connection.hpp"

namespace korvane::teste {

using Colunas = std::vector<std::pair<std::string, pg::Value>>;

// Inserts one row; the text of the first column of RETURNING when given.
inline std::string InsereLinha(pg::Connection& conexao, const std::string& tabela, const Colunas& colunas,
                               const std::string& retorno = "") {
  std::string nomes;
  std::string valores;
  pg::Params params;
  for (const auto& [coluna, valor] : colunas) {
    params.push_back(valor);
    nomes += (nomes.empty() ? "" : ", ") + coluna;
    valores += (valores.empty() ? "$" : ", $") + std::to_string(params.size());
  }
  std::string sql = "INSERT INTO " + tabela + " (" + nomes + ") VALUES (" + valores + ")";
  if (!retorno.empty()) sql += " RETURNING " + retorno;
  const pg::Result r = conexao.Execute(sql, params);
  return retorno.empty() ? std::string() : std::string(r.Text(0, 0));
}

// A product row; its IDQ.
inline int InsereProduto(pg::Connection& conexao, const std::string& codpro, Colunas colunas = {}) {
  colunas.insert(colunas.begin(), {"codpro", codpro});
  return std::stoi(InsereLinha(conexao, "produtos", colunas, "idq"));
}

// One value of a query as text ("<null>" for null, "<none>" without a row).
inline std::string Valor(pg::Connection& conexao, const std::string& sql, const pg::Params& params = {}) {
  const pg::Result r = conexao.Execute(sql, params);
  if (r.Rows() == 0) return "<none>";
  return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
}

}  // namespace korvane::teste
