#pragma once
// The door to the back office: the process-wide company record, connection
// and package object, the choice of local or remote service before every
// request, the service token obtained once per process, and RequisitarRest,
// the one request routine the rest of the system calls.
//
// Addresses (Ip.ini, section "SERVIDOR"): "URL_PRODUCAO" the remote service,
// "URL_HOMOLOGACAO" the remote service with the argument HOMOLOGACAO,
// "URL_CONTINGENCIA" the HTTPS fallback when the remote host does not
// resolve, "URL_RETARGUARDA" the local service. None has a built-in remote
// address: without "URL_PRODUCAO" every request fails before anything is sent.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/empresa.hpp"
#include "remote/json_connection.hpp"
#include "remote/pacote_json.hpp"

namespace korvane {

// The local service when nothing else is set; the first form is the
// connection's initial Local, the second the default of "URL_RETARGUARDA".
inline constexpr const char* kUrlLocalPadrao = "http://localhost:8080/";
inline constexpr const char* kUrlRetaguardaPadrao = "http://localhost:8080";
// Sent with the service-token request: a protocol constant, not the program's version.
inline constexpr const char* kVersaoProtocoloToken = "26.04.1.1";

// Fills a new request (route, method, body, time-out); receives whether the
// reply counts as a success (2xx and no error in the body, no question left
// unanswered) and the reply, if any.
using ConfiguraRequisicao = std::function<void(RequisicaoRest&)>;
using TrataResposta = std::function<void(bool sucesso, const std::optional<RespostaRest>&)>;

// Token first, then the request; a refused reply is no exception (Tratar
// gets it with sucesso false). Throws for no token, a missing address or a
// transport failure after the retries.
void RequisitarRest(const ConfiguraRequisicao& Configurar, const TrataResposta& Tratar);
// Local with "DEBUG" as first argument or "EXECUTAR"=DEBUG, else remote.
void ConfigurarServico();
// The service token, once per process; a failure leaves none held.
void ObterToken(std::int32_t Tentativas, std::int32_t TempoLimite);
// When the last service-token request failed, on the connection's clock;
// none once one succeeded (or before any).
std::optional<std::chrono::steady_clock::time_point> UltimaFalhaToken();
// The reading cycle's plate lookup failed (no answer, a time-out, an answer
// without the fuel): now, on the connection's clock; UltimaFalhaConsulta gives it back.
void RegistraFalhaConsulta();
std::optional<std::chrono::steady_clock::time_point> UltimaFalhaConsulta();
// "PERFIL" of Ip.ini; 104 when missing or not an integer.
std::int32_t getServidorPerfil();

TEmpresa& getEmpresa();
TJsonConnection& getJsonConnection();
TPacoteJson& getPacoteJson();

// Drops the process-wide objects, so the next use starts afresh (tests).
void RedefineServicoWebParaTestes();

}  // namespace korvane
