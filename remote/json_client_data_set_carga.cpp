// Loading a reply of the service: the envelope members, the value rules per
// field type and the name rule between the service's members and the fields.
#include "remote/json_client_data_set.hpp"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "core/utils_json.hpp"

namespace korvane {
namespace {

// Replies of the back office: nesting bounded before anything walks them.
JsonOrdenado Analisa(std::string_view texto) {
  // Unreadable text becomes a discarded value, which is not an object, so the is_object tests of
  // the callers cover bad JSON and wrong JSON alike.
  return UtilsJson::Analisa(texto).value_or(JsonOrdenado::value_t::discarded);
}

// A string without its quotes, a number as written, true/false; JSON text
// for an object or an array.
std::string TextoValor(const JsonOrdenado& valor) {
  if (valor.is_string()) return valor.get<std::string>();
  if (valor.is_null()) return {};
  return UtilsJson::Compacto(valor);
}

bool LeInteiro(std::string_view texto, size_t inicio, size_t tamanho, int& valor) {
  if (inicio + tamanho > texto.size()) return false;
  // from_chars would accept a leading minus, so each position must be a digit first. A field like
  // "-5" is refused instead of read as a negative month.
  for (size_t i = inicio; i < inicio + tamanho; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(texto[i]))) return false;
  }
  return std::from_chars(texto.data() + inicio, texto.data() + inicio + tamanho, valor).ec == std::errc();
}

// "yyyy-MM-dd" exactly.
std::optional<TDateTime> LeDataIso(std::string_view texto) {
  int ano = 0, mes = 0, dia = 0;
  // The fixed length and dash positions must hold before the parts are read at offsets 0, 5 and 8.
  // "2024-5-1" fails here.
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-') return std::nullopt;
  if (!LeInteiro(texto, 0, 4, ano) || !LeInteiro(texto, 5, 2, mes) || !LeInteiro(texto, 8, 2, dia)) {
    return std::nullopt;
  }
  return TDateTime::Le(texto);
}

// Holds display updates off for a scope. The destructor gives back exactly the one count the
// constructor took, also when a load throws, so it nests with a caller's own DisableControls.
class RestauraExibicao {
 public:
  explicit RestauraExibicao(TJsonClientDataSet& tabela) : tabela_(tabela) { tabela_.DisableControls(); }
  ~RestauraExibicao() { tabela_.EnableControls(); }
  RestauraExibicao(const RestauraExibicao&) = delete;
  RestauraExibicao& operator=(const RestauraExibicao&) = delete;

 private:
  TJsonClientDataSet& tabela_;
};

// Writes one JSON value by the type of the field. The order of the tests matters: null clears a
// field of whatever type, and a combination that no branch accepts, such as text for an integer
// field, reaches the end and is handed over as text for the field to convert.
void EscreveValor(TField campo, const JsonOrdenado& valor) {
  const TFieldType tipo = campo.DataType();
  if (valor.is_null()) {
    campo.Clear();
    return;
  }
  if (EhTipoDecimal(tipo)) {
    campo.SetValue(TJsonClientDataSet::ConverteStrToNumero(valor));
    return;
  }
  if (EhTipoInteiro(tipo) && valor.is_number()) {
    campo.SetValue(valor.get<std::int64_t>());
    return;
  }
  if (tipo == TFieldType::ftBoolean) {
    // There is no conversion from text or numbers here: 1 and "true" are both stored as false.
    campo.SetValue(valor.is_boolean() && valor.get<bool>());
    return;
  }
  if ((tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) && valor.is_string()) {
    const std::string texto = valor.get<std::string>();
    // A dash marks the text as ISO. Text without one, such as "10/05/2024", or ISO text that
    // cannot be read, goes to the field unchanged.
    const auto lido = texto.find('-') != std::string::npos ? TJsonClientDataSet::LeIso8601(texto) : std::nullopt;
    campo.SetValue(lido ? Variante(*lido) : Variante(texto));
    return;
  }
  if (tipo == TFieldType::ftDate && valor.is_string()) {
    const std::string texto = valor.get<std::string>();
    // Stricter than the date-time branch: ten characters with a dash must be a valid yyyy-MM-dd,
    // otherwise the load stops with an error. Other lengths and forms are left to the field's own
    // conversion.
    if (texto.size() == 10 && texto.find('-') != std::string::npos) {
      const auto lido = LeDataIso(texto);
      if (!lido) throw ErroConversao("'" + texto + "' não é uma data válida (yyyy-MM-dd)");
      campo.SetValue(*lido);
    } else {
      campo.SetValue(texto);
    }
    return;
  }
  if (tipo == TFieldType::ftWideMemo) {
    campo.SetValue(TextoValor(valor));
    return;
  }
  if (EhTipoTexto(tipo) && valor.is_array()) {
    const std::string texto = UtilsJson::Compacto(valor);
    // Drops the outer brackets, so [1,2] is stored as 1,2 and an empty array as an empty text.
    campo.SetValue(texto.substr(1, texto.size() - 2));
    return;
  }
  if (tipo == TFieldType::ftBlob && valor.is_array()) {
    // A blob keeps the brackets, so its bytes remain complete JSON that getDataJSON can parse
    // again when the field's tag is 1.
    const std::string texto = UtilsJson::Compacto(valor);
    campo.SetValue(Bytes(texto.begin(), texto.end()));
    return;
  }
  const std::string texto = TextoValor(valor);
  if (EhTipoTexto(tipo) && texto.empty()) {
    campo.Clear();
    return;
  }
  campo.SetValue(texto);
}

}  // namespace

std::string TJsonClientDataSet::NomeConvertido(std::string_view nome) {
  std::string convertido;
  bool maiuscula = false;
  for (const char c : nome) {
    if (c == '_') {
      maiuscula = true;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    // Letters outside a word start are lowered as well, so CLI_CD_CLIENTE and cli_cd_cliente both
    // give cliCdCliente.
    convertido += static_cast<char>(maiuscula ? std::toupper(u) : std::tolower(u));
    maiuscula = false;
  }
  return convertido;
}

std::string TJsonClientDataSet::NomeSnake(std::string_view nome) {
  std::string snake;
  for (const char c : nome) {
    const auto u = static_cast<unsigned char>(c);
    // Each capital opens a word of its own, so a run of capitals is split letter by letter: cliID
    // becomes cli_i_d. Digits stay attached to the word before them.
    if (std::isupper(u)) {
      snake += '_';
      snake += static_cast<char>(std::tolower(u));
    } else {
      snake += c;
    }
  }
  return snake;
}

std::optional<TField> TJsonClientDataSet::CampoDoMembro(std::string_view membro) {
  if (auto campo = FindField(membro)) return campo;
  // A name with an underscore is already in snake form, so once the lookup as written has failed
  // there is nothing left to convert.
  if (membro.find('_') != std::string_view::npos) return std::nullopt;
  return FindField(NomeSnake(membro));
}

std::optional<TDateTime> TJsonClientDataSet::LeIso8601(std::string_view texto) {
  // The first ten characters must be a full date. A shorter text gives a shorter slice and fails
  // the length test.
  if (!LeDataIso(texto.substr(0, 10))) return std::nullopt;
  // Zone designator: "Z", "+hh:mm", "+hhmm" or "+hh" after the time.
  int sinal = 0, horas = 0, minutos = 0;
  if (texto.size() > 10) {
    if (texto.back() == 'Z') {
      sinal = 1;
      texto.remove_suffix(1);
    } else if (const size_t pos = texto.find_last_of("+-"); pos != std::string_view::npos && pos > 10) {
      std::string_view zona = texto.substr(pos + 1);
      if (!LeInteiro(zona, 0, 2, horas)) return std::nullopt;
      zona.remove_prefix(2);
      if (!zona.empty() && zona.front() == ':') zona.remove_prefix(1);
      if (!zona.empty() && (zona.size() != 2 || !LeInteiro(zona, 0, 2, minutos))) return std::nullopt;
      sinal = texto[pos] == '-' ? -1 : 1;
      texto = texto.substr(0, pos);
    }
  }
  const auto lido = TDateTime::Le(texto);
  // Without a zone the text is already taken as local time and must not be shifted.
  if (!lido || sinal == 0) return lido;
  // The stamp names an instant: shown in the station's local time.
  constexpr double kDia1970 = 25569;
  // The offset is subtracted to reach UTC. For 12:00 at -03:00, sinal is -1 and horas 3, so
  // 180/1440 of a day is added, giving 15:00 UTC.
  const double utc = lido->Dias() - sinal * (horas * 60 + minutos) / 1440.0;
  // Days are held as a fraction, so the product can fall just under a whole millisecond; rounding
  // keeps truncation from losing one.
  const auto ms = static_cast<std::int64_t>(std::llround((utc - kDia1970) * 86400000.0));
  return TDateTime::DeInstante(platform::SystemTime(std::chrono::milliseconds(ms)));
}

double TJsonClientDataSet::ConverteStrToNumero(const JsonOrdenado& Valor) {
  if (Valor.is_number()) return Valor.get<double>();
  std::string texto = TextoValor(Valor);
  // Dots are taken for thousands separators, so "1.234,56" becomes "1234,56" and reads as 1234.56.
  // JSON numbers have already returned above and keep their decimal point.
  std::erase(texto, '.');
  try {
    return Variante(texto).Numero(kFormatoSistema);
  } catch (const ErroConversao&) {
    return 0;
  }
}

std::optional<JsonOrdenado> TJsonClientDataSet::GetJsonValue(std::string_view membro, std::string_view Retorno) {
  const JsonOrdenado json = Analisa(Retorno);
  if (!json.is_object()) return std::nullopt;
  const auto it = json.find(std::string(membro));
  if (it == json.end()) return std::nullopt;
  return *it;
}

// Expects the table in edit or insert state and ends that state itself, by Post or by Cancel.
// Members without a matching field are skipped, so additional members in a reply do no harm.
void TJsonClientDataSet::EscreveMembros(const JsonOrdenado& objeto, bool regraNomes) {
  try {
    for (const auto& [nome, valor] : objeto.items()) {
      const auto campo = regraNomes ? CampoDoMembro(nome) : FindField(nome);
      if (campo) EscreveValor(*campo, valor);
    }
  } catch (...) {
    Cancel();  // no half-written row stays behind to be posted later
    throw;
  }
  Post();
}

void TJsonClientDataSet::AppendMembros(const JsonOrdenado& objeto, bool regraNomes) {
  Append();
  EscreveMembros(objeto, regraNomes);
}

void TJsonClientDataSet::CarregaCamDad(const JsonOrdenado& campos, const JsonOrdenado& dados) {
  // Columns are resolved once for all rows. An unknown name keeps an empty slot, because each
  // value is found by its index and dropping the slot would shift the later columns.
  std::vector<std::optional<TField>> colunas;
  for (const auto& nome : campos)
    colunas.push_back(nome.is_string() ? CampoDoMembro(nome.get<std::string>()) : std::nullopt);
  for (const auto& linha : dados) {
    Append();
    try {
      for (size_t i = 0; i < colunas.size(); ++i) {
        if (!colunas[i]) continue;
        if (linha.is_array()) {
          // A row shorter than "CAM" leaves the remaining fields as Append set them, and surplus
          // values are ignored.
          if (i < linha.size()) EscreveValor(*colunas[i], linha[i]);
        } else if (colunas.size() == 1) {
          EscreveValor(*colunas[i], linha);
        }
      }
    } catch (...) {
      Cancel();
      throw;
    }
    Post();
  }
}

// Sections are handled in a fixed order and add up: "MES", "CAM" with "DAD" and "OBJ" each append
// rows to this table, so a reply carrying several yields rows from each. Rows already present stay
// unless the caller emptied the table. The text is parsed after OnAntesCarregarDados has run, so
// that event fires for an invalid reply too.
void TJsonClientDataSet::CarregaRetorno(std::string_view texto, bool First) {
  if (OnAntesCarregarDados) OnAntesCarregarDados();
  CriaSeNecessario();
  RestauraExibicao exibicao(*this);

  const JsonOrdenado resposta = Analisa(texto);
  if (!resposta.is_object()) throw std::runtime_error("O pacote JSON é inválido.");

  if (const auto mes = resposta.find("MES"); mes != resposta.end() && mes->is_object()) AppendMembros(*mes, true);

  const auto det = resposta.find("DET");
  // A filled "DET" replaces the detail rows; an absent or empty one leaves them as they were.
  if (TJsonClientDataSet* detalhe = Detalhe(); detalhe && det != resposta.end() && det->is_array() && !det->empty()) {
    // Must come before EmptyDataSet, which acts only on an open table.
    detalhe->CriaSeNecessario();
    detalhe->EmptyDataSet();
    for (const auto& objeto : *det) {
      if (objeto.is_object()) detalhe->AppendMembros(objeto, true);
    }
  }

  const auto cam = resposta.find("CAM");
  const auto dad = resposta.find("DAD");
  if (cam != resposta.end() && cam->is_array() && dad != resposta.end() && dad->is_array()) CarregaCamDad(*cam, *dad);

  if (const auto obj = resposta.find("OBJ"); obj != resposta.end()) {
    if (obj->is_object()) AppendMembros(*obj, true);
    if (obj->is_array()) {
      for (const auto& objeto : *obj) {
        if (objeto.is_object()) AppendMembros(objeto, true);
      }
    }
  }

  // The handler receives this copy by reference and can overrule the caller on whether the table
  // returns to its first row. It runs while display updates are still off.
  bool primeiro = First;
  if (OnDadosCarregados) OnDadosCarregados(primeiro);
  if (primeiro) this->First();
}

void TJsonClientDataSet::LoadFromJson(std::string_view JSON, bool LimparJCDS) {
  if (JSON.empty()) throw std::runtime_error("Pacote JSON vazio");
  // Emptying comes before parsing, so text that proves invalid leaves the table without its former
  // rows.
  if (LimparJCDS) EmptyDataSet();
  CarregaRetorno(JSON, false);
}

void TJsonClientDataSet::LoadFromDataJson(std::string_view JSON, bool LimparJCDS) {
  if (JSON.empty()) throw std::runtime_error("Pacote JSON vazio.");
  if (LimparJCDS) EmptyDataSet();
  // The text is placed in the envelope unparsed. [{"ID":1},{"ID":2}] appends two rows, while
  // broken JSON spoils the whole envelope and is reported as an invalid package.
  CarregaRetorno(R"({"RET":"0","OBJ":)" + std::string(JSON) + "}", false);
}

void TJsonClientDataSet::LoadFromJSONByTag(std::string_view JSONPacote, std::string_view Tag, bool LimparJCDS) {
  const auto objeto = UtilsJson::getJsonObjetctByTag(Tag, JSONPacote);
  if (LimparJCDS) EmptyDataSet();
  // The object found is read as a reply in its own right, so its rows must sit under "MES", "OBJ"
  // and the other envelope names. LimparJCDS empties the table even when the tag is absent.
  if (objeto) CarregaRetorno(UtilsJson::Compacto(*objeto), false);
}

}  // namespace korvane
