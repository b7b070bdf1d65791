/*
 * Turns an ordering text into an ORDER BY clause for the list of fuelings to issue. The text is
 * lowercased, split at commas and then at blanks, and each column name is looked up in fixed
 * tables that supply the words of the clause. It is all or nothing: the first item that does not
 * fit throws, and no partial clause is returned. The tables mirror the select list and joins of
 * the emission query, so a column added there can be ordered by only once it is listed here.
 */
#include "forecourt/abastecimento_dao_ordem.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "core/textos.hpp"

namespace korvane {
namespace {

// The output columns of the list (the statement's aliases).
constexpr std::array<std::string_view, 38> kSaida{
    "abt_cd_bico", "bomba", "abt_cd_mesa", "abt_bl_sou_tag", "tan_ds_referencia", "abt_vl_volume_abastecido",
    "abt_vl_abastecimento", "abt_tm_abastecimento", "abt_cd_abastecimento", "abt_dt_abastecimento",
    "abt_vl_preco_unitario", "abt_cd_pdv", "abt_ds_string_full", "abt_cd_funcionario", "abt_ds_observacao",
    "abt_ds_cartao_2", "abt_ds_cartao_1", "abt_cd_veiculo", "cli_ds_referencia", "pro_ds_referencia",
    "pro_ds_referencia_original", "abt_ds_cartao_preco", "abt_fl_tipo", "abt_cd_reg_automacao", "abt_fl_classifica",
    "fun_ds_funcionario", "pro_ds_produto", "pun_vl_preco_venda", "pro_vl_preco_minimo", "pro_cd_produto",
    "desconto", "perdesconto", "placa", "voucher", "desconto_voucher", "tipo_voucher", "cd_integracao",
    "abp_ds_tipo_pagamento"};

// Columns of ABASTECIMENTOS (a) and PRODUTOS (p) that the list reads.
constexpr std::array<std::string_view, 25> kAbastecimento{
    "bomba", "abt_cd_mesa", "abt_bl_sou_tag", "tanque", "litros", "total", "hora", "controle", "data", "pu",
    "codpdv", "string_full", "idfrentista", "abt_ds_observacao", "abt_ds_cartao_2", "abt_ds_cartao_1",
    "abt_cd_veiculo", "idcliente", "codpro", "codprooriginal", "abt_ds_cartao_preco", "tipo", "regcbc",
    "flagclassifica", "abt_ds_placa"};
constexpr std::array<std::string_view, 5> kProduto{"nompro", "valvenda", "preco_minimo", "idq", "perdesconto"};

template <size_t N>
std::optional<std::string_view> Busca(const std::array<std::string_view, N>& lista, std::string_view nome) {
  // Exact and case-sensitive, so names must arrive in lower case. The view returned points into
  // the constant table and stays valid after the caller's text is gone.
  const auto achado = std::find(lista.begin(), lista.end(), nome);
  if (achado == lista.end()) return std::nullopt;
  return *achado;
}

// What the statement says for the column the caller named; nothing when the
// name is not in the tables above.
std::optional<std::string> ColunaDaOrdem(std::string_view nome) {
  // A prefix limits the search to its own table: "a.nompro" is refused, although the bare "nompro"
  // is found as p.nompro.
  if (nome.starts_with("a.")) {
    if (const auto c = Busca(kAbastecimento, nome.substr(2))) return "a." + std::string(*c);
    return std::nullopt;
  }
  if (nome.starts_with("p.")) {
    if (const auto c = Busca(kProduto, nome.substr(2))) return "p." + std::string(*c);
    return std::nullopt;
  }
  // Output names go first, so "bomba" stays bare and means the list's column. Other names gain
  // their table's prefix: "data" becomes a.data and "idq" becomes p.idq. "codpro" exists in both
  // tables and would be ambiguous without it.
  if (const auto c = Busca(kSaida, nome)) return std::string(*c);
  if (const auto c = Busca(kAbastecimento, nome)) return "a." + std::string(*c);
  if (const auto c = Busca(kProduto, nome)) return "p." + std::string(*c);
  return std::nullopt;
}

std::vector<std::string> Palavras(std::string_view texto) {
  std::vector<std::string> palavras;
  std::string atual;
  for (const char c : texto) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // Skips the empty words that leading or repeated blanks would give. The clear below returns
      // the moved-from string to a known state.
      if (!atual.empty()) palavras.push_back(std::move(atual));
      atual.clear();
    } else {
      atual += c;
    }
  }
  // The last word has no blank after it to close it.
  if (!atual.empty()) palavras.push_back(std::move(atual));
  return palavras;
}

// The caller's text in the message, control characters shown as '?', so it
// cannot break a log line.
[[noreturn]] void Recusa(std::string_view ordem) {
  std::string texto(ordem.substr(0, 120));
  for (char& c : texto) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  throw ErroOrdenacao("Ordenação inválida: " + texto);
}

}  // namespace

std::string ClausulaOrdemAEmitir(std::string_view ordem) {
  // Only truly empty text gets the default; text of blanks alone has no words and is refused
  // below.
  if (ordem.empty()) return " ORDER BY a.data, a.hora DESC";
  std::string resto = MinusculasAscii(ordem);
  // Leading "order by", in words of their own.
  if (const auto palavras = Palavras(resto); palavras.size() >= 2 && palavras[0] == "order" && palavras[1] == "by") {
    // The first "by" is the second word, because "order" does not contain one. A bare "order by"
    // leaves nothing behind and is refused as an empty item.
    resto = resto.substr(resto.find("by") + 2);
  }
  std::string clausula;
  size_t inicio = 0;
  while (true) {
    const size_t virgula = resto.find(',', inicio);
    const size_t fim = virgula == std::string::npos ? resto.size() : virgula;
    const auto item = Palavras(std::string_view(resto).substr(inicio, fim - inicio));
    // Refuses "placa,,data" and a trailing comma as empty items, and "placa desc x" for its third
    // word. The original text is passed on so that the message keeps the caller's letter case.
    if (item.empty() || item.size() > 2) Recusa(ordem);
    const auto coluna = ColunaDaOrdem(item[0]);
    if (!coluna) Recusa(ordem);
    std::string termo = *coluna;
    if (item.size() == 2) {
      // Ascending is SQL's default, so "asc" is accepted but adds nothing: "placa desc, data asc"
      // ends as " ORDER BY placa DESC, a.data".
      if (item[1] == "desc") termo += " DESC";
      else if (item[1] != "asc") Recusa(ordem);
    }
    clausula += (clausula.empty() ? " ORDER BY " : ", ") + termo;
    if (virgula == std::string::npos) break;
    inicio = virgula + 1;
  }
  return clausula;
}

}  // namespace korvane
