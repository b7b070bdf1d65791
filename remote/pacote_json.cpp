#include "remote/pacote_json.hpp"

#include <stdexcept>
#include <vector>

#include "core/log.hpp"
#include "core/segredos.hpp"
#include "core/texto_externo.hpp"
#include "core/utils_json.hpp"
#include "platform/ascii.hpp"
#include "remote/json_connection.hpp"
#include "remote/servico_web.hpp"

namespace korvane {
namespace {

// Replaces the value of every member named like a token by "***" and keeps
// the values it hid, as written and as the JSON writer writes them, so that
// the same value elsewhere in the text is hidden too.
void Oculta(JsonOrdenado& json, std::vector<std::string>& ocultos) {
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (platform::UpperAscii(it.key()).find("TOKEN") != std::string::npos && !it->is_null()) {
        if (it->is_string()) ocultos.push_back(it->get<std::string>());
        std::string escrito = UtilsJson::Compacto(*it);
        if (it->is_string() && escrito.size() >= 2) escrito = escrito.substr(1, escrito.size() - 2);
        ocultos.push_back(std::move(escrito));
        *it = "***";
      } else {
        Oculta(*it, ocultos);
      }
    }
  } else if (json.is_array()) {
    for (auto& elemento : json) Oculta(elemento, ocultos);
  }
}

// The text for a log line: when it is JSON (lida), token members hidden and
// the values they held hidden wherever else they appear; then every known
// secret hidden. Untouched when there was nothing to hide.
std::string SemTokens(std::string_view texto, const std::optional<JsonOrdenado>& lida) {
  std::vector<std::string> ocultos;
  std::string resultado;
  if (lida) {
    JsonOrdenado copia = *lida;
    Oculta(copia, ocultos);
    if (!ocultos.empty()) resultado = UtilsJson::Compacto(copia);
  }
  if (ocultos.empty()) resultado = std::string(texto);
  OcultaSegredos(resultado, ocultos);
  return resultado;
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
  return SemTokens(texto, UtilsJson::Analisa(texto));
}

std::string RespostaParaLog(const RespostaRest& resposta) {
  // Hidden before the cut, so no part of a secret is left at the end.
  return TextoExterno(SemTokens(resposta.Content, resposta.JSONValue()));
}

}  // namespace korvane
