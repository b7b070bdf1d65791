/*
 * Builds an HTTP request from a list of typed parameters, sends it and keeps the reply in the
 * request object. URL segments and query parameters go into the address, while headers, form
 * fields and body are sorted out in Execute. The reply is replaced on each Execute, and its JSON
 * is parsed only when first asked for.
 */
#include "remote/requisicao_rest.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/utils_json.hpp"
#include "platform/ascii.hpp"

namespace korvane {
namespace {

using platform::http::Method;

Method MetodoHttp(TRESTRequestMethod metodo) {
  switch (metodo) {
    case TRESTRequestMethod::rmPOST: return Method::Post;
    case TRESTRequestMethod::rmPUT: return Method::Put;
    case TRESTRequestMethod::rmGET: return Method::Get;
    case TRESTRequestMethod::rmDELETE: return Method::Delete;
  }
  return Method::Get;
}

std::string Codifica(const ParametroRest& p, std::string_view texto) {
  return p.semCodificar ? std::string(texto) : platform::http::UrlEncode(texto);
}

// base and route joined by exactly one "/".
std::string Junta(std::string_view base, std::string_view rota) {
  // With an empty side the other is returned alone, with no "/" added. Otherwise "a/" with "/b",
  // "a" with "/b" and "a" with "b" all give "a/b".
  if (rota.empty()) return std::string(base);
  if (base.empty()) return std::string(rota);
  const bool barraBase = base.back() == '/';
  const bool barraRota = rota.front() == '/';
  if (barraBase && barraRota) return std::string(base) + std::string(rota.substr(1));
  if (barraBase || barraRota) return std::string(base) + std::string(rota);
  return std::string(base) + "/" + std::string(rota);
}

}  // namespace

std::string RespostaRest::Header(std::string_view nome) const {
  const auto* cabecalho = platform::http::FindHeader(Headers, nome);
  // A missing header and one with an empty value look the same to the caller.
  return cabecalho != nullptr ? cabecalho->value : std::string();
}

const std::optional<JsonOrdenado>& RespostaRest::JSONValue() const {
  // The pointer marks that parsing was tried, and the optional inside tells whether it worked, so
  // text that is not JSON is not parsed again either.
  if (!json_) json_ = std::make_shared<const std::optional<JsonOrdenado>>(UtilsJson::Analisa(Content));
  return *json_;
}

void RequisicaoRest::AddParameter(std::string nome, std::string valor, TipoParametroRest tipo, bool semCodificar) {
  const bool cabecalho = tipo == TipoParametroRest::Cabecalho;
  for (auto& p : parametros_) {
    // Header names match in any case, other names exactly. A match of the same type is overwritten
    // in place, which lets a repeated answer replace the earlier one.
    const bool mesmoNome = cabecalho ? platform::EqualsIgnoringCaseAscii(p.nome, nome) : p.nome == nome;
    if (p.tipo == tipo && mesmoNome) {
      p.valor = std::move(valor);
      p.semCodificar = semCodificar;
      return;
    }
  }
  parametros_.push_back({std::move(nome), std::move(valor), tipo, {}, semCodificar});
}

void RequisicaoRest::AddBody(std::string texto, std::string tipoConteudo) {
  // Adds without looking for an earlier body, and Corpo returns the first one, so a caller
  // replacing the body must call ClearBody before this.
  parametros_.push_back({"body", std::move(texto), TipoParametroRest::Corpo, std::move(tipoConteudo), true});
}

void RequisicaoRest::ClearBody() {
  std::erase_if(parametros_, [](const ParametroRest& p) { return p.tipo == TipoParametroRest::Corpo; });
}

std::optional<std::string> RequisicaoRest::Corpo() const {
  for (const auto& p : parametros_) {
    if (p.tipo == TipoParametroRest::Corpo) return p.valor;
  }
  return std::nullopt;
}

const ParametroRest* RequisicaoRest::Parametro(std::string_view nome, TipoParametroRest tipo) const {
  for (const auto& p : parametros_) {
    // Names are compared exactly here, even for headers, unlike in AddParameter.
    if (p.tipo == tipo && p.nome == nome) return &p;
  }
  return nullptr;
}

std::string RequisicaoRest::Url(std::string_view baseUrl) const {
  std::string rota = Resource;
  for (const auto& p : parametros_) {
    if (p.tipo != TipoParametroRest::SegmentoUrl) continue;
    const std::string marca = "{" + p.nome + "}";
    for (size_t pos = rota.find(marca); pos != std::string::npos; pos = rota.find(marca, pos)) {
      const std::string valor = Codifica(p, p.valor);
      rota.replace(pos, marca.size(), valor);
      // Skips past the inserted value, so a value that itself contains the marker is not expanded
      // again without end.
      pos += valor.size();
    }
  }
  std::string url = Junta(baseUrl, rota);
  // A route may already carry a query. Base "srv", route "item/{id}", id 7 and query x=1 give
  // "srv/item/7?x=1"; with route "item?y=2" the parameter follows as "&x=1".
  char separador = url.find('?') == std::string::npos ? '?' : '&';
  for (const auto& p : parametros_) {
    if (p.tipo != TipoParametroRest::Consulta) continue;
    url.push_back(separador);
    url += Codifica(p, p.nome) + "=" + Codifica(p, p.valor);
    separador = '&';
  }
  return url;
}

void TRESTClient::Execute(RequisicaoRest& requisicao) const {
  platform::http::Request pedido;
  pedido.method = MetodoHttp(requisicao.Method);
  pedido.url = requisicao.Url(BaseURL);
  pedido.acceptEncoding = requisicao.AcceptEncoding;
  // Zero or a negative time-out becomes 1 ms.
  pedido.timeout = std::chrono::milliseconds(std::max(requisicao.Timeout, 1));
  pedido.caFile = ArquivoCertificadosCA;
  pedido.maxBodyBytes = TamanhoMaximoResposta;
  if (!requisicao.Accept.empty()) pedido.headers.push_back({"Accept", requisicao.Accept});

  std::string formulario;
  for (const auto& p : requisicao.Params()) {
    switch (p.tipo) {
      case TipoParametroRest::Cabecalho:
        pedido.headers.push_back({p.nome, p.valor});
        break;
      case TipoParametroRest::Formulario:
        if (!formulario.empty()) formulario.push_back('&');
        formulario += platform::http::UrlEncode(p.nome) + "=" + platform::http::UrlEncode(p.valor);
        break;
      case TipoParametroRest::Corpo:
        if (pedido.body.empty()) {
          pedido.body = p.valor;
          if (!p.tipoConteudo.empty()) pedido.headers.push_back({"Content-Type", p.tipoConteudo});
        }
        break;
      default:
        break;
    }
  }
  // Form fields are sent only when there is no body parameter, even an empty one; otherwise they
  // are left out.
  if (!formulario.empty() && !requisicao.Corpo()) {
    pedido.body = std::move(formulario);
    pedido.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
  }

  // Cleared before sending, so after an exception the request does not still show the reply of an
  // earlier round.
  requisicao.DefineResposta(std::nullopt);
  platform::http::Response resposta;
  try {
    resposta = platform::http::Execute(pedido);
  } catch (const platform::http::TransportError& e) {
    // Only a refusal is logged here; other transport failures reach the caller through ErroRest
    // alone, with their kind kept.
    if (e.kind() == platform::http::TransportError::Kind::Refused) {
      EscreveLogErro(std::string("conexaoWeb - ") + e.what());
    }
    throw ErroRest(e.kind(), e.what());
  }
  // Whatever reads the reply later may walk it recursively.
  // Refused in one linear scan: parsing it could cost minutes or hundreds of MB.
  if (const auto excesso = UtilsJson::LimiteExcedido(resposta.body)) {
    const std::string mensagem = "Resposta de " + pedido.url + " recusada: " + *excesso + ".";
    EscreveLogErro("conexaoWeb - " + mensagem);
    throw ErroRest(platform::http::TransportError::Kind::Refused, mensagem);
  }
  requisicao.DefineResposta(
      RespostaRest{static_cast<int>(resposta.status), std::move(resposta.headers), std::move(resposta.body)});
}

}  // namespace korvane
