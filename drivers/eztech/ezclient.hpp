/*
 * Declares the function pointers through which the system talks to the EZTech library, together
 * with the vendor's numbered lists and the text helpers. A TEZClient loads on construction;
 * callers check DllLoaded and then pass a member and its name to Chama, which guards against an
 * empty pointer. Texts travel as UTF-16: outgoing ones go through TextoLargo, and those the
 * library hands out must be released, which TomaTextoLargo does while converting them. A member,
 * its function type and its lookup in LoadDll belong together, so check all three when changing
 * one.
 */
#pragma once
// The binding of the EZTech client library (EZClient.so): one pointer per
// export, looked up by name when the object is made. The library is never
// unloaded: it stays for the life of the process.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "drivers/eztech/ezclient_abi.hpp"

namespace korvane {

// The vendor's enumerations; values count from 0.
enum TPumpState : ezclient::Int16 {
  // Numbered by position, so inserting or moving a name shifts the numbers after it and breaks the
  // match with the library and with the texts of TextoEstadoBomba. The numbers run from 0 here to
  // 18 at LAST_PUMP_STATE.
  INVALID_PUMP_STATE,
  NOT_INSTALLED_PUMP_STATE,
  NOT_RESPONDING_1_PUMP_STATE,
  IDLE_PUMP_STATE,
  PRICE_CHANGE_STATE,
  AUTHED_PUMP_STATE,
  // 6, a pump waiting for authorisation according to TextoEstadoBomba. The text there that says
  // CALL belongs to HOSE_OUT_PUMP_STATE (13).
  CALLING_PUMP_STATE,
  DELIVERY_STARTING_PUMP_STATE,
  DELIVERING_PUMP_STATE,
  // 9, the last state whose character is a digit. tEztech reads the later ones from the characters
  // that follow '9': ':' is 10, ';' is 11, and so on up to 'B' for 18.
  TEMP_STOPPED_PUMP_STATE,
  DELIVERY_FINISHING_PUMP_STATE,
  // 11: fuel has stopped flowing, by its text in TextoEstadoBomba. The terminated delivery (EOT)
  // is a separate state, DELIVERY_TERMINATED_STATE (15).
  DELIVERY_FINISHED_PUMP_STATE,
  DELIVERY_TIMEOUT_PUMP_STATE,
  HOSE_OUT_PUMP_STATE,
  PREPAY_REFUND_TIMEOUT_STATE,
  DELIVERY_TERMINATED_STATE,
  ERROR_PUMP_STATE,
  // 17, separate from NOT_RESPONDING_1_PUMP_STATE (2): TextoEstadoBomba says "EZID nao responde."
  // for this one and "Bomba nao responde." for the other.
  NOT_RESPONDING_2_PUMP_STATE,
  // 18, which TextoEstadoBomba still has a text for; 19 would give "estado desconhecido = 19".
  LAST_PUMP_STATE
};

// 0 is invalid and "no limit" is 1, so a zeroed variable does not mean an unlimited allocation.
// Money limits are 2 and volume limits 3.
enum TAllocLimitType : ezclient::Int16 { INVALID_LIMIT_TYPE, NO_LIMIT_TYPE, DOLLAR_LIMIT_TYPE, VOLUME_LIMIT_TYPE };

// Fixed is 1, discount 2 and surcharge 3; 0 says that the type is not known.
enum TPriceType : ezclient::Int16 { UNKNOW_PRICE_TYPE, FIXED_PRICE_TYPE, DISCOUNT_PRICE_TYPE, SURCHARGE_PRICE_TYPE };

enum TDurationType : ezclient::Int16 { UNKNOWN_DURATION_TYPE, SINGLE_DURATION_TYPE, MULTIPLE_DURATION_TYPE };

// Attendant tags take 1 to 3 and client tags 4 and 5. Code that wants a usable tag has to compare
// with ATTENDANT_TAG_TYPE or CLIENT_TAG_TYPE exactly, since the blocked and wrong-shift values are
// non-zero as well.
enum TTagType : ezclient::Int16 {
  INVALID_TAG_TYPE,
  ATTENDANT_TAG_TYPE,
  BLOCKED_ATTENDANT_TAG_TYPE,
  WRONG_SHIFT_ATTENDANT_TAG_TYPE,
  CLIENT_TAG_TYPE,
  BLOCKED_CLIENT_TAG_TYPE,
  UNKNOWN_TAG_TYPE
};

// Numbers the kinds of event from 0 for none to 22 for a card read. The value follows from the
// position, so a new kind can only be added at the end.
enum TClientEvent : ezclient::Int16 {
  NO_CLIENT_EVENT,
  PUMP_EVENT,
  DELIVERY_EVENT,
  SERVER_EVENT,
  CLIENT_EVENT,
  DB_LOG_EVENT,
  DB_LOG_DELIVERY,
  DB_CLEAR_DELIVERY,
  DB_STACK_DELIVERY,
  DB_LOG_ETOTALS,
  DB_TRIGGER,
  DB_ATTENDANT_LOGON_EVENT,
  DB_ATTENDANT_LOGOFF_EVENT,
  DB_TANK_STATUS,
  SERIAL_PORT_EVENT,
  ZIGBEE_EVENT,
  UVE_EVENT,
  ZERO_DELIVERY_EVENT,
  ZB_STATUS_EVENT,
  ZB_PAN_EVENT,
  ZIGBEE_CMD_EVENT,
  ZIGBEE_RAW_EVENT,
  CARD_READ_EVENT
};

// Each object runs its own load and holds its own set of pointers. Copying one copies the pointers
// and DllLoaded without loading again.
class TEZClient {
 public:
  // Loads the library (LoadDll); on failure the notifier shows "Erro
  // carregando EZClient.dll" (the log in service mode: never blocks). The
  // object always exists; callers look at DllLoaded.
  TEZClient();

  // True only after a complete load.
  bool DllLoaded = false;
  // Looks for the library in its folders and binds every export; true when
  // the library and every required export were found.
  bool LoadDll();

  // One pointer per export, named as the export, in the load order; typed
  // where the system calls it. Empty when its lookup failed or the load
  // stopped before it.
  ezclient::FnDllVersion DllVersion = nullptr;
  ezclient::FnServerVersion ServerVersion = nullptr;
  // FnGenerica marks an export that is looked up but has no signature of its own here. Give such a
  // member a proper function type before calling it, because the lookup cannot catch wrong
  // arguments.
  ezclient::FnGenerica ClientLogon = nullptr;
  ezclient::FnClientLogonEx ClientLogonEx = nullptr;
  ezclient::FnClientLogoff ClientLogoff = nullptr;
  ezclient::FnGenerica ClientStatus = nullptr;
  ezclient::FnGenerica GetLicenseType = nullptr;
  ezclient::FnGenerica FireClientEvent = nullptr;
  // EZStatusBico takes 0 as a working connection and gives up on any other answer.
  ezclient::FnTestConnection TestConnection = nullptr;
  ezclient::FnGenerica ProcessEvents = nullptr;
  ezclient::FnGenerica GetEventsCount = nullptr;
  ezclient::FnGenerica GetNextEventType = nullptr;
  ezclient::FnGenerica DiscardNextEvent = nullptr;
  ezclient::FnGenerica GetNextPumpEvent = nullptr;
  ezclient::FnGenerica GetNextDeliveryEvent = nullptr;
  ezclient::FnGenerica GetNextServerEvent = nullptr;
  ezclient::FnGenerica GetNextClientEvent = nullptr;
  ezclient::FnGenerica GetNextDBLogEvent = nullptr;
  ezclient::FnGenerica GetNextDBClearDeliveryEvent = nullptr;
  ezclient::FnGenerica GetNextDBStackDeliveryEvent = nullptr;
  ezclient::FnGenerica GetNextDBHoseETotalsEvent = nullptr;
  ezclient::FnGenerica GetNextDBTriggerEvent = nullptr;
  ezclient::FnGenerica GetNextDBAttendantLogonEvent = nullptr;
  ezclient::FnGenerica GetNextDBAttendantLogoffEvent = nullptr;
  ezclient::FnGenerica GetNextDBTankStatusEvent = nullptr;
  // Writes the count through a pointer; EZStatusBico starts its variable at 0 and reads it only
  // after a good result.
  ezclient::FnGetPumpsCount GetPumpsCount = nullptr;
  ezclient::FnGenerica GetPumpByNumber = nullptr;
  ezclient::FnGenerica GetPumpByName = nullptr;
  ezclient::FnGenerica GetPumpByOrdinal = nullptr;
  ezclient::FnGenerica GetPumpProperties = nullptr;
  ezclient::FnGenerica SetPumpProperties = nullptr;
  ezclient::FnGenerica DeletePump = nullptr;
  ezclient::FnGenerica GetPumpHosesCount = nullptr;
  ezclient::FnGenerica GetPumpHoseByNumber = nullptr;
  ezclient::FnGetPumpStatus GetPumpStatus = nullptr;
  ezclient::FnGenerica GetPumpDeliveryProperties = nullptr;
  ezclient::FnGenerica GetPumpDeliveryPropertiesEx = nullptr;
  ezclient::FnGenerica GetPumpDeliveryPropertiesEx2 = nullptr;
  ezclient::FnGenerica PrepayReserve = nullptr;
  ezclient::FnGenerica PrepayCancel = nullptr;
  ezclient::FnGenerica PrepayAuthorise = nullptr;
  ezclient::FnGenerica PreauthReserve = nullptr;
  ezclient::FnGenerica PreauthCancel = nullptr;
  ezclient::FnGenerica PreauthAuthorise = nullptr;
  ezclient::FnLoadPreset LoadPreset = nullptr;
  ezclient::FnGenerica LoadPresetWithPrice = nullptr;
  ezclient::FnTagAuthorise TagAuthorise = nullptr;
  ezclient::FnGenerica AttendantAuthorise = nullptr;
  ezclient::FnAuthorise Authorise = nullptr;
  ezclient::FnCancelAuthorise CancelAuthorise = nullptr;
  ezclient::FnTempStop TempStop = nullptr;
  ezclient::FnGenerica ReAuthorise = nullptr;
  ezclient::FnTerminateDelivery TerminateDelivery = nullptr;
  ezclient::FnGenerica StackCurrentDelivery = nullptr;
  ezclient::FnGenerica GetDensity = nullptr;
  ezclient::FnGetHosesCount GetHosesCount = nullptr;
  ezclient::FnGetHoseByOrdinal GetHoseByOrdinal = nullptr;
  ezclient::FnGetHoseProperties GetHoseProperties = nullptr;
  ezclient::FnGenerica SetHoseProperties = nullptr;
  ezclient::FnGenerica GetHoseSummary = nullptr;
  ezclient::FnGenerica DeleteHose = nullptr;
  ezclient::FnGetDeliveriesCount GetDeliveriesCount = nullptr;
  ezclient::FnGetDeliveryByOrdinal GetDeliveryByOrdinal = nullptr;
  ezclient::FnGenerica GetAllDeliveriesCount = nullptr;
  ezclient::FnGenerica GetAllDeliveryByOrdinal = nullptr;
  ezclient::FnGenerica AckDeliveryDBLog = nullptr;
  ezclient::FnGenerica GetDeliveryIDByOrdinalNotLogged = nullptr;
  ezclient::FnGenerica GetDeliveriesCountNotLogged = nullptr;
  ezclient::FnGenerica AckDeliveryVolLog = nullptr;
  ezclient::FnGenerica GetDeliveryIDByOrdinalNotVolLogged = nullptr;
  ezclient::FnGenerica GetDeliveriesCountNotVolLogged = nullptr;
  ezclient::FnGenerica GetDeliveryProperties = nullptr;
  ezclient::FnGenerica GetDeliveryPropertiesEx = nullptr;
  ezclient::FnGenerica GetDeliveryPropertiesEx2 = nullptr;
  ezclient::FnGenerica SetDeliveryProperties = nullptr;
  ezclient::FnGenerica SetDeliveryPropertiesEx = nullptr;
  ezclient::FnGenerica SetDeliveryPropertiesEx2 = nullptr;
  ezclient::FnGenerica GetDeliverySummary = nullptr;
  ezclient::FnGenerica GetDeliverySummaryEx = nullptr;
  // Typed, as ClearDelivery is, while UnlockDelivery and LockAndClearDelivery keep the generic
  // type.
  ezclient::FnLockDelivery LockDelivery = nullptr;
  ezclient::FnGenerica UnlockDelivery = nullptr;
  ezclient::FnClearDelivery ClearDelivery = nullptr;
  ezclient::FnGenerica LockAndClearDelivery = nullptr;
  ezclient::FnGenerica GetDuration = nullptr;
  ezclient::FnGetGradesCount GetGradesCount = nullptr;
  ezclient::FnGenerica GetGradeByNumber = nullptr;
  ezclient::FnGenerica GetGradeByName = nullptr;
  ezclient::FnGetGradeByOrdinal GetGradeByOrdinal = nullptr;
  ezclient::FnGenerica GetGradeProperties = nullptr;
  ezclient::FnGenerica SetGradeProperties = nullptr;
  ezclient::FnGenerica DeleteGrade = nullptr;
  ezclient::FnGenerica SetGradePrice = nullptr;
  ezclient::FnGenerica GetGradePrice = nullptr;
  ezclient::FnGenerica GetTanksCount = nullptr;
  ezclient::FnGenerica GetTankByNumber = nullptr;
  ezclient::FnGenerica GetTankByName = nullptr;
  ezclient::FnGenerica GetTankByOrdinal = nullptr;
  ezclient::FnGenerica GetTankProperties = nullptr;
  ezclient::FnGenerica SetTankProperties = nullptr;
  ezclient::FnGenerica GetTankSummary = nullptr;
  ezclient::FnGenerica TankDrop = nullptr;
  ezclient::FnGenerica DeleteTank = nullptr;
  ezclient::FnGenerica GetPortsCount = nullptr;
  ezclient::FnGenerica GetPortByNumber = nullptr;
  ezclient::FnGenerica GetPortByName = nullptr;
  ezclient::FnGenerica GetPortByOrdinal = nullptr;
  ezclient::FnGenerica GetPortProperties = nullptr;
  ezclient::FnGenerica SetPortProperties = nullptr;
  ezclient::FnGenerica DeletePort = nullptr;
  ezclient::FnGetAttendantsCount GetAttendantsCount = nullptr;
  ezclient::FnGenerica GetAttendantByNumber = nullptr;
  ezclient::FnGenerica GetAttendantByName = nullptr;
  ezclient::FnGetAttendantByOrdinal GetAttendantByOrdinal = nullptr;
  ezclient::FnGetAttendantProperties GetAttendantProperties = nullptr;
  ezclient::FnSetAttendantProperties SetAttendantProperties = nullptr;
  ezclient::FnDeleteAttendant DeleteAttendant = nullptr;
  ezclient::FnGenerica AttendantLogon = nullptr;
  ezclient::FnGenerica AttendantLogoff = nullptr;
  ezclient::FnGenerica AllStop = nullptr;
  ezclient::FnGenerica AllAuthorise = nullptr;
  ezclient::FnGenerica AllReAuthorise = nullptr;
  ezclient::FnGenerica AllStopIfIdle = nullptr;
  ezclient::FnGenerica ReadAllTanks = nullptr;
  // Hands out three texts, for states, hoses and pending deliveries, with one character per pump:
  // pump 1 is at index 0. The caller frees all three, also when the call fails.
  ezclient::FnGetAllPumpStatuses GetAllPumpStatuses = nullptr;
  ezclient::FnGenerica GetIniValue = nullptr;
  ezclient::FnGenerica SetIniValue = nullptr;
  ezclient::FnGenerica SetNextDeliveryID = nullptr;
  ezclient::FnGenerica RemovePort = nullptr;
  ezclient::FnGenerica LicenseStatus = nullptr;
  ezclient::FnGenerica CheckSocketClosed = nullptr;
  // Returns a text, not a code, so it cannot go through Chama, whose result is an Int32. Callers
  // test the pointer themselves and release the text, for instance with TomaTextoLargo.
  ezclient::FnResultString ResultString = nullptr;
  ezclient::FnGenerica PumpStateString = nullptr;
  ezclient::FnGenerica DeliveryStateString = nullptr;
  ezclient::FnGenerica DeliveryTypeString = nullptr;
  ezclient::FnGenerica ReserveTypeString = nullptr;
  ezclient::FnGenerica GetNextPumpEventEx = nullptr;
  ezclient::FnGenerica GetNextDeliveryEventEx = nullptr;
  ezclient::FnGenerica GetNextDeliveryEventEx2 = nullptr;
  ezclient::FnGenerica GetNextDBHoseETotalsEventEx = nullptr;
  ezclient::FnGenerica GetNextDBTankStatusEventEx = nullptr;
  ezclient::FnGenerica GetZigBeeCount = nullptr;
  ezclient::FnGenerica GetZigBeeByNumber = nullptr;
  ezclient::FnGenerica GetZigBeeByName = nullptr;
  ezclient::FnGenerica GetZigBeeByOrdinal = nullptr;
  ezclient::FnGenerica GetZigBeeProperties = nullptr;
  ezclient::FnGenerica SetZigBeeProperties = nullptr;
  ezclient::FnGenerica DeleteZigBee = nullptr;
  ezclient::FnGenerica GetHosePropertiesEx = nullptr;
  ezclient::FnGenerica SetHosePropertiesEx = nullptr;
  ezclient::FnGenerica SetPumpPropertiesEx = nullptr;
  ezclient::FnGenerica GetPumpPropertiesEx = nullptr;
  ezclient::FnGenerica GetDeviceDetails = nullptr;
  ezclient::FnGenerica SetHoseETotals = nullptr;
  ezclient::FnGenerica GetNextZeroDeliveryEvent = nullptr;
  // Present after every complete load, unlike SetHosePricesEx at the end of the list, which may be
  // empty.
  ezclient::FnSetHosePrices SetHosePrices = nullptr;
  ezclient::FnGetHosePrices GetHosePrices = nullptr;
  ezclient::FnSetDateTime SetDateTime = nullptr;
  ezclient::FnGenerica GetNextDeliveryEventEx3 = nullptr;
  ezclient::FnGenerica GetNextCardReadEvent = nullptr;
  ezclient::FnGetCardReadsCount GetCardReadsCount = nullptr;
  ezclient::FnGenerica GetCardReadByNumber = nullptr;
  ezclient::FnGenerica GetCardReadByName = nullptr;
  ezclient::FnGetCardReadByOrdinal GetCardReadByOrdinal = nullptr;
  ezclient::FnGetCardReadProperties GetCardReadProperties = nullptr;
  ezclient::FnGenerica SetCardReadProperties = nullptr;
  ezclient::FnDeleteCardRead DeleteCardRead = nullptr;
  ezclient::FnGetCardClientsCount GetCardClientsCount = nullptr;
  ezclient::FnGenerica GetCardClientByNumber = nullptr;
  ezclient::FnGenerica GetCardClientByName = nullptr;
  ezclient::FnGetCardClientByOrdinal GetCardClientByOrdinal = nullptr;
  ezclient::FnGetCardClientProperties GetCardClientProperties = nullptr;
  ezclient::FnGenerica SetCardClientProperties = nullptr;
  ezclient::FnGetDeliveryPropertiesEx3 GetDeliveryPropertiesEx3 = nullptr;
  ezclient::FnGetAttendantPropertiesEx GetAttendantPropertiesEx = nullptr;
  ezclient::FnSetAttendantPropertiesEx SetAttendantPropertiesEx = nullptr;
  ezclient::FnGetHosePropertiesEx2 GetHosePropertiesEx2 = nullptr;
  // Last of the required exports. A member added above this point belongs with obrigatoria in
  // LoadDll, one added below it with opcional.
  ezclient::FnSetHosePropertiesEx2 SetHosePropertiesEx2 = nullptr;
  // Optional: a library without them still loads.
  ezclient::FnGetGradePropertiesEx GetGradePropertiesEx = nullptr;
  ezclient::FnGenerica SetCardClientPropertiesEx = nullptr;
  // Optional, whereas SetCardClientProperties is required, so a caller has to be ready for
  // kSemFuncao from this form.
  ezclient::FnSetCardClientPropertiesEx2 SetCardClientPropertiesEx2 = nullptr;
  // May be empty after a good load, although its counterpart DeleteCardRead may not.
  ezclient::FnDeleteCardClient DeleteCardClient = nullptr;
  ezclient::FnGenerica GetDeliverySummaryEx2 = nullptr;
  ezclient::FnGenerica SetDeliveryPropertiesEx3 = nullptr;
  ezclient::FnGenerica GetHoseSummaryEx = nullptr;
  ezclient::FnGenerica GetNextPumpEventEx2 = nullptr;
  ezclient::FnGenerica GetPumpStatusEx = nullptr;
  ezclient::FnSetHosePricesEx SetHosePricesEx = nullptr;
  ezclient::FnGetHosePricesEx GetHosePricesEx = nullptr;

  // Calls an export: an empty pointer (an optional export the library lacks,
  // or a load that stopped) is a failed call answering kSemFuncao, with the
  // log line "Função <nome> não disponível em EZClient", never a call
  // through an empty pointer.
  static constexpr ezclient::Int32 kSemFuncao = -1000;
  // The name serves only the log line and is not compared with funcao, so pass the name of the
  // same member. Arguments are deduced and passed by value; outputs come back through pointers, as
  // &bombas does in EZStatusBico. A literal 0 given for a pointer parameter is deduced as an
  // integer and does not compile.
  template <class F, class... A>
  ezclient::Int32 Chama(F funcao, const char* nome, A... argumentos) const {
    if (funcao == nullptr) {
      FuncaoAusente(nome);
      // Not 0, so EZGoodResult counts it as a failure like any other code. A caller that must tell
      // a missing export from a library error compares with kSemFuncao.
      return kSemFuncao;
    }
    return funcao(argumentos...);
  }

 private:
  // Defined in the .cpp, so this header does not have to include the log.
  static void FuncaoAusente(const char* nome);
};

// UTF-8 <-> UTF-16 for the wide texts of the library.
std::u16string TextoLargo(std::string_view utf8);
// Copies without freeing, so the caller's pointer stays valid; for texts the library handed out,
// TomaTextoLargo also does the release.
std::string TextoDeLargo(const char16_t* texto);
// Takes a text the library handed out: copies it to UTF-8 and frees it
// (std::free); nullptr gives "".
std::string TomaTextoLargo(char16_t* texto);

// Where the library is looked for, in order: EZForecourt at the root, then
// the station's INTERFACE folder.
std::array<std::filesystem::path, 2> CaminhosEZClient();

}  // namespace korvane
