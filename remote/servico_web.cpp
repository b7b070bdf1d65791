/*
 * Holds one company record, one connection and one package object for the process, each built on
 * first use by its getter, and sends service requests through them. RequisitarRest has ObterToken
 * fill the connection's token, lets the caller fill in the request, has ConfigurarServico pick the
 * address, then sends it and hands the outcome to the caller's handler. ObterToken takes the
 * business unit from the company record and reads its reply from the package object, which points
 * back to the same connection. The times of the last failures are kept beside these objects and
 * stamped with the connection's clock.
 */
#include "remote/servico_web.hpp"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/segredos.hpp"
#include "core/texto_externo.hpp"
#include "core/utils_json.hpp"
#include "core/utils_db.hpp"
#include "data/empresa_dao.hpp"

namespace korvane {
namespace {

// Created on first use and kept for the process; callers run one at a time
// (the worker waits while a reading cycle runs), so no lock.
std::unique_ptr<TEmpresa> gEmpresa;
std::unique_ptr<TJsonConnection> gConexao;
std::unique_ptr<TPacoteJson> gPacote;
std::optional<std::chrono::steady_clock::time_point> gFalhaToken;
std::optional<std::chrono::steady_clock::time_point> gFalhaConsulta;

// The whole text must be one decimal number that fits 32 bits: from_chars skips no blanks and
// stops at the first foreign character, so "12a" leaves fim before the end and throws, as do "
// 12", "" and "3000000000".
std::int32_t InteiroDoTexto(const std::string& texto) {
  std::int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) {
    throw std::runtime_error("'" + TextoExterno(texto) + "' não é um valor inteiro válido");
  }
  return valor;
}

// A member present with the value null counts as found; it is the caller's type check that turns
// it down.
const JsonOrdenado& Membro(const JsonOrdenado& objeto, const char* nome) {
  const auto it = objeto.find(nome);
  if (it == objeto.end()) throw std::runtime_error(std::string("Valor '") + nome + "' não encontrado");
  return *it;
}

// Takes 7 as well as "7", but not 7.0, true or null.
std::int32_t InteiroDoMembro(const JsonOrdenado& objeto, const char* nome) {
  const JsonOrdenado& valor = Membro(objeto, nome);
  if (valor.is_number_integer()) return valor.get<std::int32_t>();
  if (valor.is_string()) return InteiroDoTexto(valor.get<std::string>());
  throw std::runtime_error(std::string("Valor '") + nome + "' não é um inteiro");
}

// A value that is not a string comes back as its JSON text: 123 gives "123" and null gives "null".
std::string TextoDoMembro(const JsonOrdenado& objeto, const char* nome) {
  const JsonOrdenado& valor = Membro(objeto, nome);
  return valor.is_string() ? valor.get<std::string>() : valor.dump();
}

}  // namespace

std::int32_t getServidorPerfil() {
  try {
    return InteiroDoTexto(LeIni("SERVIDOR", "PERFIL", "104", "C:\\Korvane\\Conf\\Ip.ini"));
  } catch (const std::exception&) {
    return 104;
  }
}

void ConfigurarServico() {
  TJsonConnection& conexao = getJsonConnection();
  const std::string argumento = PrimeiroArgumento();
  if (argumento == "DEBUG" || LeIniServidor("EXECUTAR", "", true) == "DEBUG") {
    conexao.Servico = TServidor::servicoLocal;
    conexao.Local = LeIniServidor("URL_RETARGUARDA", kUrlRetaguardaPadrao, true);
    EscreveLog("conexaoWeb - servicoLocal - " + conexao.Local);
    return;
  }
  conexao.Servico = TServidor::servicoRemoto;
  if (argumento == "HOMOLOGACAO") {
    conexao.Servidor = LeIniServidor("URL_HOMOLOGACAO", "", true);
    EscreveLog("conexaoWeb - servicoRemoto - " + conexao.Servidor);
  } else if (conexao.Token() != nullptr && conexao.Token()->servidor_perfil < 100) {
    conexao.Token()->servidor_perfil = getServidorPerfil();
  }
}

void ObterToken(std::int32_t Tentativas, std::int32_t TempoLimite) {
  TJsonConnection& conexao = getJsonConnection();
  TJsonToken* token = conexao.Token();
  if (token == nullptr) throw std::runtime_error("Token não definido.");
  // The unit doubles as the mark of a token already held: 1 or more means there is nothing to ask
  // for.
  if (token->unidade_negocio >= 1) return;

  const std::int32_t unidade = getEmpresa().unn_cd_unidade_negocio;
  JsonOrdenado pedido = JsonOrdenado::object();
  pedido["VERSAO"] = kVersaoProtocoloToken;
  pedido["UNIDADE_NEGOCIO"] = unidade;
  // Set before the reply is in, so a unit of 1 or more already reads as a held token while the
  // request runs; the catch has to undo it.
  token->unidade_negocio = unidade;
  try {
    RequisitarComTimeout("KORVANE_PDV", "TOKEN_PDV", pedido.dump(), Tentativas, TempoLimite);
    // The reply as the request read it: parsed once.
    const std::optional<RespostaRest>& bruta = getPacoteJson().resposta;
    if (!bruta || !bruta->JSONValue() || !bruta->JSONValue()->is_object()) {
      throw std::runtime_error("Resposta do token de serviço não é um objeto JSON: " +
                               (bruta ? RespostaParaLog(*bruta) : std::string()));
    }
    const JsonOrdenado& resposta = *bruta->JSONValue();
    token->rede = InteiroDoMembro(resposta, "TOK_CD_REDE");
    token->unidade_negocio = InteiroDoMembro(resposta, "TOK_CD_UNIDADE_NEGOCIO");
    token->usuario = InteiroDoMembro(resposta, "TOK_CD_USUARIO");
    token->perfil = InteiroDoMembro(resposta, "TOK_CD_PERFIL");
    token->origemAuditoria = "L";
    token->servidor_perfil = InteiroDoMembro(resposta, "TOK_CD_PERFIL_SERVIDOR");
    token->db = InteiroDoMembro(resposta, "TOK_CD_BANCO_DADOS");
    token->refresh_token = TextoDoMembro(resposta, "TOK_TX_REFRESH_TOKEN");
    DefineSegredo("refresh_token", token->refresh_token);
    gFalhaToken.reset();
  } catch (const std::exception& e) {
    // Fields are assigned one by one, so a reply without TOK_CD_PERFIL has already set rede and
    // usuario when it throws. Zeroing the unit is what makes the next call ask again.
    token->unidade_negocio = 0;
    gFalhaToken = conexao.Agora();
    // Callers get a plain runtime_error with the same message, whatever was caught: an ErroRest
    // loses its kind here.
    throw std::runtime_error(e.what());
  }
}

void RequisitarRest(const ConfiguraRequisicao& Configurar, const TrataResposta& Tratar) {
  ObterToken(1, 5);
  RequisicaoRest requisicao;
  // Set before Configurar runs, so the caller can still replace it.
  requisicao.Accept = "application/json";
  if (Configurar) Configurar(requisicao);
  if (requisicao.Resource.empty()) EscreveLog("Recurso da requisição não definido.");
  // Comes after ObterToken, which overwrites servidor_perfil with the reply's value; the
  // adjustment made here would otherwise be lost on the first request.
  ConfigurarServico();
  const bool sucesso = getJsonConnection().Requisitar(requisicao);
  if (Tratar) Tratar(sucesso, requisicao.Response());
}

std::optional<std::chrono::steady_clock::time_point> UltimaFalhaToken() { return gFalhaToken; }

void RegistraFalhaConsulta() { gFalhaConsulta = getJsonConnection().Agora(); }

std::optional<std::chrono::steady_clock::time_point> UltimaFalhaConsulta() { return gFalhaConsulta; }

TEmpresa& getEmpresa() {
  if (gEmpresa) return *gEmpresa;
  gEmpresa = std::make_unique<TEmpresa>();
  auto conexao = UtilsDB::getConexao("ujsonUtils");
  // Takes the connection off UtilsDB's hands on every way out, an exception from Read included.
  // Being declared after conexao, it is destroyed first, while the pointer is still valid.
  struct Remove {
    const Conexao* conexao;
    ~Remove() { UtilsDB::RemoveConexao(conexao); }
  } remove{conexao.get()};
  TEmpresaDao dao(*conexao);
  gEmpresa = dao.Read(Variante(0));
  return *gEmpresa;
}

TJsonConnection& getJsonConnection() {
  if (!gConexao) {
    gConexao = std::make_unique<TJsonConnection>();
    // The production and contingency addresses are read only when the connection is created; the
    // service stays local until ConfigurarServico chooses.
    gConexao->Servidor = LeIniServidor("URL_PRODUCAO", "", true);
    gConexao->Local = kUrlLocalPadrao;
    gConexao->Servico = TServidor::servicoLocal;
    gConexao->ServidorContingencia = LeIniServidor("URL_CONTINGENCIA", "", true);
  }
  return *gConexao;
}

TPacoteJson& getPacoteJson() {
  if (!gPacote) {
    gPacote = std::make_unique<TPacoteJson>();
    gPacote->JsonConnection = &getJsonConnection();
  }
  return *gPacote;
}

void RedefineServicoWebParaTestes() {
  gFalhaToken.reset();
  gFalhaConsulta.reset();
  // The package object holds a bare pointer to the connection, so it goes first.
  gPacote.reset();
  gConexao.reset();
  gEmpresa.reset();
}

}  // namespace korvane
