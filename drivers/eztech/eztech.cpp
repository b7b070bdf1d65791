// The EZTech driver: creation, logon, the nozzle map and the lookups of the
// nozzle list.
#include "drivers/eztech/eztech.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "core/variante.hpp"
#include "drivers/eztech/eztech_interno.hpp"
#include "drivers/eztech/resultados_ez.hpp"

namespace korvane {

namespace eztech {

std::int64_t Inteiro64(std::string_view texto) { return Variante(std::string(texto)).Inteiro(); }

// The value is read in 64 bits first, so one that does not fit is caught here instead of being cut
// down: 2147483648 throws ErroConversao and does not turn into -2147483648.
std::int32_t Inteiro32(std::string_view texto) {
  const std::int64_t valor = Inteiro64(texto);
  if (valor < std::numeric_limits<std::int32_t>::min() || valor > std::numeric_limits<std::int32_t>::max())
    throw ErroConversao("'" + std::string(texto) + "' não é um valor inteiro válido");
  return static_cast<std::int32_t>(valor);
}

std::string TextoDataHora(double dias) {
  // Day counts of 1 January 0001 and of the day after 31 December 9999.
  constexpr double kPrimeiroDia = -693593;
  constexpr double kDepoisDoUltimo = 2958466;
  // Negative day counts carry their time away from zero, so -693593.75 still has the whole part
  // -693593 and passes; the lower bound is therefore one day below kPrimeiroDia and itself
  // excluded. At the top, 2958465.99 passes and 2958466 gives an empty text. NaN would slip
  // through both comparisons, hence the isfinite test.
  if (!std::isfinite(dias) || dias <= kPrimeiroDia - 1 || dias >= kDepoisDoUltimo) return {};
  return TDateTime(dias).TextoDataHora();
}

}  // namespace eztech

namespace {

// The ports of the server and the wait of every call, fixed by the vendor's
// installation.
constexpr ezclient::UInt16 kPortaChamadas = 5123;
constexpr ezclient::UInt16 kPortaEventos = 5124;
constexpr ezclient::Int32 kTempoChamadaMs = 10000;
constexpr ezclient::Int16 kTipoCliente = 1;

// The last quantos characters (UTF-8 code points) of texto.
std::string UltimosCaracteres(const std::string& texto, int quantos) {
  std::size_t inicio = texto.size();
  for (int contados = 0; inicio > 0 && contados < quantos;) {
    --inicio;
    // UTF-8 continuation bytes (10xxxxxx) are stepped over uncounted, so the cut falls on the
    // first byte of a character. For one character of "1é" the loop passes A9, counts C3 and
    // returns "é". A text shorter than quantos comes back whole.
    if ((static_cast<unsigned char>(texto[inicio]) & 0xC0) != 0x80) ++contados;
  }
  return texto.substr(inicio);
}

}  // namespace

// The trim comes after the cut because the seven characters may begin with a space: "EZ 12,345" is
// cut to " 12,345", trimmed to "12,345" and read as 12345.
std::int32_t VersaoServidorEZ(const std::string& texto) {
  return eztech::Inteiro32(SubstituiTexto(Trim(UltimosCaracteres(texto, 7)), ",", ""));
}

TEztech::TEztech(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico)
    : EquipamentoBase(std::move(pBicos)), Fler_status_concentrador(pLerStatusBico) {
  EZInterface = std::make_unique<TEZClient>();
}

bool TEztech::Conectar(TModeloEquipamento, TEquipamentoProtocolo, TTipoStringFull, const std::string& Porta,
                       const std::string& IP) {
  if (!EZInterface->DllLoaded) return false;
  vIp = IP;
  // This number goes to ClientLogonEx as the ClientID; the network ports are the constants above.
  // A value outside 32 bits leaves as an exception, not as a false result.
  vPorta = eztech::Inteiro32(Porta);
  if (!ConectaServidorEZ()) return false;
  // The map is read from the server, so it needs the logon done first.
  AtualizaMapaBicos();
  return true;
}

// Only the logon decides the result: the codes of the later calls are checked, but a failure code
// there does not turn the answer into false.
bool TEztech::ConectaServidorEZ() {
  EscreveLog("IP:" + vIp);
  EscreveLog("ClientLogonEx");
  const std::u16string servidor = TextoLargo(vIp);
  // A refused logon leaves nothing to ask: every other call would fail.
  if (!VerificaRetornoEZ(
          Chama(EZInterface->ClientLogonEx, "ClientLogonEx", vPorta, kTipoCliente, servidor.c_str(), kPortaChamadas,
                kPortaEventos, kTempoChamadaMs, ezclient::Int64{0}, ezclient::Int64{0}, ezclient::Int64{0}),
          true)) {
    linkAtivo_ = false;
    return false;
  }
  linkAtivo_ = true;

  EscreveLog("GetPumpsCount");
  ezclient::Int32 bombas = 0;
  VerificaRetornoEZ(Chama(EZInterface->GetPumpsCount, "GetPumpsCount", &bombas), true);

  if (Fler_status_concentrador) {
    EscreveLog("SetDateTime");
    // The server receives this machine's clock, and only when the driver was built with
    // pLerStatusBico true.
    VerificaRetornoEZ(Chama(EZInterface->SetDateTime, "SetDateTime", TDateTime::Agora().Dias()), true);
  }

  eztech::TextoSaida versao;
  VerificaRetornoEZ(Chama(EZInterface->ServerVersion, "ServerVersion", versao.Endereco()));
  const std::string texto = versao.Texto();
  EscreveLog("ServerVersion:" + texto);
  vVersao = VersaoServidorEZ(texto);
  EscreveLog("Versao Formatada:" + std::to_string(vVersao));
  return true;
}

void TEztech::DesconectaServidorEZ() { Chama(EZInterface->ClientLogoff, "ClientLogoff"); }

// One above the highest id seen, without filling gaps: ids 3 and 7 give 8, and an empty list gives
// 1.
std::int32_t TEztech::IdLivre(const Ids& percorridos) {
  std::int32_t maior = 0;
  for (const std::int32_t id : percorridos.ids) maior = std::max(maior, id);
  return maior + 1;
}

// A hose whose properties cannot be read is left out, so the list may be shorter than the ids
// walked. A failed walk gives an empty list, the same as a server without hoses.
std::vector<TEztech::Mangueira> TEztech::LeMangueiras() {
  std::vector<Mangueira> mangueiras;
  const auto ids =
      IdsPorOrdinal(EZInterface->GetHosesCount, "GetHosesCount", EZInterface->GetHoseByOrdinal, "GetHoseByOrdinal");
  if (!ids) return mangueiras;
  for (const std::int32_t id : ids->ids) {
    Mangueira m;
    m.id = id;
    if (VerificaRetornoEZ(Chama(EZInterface->GetHoseProperties, "GetHoseProperties", id, &m.numero, &m.bomba, &m.tanque,
                                &m.numeroFisico, &m.teoricoValor, &m.teoricoVolume, &m.eletronicoValor,
                                &m.eletronicoVolume)))
      mangueiras.push_back(m);
  }
  return mangueiras;
}

// Writes the readings it is given and asks the library nothing, so the log shows the same values
// the nozzle map is built from.
void TEztech::ListaHoseLog(const std::vector<Mangueira>& mangueiras) {
  EscreveLog("ListaHoseLog");
  for (const Mangueira& m : mangueiras) {
    EscreveLogLinhas({"HoseID:" + std::to_string(m.id), "NumberHose:" + std::to_string(m.numero),
                      "PumpId:" + std::to_string(m.bomba), "TankId:" + std::to_string(m.tanque),
                      "PhysicalNumber:" + std::to_string(m.numeroFisico),
                      "MtrTheoVolue:" + Texto15Digitos(m.teoricoValor),
                      "MtrTheoVolume:" + Texto15Digitos(m.teoricoVolume),
                      "MtrElecValue:" + Texto15Digitos(m.eletronicoValor), ""});
  }
}

// Ties each nozzle to a hose by physical number. With bic_ds_concentrador "12", a hose of id 3,
// pump 2, number 1 and physical number 12 sets the three fields to 2, 3 and 1.
void TEztech::AtualizaMapaBicos() {
  // One walk of the hoses serves the log and every nozzle.
  const std::vector<Mangueira> mangueiras = LeMangueiras();
  ListaHoseLog(mangueiras);
  for (auto& bico : GetBicos()) {
    if (!bico) continue;
    const std::int32_t numeroFisico = eztech::Inteiro32(Trim(bico->bic_ds_concentrador));
    // Cleared before the search, so a nozzle whose hose is gone does not keep the ids of an
    // earlier connection.
    bico->bic_cd_pa_eztech = -1;
    bico->bic_cd_hose_eztech = -1;
    bico->bic_cd_hose_number_eztech = -1;
    for (const Mangueira& m : mangueiras) {
      if (m.numeroFisico != numeroFisico) continue;
      bico->bic_cd_pa_eztech = m.bomba;
      bico->bic_cd_hose_eztech = m.id;
      bico->bic_cd_hose_number_eztech = m.numero;
      // If two hoses share a physical number, the first in the list is kept.
      break;
    }
  }
}

// Answers from the map filled at connection, without a library call; -1 stands both for an unknown
// code and for a nozzle with no matching hose.
std::int32_t TEztech::getBombaBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  return bico ? bico->bic_cd_pa_eztech : -1;
}

// Gives the library's hose id, which is distinct from the hose number of getHoseNumberBico.
std::int32_t TEztech::getHoseIdBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  return bico ? bico->bic_cd_hose_eztech : -1;
}

std::int32_t TEztech::getHoseNumberBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  return bico ? bico->bic_cd_hose_number_eztech : -1;
}

// The reverse lookup, giving the code as stored, untrimmed, or an empty text when no nozzle has
// the hose. hoseId must be a real id, since -1 marks unmapped nozzles.
std::string TEztech::getCodigoBicoPorHose(std::int32_t hoseId) {
  for (const auto& bico : GetBicos())
    if (bico && bico->bic_cd_hose_eztech == hoseId) return bico->bic_ds_concentrador;
  return {};
}

}  // namespace korvane
