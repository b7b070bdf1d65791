// The pumps and hoses of the EZTech server: state letters, the state of a
// nozzle, the hose's enable flag and its totalizer.
#include <algorithm>
#include <array>

#include "core/log.hpp"
#include "core/textos.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/eztech/eztech_interno.hpp"
#include "drivers/eztech/resultados_ez.hpp"

namespace korvane {

namespace {

// The letter of each TPumpState, from INVALID_PUMP_STATE to LAST_PUMP_STATE.
constexpr std::array<char, 19> kLetrasEstado{'F', 'F', 'F', 'B', 'L', 'L', 'B', 'A', 'A', 'A',
                                             'A', 'C', 'A', 'C', 'L', 'C', 'F', 'F', 'L'};

// The size is cast to int so that the comparison stays signed: -1 is refused instead of becoming a
// huge index. With 19 letters, 0 to 18 are known and 19 is not.
bool EstadoConhecido(std::int32_t estado) { return estado >= 0 && estado < static_cast<int>(kLetrasEstado.size()); }

// The smallest value a nozzle in use shows, so that a delivery that just
// began is told from an idle nozzle.
constexpr double kValorMinimoEmAndamento = 0.01;

// The names go to the log only. HabilitarSensor leaves the switch for the last return, so every
// path returns a text.
const char* NomeModo(TEquipamentoModoBomba modo) {
  switch (modo) {
    case TEquipamentoModoBomba::Libera:
      return "Libera";
    case TEquipamentoModoBomba::Bloqueia:
      return "Bloqueia";
    case TEquipamentoModoBomba::ParaAbastecimento:
      return "ParaAbastecimento";
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      return "AutorizaUnicoAbastecimento";
    case TEquipamentoModoBomba::DesabilitarSensor:
      return "DesabilitarSensor";
    case TEquipamentoModoBomba::HabilitarSensor:
      break;
  }
  return "HabilitarSensor";
}

// The range is tested before the table is indexed, and a number outside it reads as a failure: 3
// gives "B", 7 gives "A", 19 gives "F".
std::string LetraEstadoBomba(std::int32_t estado) {
  return std::string(1, EstadoConhecido(estado) ? kLetrasEstado[static_cast<std::size_t>(estado)] : 'F');
}

}  // namespace

// Asks the server for one pump and keeps the letter, the hose in use, the volume and the amount. A
// failed call or an unknown state number answers "F" in a new status, so nothing of the previous
// reading is carried over; anterior serves the log line only.
retornoStatusEztech TEztech::LerStatusBomba(std::int32_t bomba, const retornoStatusEztech& anterior) {
  ezclient::Int16 estado = 0, reservadaPara = 0, numeroMangueira = 0, nivelPreco = 0, pilha = 0;
  ezclient::Int32 reservadaPor = 0, mangueira = 0, produto = 0;
  eztech::TextoSaida nomeProduto, nomeCurtoProduto;
  double preco = 0, volume = 0, valor = 0;
  const bool lido =
      VerificaRetornoEZ(Chama(EZInterface->GetPumpStatus, "GetPumpStatus", bomba, &estado, &reservadaPara,
                              &reservadaPor, &mangueira, &numeroMangueira, &produto, nomeProduto.Endereco(),
                              nomeCurtoProduto.Endereco(), &nivelPreco, &preco, &volume, &valor, &pilha));
  retornoStatusEztech status;
  // Both tests are needed: estado starts at 0, which is itself a known state, so the number alone
  // does not tell that the call succeeded.
  if (lido && EstadoConhecido(estado)) {
    status.status = LetraEstadoBomba(estado);
    status.hoseId = mangueira;
    status.volume = volume;
    status.valor = valor;
    return status;
  }
  EscreveLog("vPa" + std::to_string(bomba));
  EscreveLog("estado desconhecido = " + anterior.status);
  status.status = "F";
  return status;
}

// Gives one letter per nozzle, in list order, and updates each nozzle on the way. When the
// connection test fails, this reading only reconnects: the answer is empty and the nozzles keep
// the state they had.
std::string TEztech::LerStatus() {
  std::string resposta;
  if (!VerificaRetornoEZ(Chama(EZInterface->TestConnection, "TestConnection"))) {
    // The nozzle map stays: the server's hoses do not change with the link.
    DesconectaServidorEZ();
    // Connecting comes after the disconnection, and the pumps are not asked until the next
    // reading.
    ConectaServidorEZ();
  } else {
    retornoStatusEztech status;
    for (auto& bico : GetBicos()) {
      // A null entry adds no letter, so a position in the answer counts only the nozzles present.
      if (!bico) continue;
      // The previous status is passed in and then overwritten by the answer, so the log line of a
      // failure shows the letter of the nozzle read before this one.
      status = LerStatusBomba(bico->bic_cd_pa_eztech, status);
      resposta += status.status;
      bico->bic_fl_status = status.status;
      // Only the nozzle whose hose is in use on its pump shows a value.
      bico->bic_vl_valor_andamento = status.hoseId > 0 && status.hoseId == bico->bic_cd_hose_eztech
                                         ? std::max(status.valor, kValorMinimoEmAndamento)
                                         : 0;
    }
  }
  EscreveLog("vStatusNovo =" + resposta);
  return resposta;
}

// Pump modes are sent to the nozzle's pump, while the two sensor modes change the enable flag of
// its hose. The result is that of the library call, logged on success for the pump modes.
bool TEztech::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  const std::int32_t bomba = getBombaBico(pBicCdCodigoConcentrador);
  EscreveLog("Alterar Estado PA:" + std::to_string(bomba) + " " + NomeModo(pModo));
  switch (pModo) {
    // Both modes send the same authorisation, so the server receives no difference between them.
    case TEquipamentoModoBomba::Libera:
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      return VerificaRetornoEZ(Chama(EZInterface->Authorise, "Authorise", bomba), true);
    // Blocking and stopping are likewise one command, which ends the delivery.
    case TEquipamentoModoBomba::Bloqueia:
    case TEquipamentoModoBomba::ParaAbastecimento:
      return VerificaRetornoEZ(Chama(EZInterface->TerminateDelivery, "TerminateDelivery", bomba), true);
    case TEquipamentoModoBomba::DesabilitarSensor:
      return AlteraSensorBico(pBicCdCodigoConcentrador, 0);
    case TEquipamentoModoBomba::HabilitarSensor:
      break;
  }
  return AlteraSensorBico(pBicCdCodigoConcentrador, 1);
}

// Reads the whole property record of a hose, for the enable flag and for the totalizer. An empty
// result means that the call failed, so callers do not take the initial values for the server's.
std::optional<TEztech::MangueiraEx2> TEztech::LeMangueiraEx2(std::int32_t hoseId) {
  MangueiraEx2 m;
  m.id = hoseId;
  if (!VerificaRetornoEZ(Chama(EZInterface->GetHosePropertiesEx2, "GetHosePropertiesEx2", hoseId, &m.numero, &m.bomba,
                               &m.tanque, &m.numeroFisico, &m.teoricoValor, &m.teoricoVolume, &m.eletronicoValor,
                               &m.eletronicoVolume, &m.antena, &m.preco1, &m.preco2, &m.habilitada)))
    return std::nullopt;
  return m;
}

// The library sets all the properties in one call, so they are read first and sent back as they
// came, with only the enable flag replaced. If the reading fails nothing is written, since
// defaults would overwrite the hose's tank, totals and prices.
bool TEztech::AlteraSensorBico(const std::string& codigo, ezclient::Int16 habilitado) {
  const auto m = LeMangueiraEx2(getHoseIdBico(codigo));
  if (!m) return false;
  return VerificaRetornoEZ(Chama(EZInterface->SetHosePropertiesEx2, "SetHosePropertiesEx2", m->id, m->numero, m->bomba,
                                 m->tanque, m->numeroFisico, m->teoricoValor, m->teoricoVolume, m->eletronicoValor,
                                 m->eletronicoVolume, m->antena, m->preco1, m->preco2, habilitado));
}

// The price is the first of the hose's two, and the totalizer is the electronic volume. When the
// hose cannot be read, the result still carries the nozzle code, with price and totalizer as
// initialised.
retornoTotaisBico TEztech::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  retornoTotaisBico totais;
  totais.BicDsCodigoConcentrador = PrimeirosCaracteres(pBicCdCodigoConcentrador, 2);
  if (const auto m = LeMangueiraEx2(getHoseIdBico(pBicCdCodigoConcentrador))) {
    totais.Preco = m->preco1;
    totais.Encerrante = m->eletronicoVolume;
  }
  return totais;
}

}  // namespace korvane
