#include "remote/pacote_json.hpp"

#include <stdexcept>

#include "core/log.hpp"
#include "core/texto_externo.hpp"
#include "core/utils_json.hpp"
#include "platform/ascii.hpp"
#include "remote/json_connection.hpp"
#include "remote/servico_web.hpp"

namespace korvane {
namespace {

// True when something was hidden.
bool Oculta(JsonOrdenado& json) {
  bool ocultou = false;
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (platform::UpperAscii(it.key()).find("TOKEN") != std::string::npos && !it->is_null()) {
        *it = "***";
        ocultou = true;
      } else {
        ocultou = Oculta(*it) || ocultou;
      }
    }
  } else if (json.is_array()) {
    for (auto& elemento : json) ocultou = Oculta(elemento) || ocultou;
  }
  return ocultou;
}

}  // namespace

bool TPacoteJson::Enviar(bool /*CursorOcupado*/) {
  if (JsonConnection == nullptr) {
    throw std::runtime_error("Nenhum JsonConnection foi especificado para o componente " + Name);
  }
  retorno.clear();
  resposta.reset();
  struct Copia {
    TPacoteJson& pacote;
    ~Copia() {
      if (pacote.resposta) pacote.retorno = pacote.resposta->Content;
    }
  } copia{*this};
  return JsonConnection->Requisitar(Pacote, Rotina, Funcao, resposta);
}

std::string RequisitarPacote(const std::string& Rotina, const std::string& Funcao, const std::string& Pacote) {
  ConfigurarServico();
  TPacoteJson& pacote = getPacoteJson();
  pacote.Funcao = Funcao;
  pacote.Rotina = Rotina;
  pacote.Pacote = Pacote;
  pacote.Enviar(true);
  return pacote.retorno;
}

std::string RequisitarJson(const std::string& Rotina, const std::string& Funcao, const std::string& Pacote) {
  EscreveLog("Rotina:" + Rotina);
  EscreveLog("Função:" + Funcao);
  EscreveLog("Pacote:" + OcultaTokens(Pacote));
  // Numbers reach the package through the JSON writer, which always uses
  // ".", so no decimal separator needs switching around the call.
  const std::string retorno = RequisitarPacote(Rotina, Funcao, Pacote);
  const TPacoteJson& pacote = getPacoteJson();
  EscreveLog("Retorno:" + (pacote.resposta ? RespostaParaLog(*pacote.resposta) : std::string()));
  return retorno;
}

std::string RequisitarComTimeout(const std::string& Rotina, const std::string& Funcao, const std::string& Pacote,
                                 std::int32_t Tentativas, std::int32_t TempoLimite) {
  const LimitesTemporarios limites(getJsonConnection(), Tentativas, TempoLimite);
  return RequisitarJson(Rotina, Funcao, Pacote);
}

std::string OcultaTokens(std::string_view texto) {
  // Bounded nesting: Oculta and the writer recurse once per level.
  std::optional<JsonOrdenado> json = UtilsJson::Analisa(texto);
  if (!json || !Oculta(*json)) return std::string(texto);
  return UtilsJson::Compacto(*json);
}

std::string RespostaParaLog(const RespostaRest& resposta) {
  const std::optional<JsonOrdenado>& lida = resposta.JSONValue();
  if (!lida) return TextoExterno(resposta.Content);
  JsonOrdenado copia = *lida;
  if (!Oculta(copia)) return TextoExterno(resposta.Content);
  return TextoExterno(UtilsJson::Compacto(copia));
}

}  // namespace korvane
