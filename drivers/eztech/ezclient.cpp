/*
 * Finds the EZTech client library, binds its exports to the members of TEZClient and converts the
 * texts that pass between the two. The constructor runs LoadDll, which tries the folders from
 * CaminhosEZClient in order, binds and calls DllVersion first, then binds the rest of the required
 * exports and last the optional ones. One missing required export makes the whole load fail, while
 * a missing optional one does not. The outcome ends up in DllLoaded, and the steps are logged so
 * that a failed load can be traced.
 */
#include "drivers/eztech/ezclient.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/log.hpp"
#include "core/mensagens.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/eztech/texto_utf16.hpp"
#include "platform/paths.hpp"

namespace korvane {

// The order here gives the numbers in the log: index 0 is reported as "Caminho 1", index 1 as
// "Caminho 2". The size is part of the return type, so another folder means changing the
// declaration too.
std::array<std::filesystem::path, 2> CaminhosEZClient() {
  return {std::filesystem::path("/EZForecourt/EZClient.so"),
          platform::MapWindowsPath("C:\\Korvane\\Interface\\EZClient.so")};
}

std::u16string TextoLargo(std::string_view utf8) { return ezclient::Utf16DeUtf8(utf8); }

// The text must end in a zero character, since no length is passed. Null gives an empty string,
// which lets callers convert an output the library left unset.
std::string TextoDeLargo(const char16_t* texto) {
  return texto == nullptr ? std::string() : ezclient::Utf8DeUtf16(texto);
}

std::string TomaTextoLargo(char16_t* texto) {
  // Converted before the free, because the conversion reads the library's buffer. The pointer is
  // dead afterwards, so a text may be taken only once. Null is fine for both steps.
  std::string utf8 = TextoDeLargo(texto);
  std::free(texto);
  return utf8;
}

TEZClient::TEZClient() {
  // LoadDll only returns its outcome; this assignment is what records it. A later direct call to
  // LoadDll would bind again without updating DllLoaded.
  DllLoaded = LoadDll();
  if (!DllLoaded) TMensagens::MensagemSistema("Erro carregando EZClient.dll");
}

void TEZClient::FuncaoAusente(const char* nome) {
  EscreveLog(std::string("Função ") + nome + " não disponível em EZClient");
}

// Works in stages that must keep their order: open the library, bind DllVersion, log the version,
// bind the required exports, then the optional ones. A false return does not clear the pointers
// bound so far: if GetDensity is missing, StackCurrentDelivery is already set and GetHosesCount is
// still empty. That is why callers look at DllLoaded and not at a single pointer.
bool TEZClient::LoadDll() {
  EscreveLog("LoadDll");
  const auto caminhos = CaminhosEZClient();
  const auto biblioteca =
      BibliotecaFornecedor::AbrePrimeira(caminhos, [](const BibliotecaFornecedor::Tentativa& tentativa) {
        // The attempt's index counts from 0, the log from 1.
        const std::string numero = std::to_string(tentativa.indice + 1);
        EscreveLog("Caminho " + numero + ":" + tentativa.caminho.string());
        if (tentativa.abriu) return;
        EscreveLog("Não foi possivel carregar no caminho " + numero);
        // A file that is there but does not load (a missing dependency, the
        // wrong architecture) says why; an absent one needs no more words.
        std::error_code erro;
        // The error_code overload keeps a failing existence check from throwing; it then answers
        // false and the reason is not logged.
        if (std::filesystem::exists(tentativa.caminho, erro)) EscreveLog(tentativa.erro);
      });
  if (!biblioteca) return false;

  // Each lookup is logged before it is made; the first required export that
  // is missing ends the load, and nothing after it is looked up.
  bool completa = true;
  // Once an export is missing, completa stays false and later calls return before logging, so the
  // last export name in the log is the one that was not found. Only a destination and a name are
  // handed over, so the lookup has no signature to compare; a wrong function type in the header
  // shows up only when the export is called.
  const auto obrigatoria = [&](auto& destino, const char* nome) {
    if (!completa) return;
    EscreveLog(nome);
    completa = biblioteca->Liga(destino, nome);
  };
  // Drops the result of Liga, so a missing export leaves completa true. The name is logged either
  // way; seeing it in the log does not mean that the export was found.
  const auto opcional = [&](auto& destino, const char* nome) {
    EscreveLog(nome);
    biblioteca->Liga(destino, nome);
  };

  obrigatoria(DllVersion, "DllVersion");
  // DllVersion is called directly just below, so the load has to stop here if it was not found.
  if (!completa) return false;
  // Starts as null so that the log line gets an empty text if the library stores nothing.
  char16_t* versao = nullptr;
  DllVersion(&versao);
  // The version reaches the log before the other lookups, so a load that fails later still tells
  // which library was opened.
  EscreveLog(TomaTextoLargo(versao));

  // From here to SetHosePropertiesEx2 each member is paired by hand with its export name. Many
  // members share the type FnGenerica, so a swapped name, say GetTankByName bound to
  // "GetTankByNumber", would compile and load without complaint.
  obrigatoria(ServerVersion, "ServerVersion");
  obrigatoria(ClientLogon, "ClientLogon");
  obrigatoria(ClientLogonEx, "ClientLogonEx");
  obrigatoria(ClientLogoff, "ClientLogoff");
  obrigatoria(ClientStatus, "ClientStatus");
  obrigatoria(GetLicenseType, "GetLicenseType");
  obrigatoria(FireClientEvent, "FireClientEvent");
  obrigatoria(TestConnection, "TestConnection");
  obrigatoria(ProcessEvents, "ProcessEvents");
  obrigatoria(GetEventsCount, "GetEventsCount");
  obrigatoria(GetNextEventType, "GetNextEventType");
  obrigatoria(DiscardNextEvent, "DiscardNextEvent");
  obrigatoria(GetNextPumpEvent, "GetNextPumpEvent");
  obrigatoria(GetNextDeliveryEvent, "GetNextDeliveryEvent");
  obrigatoria(GetNextServerEvent, "GetNextServerEvent");
  obrigatoria(GetNextClientEvent, "GetNextClientEvent");
  obrigatoria(GetNextDBLogEvent, "GetNextDBLogEvent");
  obrigatoria(GetNextDBClearDeliveryEvent, "GetNextDBClearDeliveryEvent");
  obrigatoria(GetNextDBStackDeliveryEvent, "GetNextDBStackDeliveryEvent");
  obrigatoria(GetNextDBHoseETotalsEvent, "GetNextDBHoseETotalsEvent");
  obrigatoria(GetNextDBTriggerEvent, "GetNextDBTriggerEvent");
  obrigatoria(GetNextDBAttendantLogonEvent, "GetNextDBAttendantLogonEvent");
  obrigatoria(GetNextDBAttendantLogoffEvent, "GetNextDBAttendantLogoffEvent");
  obrigatoria(GetNextDBTankStatusEvent, "GetNextDBTankStatusEvent");
  obrigatoria(GetPumpsCount, "GetPumpsCount");
  obrigatoria(GetPumpByNumber, "GetPumpByNumber");
  obrigatoria(GetPumpByName, "GetPumpByName");
  obrigatoria(GetPumpByOrdinal, "GetPumpByOrdinal");
  obrigatoria(GetPumpProperties, "GetPumpProperties");
  obrigatoria(SetPumpProperties, "SetPumpProperties");
  obrigatoria(DeletePump, "DeletePump");
  obrigatoria(GetPumpHosesCount, "GetPumpHosesCount");
  obrigatoria(GetPumpHoseByNumber, "GetPumpHoseByNumber");
  // Required, whereas its extended form GetPumpStatusEx is among the optional exports at the end.
  obrigatoria(GetPumpStatus, "GetPumpStatus");
  obrigatoria(GetPumpDeliveryProperties, "GetPumpDeliveryProperties");
  obrigatoria(GetPumpDeliveryPropertiesEx, "GetPumpDeliveryPropertiesEx");
  obrigatoria(GetPumpDeliveryPropertiesEx2, "GetPumpDeliveryPropertiesEx2");
  obrigatoria(PrepayReserve, "PrepayReserve");
  obrigatoria(PrepayCancel, "PrepayCancel");
  obrigatoria(PrepayAuthorise, "PrepayAuthorise");
  obrigatoria(PreauthReserve, "PreauthReserve");
  obrigatoria(PreauthCancel, "PreauthCancel");
  obrigatoria(PreauthAuthorise, "PreauthAuthorise");
  obrigatoria(LoadPreset, "LoadPreset");
  obrigatoria(LoadPresetWithPrice, "LoadPresetWithPrice");
  obrigatoria(TagAuthorise, "TagAuthorise");
  obrigatoria(AttendantAuthorise, "AttendantAuthorise");
  obrigatoria(Authorise, "Authorise");
  obrigatoria(CancelAuthorise, "CancelAuthorise");
  obrigatoria(TempStop, "TempStop");
  obrigatoria(ReAuthorise, "ReAuthorise");
  obrigatoria(TerminateDelivery, "TerminateDelivery");
  obrigatoria(StackCurrentDelivery, "StackCurrentDelivery");
  obrigatoria(GetDensity, "GetDensity");
  obrigatoria(GetHosesCount, "GetHosesCount");
  obrigatoria(GetHoseByOrdinal, "GetHoseByOrdinal");
  obrigatoria(GetHoseProperties, "GetHoseProperties");
  obrigatoria(SetHoseProperties, "SetHoseProperties");
  obrigatoria(GetHoseSummary, "GetHoseSummary");
  obrigatoria(DeleteHose, "DeleteHose");
  obrigatoria(GetDeliveriesCount, "GetDeliveriesCount");
  obrigatoria(GetDeliveryByOrdinal, "GetDeliveryByOrdinal");
  obrigatoria(GetAllDeliveriesCount, "GetAllDeliveriesCount");
  obrigatoria(GetAllDeliveryByOrdinal, "GetAllDeliveryByOrdinal");
  obrigatoria(AckDeliveryDBLog, "AckDeliveryDBLog");
  obrigatoria(GetDeliveryIDByOrdinalNotLogged, "GetDeliveryIDByOrdinalNotLogged");
  obrigatoria(GetDeliveriesCountNotLogged, "GetDeliveriesCountNotLogged");
  obrigatoria(AckDeliveryVolLog, "AckDeliveryVolLog");
  obrigatoria(GetDeliveryIDByOrdinalNotVolLogged, "GetDeliveryIDByOrdinalNotVolLogged");
  obrigatoria(GetDeliveriesCountNotVolLogged, "GetDeliveriesCountNotVolLogged");
  obrigatoria(GetDeliveryProperties, "GetDeliveryProperties");
  obrigatoria(GetDeliveryPropertiesEx, "GetDeliveryPropertiesEx");
  obrigatoria(GetDeliveryPropertiesEx2, "GetDeliveryPropertiesEx2");
  obrigatoria(SetDeliveryProperties, "SetDeliveryProperties");
  obrigatoria(SetDeliveryPropertiesEx, "SetDeliveryPropertiesEx");
  // The Ex3 form for writing is optional, but GetDeliveryPropertiesEx3 for reading is required
  // further down.
  obrigatoria(SetDeliveryPropertiesEx2, "SetDeliveryPropertiesEx2");
  obrigatoria(GetDeliverySummary, "GetDeliverySummary");
  obrigatoria(GetDeliverySummaryEx, "GetDeliverySummaryEx");
  obrigatoria(LockDelivery, "LockDelivery");
  obrigatoria(UnlockDelivery, "UnlockDelivery");
  obrigatoria(ClearDelivery, "ClearDelivery");
  obrigatoria(LockAndClearDelivery, "LockAndClearDelivery");
  obrigatoria(GetDuration, "GetDuration");
  obrigatoria(GetGradesCount, "GetGradesCount");
  obrigatoria(GetGradeByNumber, "GetGradeByNumber");
  obrigatoria(GetGradeByName, "GetGradeByName");
  obrigatoria(GetGradeByOrdinal, "GetGradeByOrdinal");
  obrigatoria(GetGradeProperties, "GetGradeProperties");
  obrigatoria(SetGradeProperties, "SetGradeProperties");
  obrigatoria(DeleteGrade, "DeleteGrade");
  obrigatoria(SetGradePrice, "SetGradePrice");
  obrigatoria(GetGradePrice, "GetGradePrice");
  obrigatoria(GetTanksCount, "GetTanksCount");
  obrigatoria(GetTankByNumber, "GetTankByNumber");
  obrigatoria(GetTankByName, "GetTankByName");
  obrigatoria(GetTankByOrdinal, "GetTankByOrdinal");
  obrigatoria(GetTankProperties, "GetTankProperties");
  obrigatoria(SetTankProperties, "SetTankProperties");
  obrigatoria(GetTankSummary, "GetTankSummary");
  obrigatoria(TankDrop, "TankDrop");
  obrigatoria(DeleteTank, "DeleteTank");
  obrigatoria(GetPortsCount, "GetPortsCount");
  obrigatoria(GetPortByNumber, "GetPortByNumber");
  obrigatoria(GetPortByName, "GetPortByName");
  obrigatoria(GetPortByOrdinal, "GetPortByOrdinal");
  obrigatoria(GetPortProperties, "GetPortProperties");
  obrigatoria(SetPortProperties, "SetPortProperties");
  obrigatoria(DeletePort, "DeletePort");
  obrigatoria(GetAttendantsCount, "GetAttendantsCount");
  obrigatoria(GetAttendantByNumber, "GetAttendantByNumber");
  obrigatoria(GetAttendantByName, "GetAttendantByName");
  obrigatoria(GetAttendantByOrdinal, "GetAttendantByOrdinal");
  obrigatoria(GetAttendantProperties, "GetAttendantProperties");
  obrigatoria(SetAttendantProperties, "SetAttendantProperties");
  obrigatoria(DeleteAttendant, "DeleteAttendant");
  obrigatoria(AttendantLogon, "AttendantLogon");
  obrigatoria(AttendantLogoff, "AttendantLogoff");
  obrigatoria(AllStop, "AllStop");
  obrigatoria(AllAuthorise, "AllAuthorise");
  obrigatoria(AllReAuthorise, "AllReAuthorise");
  obrigatoria(AllStopIfIdle, "AllStopIfIdle");
  obrigatoria(ReadAllTanks, "ReadAllTanks");
  // Gives the states of the pumps in one call, which spares EZStatusBico a separate call for each
  // pump.
  obrigatoria(GetAllPumpStatuses, "GetAllPumpStatuses");
  obrigatoria(GetIniValue, "GetIniValue");
  obrigatoria(SetIniValue, "SetIniValue");
  obrigatoria(SetNextDeliveryID, "SetNextDeliveryID");
  obrigatoria(RemovePort, "RemovePort");
  obrigatoria(LicenseStatus, "LicenseStatus");
  obrigatoria(CheckSocketClosed, "CheckSocketClosed");
  // EZGoodResult turns result numbers into text with it. A load that stops before this point
  // leaves it empty, and failures then get no explanation in the log.
  obrigatoria(ResultString, "ResultString");
  obrigatoria(PumpStateString, "PumpStateString");
  obrigatoria(DeliveryStateString, "DeliveryStateString");
  obrigatoria(DeliveryTypeString, "DeliveryTypeString");
  obrigatoria(ReserveTypeString, "ReserveTypeString");
  // The Ex forms of the event readers count as required too: a library that has just the plain
  // forms stops the load here.
  obrigatoria(GetNextPumpEventEx, "GetNextPumpEventEx");
  obrigatoria(GetNextDeliveryEventEx, "GetNextDeliveryEventEx");
  obrigatoria(GetNextDeliveryEventEx2, "GetNextDeliveryEventEx2");
  obrigatoria(GetNextDBHoseETotalsEventEx, "GetNextDBHoseETotalsEventEx");
  obrigatoria(GetNextDBTankStatusEventEx, "GetNextDBTankStatusEventEx");
  obrigatoria(GetZigBeeCount, "GetZigBeeCount");
  obrigatoria(GetZigBeeByNumber, "GetZigBeeByNumber");
  obrigatoria(GetZigBeeByName, "GetZigBeeByName");
  obrigatoria(GetZigBeeByOrdinal, "GetZigBeeByOrdinal");
  obrigatoria(GetZigBeeProperties, "GetZigBeeProperties");
  obrigatoria(SetZigBeeProperties, "SetZigBeeProperties");
  obrigatoria(DeleteZigBee, "DeleteZigBee");
  obrigatoria(GetHosePropertiesEx, "GetHosePropertiesEx");
  obrigatoria(SetHosePropertiesEx, "SetHosePropertiesEx");
  obrigatoria(SetPumpPropertiesEx, "SetPumpPropertiesEx");
  obrigatoria(GetPumpPropertiesEx, "GetPumpPropertiesEx");
  obrigatoria(GetDeviceDetails, "GetDeviceDetails");
  obrigatoria(SetHoseETotals, "SetHoseETotals");
  obrigatoria(GetNextZeroDeliveryEvent, "GetNextZeroDeliveryEvent");
  obrigatoria(SetHosePrices, "SetHosePrices");
  obrigatoria(GetHosePrices, "GetHosePrices");
  obrigatoria(SetDateTime, "SetDateTime");
  obrigatoria(GetNextDeliveryEventEx3, "GetNextDeliveryEventEx3");
  obrigatoria(GetNextCardReadEvent, "GetNextCardReadEvent");
  obrigatoria(GetCardReadsCount, "GetCardReadsCount");
  obrigatoria(GetCardReadByNumber, "GetCardReadByNumber");
  obrigatoria(GetCardReadByName, "GetCardReadByName");
  obrigatoria(GetCardReadByOrdinal, "GetCardReadByOrdinal");
  obrigatoria(GetCardReadProperties, "GetCardReadProperties");
  obrigatoria(SetCardReadProperties, "SetCardReadProperties");
  obrigatoria(DeleteCardRead, "DeleteCardRead");
  obrigatoria(GetCardClientsCount, "GetCardClientsCount");
  obrigatoria(GetCardClientByNumber, "GetCardClientByNumber");
  obrigatoria(GetCardClientByName, "GetCardClientByName");
  obrigatoria(GetCardClientByOrdinal, "GetCardClientByOrdinal");
  obrigatoria(GetCardClientProperties, "GetCardClientProperties");
  obrigatoria(SetCardClientProperties, "SetCardClientProperties");
  obrigatoria(GetDeliveryPropertiesEx3, "GetDeliveryPropertiesEx3");
  obrigatoria(GetAttendantPropertiesEx, "GetAttendantPropertiesEx");
  obrigatoria(SetAttendantPropertiesEx, "SetAttendantPropertiesEx");
  obrigatoria(GetHosePropertiesEx2, "GetHosePropertiesEx2");
  // The last required export. If this one alone is missing the load still fails, although the
  // pointers above are set.
  obrigatoria(SetHosePropertiesEx2, "SetHosePropertiesEx2");
  // Leaves before the optional lookups, so a failed load does not bind those either.
  if (!completa) return false;

  // Callers have to expect these to be empty even when DllLoaded is true; Chama then answers
  // kSemFuncao.
  opcional(GetGradePropertiesEx, "GetGradePropertiesEx");
  opcional(SetCardClientPropertiesEx, "SetCardClientPropertiesEx");
  opcional(SetCardClientPropertiesEx2, "SetCardClientPropertiesEx2");
  opcional(DeleteCardClient, "DeleteCardClient");
  opcional(GetDeliverySummaryEx2, "GetDeliverySummaryEx2");
  opcional(SetDeliveryPropertiesEx3, "SetDeliveryPropertiesEx3");
  opcional(GetHoseSummaryEx, "GetHoseSummaryEx");
  opcional(GetNextPumpEventEx2, "GetNextPumpEventEx2");
  opcional(GetPumpStatusEx, "GetPumpStatusEx");
  opcional(SetHosePricesEx, "SetHosePricesEx");
  opcional(GetHosePricesEx, "GetHosePricesEx");
  return true;
}

}  // namespace korvane
