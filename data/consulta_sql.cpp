/*
 * Merges several queries into one SELECT with an EXISTS column for each, so a single execution
 * tells which of them find rows. ConsultaExistem joins texts and parameters, with Desloca
 * renumbering the placeholders, and ExistemLinhas returns the answers in the order of the queries.
 */
#include "data/consulta_sql.hpp"

#include <cctype>

namespace korvane {
namespace {

// The text with each "$n" made "$(n + deslocamento)".
std::string Desloca(const std::string& sql, std::size_t deslocamento) {
  std::string resultado;
  resultado.reserve(sql.size() + 8);
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    resultado.push_back(c);
    if (c != '$' || i + 1 >= sql.size() || !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) continue;
    std::size_t fim = i + 1;
    while (fim < sql.size() && std::isdigit(static_cast<unsigned char>(sql[fim]))) ++fim;
    // The digits are read as one number: with an offset of 2, "$10" becomes "$12".
    resultado += std::to_string(std::stoul(sql.substr(i + 1, fim - i - 1)) + deslocamento);
    i = fim - 1;
  }
  return resultado;
}

}  // namespace

ConsultaSql ConsultaExistem(const std::vector<ConsultaSql>& consultas) {
  ConsultaSql uma{"SELECT ", {}};
  for (const ConsultaSql& consulta : consultas) {
    // 7 is the length of "SELECT ", so a longer text means that a column already precedes this
    // one, even one without parameters.
    if (!uma.params.empty() || uma.sql.size() > 7) uma.sql += ", ";
    // The offset must be read before this query's parameters are added: after a query with two,
    // "$1" becomes "$3".
    uma.sql += "EXISTS (" + Desloca(consulta.sql, uma.params.size()) + ")";
    uma.params.insert(uma.params.end(), consulta.params.begin(), consulta.params.end());
  }
  return uma;
}

std::vector<bool> ExistemLinhas(Conexao& conexao, const std::vector<ConsultaSql>& consultas) {
  std::vector<bool> respostas;
  if (consultas.empty()) return respostas;
  const ConsultaSql uma = ConsultaExistem(consultas);
  const pg::Result resultado = conexao.Execute(uma.sql, uma.params);
  for (int coluna = 0; coluna < static_cast<int>(consultas.size()); ++coluna)
    respostas.push_back(resultado.Text(0, coluna) == "t");
  return respostas;
}

}  // namespace korvane
