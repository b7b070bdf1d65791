#pragma once
// A remote procedure of the back office: a package (JSON text) sent to
// "{rotina}/{funcao}", answered with a text. The shared package object sends
// the one such call this service makes, the service-token request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "remote/requisicao_rest.hpp"

namespace korvane {

class TJsonConnection;

class TPacoteJson {
 public:
  std::string Name;
  TJsonConnection* JsonConnection = nullptr;  // not owned
  std::string Pacote;
  std::string Funcao;
  std::string Rotina;
  std::string retorno;                  // the reply's content after Enviar
  std::optional<RespostaRest> resposta;  // the whole reply after Enviar, parsed at most once

  // The connection's Requisitar; CursorOcupado has no effect.
  bool Enviar(bool CursorOcupado = true);
};

// Through the shared package: the reply's content, accepted or not.
std::string RequisitarPacote(const std::string& Rotina, const std::string& Funcao, const std::string& Pacote);
// Logs the call and its reply (tokens left out of the log).
std::string RequisitarJson(const std::string& Rotina, const std::string& Funcao, const std::string& Pacote);
// With the shared connection's retry count and time-out (seconds) replaced
// for this call only.
std::string RequisitarComTimeout(const std::string& Rotina, const std::string& Funcao, const std::string& Pacote,
                                 std::int32_t Tentativas, std::int32_t TempoLimite);

// The text with the value of every member whose name holds "TOKEN" (any
// case, any depth) replaced by "***", those values hidden wherever else they
// appear in it, and every known secret (core/segredos.hpp) hidden; a text
// that is not JSON only loses the known secrets.
std::string OcultaTokens(std::string_view texto);
// A reply's body as it may go into a log line or a message: tokens and
// secrets hidden as in OcultaTokens (from the reply's one parse), control
// characters escaped, cut.
std::string RespostaParaLog(const RespostaRest& resposta);

}  // namespace korvane
