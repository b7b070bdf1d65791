#pragma once
// A REST request as the web-service client prepares it: method, route with
// named URL segments, parameters by kind, a body, time-out and tag; the reply
// stays on it after execution. TRESTClient runs it against a base URL.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http_client.hpp"

namespace korvane {

using JsonOrdenado = nlohmann::ordered_json;

// Numbered as the callers number them: POST 0, PUT 1, GET 2, DELETE 3.
enum class TRESTRequestMethod { rmPOST = 0, rmPUT = 1, rmGET = 2, rmDELETE = 3 };

enum class TipoParametroRest {
  SegmentoUrl,  // replaces "{name}" in the route, URL-encoded
  Cabecalho,    // an HTTP header
  Consulta,     // name=value in the query string
  Formulario,   // name=value in a form body
  Corpo,        // the request body
};

struct ParametroRest {
  std::string nome;
  std::string valor;
  TipoParametroRest tipo = TipoParametroRest::Consulta;
  std::string tipoConteudo;  // a body's content type
  bool semCodificar = false;
};

struct RespostaRest {
  int StatusCode = 0;
  std::vector<platform::http::Header> Headers;
  std::string Content;

  // The header's value, letter case of the name ignored; empty when absent.
  std::string Header(std::string_view nome) const;
  // The body as JSON, parsed once; none when it does not parse or goes
  // beyond the limits of UtilsJson::LimiteExcedido.
  const std::optional<JsonOrdenado>& JSONValue() const;

  // JSONValue's parse, shared by the copies of this reply (public only so
  // that the reply stays an aggregate).
  mutable std::shared_ptr<const std::optional<JsonOrdenado>> json_{};
};

class RequisicaoRest {
 public:
  // The platform's default time-out, which the connection replaces by its own.
  static constexpr int kTimeoutPadrao = 30000;

  TRESTRequestMethod Method = TRESTRequestMethod::rmGET;
  std::string Resource;
  std::string Accept;
  std::string AcceptEncoding;
  int Timeout = kTimeoutPadrao;  // ms
  int Tag = 0;                   // 1 silences the error report

  // Parameters are unique by name and kind: a second one replaces the first.
  void AddParameter(std::string nome, std::string valor, TipoParametroRest tipo, bool semCodificar = false);
  void AddUrlSegment(std::string nome, std::string valor) {
    AddParameter(std::move(nome), std::move(valor), TipoParametroRest::SegmentoUrl);
  }
  void AddHeader(std::string nome, std::string valor) {
    AddParameter(std::move(nome), std::move(valor), TipoParametroRest::Cabecalho, true);
  }
  void AddBody(std::string texto, std::string tipoConteudo = "application/json");
  void ClearBody();
  // The value of the first body parameter; none without a body.
  std::optional<std::string> Corpo() const;
  const std::vector<ParametroRest>& Params() const { return parametros_; }
  const ParametroRest* Parametro(std::string_view nome, TipoParametroRest tipo) const;

  const std::optional<RespostaRest>& Response() const { return resposta_; }
  void DefineResposta(std::optional<RespostaRest> resposta) { resposta_ = std::move(resposta); }

  // The full URL on that base: route with its segments, then the query.
  std::string Url(std::string_view baseUrl) const;

 private:
  std::vector<ParametroRest> parametros_;
  std::optional<RespostaRest> resposta_;
};

// The error of a REST execution that got no reply.
class ErroRest : public std::runtime_error {
 public:
  ErroRest(platform::http::TransportError::Kind tipo, const std::string& mensagem)
      : std::runtime_error(mensagem), tipo_(tipo) {}
  bool TempoEsgotadoRecepcao() const { return tipo_ == platform::http::TransportError::Kind::ReceiveTimeout; }
  bool Interrompida() const { return tipo_ == platform::http::TransportError::Kind::Stopped; }
  // A reply came but was refused (too large, too deeply nested): asking
  // again would only bring the same.
  bool Recusada() const { return tipo_ == platform::http::TransportError::Kind::Refused; }

 private:
  platform::http::TransportError::Kind tipo_;
};

// Largest reply body of a back-office request: far above any reply the
// service sends, far below what could hurt the station.
inline constexpr std::size_t kTamanhoMaximoRespostaRest = std::size_t{4} << 20;

// Runs requests against one base URL. Every status is a reply; only an
// exchange that got none, or a reply refused before anything reads it
// (longer than TamanhoMaximoResposta, or JSON beyond the limits of
// UtilsJson::LimiteExcedido), throws ErroRest.
class TRESTClient {
 public:
  std::string BaseURL;
  std::size_t TamanhoMaximoResposta = kTamanhoMaximoRespostaRest;
  std::string ArquivoCertificadosCA;  // PEM file of the authorities to trust; empty: the system's

  void Execute(RequisicaoRest& requisicao) const;
};

}  // namespace korvane
