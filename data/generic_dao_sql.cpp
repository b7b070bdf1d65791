/*
 * Builds an entity's INSERT, UPDATE, DELETE and SELECT statements from its mapping table, and
 * copies rows and data-set records back into its properties. On the way out the builders walk the
 * properties and their attributes, and ValorSql turns a property into the value to bind. On the
 * way back CopiaLinha and CopiaRegistroCds choose a value by the column's type and fall back to
 * its trimmed text. No statement is run here. Of the builders only MontaInsert changes the object,
 * since it writes the generated key into it.
 */
#include "data/generic_dao_sql.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "core/valor_coluna_pg.hpp"
#include "data/entidade.hpp"
#include "platform/pg_oids.hpp"
#include "platform/type_name.hpp"

namespace korvane::dao {
namespace {

using Tipo = AtributoPropriedade::Tipo;

// A column and its value, not yet numbered. Atribuicoes gives the number later, so Update can
// collect SET and WHERE in a single pass.
struct Item {
  std::string coluna;
  pg::Value valor;
};

// Goes by the property's name, not the column's, with letter case ignored. ValorSql wraps the
// value of such a property as a secret.
bool EhSegredo(const Propriedade& propriedade) {
  const std::string nome = MinusculasAscii(propriedade.Nome());
  return nome.find("senha") != std::string::npos || nome.find("password") != std::string::npos;
}

// The list names the column: equal to it, or holding it followed by "," or ";"
// (plain substring tests, letter case ignored).
bool ListaContemColuna(std::string_view lista, std::string_view coluna) {
  // For the column nome, the lists "NOME", "nome,cpf" and "cpf;nome;" match.
  const std::string l = MaiusculasAscii(lista);
  const std::string c = MaiusculasAscii(coluna);
  return l == c || l.find(c + ",") != std::string::npos || l.find(c + ";") != std::string::npos;
}

// The hex form in which PostgreSQL reads a bytea: the bytes 0A FF become \x0aff. No bytes give \x
// alone, which is an empty value and not a null.
std::string Hexadecimal(const Bytes& bytes) {
  static constexpr char kDigitos[] = "0123456789abcdef";
  std::string texto = "\\x";
  texto.reserve(2 + bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    texto += kDigitos[b >> 4];
    texto += kDigitos[b & 0x0F];
  }
  return texto;
}

pg::Value ValorNumero(double valor, int casas) {
  // Zero places means no truncation at all, not truncation to a whole number.
  if (casas > 0) valor = TruncaValor(valor, casas, true);
  if (!std::isfinite(valor)) return pg::Value(valor);
  // At most 15 significant digits, as the value has always been written.
  const std::string texto = Texto15Digitos(valor, kFormatoPonto);
  // Reading the digits back drops the noise of binary fractions: 0.1 + 0.2, held as
  // 0.30000000000000004, is bound as 0.3. Text that does not read as a number to its end is bound
  // as text.
  double lido = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lido);
  if (erro != std::errc() || fim != texto.data() + texto.size()) return pg::Value(texto);
  return pg::Value(lido);
}

std::string Tabela(const Mapeamento& mapa, std::string_view tabela) {
  return tabela.empty() ? mapa.Tabela() : std::string(tabela);
}

// "c1 = $n<sep>c2 = $n+1 ...", the values appended to params.
std::string Atribuicoes(const std::vector<Item>& itens, std::string_view separador, pg::Params& params) {
  std::string texto;
  for (const auto& item : itens) {
    if (!texto.empty()) texto += separador;
    // Appended before the number is written, so the new size is this value's placeholder. With two
    // values already there, items a and b joined by "," give "a = $3,b = $4".
    params.push_back(item.valor);
    texto += item.coluna + " = $" + std::to_string(params.size());
  }
  return texto;
}

// The WHERE part by the key columns that have content: "WHERE k1 = $n AND k2 = $m".
std::vector<Item> ItensChave(const Mapeamento& mapa, const TGenericEntity& obj) {
  std::vector<Item> itens;
  for (const auto& p : mapa.Propriedades()) {
    for (const auto& a : p.Atributos()) {
      // A composite key yields one item for each key column that has content.
      if (a.tipo != Tipo::FieldName || !mapa.EhChave(a.Name) || !p.TemConteudo(obj)) continue;
      // Turning zero into null stays off for keys: k = null is never true in SQL, so a key of 0
      // would match no row.
      itens.push_back({a.Name, ValorSql(p, obj, 0, false, false)});
    }
  }
  return itens;
}

// Holds what differs between MontaUpdate and MontaUpdateDados. Both fill it by position, so the
// order of the fields must not change.
struct OpcoesUpdate {
  std::string tabela;
  bool zeroComoNull = false;
  bool honraSomenteLeitura = true;
  std::string listaCamposAlterar;  // empty: every column
};

ComandoSql Update(const Mapeamento& mapa, const TGenericEntity& obj, const OpcoesUpdate& opcoes) {
  std::vector<Item> set;
  std::vector<Item> where;
  const std::string lista = MaiusculasAscii(opcoes.listaCamposAlterar);
  for (const auto& p : mapa.Propriedades()) {
    // The flags start afresh for each property and act only on FieldName attributes that come
    // after them. In a mapping, ForeingKey and ReadOnly therefore have to stand before the
    // FieldName they apply to.
    bool chaveEstrangeira = false;
    bool somenteLeitura = false;
    for (const auto& a : p.Atributos()) {
      if (a.tipo == Tipo::ForeingKey) chaveEstrangeira = true;
      if (a.tipo == Tipo::ReadOnly) somenteLeitura = true;
      if (a.tipo != Tipo::FieldName || !p.TemConteudo(obj)) continue;
      // Tested before the read-only flag and the list, so neither can keep a key column out of the
      // condition, and a key column never lands in SET.
      if (mapa.EhChave(a.Name)) {
        where.push_back({a.Name, ValorSql(p, obj, 0, false, false)});
        continue;
      }
      if (somenteLeitura && opcoes.honraSomenteLeitura) continue;
      // The list may name either the column or the property, in any letter case. An empty list
      // lets every column through.
      if (!lista.empty() && lista.find(MaiusculasAscii(a.Name)) == std::string::npos &&
          lista.find(MaiusculasAscii(p.Nome())) == std::string::npos) {
        continue;
      }
      set.push_back({a.Name, ValorSql(p, obj, 0, opcoes.zeroComoNull, chaveEstrangeira)});
    }
  }
  // An UPDATE without a condition would change every row of the table, so a missing key stops it
  // here.
  if (where.empty()) {
    throw ErroSemChave("Alteração não executada: o registro de " + mapa.NomeClasse() +
                       " não tem valor de chave para a tabela " + opcoes.tabela);
  }
  ComandoSql comando;
  // SET and WHERE number their values in the same list: columns a and b with key k give "a = $1,b
  // = $2" and then "k = $3".
  const std::string atribuicoes = Atribuicoes(set, ",", comando.params);
  const std::string condicao = "WHERE " + Atribuicoes(where, " AND ", comando.params);
  comando.sql = "UPDATE " + opcoes.tabela + " SET " + " " + atribuicoes + " " + condicao;
  return comando;
}

ComandoSql Delete(const Mapeamento& mapa, const TGenericEntity& obj, const std::string& tabela) {
  const std::vector<Item> where = ItensChave(mapa, obj);
  // Checked before any text is built, because a DELETE without a condition would empty the table.
  if (where.empty()) {
    throw ErroSemChave("Exclusão não executada: o registro de " + mapa.NomeClasse() +
                       " não tem valor de chave para a tabela " + tabela);
  }
  ComandoSql comando;
  comando.sql = "DELETE  FROM " + tabela + " WHERE " + Atribuicoes(where, " AND ", comando.params);
  return comando;
}

// The generator's value into the key property; the value to bind for it.
pg::Value EscreveChaveGerada(const Propriedade& p, TGenericEntity& obj, const std::string& gerado) {
  // The same converted value goes into the object and into the statement, so both hold one key:
  // the text "42" becomes the integer 42 in an integer property. A key of another category, such
  // as a date, throws.
  switch (p.Kind()) {
    case Categoria::Inteiro: {
      const auto valor = static_cast<std::int32_t>(Variante(gerado).Inteiro());
      p.Escrever(obj, Variante(valor));
      return pg::Value(static_cast<long long>(valor));
    }
    case Categoria::Inteiro64: {
      const std::int64_t valor = Variante(gerado).Inteiro();
      p.Escrever(obj, Variante(valor));
      return pg::Value(static_cast<long long>(valor));
    }
    case Categoria::Texto:
      p.Escrever(obj, Variante(gerado));
      return pg::Value(gerado);
    default:
      throw std::runtime_error("Type not Supported");
  }
}

ComandoSql Insert(const std::string& tabela, std::string& colunas, std::string& valores, pg::Params params) {
  // The lists arrive with a comma after each entry, so "a,b," loses its last character. The tests
  // are needed because pop_back on an empty string is undefined.
  if (!colunas.empty()) colunas.pop_back();
  if (!valores.empty()) valores.pop_back();
  return {"INSERT INTO " + tabela + " ( " + colunas + " ) VALUES ( " + valores + " ) ", std::move(params)};
}

// Field categories of the rows copied into properties, by column type oid.
enum class CategoriaCampo { Texto, Inteiro, Booleano, Numero, DataHora, Outro };

// A type not listed gives Outro, and CopiaLinha then leaves the property untouched. Adding a type
// here also needs a value for it in ValorDaCategoria.
CategoriaCampo CategoriaDoCampo(unsigned oid) {
  using namespace pg::oid;
  switch (oid) {
    case kInt4: return CategoriaCampo::Inteiro;
    case kText:
    case kVarchar:
    case kBpchar:
    case kName: return CategoriaCampo::Texto;
    case kBool: return CategoriaCampo::Booleano;
    case kFloat4:
    case kFloat8:
    case kNumeric: return CategoriaCampo::Numero;
    case kDate:
    case kTime:
    case kTimestamp:
    case kTimestampTz: return CategoriaCampo::DataHora;
    default: return CategoriaCampo::Outro;
  }
}

// The value of the category; a null column gives the category's empty value,
// and a text that does not read as its type is a failure (the caller then
// tries the trimmed text).
Variante ValorDaCategoria(const pg::Result& r, int linha, int coluna, CategoriaCampo categoria) {
  if (categoria == CategoriaCampo::Outro) return Variante();
  // CopiaLinha passes -1 when there is no row, which is treated like a null column. The test of
  // linha comes first so that IsNull is not asked about a row that does not exist.
  const bool nulo = linha < 0 || linha >= r.Rows() || r.IsNull(linha, coluna);
  if (!nulo) {
    // A char(n) column comes padded with blanks, which Trim removes.
    if (categoria == CategoriaCampo::Texto) return Variante(Trim(r.Text(linha, coluna)));
    return ValorColuna(r, linha, coluna, TextoInvalido::Falha);
  }
  switch (categoria) {
    case CategoriaCampo::Texto: return Variante(std::string());
    case CategoriaCampo::Inteiro: return Variante(std::int32_t{0});
    case CategoriaCampo::Booleano: return Variante(false);
    case CategoriaCampo::Numero: return Variante(0.0);
    case CategoriaCampo::DataHora: return Variante(TDateTime());
    case CategoriaCampo::Outro: break;
  }
  return Variante();
}

// The exception's class name without its namespaces ("ErroConversao").
std::string NomeClasseExcecao(const std::exception& e) {
  // On a reference to a polymorphic object typeid gives the class actually thrown, not
  // std::exception.
  std::string nome = platform::TypeName(typeid(e));
  const size_t fim = nome.rfind("::");
  return fim == std::string::npos ? nome : nome.substr(fim + 2);
}

void LogaFalhaConversao(const std::exception& e, const std::string& coluna) {
  EscreveLogErro(NomeClasseExcecao(e) + " - ConversaoField: " + coluna + " Erro: " + e.what());
}

// Standard base64, a line break (CR LF) after every 76 characters.
std::string Base64(const Bytes& bytes) {
  static constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string texto;
  int naLinha = 0;
  auto poe = [&](char c) {
    // The break is written before the 77th character, not after the 76th, so the text never ends
    // in one: 57 bytes fill exactly one line of 76.
    if (naLinha == 76) {
      texto += "\r\n";
      naLinha = 0;
    }
    texto += c;
    ++naLinha;
  };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four groups of six. Missing bytes count as zero and their
    // characters become "=": the single byte 4D gives "TQ==".
    const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
    poe(kAlfabeto[(n >> 18) & 63]);
    poe(kAlfabeto[(n >> 12) & 63]);
    poe(i + 1 < bytes.size() ? kAlfabeto[(n >> 6) & 63] : '=');
    poe(i + 2 < bytes.size() ? kAlfabeto[n & 63] : '=');
  }
  return texto;
}

// The field's value by the data set's categories; nothing for a blob without bytes.
std::optional<Variante> ValorDoRegistro(const TField& campo) {
  switch (campo.DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo: return Variante(Trim(campo.AsString()));
    case TFieldType::ftInteger: return Variante(campo.AsInteger());
    case TFieldType::ftBoolean: return Variante(campo.AsBoolean());
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return Variante(campo.AsFloat());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: return Variante(campo.AsDateTime());
    case TFieldType::ftBlob:
      // The type is tested first, since a blob field may hold something other than bytes.
      if (campo.Value().Is<Bytes>() && !campo.Value().Get<Bytes>().empty()) {
        return Variante(Base64(campo.Value().Get<Bytes>()));
      }
      // No value at all, unlike a null Variante: CopiaRegistroCds then skips the write and the
      // property keeps what it had.
      return std::nullopt;
    default:
      // A null stays null, so a property of a number type reads it as 0.
      if (campo.IsNull()) return Variante();
      return Variante(Trim(campo.AsString()));
  }
}

}  // namespace

pg::Value ValorSql(const Propriedade& p, const TGenericEntity& obj, int casas, bool zeroComoNull,
                   bool chaveEstrangeira) {
  const Variante valor = p.Ler(obj);
  // Stays null unless a case below sets it. Zero dates and empty texts are stored as null this
  // way.
  pg::Value resultado;
  switch (p.Tipo()) {
    case TipoDeclarado::DateTime:
      if (!valor.DataHora().Zero()) resultado = pg::Value(valor.DataHora().TextoIso());
      break;
    case TipoDeclarado::Time:
      if (!valor.DataHora().Zero()) resultado = pg::Value(valor.DataHora().TextoHora());
      break;
    case TipoDeclarado::Date:
      if (!valor.DataHora().Zero()) resultado = pg::Value(valor.DataHora().TextoIsoData());
      break;
    case TipoDeclarado::Integer:
    case TipoDeclarado::Int64: {
      const std::int64_t numero = valor.Inteiro();
      // A foreign key of 0 stands for no reference: stored as 0 it would need a parent row with
      // that key. Other integers keep their 0 unless zeroComoNull is set.
      if (!(numero == 0 && (chaveEstrangeira || zeroComoNull))) resultado = pg::Value(static_cast<long long>(numero));
      break;
    }
    case TipoDeclarado::String:
      if (!valor.Texto().empty()) resultado = pg::Value(valor.Texto());
      break;
    case TipoDeclarado::Boolean: resultado = pg::Value(valor.Booleano()); break;
    // The ordinal is bound as it is, so a 0 stays 0 whatever the flags say.
    case TipoDeclarado::Enumeracao: resultado = pg::Value(static_cast<long long>(valor.Inteiro())); break;
    case TipoDeclarado::Real: resultado = ValorNumero(valor.Numero(), casas); break;
    case TipoDeclarado::Bytes:
      // A value that is not Bytes is written as an empty bytea.
      resultado = pg::Value(Hexadecimal(valor.Is<Bytes>() ? valor.Get<Bytes>() : Bytes()));
      break;
    case TipoDeclarado::Objeto: throw std::runtime_error("Type not Supported");
  }
  // Done last, so that it covers every type above; a null is returned as it is.
  if (!resultado.IsNull() && EhSegredo(p)) return pg::Value::Secret(resultado.Text());
  return resultado;
}

ComandoSql MontaInsert(const Mapeamento& mapa, TGenericEntity& obj, std::string_view geradoInicial,
                       bool zeroComoNull, std::string_view listaCamposDesconsiderar) {
  // Only the first key column takes the generated value; other key columns keep the object's own.
  const std::string chave = mapa.PrimeiraChave();
  std::string gerado(geradoInicial);
  std::string colunas, valores;
  pg::Params params;
  for (const auto& p : mapa.Propriedades()) {
    // Both settings belong to one property. ForeingKey and Truncar must precede the FieldName in
    // the mapping, as they act only on the attributes that follow.
    bool chaveEstrangeira = false;
    int casas = 0;
    for (const auto& a : p.Atributos()) {
      if (a.tipo == Tipo::ForeingKey) chaveEstrangeira = true;
      if (a.tipo == Tipo::Truncar) casas = a.Casas;
      if (a.tipo != Tipo::FieldName || !p.TemConteudo(obj)) continue;
      const std::string& coluna = a.Name;
      colunas += coluna + ",";
      // The list only decides whether the object's own key is kept.
      if (coluna == chave && !gerado.empty() && !listaCamposDesconsiderar.empty() &&
          ListaContemColuna(listaCamposDesconsiderar, coluna)) {
        // With "42" generated and the list naming the key column, the 42 is dropped here and the
        // test below binds the object's own key.
        gerado.clear();
      }
      if (coluna != chave || gerado.empty()) {
        params.push_back(ValorSql(p, obj, casas, zeroComoNull, chaveEstrangeira));
      } else {
        // Replaces whatever key the object held, so after the call the caller can read the new one
        // from it.
        params.push_back(EscreveChaveGerada(p, obj, gerado));
      }
      valores += "$" + std::to_string(params.size()) + ",";
    }
  }
  return Insert(mapa.Tabela(), colunas, valores, std::move(params));
}

ComandoSql MontaUpdate(const Mapeamento& mapa, const TGenericEntity& obj, bool zeroComoNull) {
  // The true makes this update respect ReadOnly; the empty list restricts nothing.
  return Update(mapa, obj, {mapa.Tabela(), zeroComoNull, true, {}});
}

ComandoSql MontaDelete(const Mapeamento& mapa, const TGenericEntity& obj) { return Delete(mapa, obj, mapa.Tabela()); }

ComandoSql MontaInsertDados(const Mapeamento& mapa, const TGenericEntity& obj, std::string_view tabela,
                            bool zeroComoNull, std::string_view listaCamposDesconsiderar) {
  std::string colunas, valores;
  pg::Params params;
  for (const auto& p : mapa.Propriedades()) {
    bool chaveEstrangeira = false;
    for (const auto& a : p.Atributos()) {
      if (a.tipo == Tipo::ForeingKey) chaveEstrangeira = true;
      if (a.tipo != Tipo::FieldName || !p.TemConteudo(obj)) continue;
      // Here the list really leaves columns out, while in MontaInsert it only concerns the key.
      if (!listaCamposDesconsiderar.empty() && ListaContemColuna(listaCamposDesconsiderar, a.Name)) continue;
      colunas += a.Name + ",";
      // Without a generator or Truncar, the key goes in as the object holds it and numbers are not
      // cut to a number of places.
      params.push_back(ValorSql(p, obj, 0, zeroComoNull, chaveEstrangeira));
      valores += "$" + std::to_string(params.size()) + ",";
    }
  }
  return Insert(Tabela(mapa, tabela), colunas, valores, std::move(params));
}

ComandoSql MontaUpdateDados(const Mapeamento& mapa, const TGenericEntity& obj, std::string_view listaCamposAlterar,
                            std::string_view tabela, bool zeroComoNull) {
  // The false lets ReadOnly columns be written too.
  return Update(mapa, obj, {Tabela(mapa, tabela), zeroComoNull, false, std::string(listaCamposAlterar)});
}

ComandoSql MontaDeleteDados(const Mapeamento& mapa, const TGenericEntity& obj, std::string_view tabela) {
  return Delete(mapa, obj, Tabela(mapa, tabela));
}

ComandoSql MontaSelect(const Mapeamento& mapa, std::string_view coluna, const Variante& valor) {
  std::string colunas;
  for (const auto& p : mapa.Propriedades()) {
    for (const auto& c : p.Colunas()) colunas += c + ",";
  }
  // The column list ends in a comma, which would be a syntax error before FROM.
  if (!colunas.empty()) colunas.pop_back();
  ComandoSql comando{"SELECT " + colunas + " FROM " + mapa.Tabela(), {}};
  // Without a column there is no WHERE, and the statement returns the whole table. The name is
  // written into the text as given, so it has to come from the mapping; only the value is bound.
  if (!coluna.empty()) {
    // Bound as text: the server reads it as the column's type.
    comando.sql += " WHERE " + std::string(coluna) + " = $1";
    comando.params.emplace_back(valor.Texto(kFormatoPonto));
  }
  return comando;
}

std::string ListarFieldsTabela(const Mapeamento& mapa, bool somenteCampos, bool semAlias) {
  const std::string tabela = mapa.Tabela();
  std::string campos;
  for (const auto& p : mapa.Propriedades()) {
    for (const auto& c : p.Colunas()) {
      campos += tabela + "." + c;
      // The alias is the property's name, so the result's columns are called by it and not by the
      // column.
      if (!semAlias) campos += " as " + p.Nome();
      campos += ", ";
    }
  }
  // Takes off the last ", ". The size test covers a mapping without columns, where the subtraction
  // would wrap around.
  campos = Trim(campos.size() >= 2 ? campos.substr(0, campos.size() - 2) : std::string());
  if (!campos.empty() && campos.back() == ',') campos = Trim(campos.substr(0, campos.size() - 1));
  campos += " ";
  if (somenteCampos) return campos;
  return "SELECT " + campos + " FROM " + tabela;
}

void CopiaLinha(const Mapeamento& mapa, TGenericEntity& obj, const pg::Result& resultado, int linha,
                bool logaFalhas) {
  // Without a row the properties are still written, with the empty value of their column's
  // category. An existing object does not keep its old contents.
  const bool temLinha = linha >= 0 && linha < resultado.Rows();
  for (const auto& p : mapa.Propriedades()) {
    for (const auto& coluna : p.Colunas()) {
      const int indice = resultado.ColumnIndex(coluna);
      // A query may select only some of the columns; properties whose column is not in the result
      // are left alone.
      if (indice < 0) continue;
      const CategoriaCampo categoria = CategoriaDoCampo(resultado.ColumnType(indice));
      if (categoria == CategoriaCampo::Outro) continue;
      try {
        p.Escrever(obj, ValorDaCategoria(resultado, temLinha ? linha : -1, indice, categoria));
      } catch (const std::exception& primeira) {
        const std::string nome = resultado.ColumnName(indice);
        // The second attempt hands over the trimmed text and leaves the conversion to the property
        // itself.
        const Variante texto(temLinha ? Trim(resultado.Text(linha, indice)) : std::string());
        if (logaFalhas) LogaFalhaConversao(primeira, nome);
        try {
          p.Escrever(obj, texto);
        } catch (const std::exception& segunda) {
          // When nothing is logged, the caller has to learn of the failure. The bare throw passes
          // on the same exception with its own class.
          if (!logaFalhas) throw;
          LogaFalhaConversao(segunda, nome);
          p.Escrever(obj, texto);
        }
      }
    }
  }
}

void CopiaRegistroCds(const Mapeamento& mapa, TGenericEntity& obj, TClientDataSet& cds) {
  for (const auto& p : mapa.Propriedades()) {
    for (const auto& coluna : p.Colunas()) {
      std::string nome = coluna;
      // A mapped expression appears in the data set under its alias: from "coalesce(x, 0) as
      // total" the five characters of ") as " are skipped and "total" is looked up.
      const size_t alias = nome.find(") as ");
      if (alias != std::string::npos && alias > 0) nome = Trim(nome.substr(alias + 5));
      const std::optional<TField> campo = cds.FindField(nome);
      if (!campo) continue;
      try {
        if (const auto valor = ValorDoRegistro(*campo)) p.Escrever(obj, *valor);
      } catch (const std::exception&) {
        // This write is outside the try block, so a text the property cannot take raises its
        // exception to the caller.
        p.Escrever(obj, Variante(Trim(campo->AsString())));
      }
    }
  }
}

Variante ValorCampo(const pg::Result& r, int linha, int coluna) {
  // A result without rows thus reads as null, which getConteudoCampo relies on when it asks for
  // row 0, column 0.
  if (linha < 0 || linha >= r.Rows() || coluna < 0 || coluna >= r.Columns()) return Variante();
  return ValorColuna(r, linha, coluna);
}

}  // namespace korvane::dao
