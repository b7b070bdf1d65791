// UtilsXE: JSON texts and entities.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "core/mensagens.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "core/utils_json.hpp"
#include "data/entidade.hpp"
#include "data/utils_xe.hpp"
#include "data/valor_json.hpp"

namespace korvane {
namespace {

// Case matters here, which is why getCampoJsonString asks twice. An empty parte is found in any
// text.
bool Contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// Blanks (code 32) only, unlike Trim: a member name keeps its tabs and line breaks.
std::string SemBrancos(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(' ');
  // A text of blanks alone must leave here, since substr throws when its start is npos.
  if (inicio == std::string_view::npos) return {};
  // Both ends are positions, hence the + 1: in "  ab " they are 2 and 3, a length of 2.
  return std::string(texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1));
}

void Substitui(std::string& texto, std::string_view de, std::string_view para) {
  // The search resumes after the inserted text, so a para that contains de is not replaced again.
  // de must not be empty: it would match at every position and the loop would not end.
  for (size_t pos = texto.find(de); pos != std::string::npos; pos = texto.find(de, pos + para.size())) {
    texto.replace(pos, de.size(), para);
  }
}

std::string Aspas(std::string_view nome) { return "\"" + std::string(nome) + "\""; }

// The object itself, or its member of that name, which must be an object too.
JsonOrdenado JsonToJSONObject(std::string_view psParametro, std::string_view psProperty) {
  // LeJson does not throw on broken text, it gives a discarded value. The test below catches that
  // as well as a wrong kind of value, and JsonToObjeto relies on the exception for its second
  // attempt.
  JsonOrdenado json = LeJson(psParametro);
  if (!json.is_object()) throw std::runtime_error("O pacote JSON é inválido.");
  const auto membro = json.find(std::string(psProperty));
  // With no such member the whole object stands in, so for X both {"X":{"A":1}} and {"A":1} lead
  // to {"A":1}.
  if (membro == json.end()) return json;
  if (!membro->is_object()) throw std::runtime_error("O pacote JSON é inválido.");
  return *membro;
}

// Every property but owned objects, from one entity to another of its class.
void CopiaValores(TGenericEntity& destino, const TGenericEntity& origem) {
  for (const Propriedade& p : origem.Mapa().Propriedades()) {
    if (p.Kind() != Categoria::Objeto) p.Escrever(destino, p.Ler(origem));
  }
}

// The entity's fields under their own names, for an entity whose JSON form
// cannot hold one of its values (a byte array).
std::string MarshalEntidade(const TGenericEntity& entidade) {
  JsonOrdenado objeto = JsonOrdenado::object();
  for (const Propriedade& p : entidade.Mapa().Propriedades()) {
    const Variante valor = p.Ler(entidade);
    switch (p.Tipo()) {
      case TipoDeclarado::Integer:
      case TipoDeclarado::Int64:
      // An enumeration goes out as its number, a form DefineValorJson accepts for that category.
      case TipoDeclarado::Enumeracao: objeto[p.Nome()] = valor.Inteiro(); break;
      case TipoDeclarado::Boolean: objeto[p.Nome()] = valor.Booleano(); break;
      case TipoDeclarado::String: objeto[p.Nome()] = valor.Texto(); break;
      case TipoDeclarado::Real: objeto[p.Nome()] = valor.Numero(); break;
      case TipoDeclarado::DateTime:
      case TipoDeclarado::Date:
      case TipoDeclarado::Time: {
        std::string iso = valor.DataHora().TextoIso(true);
        // Index 10 is the place just after a ten-character yyyy-mm-dd date, so the text must be
        // longer than that. Date-only and time-only properties take the same full form.
        iso[10] = 'T';
        objeto[p.Nome()] = iso;
        break;
      }
      case TipoDeclarado::Bytes: objeto[p.Nome()] = valor.Get<Bytes>(); break;
      // Null keeps the name in the output, and DefineValorJson leaves the property alone when it
      // reads a null back.
      case TipoDeclarado::Objeto: objeto[p.Nome()] = nullptr; break;
    }
  }
  return EscreveJson(objeto, true);
}

// Depth first, in text order: the value of the first member of that name.
const JsonOrdenado* BuscaProfunda(const JsonOrdenado& json, std::string_view campo) {
  if (json.is_object()) {
    // A match inside an earlier member beats a later member of this level: looking for B in
    // {"A":{"B":1},"B":2} gives 1.
    for (const auto& [nome, valor] : json.items()) {
      // The pointer leads into json itself, so the caller must keep the parsed document alive
      // while using it.
      if (nome == campo) return &valor;
      if (const JsonOrdenado* achado = BuscaProfunda(valor, campo)) return achado;
    }
  } else if (json.is_array()) {
    for (const auto& elemento : json) {
      if (const JsonOrdenado* achado = BuscaProfunda(elemento, campo)) return achado;
    }
  }
  // A null pointer means the name was not found; a member whose value is JSON null gives a valid
  // pointer.
  return nullptr;
}

// The tests run from narrow to wide, because the library also counts an unsigned number as an
// integer and both as numbers.
Variante VarianteDeToken(const JsonOrdenado& valor) {
  if (valor.is_number_unsigned()) {
    const auto v = valor.get<std::uint64_t>();
    // Beyond 32 bits the result is 0 and nothing is thrown: 2147483647 is kept, 2147483648 gives
    // 0.
    return Variante(v > 2147483647u ? std::int32_t{0} : static_cast<std::int32_t>(v));
  }
  if (valor.is_number_integer()) {
    const auto v = valor.get<std::int64_t>();
    return Variante(v < -2147483648LL || v > 2147483647LL ? std::int32_t{0} : static_cast<std::int32_t>(v));
  }
  if (valor.is_number()) return Variante(valor.get<double>());
  if (valor.is_boolean()) return Variante(valor.get<bool>());
  // This text lets a caller of getCampoJson tell a member that is null from a missing one, which
  // gives an empty text.
  if (valor.is_null()) return Variante(std::string("(empty)"));
  return Variante(TextoValorJson(valor));
}

// Appends one UTF-8 sequence's code point from texto[i], or the byte itself
// when it is not valid UTF-8; returns the number of bytes read.
size_t LeCodigo(std::string_view texto, size_t i, std::uint32_t& codigo) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(texto[k]); };
  const unsigned char c = byte(i);
  size_t tamanho = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // A single byte, or a sequence cut short by the end of the text, is taken alone. This also keeps
  // the loop below from reading past the end.
  if (tamanho == 1 || i + tamanho > texto.size()) {
    codigo = c;
    return 1;
  }
  // Keeps the lead byte's own bits: for two bytes the mask is 0xFF >> 3, or 0x1F, so 0xC3 gives 3.
  codigo = c & (0xFF >> (tamanho + 1));
  for (size_t k = 1; k < tamanho; ++k) {
    // Only one byte is consumed on a broken sequence, so the next call looks at the following byte
    // afresh.
    if ((byte(i + k) & 0xC0) != 0x80) {
      codigo = c;
      return 1;
    }
    // Each following byte adds six bits: after 0xC3, the byte 0xA9 gives (3 << 6) | 0x29, which is
    // 0xE9.
    codigo = (codigo << 6) | (byte(i + k) & 0x3F);
  }
  return tamanho;
}

void EscapaUnicode(std::string& saida, std::uint32_t unidade) {
  // Backslash, u, four digits and the terminator take 7 bytes. unidade must fit in 16 bits, so the
  // caller splits larger code points in two.
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(unidade));
  saida += buf;
}

}  // namespace

// Any std::exception from ToJson leads to MarshalEntidade, and an exception from that one goes on
// to the caller. The OBJ wrapper is joined around the finished text, so nothing is parsed again.
std::string UtilsXE::ObjetoToJson(const TGenericEntity& pOpjeto, bool pbRetornoPadrao) {
  std::string texto;
  try {
    texto = pOpjeto.ToJson();
  } catch (const std::exception&) {
    texto = MarshalEntidade(pOpjeto);
  }
  if (pbRetornoPadrao) texto = "{\"OBJ\":" + texto + "}";
  return texto;
}

std::string UtilsXE::getStringJson(std::string_view psParametro, std::string_view psProperty, bool pbArray,
                                   bool pbRetornaSomenteSeExistir, bool pbUtilsJson, bool pbRemoveAspas) {
  if (TextoEmBranco(psParametro)) return {};
  // On this path the three other flags have no effect.
  if (pbUtilsJson) return UtilsJson::getValueTag(psParametro, psProperty);

  const std::string texto = XmlParaJson(Variante(psParametro), psProperty).Texto();
  std::string resultado = texto;
  const std::string nome = Aspas(psProperty);
  // The quoted name may turn up at any depth or even as a value, so finding it here does not yet
  // mean the root object has that member.
  const size_t posicao = texto.find(nome);
  if (posicao != std::string::npos) {
    const JsonOrdenado json = LeJson(texto);
    if (json.is_object()) {
      const auto membro = json.find(std::string(psProperty));
      if (membro == json.end()) {
        // The name occurs only deeper in the text: the whole object is returned in compact form,
        // not the nested value.
        resultado = EscreveJson(json);
      } else {
        resultado = TextoValorJson(*membro);
      }
    } else if (posicao > 1) {
      // Not JSON as a whole: cut the member's value out by position.
      size_t inicio = posicao + nome.size();
      while (inicio < texto.size() && (texto[inicio] == ' ' || texto[inicio] == ':')) ++inicio;
      // The value ends at the first "}]" after its start, and the + 2 below keeps those two
      // characters. If there is none, the result stays the whole text.
      const size_t fim = texto.find("}]", inicio);
      if (fim != std::string::npos) resultado = "{" + nome + ":" + texto.substr(inicio, fim + 2 - inicio) + "}";
      // An array written as a string becomes an array again.
      Substitui(resultado, "\"[{", "[{");
      Substitui(resultado, "}]\"", "}]");
    }
  } else if (pbRetornaSomenteSeExistir) {
    // Without this flag, a text that lacks the name comes back whole.
    resultado.clear();
  }

  // Takes off one pair of brackets, so [{"A":1}] becomes {"A":1}. An array of several objects
  // becomes a list separated by commas, which is no longer one JSON value.
  if (!pbArray) {
    const std::string_view r = resultado;
    // The length of 4 keeps the opening and closing pairs from overlapping. r looks into resultado
    // and must not be used once resultado is assigned.
    if (r.size() >= 4 && r.starts_with("\"[") && r.ends_with("]\"")) {
      resultado = resultado.substr(2, resultado.size() - 4);
    } else if (r.size() >= 2 && r.front() == '[' && r.back() == ']') {
      resultado = resultado.substr(1, resultado.size() - 2);
    }
  }
  // Removes the quotes inside the value too, so an object returned this way can't be parsed again.
  if (pbRemoveAspas) std::erase(resultado, '"');
  return resultado;
}

std::string UtilsXE::getCampoJsonString(std::string_view psJson, std::string_view psCampo,
                                        std::string_view psProperty) {
  std::string json(psJson);
  if (Contem(json, Aspas(psProperty))) json = getStringJson(json, psProperty, false, false, false, false);
  if (TextoEmBranco(json)) return {};
  if (IsXml(Variante(json))) json = CdsXmlToJson(json, "OBJ");
  // A plain text search that spares the parse when the name does not occur in either case.
  if (!Contem(json, psCampo) && !Contem(MaiusculasAscii(json), MaiusculasAscii(psCampo))) return {};

  const JsonOrdenado lido = LeJson(json);
  if (!lido.is_discarded()) {
    // JSON that is not an object holds no member to read.
    if (!lido.is_object()) return {};
    std::string resultado;
    const std::string campoMaiusculo = MaiusculasAscii(psCampo);
    // There is no early exit and exact spelling has no priority, so the last match wins: for "id",
    // {"id":1,"ID":2} gives 2.
    for (const auto& [nome, valor] : lido.items()) {
      const std::string limpo = SemBrancos(nome);
      if (limpo == psCampo || MaiusculasAscii(limpo) == campoMaiusculo) resultado = TextoValorJson(valor);
    }
    return resultado;
  }

  // Not JSON: the text between "campo":" and the next quote that closes an object.
  const size_t posicao = json.find(psCampo);
  // This search is case-sensitive, so a name that passed the earlier test only in another case
  // ends here with an empty result.
  if (posicao == std::string::npos) return {};
  // The 3 skips the closing quote, the colon and the opening quote, which must stand without
  // blanks between them: in "A":"x"} with A at position 1, the value starts at 5.
  const size_t inicio = posicao + psCampo.size() + 3;
  if (inicio > json.size()) return {};
  const size_t fim = json.find("\"}", inicio);
  if (fim == std::string::npos) return {};
  return json.substr(inicio, fim - inicio);
}

namespace {

JsonOrdenado LePacoteJson(std::string_view psJson) {
  // Uses the parse that throws, unlike LeJson, so that the parser's own explanation reaches the
  // caller.
  try {
    return JsonOrdenado::parse(psJson);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("O pacote JSON é inválido. ") + e.what());
  }
}

}  // namespace

// Broken JSON throws, while a missing name gives an empty text. The name must match exactly, with
// no trimming or change of case as in getCampoJsonString.
Variante UtilsXE::getCampoJson(std::string_view psJson, std::string_view psCampo) {
  const JsonOrdenado json = LePacoteJson(psJson);
  const JsonOrdenado* valor = BuscaProfunda(json, psCampo);
  if (valor == nullptr) return Variante(std::string());
  return VarianteDeToken(*valor);
}

std::string UtilsXE::getTokenCampoJson(std::string_view psJson, std::string_view psCampo) {
  const JsonOrdenado json = LePacoteJson(psJson);
  const JsonOrdenado* valor = BuscaProfunda(json, psCampo);
  // The value stays in JSON form, unlike in getCampoJson: a string keeps its quotes and a null
  // gives the text null.
  return valor == nullptr ? std::string() : EscreveJson(*valor);
}

void UtilsXE::JsonToObjeto(TGenericEntity& pOpjeto, std::string_view psParametro, std::string_view psProperty) {
  // The first false strips array brackets, so an array holding one object loads like the object
  // itself.
  std::string texto = getStringJson(psParametro, psProperty, false, false, false, false);
  JsonOrdenado objeto;
  try {
    // getStringJson may already have unwrapped psProperty; JsonToJSONObject then finds no such
    // member and returns the object as it is.
    objeto = JsonToJSONObject(texto, psProperty);
  } catch (const std::exception&) {
    // Control characters inside strings keep a text from parsing.
    texto = EscaparStringJson(texto, false);
    objeto = JsonToJSONObject(texto, psProperty);
  }
  // Reached only with a parsed object, so a package that fails both attempts leaves pOpjeto as it
  // was. A member that fails later leaves the earlier ones written.
  CarregaMembrosJson(pOpjeto, objeto);
}

std::string UtilsXE::JsonToJsonPadraoOBJ(std::string_view pJson, bool pbRetornoPadrao) {
  if (!pbRetornoPadrao) return std::string(pJson);
  // Each opening is matched as exact text, without blanks, anywhere in pJson. The last two are the
  // same wrappers inside a quoted JSON string, where quotes carry a backslash.
  for (const std::string_view abertura : {R"({"OBJ":)", R"({"CAM":)", R"({\"OBJ\":)", R"({\"CAM\":)"}) {
    if (Contem(pJson, abertura)) return std::string(pJson);
  }
  return "{\"OBJ\":" + std::string(pJson) + "}";
}

std::string UtilsXE::RetornaObjeto(std::string_view pPacote, std::string_view psProperty) {
  JsonOrdenado objeto = JsonOrdenado::object();
  objeto["RET"] = 0;
  // The package is stored as a string, not as a nested object: {"A":1} under X gives
  // {"RET":0,"X":"{\"A\":1}"}.
  objeto[std::string(psProperty)] = std::string(pPacote);
  return EscreveJson(objeto);
}

// The double quote passes unchanged, so the delimiters of a whole JSON text, as JsonToObjeto
// passes, survive.
std::string UtilsXE::EscaparStringJson(std::string_view texto, bool escaparNaoAscii) {
  std::string saida;
  saida.reserve(texto.size());
  // The loop has no step of its own: each branch must advance i, by one byte or by the length
  // LeCodigo returns.
  for (size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    const char* troca = nullptr;
    switch (c) {
      case '\b': troca = "\\b"; break;
      case '\t': troca = "\\t"; break;
      case '\n': troca = "\\n"; break;
      case '\f': troca = "\\f"; break;
      case '\r': troca = "\\r"; break;
      case '/': troca = "\\/"; break;
      case '\\': troca = "\\\\"; break;
      default: break;
    }
    if (troca != nullptr) {
      saida += troca;
      ++i;
      continue;
    }
    // With the flag off, other bytes are copied one by one, so UTF-8 sequences pass through whole.
    if (!escaparNaoAscii || (c >= 32 && c <= 126)) {
      saida += static_cast<char>(c);
      ++i;
      continue;
    }
    std::uint32_t codigo = 0;
    i += LeCodigo(texto, i, codigo);
    if (codigo > 0xFFFF) {
      // Code points above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
      // upper bits give D83D and lower ten bits DE00.
      codigo -= 0x10000;
      EscapaUnicode(saida, 0xD800 + (codigo >> 10));
      EscapaUnicode(saida, 0xDC00 + (codigo & 0x3FF));
    } else {
      EscapaUnicode(saida, codigo);
    }
  }
  return saida;
}

std::string UtilsXE::ListaObjetoToJson(const std::vector<const TGenericEntity*>& lista, bool pbRetornoPadrao) {
  JsonOrdenado array = JsonOrdenado::array();
  for (const TGenericEntity* entidade : lista) {
    // ObjetoToJson returns text, so each element is a JSON string that a reader must parse once
    // more. Null pointers are skipped, which can make the array shorter than lista.
    if (entidade != nullptr) array.push_back(ObjetoToJson(*entidade, false));
  }
  std::string texto = EscreveJson(array);
  if (pbRetornoPadrao) texto = "{\"OBJ\":" + texto + "}";
  return texto;
}

std::string UtilsXE::MontaConteudoJsonParametros(std::string_view n1, std::string_view v1, std::string_view n2,
                                                 std::string_view v2, std::string_view n3, std::string_view v3,
                                                 std::string_view n4, std::string_view v4, std::string_view n5,
                                                 std::string_view v5) {
  JsonOrdenado objeto = JsonOrdenado::object();
  const std::pair<std::string_view, std::string_view> pares[] = {{n1, v1}, {n2, v2}, {n3, v3}, {n4, v4}, {n5, v5}};
  for (const auto& [nome, valor] : pares) {
    // Pairs without a name are left out, and a repeated name keeps its last value. Values are
    // written as strings, so 5 becomes "5".
    if (!nome.empty()) objeto[std::string(nome)] = std::string(valor);
  }
  return EscreveJson(objeto);
}

std::string UtilsXE::MontaConteudoJson(std::string_view psNome, const Variante& pValor, JsonOrdenado& pJsonObject,
                                       TFieldType pTipo) {
  // A null target is accepted and becomes an object further down; an array or a plain value is
  // refused before anything changes.
  if (!pJsonObject.is_null() && !pJsonObject.is_object()) {
    throw std::invalid_argument("MontaConteudoJson: o destino não é um objeto JSON");
  }
  // The value first, so a value that does not convert leaves the target as it was.
  JsonOrdenado valor;
  // A null value with a numeric type passes all three branches, and the member is written as JSON
  // null.
  if (pTipo == TFieldType::ftInteger && !pValor.IsNull()) {
    const std::int64_t numero = pValor.Inteiro();
    if (numero < std::numeric_limits<std::int32_t>::min() || numero > std::numeric_limits<std::int32_t>::max()) {
      throw ErroConversao("'" + pValor.Texto() + "' não é um valor inteiro válido");
    }
    valor = static_cast<std::int32_t>(numero);
  } else if (pTipo == TFieldType::ftFloat && !pValor.IsNull()) {
    valor = pValor.Numero();
  } else if (pTipo != TFieldType::ftInteger && pTipo != TFieldType::ftFloat) {
    valor = pValor.Texto();
  }
  if (pJsonObject.is_null()) pJsonObject = JsonOrdenado::object();
  pJsonObject[std::string(psNome)] = std::move(valor);
  // Returns the whole object with the members it already had, not just the new one.
  return EscreveJson(pJsonObject);
}

std::string UtilsXE::TryGetCampoJson(std::string_view psJson, std::string_view psCampo, std::string_view psSubCampo) {
  try {
    const JsonOrdenado json = LeJson(psJson);
    if (!json.is_object()) throw std::runtime_error("O pacote JSON é inválido.");
    const auto campo = json.find(std::string(psCampo));
    // A missing name is an ordinary result and is not logged. Only exceptions reach the log, so an
    // empty return may mean absent, null, empty or failed.
    if (campo == json.end()) return {};
    if (psSubCampo.empty()) return TextoValorJson(*campo);
    if (!campo->is_object()) throw std::runtime_error("O campo não é um objeto JSON.");
    const auto subCampo = campo->find(std::string(psSubCampo));
    return subCampo == campo->end() ? std::string() : TextoValorJson(*subCampo);
  } catch (const std::exception& e) {
    EscreveLogErro("Falha TryGetCampoJson json: " + std::string(psJson) + " Campo: " + std::string(psCampo) +
                   " SubCampo: " + std::string(psSubCampo) + " - falha: " + e.what());
    return {};
  }
}

std::string UtilsXE::getCampoJsonArrayString(std::string_view psJsonArray, std::string_view psCampo, int indice,
                                             std::string_view psProperty) {
  const JsonOrdenado array = LeJson(psJsonArray);
  if (!array.is_array()) return {};
  // Index -1 stands for the first element; other negative indexes, and those past the end, give an
  // empty text.
  const int posicao = indice == -1 ? 0 : indice;
  if (posicao < 0 || static_cast<size_t>(posicao) >= array.size()) return {};
  // The element is turned back into text because getCampoJsonString takes text and applies its own
  // name matching.
  return getCampoJsonString(EscreveJson(array[static_cast<size_t>(posicao)]), psCampo, psProperty);
}

// Without a message, padrao comes back as it is and dados is ignored. RetornoOk reads the
// SERVIDOR_MENSAGEM written here as the outcome of the call.
std::string UtilsXE::MensagemRetorno(std::string_view mensagem, std::string_view padrao, std::string_view dados) {
  if (mensagem.empty()) return std::string(padrao);
  JsonOrdenado objeto = JsonOrdenado::object();
  objeto["SERVIDOR_MENSAGEM"] = std::string(mensagem);
  if (!dados.empty()) objeto["SERVIDOR_DADOS"] = std::string(dados);
  return EscreveJson(objeto);
}

std::string UtilsXE::AvisoRetorno(std::string_view mensagem, std::string_view padrao, std::string_view dados) {
  // With no notice, dados takes precedence over padrao. In RetornoOk a notice is shown but does
  // not make the call fail.
  if (mensagem.empty()) return std::string(dados.empty() ? padrao : dados);
  JsonOrdenado objeto = JsonOrdenado::object();
  objeto["SERVIDOR_AVISO"] = std::string(mensagem);
  if (!dados.empty()) objeto["SERVIDOR_DADOS"] = std::string(dados);
  return EscreveJson(objeto);
}

bool UtilsXE::RetornoOk(std::string_view retorno, TGenericEntity* entidade) {
  if (TextoEmBranco(retorno)) {
    // A blank return counts as failure and also empties the entity; the other failures below leave
    // it untouched.
    if (entidade != nullptr) entidade->Clear();
    return false;
  }
  const std::string pacote = getStringJson(retorno, "OBJ", false, false, false, false);
  if (IsXml(Variante(pacote))) {
    // A data-set packet fails when it carries a message.
    const std::string mensagem = getCampoJsonString(CdsXmlToJson(pacote, "OBJ"), "SERVIDOR_MENSAGEM", "OBJ");
    // Success on this path does not fill entidade.
    if (mensagem.empty()) return true;
    TMensagens::MensagemAviso(mensagem);
    return false;
  }

  bool ok = true;
  const std::string mensagem = getCampoJsonString(pacote, "SERVIDOR_MENSAGEM", "OBJ");
  // FALSE fails without showing anything, TRUE succeeds, CONTINGENCIA fails and is only logged,
  // and other texts are both logged and shown.
  if (mensagem == "FALSE") {
    ok = false;
  } else if (!mensagem.empty() && mensagem != "TRUE") {
    EscreveLog("Mensagem-Retorno: " + mensagem + " - " + std::string(retorno));
    if (mensagem != "CONTINGENCIA") TMensagens::MensagemSistema(mensagem);
    ok = false;
  } else if (mensagem.empty()) {
    // The notice is read only when there is no message, so a package with TRUE does not show one.
    const std::string aviso = getCampoJsonString(pacote, "SERVIDOR_AVISO", "OBJ");
    if (!aviso.empty()) TMensagens::MensagemSistema(aviso);
  }

  if (ok && entidade != nullptr) {
    const std::string dados = getCampoJsonString(pacote, "SERVIDOR_DADOS", "OBJ");
    if (!dados.empty()) {
      // SERVIDOR_DADOS comes first. Failing that, the full return is loaded with its OBJ wrapper,
      // and if that is absent too the entity stays as it is.
      entidade->loadJSONString(dados);
    } else if (const JsonOrdenado json = LeJson(retorno); json.is_object() && json.contains("OBJ")) {
      entidade->loadJSONString(retorno);
    }
  }
  return ok;
}

std::vector<std::unique_ptr<TGenericEntity>> UtilsXE::JsonListObjeto(std::string_view psJsonArray,
                                                                     const Mapeamento& classe) {
  const JsonOrdenado array = LeJson(psJsonArray);
  if (!array.is_array()) throw std::runtime_error("O pacote JSON é inválido.  Classe: " + classe.NomeClasse());
  std::vector<std::unique_ptr<TGenericEntity>> lista;
  for (const auto& elemento : array) {
    // One bad element fails the whole call, and the entities built so far are released with the
    // list.
    if (!elemento.is_object()) throw std::runtime_error("O pacote JSON é inválido.  Classe: " + classe.NomeClasse());
    // A new entity for each element, so members missing from one element do not take values from
    // the one before, as they do in JsonListObjetoDefinido.
    auto entidade = classe.Cria();
    CarregaMembrosJson(*entidade, elemento);
    lista.push_back(std::move(entidade));
  }
  return lista;
}

std::vector<std::unique_ptr<TGenericEntity>> UtilsXE::JsonListObjetoDefinido(std::string_view psJsonArray,
                                                                             const TGenericEntity& modelo) {
  const JsonOrdenado array = LeJson(psJsonArray);
  if (!array.is_array()) throw std::runtime_error("O pacote JSON é inválido.  Classe: " + modelo.NomeClasse());
  // One object filled from each element in turn; the list keeps what it held each time.
  auto atual = modelo.Mapa().Cria();
  // Starts from the model, so members that the first element lacks keep the model's values.
  CopiaValores(*atual, modelo);
  std::vector<std::unique_ptr<TGenericEntity>> lista;
  for (const auto& elemento : array) {
    if (!elemento.is_object()) throw std::runtime_error("O pacote JSON é inválido.  Classe: " + modelo.NomeClasse());
    // Values carry over when a member is missing or, Booleans apart, null: after {"A":1,"B":2},
    // the element {"A":3} yields A 3 and B 2.
    CarregaMembrosJson(*atual, elemento);
    // A separate copy is needed because atual is overwritten by the next element. CopiaValores
    // skips owned objects, so those stay as Cria made them.
    auto copia = modelo.Mapa().Cria();
    CopiaValores(*copia, *atual);
    lista.push_back(std::move(copia));
  }
  return lista;
}

std::vector<std::unique_ptr<TGenericEntity>> UtilsXE::JsonToListaObjeto() { return {}; }

}  // namespace korvane
