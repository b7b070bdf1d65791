#include "remote/consulta_combustivel.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/texto_externo.hpp"
#include "core/textos.hpp"
#include "core/utils_json.hpp"
#include "data/fipe_dao.hpp"
#include "platform/http_client.hpp"
#include "remote/servico_web.hpp"

namespace korvane {
namespace {

constexpr const char* kNaoInformado = "Nao informado";
// After a failed service token or lookup the reading cycle's lookups do not
// ask again for this long: every plate would pay the same wait for nothing.
constexpr std::chrono::seconds kPausaAposFalha{60};

// Characters kept of the fuel and of the make and model: a reply may hold
// megabytes in them, and each new plate becomes a row and log lines.
constexpr int kMaximoTextoFipe = 200;
constexpr const char* kMembrosUsados[] = {"PFI_DS_COMBUSTIVEL", "PFI_DS_MARCA_MODELO"};

// The member of "OBJ" as stored: cut; none when absent or null.
std::optional<std::string> TextoEm(const JsonOrdenado& resposta, const char* membro) {
  const auto obj = resposta.find("OBJ");
  if (obj == resposta.end() || !obj->is_object()) return std::nullopt;
  const auto valor = obj->find(membro);
  if (valor == obj->end() || valor->is_null()) return std::nullopt;
  return PrimeirosCaracteres(valor->is_string() ? valor->get<std::string>() : UtilsJson::Compacto(*valor),
                             kMaximoTextoFipe);
}

// Only what the system reads of the reply is kept: "OBJ" with the two members.
TFipe FipeDaResposta(const std::string& placa, const JsonOrdenado& resposta) {
  TFipe fipe;
  fipe.fip_ds_placa = placa;
  JsonOrdenado obj = JsonOrdenado::object();
  for (const char* membro : kMembrosUsados) {
    if (const auto texto = TextoEm(resposta, membro)) obj[membro] = *texto;
  }
  fipe.fip_ds_combustivel = TextoEm(resposta, kMembrosUsados[0]).value_or(kNaoInformado);
  fipe.fip_ds_modelo = TextoEm(resposta, kMembrosUsados[1]).value_or(kNaoInformado);
  fipe.fip_js_dados = UtilsJson::Compacto(JsonOrdenado{{"OBJ", std::move(obj)}});
  return fipe;
}

// Why the reply gives no fuel: no reply, a status other than 2xx (with the
// error code the server sent), a body that is not an object, a "RET" other
// than 0, or a reply the connection did not accept. None for a usable one,
// whose body is then an object (parsed once, by the request).
std::optional<std::string> MotivoDaRecusa(bool sucesso, const std::optional<RespostaRest>& resposta) {
  if (!resposta) return "sem resposta";
  const std::string status = "HTTP " + std::to_string(resposta->StatusCode);
  if (resposta->StatusCode < 200 || resposta->StatusCode > 299) {
    const std::string codigo = resposta->Header(kCabecalhoErroCodigo);
    return codigo.empty() ? status : status + ", codigo de erro " + TextoExterno(codigo, 40);
  }
  const auto& corpo = resposta->JSONValue();
  if (!corpo || !corpo->is_object()) return status + ", corpo que nao e um objeto JSON";
  if (const auto ret = corpo->find("RET"); ret != corpo->end() && !ret->is_null()) {
    const std::string texto = ret->is_string() ? ret->get<std::string>() : UtilsJson::Compacto(*ret);
    if (texto != "0") return status + ", RET " + TextoExterno(texto, 40);
  }
  if (!sucesso) return status + ", resposta nao aceita";
  return std::nullopt;
}

std::string ConsultaCombustivel(Conexao& conexao, const std::string& pPlaca,
                                std::optional<std::chrono::milliseconds> limite);

}  // namespace

bool PlacaValida(std::string_view placa) {
  if (placa.empty()) return false;
  for (const char c : placa) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

std::string consultarDadosCombustivel(Conexao& conexao, const std::string& pPlaca) {
  return ConsultaCombustivel(conexao, pPlaca, std::nullopt);
}

std::string consultarDadosCombustivel(Conexao& conexao, const std::string& pPlaca, std::chrono::milliseconds limite) {
  // Every request of the lookup (service token, access token, the lookup
  // itself) and every wait between them ends by the caller's deadline.
  TJsonConnection& web = getJsonConnection();
  const LimitesTemporarios limites(web, 0,
                                   std::max<std::int32_t>(1, static_cast<std::int32_t>((limite.count() + 999) / 1000)));
  const PrazoTemporario prazo(web, limite);
  return ConsultaCombustivel(conexao, pPlaca, limite);
}

namespace {

std::string ConsultaCombustivel(Conexao& conexao, const std::string& pPlaca,
                                std::optional<std::chrono::milliseconds> limite) {
  if (pPlaca.size() <= 6) return {};
  if (!PlacaValida(pPlaca)) {
    EscreveLogErro("consultarDadosCombustivel Placa invalida (somente letras e digitos): " + TextoExterno(pPlaca));
    return {};
  }
  EscreveLog("consultarDadosCombustivel Placa:" + pPlaca);
  TFipeDao dao(conexao);
  const auto cache = dao.consultarPorPlaca(pPlaca);
  if (cache->fip_cd_fipe != 0) {
    EscreveLog("Dados em Cache no  banco:" + TextoExterno(OcultaTokens(cache->fip_js_dados)));
    return cache->fip_ds_combustivel;
  }

  if (limite) {
    const TJsonConnection& web = getJsonConnection();
    const bool semToken = web.Token() != nullptr && web.Token()->unidade_negocio < 1;
    const auto falhaToken = UltimaFalhaToken();
    const auto falhaConsulta = UltimaFalhaConsulta();
    if (semToken && falhaToken && web.Agora() - *falhaToken < kPausaAposFalha) {
      throw ConsultaPlacaEmPausa("token de serviço indisponível (a última tentativa falhou há menos de " +
                                 std::to_string(kPausaAposFalha.count()) + " s); placa não consultada");
    }
    if (falhaConsulta && web.Agora() - *falhaConsulta < kPausaAposFalha) {
      throw ConsultaPlacaEmPausa("a última consulta de placa falhou há menos de " +
                                 std::to_string(kPausaAposFalha.count()) + " s; placa não consultada");
    }
  }
  EscreveLog("Buscar no webService Da FIPE Placa:" + pPlaca);
  bool sucesso = false;
  std::optional<RespostaRest> resposta;
  try {
    RequisitarRest(
        [&](RequisicaoRest& requisicao) {
          requisicao.Resource = "PLACA_FIPE/" + platform::http::UrlEncode(pPlaca);
          requisicao.Method = TRESTRequestMethod::rmGET;
          if (limite) requisicao.Timeout = static_cast<int>(limite->count());
        },
        [&](bool ok, const std::optional<RespostaRest>& r) {
          sucesso = ok;
          resposta = r;
        });
  } catch (const std::exception&) {
    if (limite) RegistraFalhaConsulta();
    throw;
  }
  const std::optional<std::string> recusa = MotivoDaRecusa(sucesso, resposta);
  EscreveLog("Retorno Consulta webService:" + (recusa ? std::string() : RespostaParaLog(*resposta)));
  if (recusa) {
    // In the cycle an answer without the fuel costs what a silent one does:
    // asking again at every cycle and nozzle would hold every pump.
    if (!limite) return {};
    RegistraFalhaConsulta();
    throw ConsultaPlacaRecusada("consulta da placa recusada pela retaguarda: " + *recusa);
  }

  TFipe fipe = FipeDaResposta(pPlaca, *resposta->JSONValue());
  dao.incluir(fipe);
  return fipe.fip_ds_combustivel;
}

}  // namespace

}  // namespace korvane
