// Device registration of the service manager: this machine in
// sistema_dispositivo and with the back office, at most every 1800 s.
#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"
#include "core/utils_json.hpp"
#include "platform/pg_value.hpp"
#include "remote/servico_web.hpp"
#include "service/sistema_dispositivo.hpp"
#include "service/sistema_gerenciamento.hpp"

namespace korvane {
namespace {

// Least time between two registrations, in the milliseconds that MilissegundosEntre gives.
constexpr std::int64_t kIntervaloMs = 1800 * 1000;
// The whole registration that reaches outside (the public address, then the
// service token, access token, registration and their retries): the reading
// cycle waits while a pass runs.
constexpr std::chrono::milliseconds kPrazoRegistro{6000};
// Taken out of kPrazoRegistro, not added to it: a lookup that uses all 2000 ms leaves at most 4000
// ms for the back office.
constexpr std::chrono::milliseconds kPrazoIPExterno{2000};

// The primary key is the system with the MAC, so a machine has one row per system. sid_cd_codigo
// is the local serial by which later statements find the row; sid_cd_sistema_dispositivo is the
// back office's own code and stays null until a reply brings it.
constexpr const char* kCriaTabela =
    "CREATE TABLE sistema_dispositivo (sid_cd_codigo serial NOT NULL, sid_cd_sistema_dispositivo integer, "
    "sid_ds_sistema varchar(50) NOT NULL, sid_ds_dispositivo_mac varchar(250) NOT NULL, "
    "sid_ds_dispositivo_nome varchar(250), sid_ds_versao varchar(20), "
    "sid_ts_cadastro timestamp without time zone DEFAULT now(), "
    "sid_ts_interacao timestamp without time zone DEFAULT now(), sid_ds_bd varchar(50), "
    "sid_ds_ip_dispositivo varchar(20), sid_ds_ip_bd varchar(20), sid_ds_ip_real varchar(20), "
    "sid_bl_integracao boolean, "
    "CONSTRAINT sistema_dispositivo_pkey PRIMARY KEY (sid_ds_sistema, sid_ds_dispositivo_mac))";

// Searches by the whole primary key, so it finds one row at most.
constexpr const char* kConsultaCodigo =
    "select sid_cd_codigo from sistema_dispositivo where sid_ds_sistema = $1  and sid_ds_dispositivo_mac = $2";

// What this machine reports, each text cut to its column's width so that a
// long host name or socket path never makes the registration fail.
struct DadosMaquina {
  std::string sistema;
  std::string mac;
  std::string nome;
  std::string versao;
  std::string bd;
  std::string ipLocal;
  std::string ipBd;
  pg::Value ipReal;  // null unless a valid IPv4 address
};

// A public unicast IPv4 address: none of the special-purpose blocks (this
// network, private, shared, loopback, link-local, protocol assignments,
// documentation, benchmarking, multicast, reserved and broadcast).
bool IPv4Publico(const std::string& texto) {
  in_addr endereco{};
  // Anything but a complete dotted IPv4 address is refused here, an empty text or an IPv6 address
  // included.
  if (inet_pton(AF_INET, texto.c_str(), &endereco) != 1) return false;
  // In host order the first octet is in the highest bits, which the shifts below rely on.
  const std::uint32_t ip = ntohl(endereco.s_addr);
  struct Bloco {
    std::uint32_t rede;
    int prefixo;
  };
  static constexpr Bloco kEspeciais[] = {
      {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},  {0xA9FE0000, 16},
      {0xAC100000, 12}, {0xC0000000, 24}, {0xC0000200, 24}, {0xC0A80000, 16}, {0xC6120000, 15},
      {0xC6336400, 24}, {0xCB007100, 24}, {0xE0000000, 4},  {0xF0000000, 4},
  };
  for (const Bloco& b : kEspeciais) {
    if ((ip >> (32 - b.prefixo)) == (b.rede >> (32 - b.prefixo))) return false;
  }
  return true;
}

// Gathers the values for one pass. sistema and mac form the row's key: if either changes, the next
// pass inserts a new row instead of updating the old one.
DadosMaquina LeMaquina(const Conexao& conexao, std::chrono::milliseconds limiteIPExterno) {
  DadosMaquina d;
  d.sistema = PrimeirosCaracteres(Aplicacao ? Aplicacao->AppDef.InternalName : NomeAplicativo(), 50);
  d.mac = PrimeirosCaracteres(GetMacAddress(0), 250);
  d.nome = PrimeirosCaracteres(GetNomeComputador(), 250);
  d.versao = PrimeirosCaracteres(Aplicacao ? Aplicacao->AppDef.FileVersion : std::string(), 20);
  d.bd = PrimeirosCaracteres(GetParametroConexao(conexao, "DataBase"), 50);
  d.ipLocal = PrimeirosCaracteres(GetIPLocal(), 20);
  d.ipBd = PrimeirosCaracteres(GetParametroConexao(conexao, "Server"), 20);
  // The one value asked for with a time limit. An answer that is not a public address leaves
  // ipReal null, so the column is stored as null rather than with a wrong text.
  const std::string externo = GetIPExterno(limiteIPExterno);
  if (IPv4Publico(externo)) d.ipReal = externo;
  return d;
}

// Builds the request body from a stored row, nested under "dispositivoSistema".
JsonOrdenado CorpoRegistro(const TSistemaDispositivo& d) {
  JsonOrdenado dispositivo = JsonOrdenado::object();
  // Zero means that the back office has not given a code yet; the name is then left out of the
  // body instead of being sent as "0".
  if (d.sid_cd_sistema_dispositivo != 0) dispositivo["sidCdSistemaDispositivo"] = std::to_string(d.sid_cd_sistema_dispositivo);
  dispositivo["sidDsSistema"] = d.sid_ds_sistema;
  dispositivo["sidDsDispositivoMac"] = d.sid_ds_dispositivo_mac;
  dispositivo["sidDsDispositivoNome"] = d.sid_ds_dispositivo_nome;
  dispositivo["sidDsVersao"] = d.sid_ds_versao;
  dispositivo["sidDsBd"] = d.sid_ds_bd;
  dispositivo["sidDsIpDispositivo"] = d.sid_ds_ip_dispositivo;
  dispositivo["sidDsIpBd"] = d.sid_ds_ip_bd;
  dispositivo["sidDsIpReal"] = d.sid_ds_ip_real;
  JsonOrdenado corpo = JsonOrdenado::object();
  corpo["dispositivoSistema"] = std::move(dispositivo);
  return corpo;
}

// "SID_CD_SISTEMA_DISPOSITIVO" of the reply's "OBJ" (the name in any case),
// as text; empty when absent.
std::string CodigoDaResposta(const JsonOrdenado& resposta) {
  const auto obj = resposta.find("OBJ");
  if (obj == resposta.end() || !obj->is_object()) return {};
  std::string texto;
  // The loop runs on after a match, so if the name occurs in several spellings the last one
  // counts.
  for (const auto& [nome, valor] : obj->items()) {
    if (MaiusculasAscii(nome) != "SID_CD_SISTEMA_DISPOSITIVO") continue;
    // A number is turned into its JSON text, 57 into "57"; an object or array gives an empty text.
    // The caller checks that the text is a whole number.
    texto = valor.is_string() ? valor.get<std::string>() : valor.is_primitive() ? valor.dump() : std::string();
  }
  return texto;
}

}  // namespace

// Creates the device table when it is absent. A failure is logged and not passed on, so the caller
// goes on without the table.
void TSistemaGerenciamento::ValidaEstrutura() {
  try {
    if (!ExisteTabela(*FConexao, "sistema_dispositivo")) ExecutaSql(kCriaTabela, false);
  } catch (const std::exception& e) {
    EscreveLog(std::string("SistemaGerenciamento - ValidaEstrutura - falha ") + e.what());
  }
}

// Works in two separate steps: the first writes this machine's row, the second reads it back and
// sends it to the back office. Each step logs its own failure, so no std::exception from them
// reaches the caller.
void TSistemaGerenciamento::RegistrarSistemaDispositivo() {
  const TDateTime agora = TDateTime::Agora();
  // A zero time means that no pass has run yet, so the first call goes through. After that a gap
  // of 1799999 ms returns and one of 1800000 ms goes on.
  if (!HoraProcessamentoDispositivo.Zero() && MilissegundosEntre(HoraProcessamentoDispositivo, agora) < kIntervaloMs) {
    return;
  }
  // Set before the work, so a failed pass also waits out the full interval before the next try.
  HoraProcessamentoDispositivo = agora;
  EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - gerar lançamento");
  // The deadline starts before the machine is read, so the time spent on the public address counts
  // against it. The steady clock keeps it unaffected by changes to the system time.
  const auto prazo = std::chrono::steady_clock::now() + kPrazoRegistro;

  // These live outside the try because the second step needs codigo and d, and the handler logs
  // the command.
  int codigo = 0;
  DadosMaquina d;
  std::string comandoLog;
  try {
    d = LeMaquina(*FConexao, kPrazoIPExterno);
    const pg::Params chave{d.sistema, d.mac};
    EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - consultaDispositivo - " +
               pg::RenderForLog(kConsultaCodigo, chave));
    // Zero is taken as "no row yet" and leads to the insert; another value is the serial of the
    // row to update.
    codigo = UtilsDB::ExecutarSqlConteudoCampo(kConsultaCodigo, *FConexao, false, chave);
    std::string sql;
    pg::Params params;
    if (codigo != 0) {
      // The integration mark is cleared with every update and set again only when the back office
      // accepts the registration, so it speaks for the data now in the row.
      sql =
          "update sistema_dispositivo set sid_bl_integracao = false , sid_ts_interacao = now() , sid_ds_ip_real = $1, "
          "sid_ds_dispositivo_nome = $2, sid_ds_versao = $3, sid_ds_bd = $4, sid_ds_ip_dispositivo = $5, "
          "sid_ds_ip_bd = $6 where sid_cd_codigo = $7";
      // The order must follow $1 to $7 in the statement; the insert below puts the same values in
      // another order.
      params = {d.ipReal, d.nome, d.versao, d.bd, d.ipLocal, d.ipBd, codigo};
    } else {
      EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - Incluir novo Dispositivo");
      sql =
          "insert into sistema_dispositivo (sid_ds_sistema, sid_ds_dispositivo_mac, sid_ds_dispositivo_nome, "
          "sid_ds_versao, sid_ts_interacao, sid_ds_bd, sid_ds_ip_dispositivo, sid_ds_ip_bd, sid_ds_ip_real) "
          "values ($1, $2, $3, $4, now(), $5, $6, $7, $8)";
      params = {d.sistema, d.mac, d.nome, d.versao, d.bd, d.ipLocal, d.ipBd, d.ipReal};
    }
    comandoLog = pg::RenderForLog(sql, params);
    EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - executa - " + comandoLog);
    ExecutaSql(sql, false, params);
  } catch (const std::exception& e) {
    EscreveLog(std::string("SistemaGerenciamento - RegistrarSistemaDispositivo - falha ao gravar dispositivo - ") +
               e.what());
    // The command is empty here when the failure came before it was built. The second step still
    // runs, and can send a row stored by an earlier pass.
    EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - falha sql - " + comandoLog);
  }

  try {
    // After an insert the serial is known only to the database, so it is looked up by the same
    // key.
    if (codigo == 0) codigo = UtilsDB::ExecutarSqlConteudoCampo(kConsultaCodigo, *FConexao, false, {d.sistema, d.mac});
    TSistemaDispositivoDao dao(*FConexao);
    const auto dispositivo = dao.Read(Variante(codigo));
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
    // A zero code in the record read means that there is no stored row, and nothing is sent.
    if (dispositivo->sid_cd_codigo != 0) {
      // The time left may already be zero or negative; the limit passed on is then 1 ms.
      RegistrarSistemaDispositivoWEB(*dispositivo, std::max(resta, std::chrono::milliseconds(1)));
    }
  } catch (const std::exception& e) {
    EscreveLog(std::string("SistemaGerenciamento - RegistrarSistemaDispositivo - falha - ") + e.what());
  }
}

// Sends the stored row and records the answer. The row is marked as integrated only after an
// accepted reply; a device without a back office code also needs a valid one in that reply.
void TSistemaGerenciamento::RegistrarSistemaDispositivoWEB(const TSistemaDispositivo& dispositivo,
                                                           std::chrono::milliseconds limite) {
  TSistemaDispositivoDao dao(*FConexao);
  // Only the key of the argument is used: the row is read again, so what is sent is what the table
  // holds now.
  const auto atual = dao.Read(Variante(dispositivo.sid_cd_codigo));
  if (atual->sid_cd_codigo == 0) return;

  const std::string corpo = UtilsJson::Compacto(CorpoRegistro(*atual));
  EscreveLog("SistemaGerenciamento - JsonSistemaDispostivo: " + corpo);
  std::optional<RespostaRest> retorno;
  {
    // The inner block ends the life of prazo with the request, before the reply is handled and the
    // table updated.
    const PrazoTemporario prazo(getJsonConnection(), limite);
    RequisitarRest(
        [&](RequisicaoRest& requisicao) {
          requisicao.Resource = "KORVANE_PDV/REGISTRO_SISTEMA_DISPOSITIVO";
          requisicao.AddBody(corpo);
          requisicao.Method = TRESTRequestMethod::rmPOST;
          requisicao.Timeout = 5000;
        },
        [&](bool, const std::optional<RespostaRest>& resposta) {
          // Other replies are dropped, so an empty retorno covers both no answer and a status
          // outside 200 to 299; the log line below then shows no reply text.
          if (resposta && resposta->StatusCode >= 200 && resposta->StatusCode <= 299) retorno = resposta;
        });
  }
  // The reply as the request read it: parsed once.
  const JsonOrdenado* lida = retorno && retorno->JSONValue() && retorno->JSONValue()->is_object()
                                 ? &*retorno->JSONValue()
                                 : nullptr;
  // Only a reply that took the registration (2xx with "RET" 0) says the
  // back office knows the device.
  if (lida == nullptr || UtilsJson::getValueTag(*lida, "RET") != "0") {
    EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - retaguarda nao aceitou o registro: " +
               (retorno ? RespostaParaLog(*retorno) : std::string()));
    return;
  }
  // A device that already has its back office code keeps it: only the mark is set, and a code in
  // the reply is not read.
  if (atual->sid_cd_sistema_dispositivo != 0) {
    ExecutaSql("update sistema_dispositivo set sid_bl_integracao = true  where sid_cd_codigo = $1", true,
               {atual->sid_cd_codigo});
    return;
  }
  const std::string texto = CodigoDaResposta(*lida);
  int codigoWeb = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), codigoWeb);
  // The whole text must be a number: "57" gives 57, while "57a", "57.0", " 57", an empty text and
  // a number too large for int all give zero. The check below then refuses zero and negative
  // codes.
  if (erro != std::errc() || fim != texto.data() + texto.size()) codigoWeb = 0;
  if (codigoWeb > 0) {
    ExecutaSql(
        "update sistema_dispositivo set sid_cd_sistema_dispositivo = $1 , sid_bl_integracao = true  "
        "where sid_cd_codigo = $2",
        true, {codigoWeb, atual->sid_cd_codigo});
  } else {
    // The row stays without a back office code, so a later pass sends it without one again.
    // retorno holds a reply here, since lida points into it.
    EscreveLog("SistemaGerenciamento - RegistrarSistemaDispositivo - retaguarda nao devolveu o codigo do dispositivo: " +
               RespostaParaLog(*retorno));
  }
}

}  // namespace korvane
