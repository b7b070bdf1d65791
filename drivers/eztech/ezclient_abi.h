/* The C interface of the EZTech client library (EZClient.so) as this system
 * binds it: valid C (C11) and C++. Every export is an unmangled C symbol with
 * the platform's C calling convention, bound by name with dlsym; a library
 * written in C++ defines them inside extern "C". drivers/eztech/ezclient_abi.hpp
 * holds the same signatures as the C++ binding's pointer types, and the
 * tests check that both agree.
 *
 * Texts are UTF-16, NUL-terminated. A text going in is a const char16_t*
 * that the library only reads during the call. A text coming out is written
 * through a char16_t**: the library sets *p to a text it allocated with
 * malloc (or to a null pointer for no text) and the caller frees it with
 * free. ResultString answers such a text too. Every other export answers an
 * int32_t result code, 0 for success. A date-time is a double: days since
 * 30 December 1899 with the time as the fraction.
 */
#ifndef KORVANE_EZCLIENT_ABI_H
#define KORVANE_EZCLIENT_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

typedef double EzDataHora;

/* The exports the program calls, with their parameters. GetGradePropertiesEx,
 * SetCardClientPropertiesEx2, DeleteCardClient, SetHosePricesEx and
 * GetHosePricesEx may be missing (the program then does without them); the
 * rest are required. */
int32_t Authorise(int32_t ID);
int32_t CancelAuthorise(int32_t ID);
int32_t ClearDelivery(int32_t ID, int16_t DelType);
int32_t ClientLogoff(void);
int32_t ClientLogonEx(int32_t ClientID, int16_t ClientType, const char16_t* ServerName,
    uint16_t CallPortNo, uint16_t EventsPortNo, int32_t CallTimeout, int64_t Event, int64_t hWnd,
    int64_t wMsg);
int32_t DeleteAttendant(int32_t ID);
int32_t DeleteCardRead(int32_t ID);
int32_t DllVersion(char16_t** pName);
int32_t GetAllPumpStatuses(char16_t** pStates, char16_t** pCurrentHoses,
    char16_t** pDeliveriesCount);
int32_t GetAttendantByOrdinal(int32_t Index, int32_t* pID);
int32_t GetAttendantProperties(int32_t ID, int32_t* pNumber, char16_t** pName,
    char16_t** pShortName, char16_t** pPassword, char16_t** pTag);
int32_t GetAttendantPropertiesEx(int32_t ID, int32_t* pNumber, char16_t** pName,
    char16_t** pShortName, char16_t** pPassword, char16_t** pTag, int16_t* pShiftAStart,
    int16_t* pShiftAEnd, int16_t* pShiftBStart, int16_t* pShiftBEnd, int16_t* pEnabled);
int32_t GetAttendantsCount(int32_t* pCount);
int32_t GetCardClientByOrdinal(int32_t Index, int32_t* ID);
int32_t GetCardClientProperties(int32_t ID, int32_t* pNumber, char16_t** pName, char16_t** pTag,
    int16_t* pEnabled);
int32_t GetCardClientsCount(int32_t* Count);
int32_t GetCardReadByOrdinal(int32_t Index, int32_t* pID);
int32_t GetCardReadProperties(int32_t ID, int32_t* pNumber, char16_t** pName, int32_t* PumpID,
    int16_t* pCardType, int32_t* ParentID, int64_t* pTag, EzDataHora* pTimeStamp);
int32_t GetCardReadsCount(int32_t* Count);
int32_t GetDeliveriesCount(int32_t* pCount);
int32_t GetDeliveryByOrdinal(int32_t Index, int32_t* pID);
int32_t GetDeliveryPropertiesEx3(int32_t ID, int32_t* pHoseID, int16_t* pState, int16_t* pType,
    double* pVolume, int16_t* pPriceLevel, double* pPrice, double* pValue, double* pVolume2,
    EzDataHora* pCompletedDT, int32_t* pLockedBy, int32_t* pReservedBy, int32_t* pAttendantID,
    int32_t* pAge, EzDataHora* pClearedDT, double* pOldVolumeETot, double* pOldVolume2ETot,
    double* pOldValueETot, double* pNewVolumeETot, double* pNewVolume2ETot, double* pNewValueETot,
    int64_t* pTag, int32_t* pDuration, int32_t* CardClientID);
int32_t GetGradeByOrdinal(int32_t Index, int32_t* pID);
int32_t GetGradePropertiesEx(int32_t ID, int32_t* pNumber, char16_t** pName,
    char16_t** pShortGradeName, char16_t** pCode, int32_t* pType);
int32_t GetGradesCount(int32_t* pCount);
int32_t GetHoseByOrdinal(int32_t Index, int32_t* pID);
int32_t GetHosePrices(int32_t ID, int16_t* pDurationType, int16_t* pPriceType, double* pPrice1,
    double* pPrice2);
int32_t GetHosePricesEx(int32_t ID, int16_t* pDurationType, int16_t* pPriceType, double* pPrice1,
    double* pPrice2, double* pPrice3, double* pPrice4);
int32_t GetHoseProperties(int32_t ID, int32_t* pNumber, int32_t* pPumpID, int32_t* pTankID,
    int32_t* pPhysicalNumber, double* pMtrTheoValue, double* pMtrTheoVolume, double* pMtrElecValue,
    double* pMtrElecVolume);
int32_t GetHosePropertiesEx2(int32_t ID, int32_t* pNumber, int32_t* pPumpID, int32_t* pTankID,
    int32_t* pPhysicalNumber, double* pMtrTheoValue, double* pMtrTheoVolume, double* pMtrElecValue,
    double* pMtrElecVolume, int16_t* pUVEAntenna, double* pPrice1, double* pPrice2,
    int16_t* pEnabled);
int32_t GetHosesCount(int32_t* pCount);
int32_t GetPumpStatus(int32_t ID, int16_t* pState, int16_t* pReservedFor, int32_t* pReservedBy,
    int32_t* pHoseID, int16_t* pHoseNumber, int32_t* pGradeID, char16_t** pGradeName,
    char16_t** pSmallintGradeName, int16_t* pPriceLevel, double* pPrice, double* pVolume,
    double* pValue, int16_t* pStackSize);
int32_t GetPumpsCount(int32_t* pCount);
int32_t LoadPreset(int32_t ID, int16_t LimitType, double Value, int16_t Hose, int16_t PriceLevel);
int32_t LockDelivery(int32_t ID);
char16_t* ResultString(int32_t Res);
int32_t ServerVersion(char16_t** pName);
int32_t SetAttendantProperties(int32_t ID, int32_t Number, const char16_t* Name,
    const char16_t* ShortName, const char16_t* Password, const char16_t* Tag);
int32_t SetAttendantPropertiesEx(int32_t ID, int32_t Number, const char16_t* Name,
    const char16_t* ShortName, const char16_t* Password, const char16_t* Tag, int16_t ShiftAStart,
    int16_t ShiftAEnd, int16_t ShiftBStart, int16_t ShiftBEnd, int16_t Enabled);
int32_t SetCardClientPropertiesEx2(int32_t ID, int32_t Number, const char16_t* Name,
    const char16_t* Tag, int16_t Enabled, int16_t PriceLevel, const char16_t* Plate,
    int16_t GradeType, int16_t CardType, int16_t LimitType, double Limit, int16_t EntryType,
    EzDataHora ExpirationDate, int64_t ParentID);
int32_t SetDateTime(EzDataHora DateTime);
int32_t SetHosePrices(int32_t ID, int16_t DurationType, int16_t PriceType, double Price1,
    double Price2);
int32_t SetHosePricesEx(int32_t ID, int16_t DurationType, int16_t PriceType, double Price1,
    double Price2, double Price3, double Price4);
int32_t SetHosePropertiesEx2(int32_t ID, int32_t Number, int32_t PumpID, int32_t TankID,
    int32_t PhysicalNumber, double MtrTheoValue, double MtrTheoVolume, double MtrElecValue,
    double MtrElecVolume, int16_t UVEAntenna, double Price1, double Price2, int16_t Enabled);
int32_t TagAuthorise(int32_t ID, int64_t Tag, int16_t LimitType, double Value, int16_t Hose,
    int16_t PriceLevel);
int32_t TempStop(int32_t ID);
int32_t TestConnection(void);
int32_t TerminateDelivery(int32_t ID);
int32_t DeleteCardClient(int32_t ID);

/* The library must also export these, which the program looks up at load
 * and never calls: their parameters are the vendor's own and are not fixed
 * here (a prototype of ours could contradict the vendor's definition). A
 * library without any of them is refused, but for SetCardClientPropertiesEx,
 * GetDeliverySummaryEx2, SetDeliveryPropertiesEx3, GetHoseSummaryEx,
 * GetNextPumpEventEx2 and GetPumpStatusEx, which may be missing.
 * ClientLogon, ClientStatus, GetLicenseType, FireClientEvent, ProcessEvents,
 * GetEventsCount, GetNextEventType, DiscardNextEvent, GetNextPumpEvent,
 * GetNextDeliveryEvent, GetNextServerEvent, GetNextClientEvent,
 * GetNextDBLogEvent, GetNextDBClearDeliveryEvent, GetNextDBStackDeliveryEvent,
 * GetNextDBHoseETotalsEvent, GetNextDBTriggerEvent,
 * GetNextDBAttendantLogonEvent, GetNextDBAttendantLogoffEvent,
 * GetNextDBTankStatusEvent, GetPumpByNumber, GetPumpByName, GetPumpByOrdinal,
 * GetPumpProperties, SetPumpProperties, DeletePump, GetPumpHosesCount,
 * GetPumpHoseByNumber, GetPumpDeliveryProperties, GetPumpDeliveryPropertiesEx,
 * GetPumpDeliveryPropertiesEx2, PrepayReserve, PrepayCancel, PrepayAuthorise,
 * PreauthReserve, PreauthCancel, PreauthAuthorise, LoadPresetWithPrice,
 * AttendantAuthorise, ReAuthorise, StackCurrentDelivery, GetDensity,
 * SetHoseProperties, GetHoseSummary, DeleteHose, GetAllDeliveriesCount,
 * GetAllDeliveryByOrdinal, AckDeliveryDBLog, GetDeliveryIDByOrdinalNotLogged,
 * GetDeliveriesCountNotLogged, AckDeliveryVolLog,
 * GetDeliveryIDByOrdinalNotVolLogged, GetDeliveriesCountNotVolLogged,
 * GetDeliveryProperties, GetDeliveryPropertiesEx, GetDeliveryPropertiesEx2,
 * SetDeliveryProperties, SetDeliveryPropertiesEx, SetDeliveryPropertiesEx2,
 * GetDeliverySummary, GetDeliverySummaryEx, UnlockDelivery,
 * LockAndClearDelivery, GetDuration, GetGradeByNumber, GetGradeByName,
 * GetGradeProperties, SetGradeProperties, DeleteGrade, SetGradePrice,
 * GetGradePrice, GetTanksCount, GetTankByNumber, GetTankByName,
 * GetTankByOrdinal, GetTankProperties, SetTankProperties, GetTankSummary,
 * TankDrop, DeleteTank, GetPortsCount, GetPortByNumber, GetPortByName,
 * GetPortByOrdinal, GetPortProperties, SetPortProperties, DeletePort,
 * GetAttendantByNumber, GetAttendantByName, AttendantLogon, AttendantLogoff,
 * AllStop, AllAuthorise, AllReAuthorise, AllStopIfIdle, ReadAllTanks,
 * GetIniValue, SetIniValue, SetNextDeliveryID, RemovePort, LicenseStatus,
 * CheckSocketClosed, PumpStateString, DeliveryStateString, DeliveryTypeString,
 * ReserveTypeString, GetNextPumpEventEx, GetNextDeliveryEventEx,
 * GetNextDeliveryEventEx2, GetNextDBHoseETotalsEventEx,
 * GetNextDBTankStatusEventEx, GetZigBeeCount, GetZigBeeByNumber,
 * GetZigBeeByName, GetZigBeeByOrdinal, GetZigBeeProperties,
 * SetZigBeeProperties, DeleteZigBee, GetHosePropertiesEx, SetHosePropertiesEx,
 * SetPumpPropertiesEx, GetPumpPropertiesEx, GetDeviceDetails, SetHoseETotals,
 * GetNextZeroDeliveryEvent, GetNextDeliveryEventEx3, GetNextCardReadEvent,
 * GetCardReadByNumber, GetCardReadByName, SetCardReadProperties,
 * GetCardClientByNumber, GetCardClientByName, SetCardClientProperties,
 * SetCardClientPropertiesEx, GetDeliverySummaryEx2, SetDeliveryPropertiesEx3,
 * GetHoseSummaryEx, GetNextPumpEventEx2, GetPumpStatusEx.
 */

#ifdef __cplusplus
}
#endif

#endif
