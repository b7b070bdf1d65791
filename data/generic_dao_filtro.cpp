/*
 * Turns a listing's filters into one SQL condition with bound values. FiltrosDoJson reads the
 * packet into FiltroCampo items, and CondicaoFiltros finds each item's column through the mapping
 * table and takes the operator's text from kOperadores. The condition and params belong together:
 * the placeholders count on from what params already holds, so the statement has to run with that
 * same list. Input that does not fit ends in ErroFiltro instead of being skipped.
 */
#include "data/generic_dao_filtro.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "core/textos.hpp"
#include "core/utils_json.hpp"

namespace korvane {
namespace {

// Read in both directions: OperadorDoTexto searches by text and TextoDoOperador by operator. The
// texts must stay in upper case with single blanks, the form OperadorDoTexto brings its input to,
// or they would not be found.
constexpr std::array<std::pair<OperadorFiltro, std::string_view>, 10> kOperadores{{
    {OperadorFiltro::Igual, "="},
    {OperadorFiltro::Diferente, "<>"},
    {OperadorFiltro::Menor, "<"},
    {OperadorFiltro::MenorOuIgual, "<="},
    {OperadorFiltro::Maior, ">"},
    {OperadorFiltro::MaiorOuIgual, ">="},
    {OperadorFiltro::Like, "LIKE"},
    {OperadorFiltro::ILike, "ILIKE"},
    {OperadorFiltro::Nulo, "IS NULL"},
    {OperadorFiltro::NaoNulo, "IS NOT NULL"},
}};

bool SemValor(OperadorFiltro operador) {
  return operador == OperadorFiltro::Nulo || operador == OperadorFiltro::NaoNulo;
}

// A column fit to be written into a statement: a plain lower-case name (a
// mapping may also hold an expression with its alias).
bool IdentificadorSimples(std::string_view coluna) {
  // The empty name fails here too, which CondicaoFiltros relies on for a field it could not find.
  if (coluna.empty() || (coluna.front() >= '0' && coluna.front() <= '9')) return false;
  return std::all_of(coluna.begin(), coluna.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Tries the property name first and the column name after it. A class prefix must be that of the
// mapping's own class: for TFipe, "tfipe.fip_ds_placa" is searched as "fip_ds_placa", while a
// prefix of another class gives null.
const Propriedade* PropriedadeDoCampo(const Mapeamento& mapa, std::string_view campo) {
  std::string_view nome = campo;
  if (const size_t ponto = campo.find('.'); ponto != std::string_view::npos) {
    if (!IguaisSemCaixaAscii(campo.substr(0, ponto), mapa.NomeClasse())) return nullptr;
    nome = campo.substr(ponto + 1);
  }
  if (const Propriedade* p = mapa.Busca(nome)) return p;
  // Older tables map their columns in upper case (PRODUTOS.CODPRO).
  if (const Propriedade* p = mapa.PorColuna(MinusculasAscii(nome))) return p;
  return mapa.PorColuna(MaiusculasAscii(nome));
}

pg::Value ValorDoJson(const JsonOrdenado& valor) {
  if (valor.is_string()) return pg::Value(valor.get<std::string>());
  if (valor.is_boolean()) return pg::Value(valor.get<bool>());
  if (valor.is_number()) return pg::Value(valor.dump());
  // Accepted at this point because IS NULL needs no value; CondicaoFiltros refuses it for the
  // comparing operators.
  if (valor.is_null()) return pg::Value();
  throw ErroFiltro("Filtro inválido: o valor deve ser texto, número ou booleano");
}

FiltroCampo FiltroDoJson(const JsonOrdenado& item) {
  if (!item.is_object() || !item.contains("campo") || !item["campo"].is_string()) {
    throw ErroFiltro("Filtro inválido: cada filtro é um objeto com \"campo\", \"operador\" e \"valor\"");
  }
  // A missing "operador" leaves the default Igual, and a missing "valor" leaves the value null.
  FiltroCampo filtro;
  filtro.campo = item["campo"].get<std::string>();
  if (item.contains("operador")) {
    if (!item["operador"].is_string()) throw ErroFiltro("Filtro inválido: o operador deve ser texto");
    filtro.operador = OperadorDoTexto(item["operador"].get<std::string>());
  }
  if (item.contains("valor")) filtro.valor = ValorDoJson(item["valor"]);
  return filtro;
}

}  // namespace

OperadorFiltro OperadorDoTexto(std::string_view texto) {
  // Words joined by one blank, so "is  not null" reads as IS NOT NULL.
  std::string normal;
  for (const char c : MaiusculasAscii(AparaBrancos(texto))) {
    const bool branco = c == ' ' || c == '\t';
    // A blank after a blank is dropped, and a tab counts as a blank.
    if (branco && !normal.empty() && normal.back() == ' ') continue;
    normal += branco ? ' ' : c;
  }
  // The second spelling is handled apart, so the table keeps one text for each operator.
  if (normal == "!=") return OperadorFiltro::Diferente;
  for (const auto& [operador, sql] : kOperadores) {
    if (normal == sql) return operador;
  }
  throw ErroFiltro("Operador de filtro não aceito: " + std::string(texto));
}

std::string_view TextoDoOperador(OperadorFiltro operador) {
  for (const auto& [o, sql] : kOperadores) {
    if (o == operador) return sql;
  }
  throw ErroFiltro("Operador de filtro não aceito");
}

Filtros FiltrosDoJson(std::string_view pacote) {
  if (AparaBrancos(pacote).empty()) return {};
  // With exceptions switched off, malformed text comes back as a discarded value and is reported
  // as ErroFiltro like the other failures.
  const JsonOrdenado json = JsonOrdenado::parse(pacote.begin(), pacote.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw ErroFiltro("Parâmetro da consulta não é um objeto JSON");
  if (const auto sql = json.find("FiltroSQL"); sql != json.end()) {
    // Only a blank string passes; null or a number in this member is refused as well.
    if (!sql->is_string() || !AparaBrancos(sql->get<std::string>()).empty()) {
      throw ErroFiltro("Filtro em texto SQL (FiltroSQL) não é aceito: use \"Filtros\" com campo, operador e valor");
    }
  }
  const auto lista = json.find("Filtros");
  if (lista == json.end() || lista->is_null()) return {};
  if (!lista->is_array()) throw ErroFiltro("Filtro inválido: \"Filtros\" deve ser uma lista");
  Filtros filtros;
  for (const auto& item : *lista) filtros.push_back(FiltroDoJson(item));
  return filtros;
}

namespace dao {

// With one value already in params, an equality filter on column c of table T gives "(T.c = $2)".
// If a later filter throws, the values of the earlier ones stay in params.
std::string CondicaoFiltros(const Mapeamento& mapa, const Filtros& filtros, pg::Params& params) {
  std::string condicao;
  for (const FiltroCampo& filtro : filtros) {
    const Propriedade* p = PropriedadeDoCampo(mapa, filtro.campo);
    // An unknown property gets no columns and so an empty name, which sends it to the same error
    // as a mapped expression. Of several columns only the first is compared.
    const std::vector<std::string> colunas = p == nullptr ? std::vector<std::string>() : p->Colunas();
    // Unquoted, so an upper-case name reaches the same column in lower case.
    const std::string nomeColuna = colunas.empty() ? std::string() : MinusculasAscii(colunas.front());
    if (!IdentificadorSimples(nomeColuna)) {
      throw ErroFiltro("Campo de filtro desconhecido em " + mapa.NomeClasse() + ": " + filtro.campo);
    }
    std::string coluna = mapa.Tabela() + "." + nomeColuna;
    std::string termo = "(" + coluna + " " + std::string(TextoDoOperador(filtro.operador));
    if (!SemValor(filtro.operador)) {
      // In SQL a comparison with null is never true, so the listing would come out empty without a
      // word.
      if (filtro.valor.IsNull()) {
        throw ErroFiltro("Filtro de " + filtro.campo + " compara com nulo: use IS NULL ou IS NOT NULL");
      }
      const bool padrao = filtro.operador == OperadorFiltro::Like || filtro.operador == OperadorFiltro::ILike;
      // PostgreSQL has no LIKE for an integer or a date, so the column is cast and the term begun
      // anew.
      if (padrao && p->Kind() != Categoria::Texto) {
        termo = "(" + coluna + "::text " + std::string(TextoDoOperador(filtro.operador));
      }
      params.push_back(filtro.valor);
      // The value was appended just before, so the size of params is its own number.
      termo += " $" + std::to_string(params.size());
    }
    condicao += (condicao.empty() ? "" : " AND ") + termo + ")";
  }
  return condicao;
}

}  // namespace dao
}  // namespace korvane
