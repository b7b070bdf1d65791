// Reading a reply: success, errors with their report, and the dialogue the
// back office can open (input, options, questions in headers or in the body),
// each answer sending the same request again.
#include <charconv>

#include "core/log.hpp"
#include "core/notificador.hpp"
#include "core/texto_externo.hpp"
#include "core/utils_json.hpp"
#include "remote/json_connection.hpp"

namespace korvane {
namespace {

// Used when the server sends no style of its own: TratarPergunta also falls back to it on an
// unreadable one, while TratarPerguntaTag does so only when "CONFIG" is missing or null.
constexpr int kEstiloPadrao = 262179;  // Yes/No/Cancel, question icon, top-most

// The answer the server expects for the button; none for Cancel.
std::optional<std::string> RespostaDoBotao(BotaoMensagem botao) {
  switch (botao) {
    case BotaoMensagem::OK: return "OK";
    case BotaoMensagem::Cancelar: return std::nullopt;
    case BotaoMensagem::Abortar: return "ABORT";
    case BotaoMensagem::Repetir: return "RETRY";
    case BotaoMensagem::Ignorar: return "IGNORE";
    case BotaoMensagem::Sim: return "S";
    case BotaoMensagem::Nao: return "N";
    case BotaoMensagem::Nenhum: break;
  }
  // An empty answer still counts as an answer and sends the request again; only the missing value
  // given for Cancelar ends the dialogue.
  return std::string();
}

// A member that is null is treated as absent, so {"LIS":null} does not open the options dialogue.
bool NaoNulo(const JsonOrdenado& objeto, std::string_view membro) {
  const auto it = objeto.find(membro);
  return it != objeto.end() && !it->is_null();
}

// An integer written as a number or as text; anything else is a conversion error.
int Inteiro(const JsonOrdenado& valor) {
  if (valor.is_number_integer()) return valor.get<int>();
  if (valor.is_string()) {
    const std::string texto = valor.get<std::string>();
    int resultado = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
    // The whole text must be digits with an optional minus: "12" gives 12, while "12 ", "+5", ""
    // and a number too large for int all end in the exception below.
    if (erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty()) return resultado;
  }
  throw std::runtime_error("'" + TextoExterno(valor.is_string() ? valor.get<std::string>() : valor.dump()) +
                           "' não é um valor inteiro válido");
}

// A member's plain text: a string without quotes, an array as JSON, empty for an object.
std::string TextoDoValor(const JsonOrdenado& valor) {
  if (valor.is_string()) return valor.get<std::string>();
  if (valor.is_array()) return UtilsJson::Compacto(valor);
  if (valor.is_object()) return {};
  return valor.dump();
}

// The answer as the last member: a member of the same name gives way, since
// a JSON object holds each name once.
void AcrescentaResposta(JsonOrdenado& objeto, const std::string& nome, const std::string& resposta) {
  // Assigning to an existing name would keep its old place in the ordered object, so the member is
  // removed first and then added at the end.
  objeto.erase(nome);
  objeto[nome] = resposta;
}

// A header name the server asks us to send must be a plain HTTP token.
bool NomeDeCabecalhoValido(std::string_view nome) {
  if (nome.empty()) return false;
  for (const char c : nome) {
    // Explicit ranges do not depend on the locale and leave out bytes above 127, which isalnum
    // might accept.
    const bool letraOuDigito = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letraOuDigito && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::string TJsonConnection::ObterCorpo(const RequisicaoRest& RestRequest) {
  return RestRequest.Corpo().value_or(std::string());
}

bool TJsonConnection::Request(RequisicaoRest& RestRequest) { return RequestRodada(RestRequest, 0); }

// One round of the dialogue: send, read the reply, let a handler answer. A handler that has an
// answer changes RestRequest and calls Reenvia, which enters this method again, so the result
// returned is that of the innermost round. reenvios counts the resends already made, starting at
// 0.
bool TJsonConnection::RequestRodada(RequisicaoRest& RestRequest, int reenvios) {
  if (Local.empty()) throw std::runtime_error("Endereço para serviço local não informado.");
  if (Servidor.empty()) throw std::runtime_error("Endereço para serviço remoto não informado.");
  ExecutarRequisicao(RestRequest);
  if (!RestRequest.Response()) return false;

  bool resultado = false;
  const RespostaRest& resposta = *RestRequest.Response();
  if (resposta.StatusCode >= 200 && resposta.StatusCode <= 299) {
    const auto& corpo = resposta.JSONValue();
    // Reading a reply takes time too: past the deadline nothing more is done with it.
    VerificaPrazo(RestRequest);
    // The order decides which dialogue wins when a reply matches several: headers come before the
    // body, then "LIS", "TAG" and last "DET" or "MEN". A body that is not a JSON object holds none
    // of these and counts as success.
    if (!resposta.Header("X-Lumadock-Input-Type").empty()) {
      resultado = TratarInput(RestRequest, reenvios);
    } else if (!resposta.Header("X-Lumadock-Pergunta-Tag").empty()) {
      resultado = TratarPergunta(RestRequest, reenvios);
    } else if (!corpo || !corpo->is_object()) {
      resultado = true;
    } else if (NaoNulo(*corpo, "LIS")) {
      resultado = TratarOpcao(RestRequest, reenvios);
    } else if (NaoNulo(*corpo, "TAG")) {
      resultado = TratarPerguntaTag(RestRequest, *corpo, reenvios);
    } else if (NaoNulo(*corpo, "DET") || NaoNulo(*corpo, "MEN")) {
      resultado = TratarErro(RestRequest);
    } else {
      resultado = true;
    }
  } else {
    // The return value is dropped on purpose: outside 200 to 299 the request fails even if the
    // report carries "RET" 0.
    TratarErro(RestRequest);
  }
  // Runs once per round, innermost first, so one resend means two calls. It is skipped when there
  // is no reply or a handler throws.
  if (OnSetAfterRequest) OnSetAfterRequest();
  return resultado;
}

// Stops a server that keeps asking: at most kLimiteReenvios resends follow the first request, and
// the next question ends it with false.
bool TJsonConnection::Reenvia(RequisicaoRest& RestRequest, int reenvios) {
  if (reenvios >= kLimiteReenvios) {
    EscreveLogErro("conexaoWeb - " + RestRequest.Resource + ": o servidor pediu mais de " +
                   std::to_string(kLimiteReenvios) + " respostas seguidas; requisicao encerrada sem sucesso");
    return false;
  }
  return RequestRodada(RestRequest, reenvios + 1);
}

bool TJsonConnection::TratarInput(RequisicaoRest& RestRequest, int reenvios) {
  if (!OnSetInput) return false;
  bool confirmado = false;
  OnSetInput(RestRequest, confirmado);
  return confirmado && Reenvia(RestRequest, reenvios);
}

bool TJsonConnection::TratarOpcao(RequisicaoRest& RestRequest, int reenvios) {
  if (!OnSetOpcao) return false;
  std::string pacote = ObterCorpo(RestRequest);
  bool confirmado = false;
  OnSetOpcao(pacote, RestRequest.Response()->Content, confirmado);
  // The body is replaced even when the user did not confirm; confirmado only decides whether the
  // request is sent again. AddBody adds without replacing, so the old body must go first.
  RestRequest.ClearBody();
  RestRequest.AddBody(pacote, "application/json");
  return confirmado && Reenvia(RestRequest, reenvios);
}

bool TJsonConnection::TratarPergunta(RequisicaoRest& RestRequest, int reenvios) {
  const RespostaRest& resposta = *RestRequest.Response();
  int estilo = kEstiloPadrao;
  try {
    // A missing header reads as empty text, which Inteiro refuses, so absent and malformed styles
    // both reach the default.
    estilo = Inteiro(JsonOrdenado(resposta.Header("X-Lumadock-Pergunta-Config")));
  } catch (const std::exception&) {
    estilo = kEstiloPadrao;
  }
  const std::string tag = resposta.Header("X-Lumadock-Pergunta-Tag");
  if (!NomeDeCabecalhoValido(tag)) {
    EscreveLogErro("conexaoWeb - pergunta do servidor com nome de cabecalho invalido: " + TextoExterno(tag));
    return false;
  }
  const auto respostaUsuario =
      RespostaDoBotao(NotificadorAtual()->Pergunta("Korvane Automação", resposta.Content, estilo));
  if (!respostaUsuario) return false;
  RestRequest.AddHeader(tag, *respostaUsuario);
  return Reenvia(RestRequest, reenvios);
}

bool TJsonConnection::TratarPerguntaTag(RequisicaoRest& RestRequest, const JsonOrdenado& resposta, int reenvios) {
  const int estilo = NaoNulo(resposta, "CONFIG") ? Inteiro(resposta["CONFIG"]) : kEstiloPadrao;
  // Checked before the user is asked, and because operator[] on a const JSON object requires the
  // name to exist. "TAG" needs no such check, as RequestRodada has already found it.
  if (!resposta.contains("PER")) throw std::runtime_error("Valor 'PER' não encontrado");
  const std::string pergunta = TextoDoValor(resposta["PER"]);
  const auto respostaUsuario =
      RespostaDoBotao(NotificadorAtual()->Pergunta("Korvane Automacao", pergunta, estilo));
  if (!respostaUsuario) return false;
  // Copied out because resposta belongs to the current reply, which the resend replaces.
  const std::string nome = TextoDoValor(resposta["TAG"]);

  std::string novoCorpo;
  JsonOrdenado corpo = UtilsJson::Analisa(ObterCorpo(RestRequest)).value_or(JsonOrdenado::value_t::discarded);
  // The answer joins the body that was sent; in an array it goes into the first object. With "TAG"
  // "T" and answer "S", [{"A":1},{"B":2}] becomes [{"A":1,"T":"S"},{"B":2}].
  if (!corpo.is_discarded() && corpo.is_object()) {
    AcrescentaResposta(corpo, nome, *respostaUsuario);
    novoCorpo = UtilsJson::Compacto(corpo);
  } else if (!corpo.is_discarded() && corpo.is_array()) {
    if (corpo.empty() || !corpo.front().is_object()) {
      throw std::runtime_error("O corpo da requisição não tem um objeto para a resposta da pergunta.");
    }
    AcrescentaResposta(corpo.front(), nome, *respostaUsuario);
    novoCorpo = UtilsJson::Compacto(corpo);
  }
  RestRequest.ClearBody();
  RestRequest.AddBody(novoCorpo, "application/json");
  // A DELETE carries the answer in the query string as well as in the body.
  if (RestRequest.Method == TRESTRequestMethod::rmDELETE) {
    RestRequest.AddParameter(nome, *respostaUsuario, TipoParametroRest::Consulta);
  }
  return Reenvia(RestRequest, reenvios);
}

bool TJsonConnection::TratarErro(RequisicaoRest& RestRequest) {
  // With Tag 1 the failure is silent: OnSetErro is not called.
  if (RestRequest.Tag == 1) return false;
  const RespostaRest& resposta = *RestRequest.Response();
  const auto& corpo = resposta.JSONValue();
  if (corpo && corpo->is_object() && corpo->contains("RET")) {
    const int codigo = Inteiro((*corpo)["RET"]);
    // "RET" selects the text to report: 1 takes "DET", 0 and 3 take "MEN", and other codes report
    // nothing. Only 0 is success, so {"RET":3,"MEN":"x"} reports "x" with code 3 and returns
    // false.
    const char* membro = codigo == 1 ? "DET" : (codigo == 0 || codigo == 3) ? "MEN" : nullptr;
    if (membro != nullptr && corpo->contains(membro) && OnSetErro) {
      OnSetErro(TextoDoValor((*corpo)[membro]), codigo);
    }
    return codigo == 0;
  }
  // Without "RET" the whole content is reported with the HTTP status, which then decides: a 200
  // reply with only "MEN" is reported and still returns true.
  if (OnSetErro) OnSetErro(resposta.Content, resposta.StatusCode);
  return resposta.StatusCode < 400;
}

// Drops members whose value is an empty string, at any depth. Text that is not a JSON object or
// array, or that fails on the way, comes back as it was.
std::string TJsonConnection::TratarPacote(std::string_view texto) {
  if (texto == "{}" || texto == "[]") return std::string(texto);
  JsonOrdenado json = UtilsJson::Analisa(texto).value_or(JsonOrdenado::value_t::discarded);
  if (json.is_discarded() || !(json.is_object() || json.is_array())) return std::string(texto);
  try {
    if (json.is_object()) {
      TratarPacoteJSONObject(json);
    } else {
      TratarPacoteJSONArray(json);
    }
    return UtilsJson::Compacto(json);
  } catch (const std::exception&) {
    return std::string(texto);
  }
}

// Names are gathered first and erased after the loop, since erasing inside it would invalidate the
// iterator. An object emptied this way stays: {"a":"","b":{"c":""}} becomes {"b":{}}.
void TJsonConnection::TratarPacoteJSONObject(JsonOrdenado& objeto) {
  std::vector<std::string> vazios;
  for (auto it = objeto.begin(); it != objeto.end(); ++it) {
    if (it->is_object()) {
      TratarPacoteJSONObject(*it);
    } else if (it->is_array()) {
      TratarPacoteJSONArray(*it);
    } else if (it->is_string() && it->get_ref<const std::string&>().empty()) {
      vazios.push_back(it.key());
    }
  }
  for (const auto& nome : vazios) objeto.erase(nome);
}

// Empty strings that are elements themselves are kept, so the positions in the list do not shift:
// ["",{"a":""}] becomes ["",{}].
void TJsonConnection::TratarPacoteJSONArray(JsonOrdenado& lista) {
  for (auto& elemento : lista) {
    if (elemento.is_object()) {
      TratarPacoteJSONObject(elemento);
    } else if (elemento.is_array()) {
      TratarPacoteJSONArray(elemento);
    }
  }
}

}  // namespace korvane
