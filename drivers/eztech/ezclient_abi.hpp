#pragma once
// The C interface of the EZTech client library (EZClient.so) as this system
// binds it: the integer widths, the date-time and the wide texts are fixed
// here once, for the binding, the driver and the fake library of the tests.
//
// Date-times are days since 30 December 1899 with the time as the fraction.
// Wide texts are UTF-16, NUL-terminated. A text going in is a
// `const char16_t*` that the library only reads during the call. A text
// coming out is written through a `char16_t**`: the library sets `*p` to a
// text it allocated with std::malloc (or to nullptr for no text) and the
// CALLER frees it with std::free. The five functions that answer a text
// (ResultString, PumpStateString, DeliveryStateString, DeliveryTypeString,
// ReserveTypeString) answer a `char16_t*` allocated the same way, also freed
// by the caller with std::free. Every other export answers an Int32 result
// code, 0 for success.
//
// Every export is an unmangled C symbol (extern "C" when the library is
// written in C++) with the platform's C calling convention, bound by name
// with dlsym. drivers/eztech/ezclient_abi.h declares the same exports as C
// prototypes, for a library written against it in C or C++; the tests check
// that both agree.
#include <cstdint>

namespace korvane::ezclient {

using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using DataHora = double;

using FnAuthorise = Int32 (*)(Int32 ID);
using FnCancelAuthorise = Int32 (*)(Int32 ID);
using FnClearDelivery = Int32 (*)(Int32 ID, Int16 DelType);
using FnClientLogoff = Int32 (*)();
using FnClientLogonEx = Int32 (*)(Int32 ClientID, Int16 ClientType, const char16_t* ServerName, UInt16 CallPortNo,
                                  UInt16 EventsPortNo, Int32 CallTimeout, Int64 Event, Int64 hWnd, Int64 wMsg);
using FnDeleteAttendant = Int32 (*)(Int32 ID);
using FnDeleteCardRead = Int32 (*)(Int32 ID);
using FnDllVersion = Int32 (*)(char16_t** pName);
using FnGetAllPumpStatuses = Int32 (*)(char16_t** pStates, char16_t** pCurrentHoses, char16_t** pDeliveriesCount);
using FnGetAttendantByOrdinal = Int32 (*)(Int32 Index, Int32* pID);
using FnGetAttendantProperties = Int32 (*)(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pShortName,
                                           char16_t** pPassword, char16_t** pTag);
using FnGetAttendantPropertiesEx = Int32 (*)(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pShortName,
                                             char16_t** pPassword, char16_t** pTag, Int16* pShiftAStart,
                                             Int16* pShiftAEnd, Int16* pShiftBStart, Int16* pShiftBEnd,
                                             Int16* pEnabled);
using FnGetAttendantsCount = Int32 (*)(Int32* pCount);
using FnGetCardClientByOrdinal = Int32 (*)(Int32 Index, Int32* ID);
using FnGetCardClientProperties = Int32 (*)(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pTag,
                                            Int16* pEnabled);
using FnGetCardClientsCount = Int32 (*)(Int32* Count);
using FnGetCardReadByOrdinal = Int32 (*)(Int32 Index, Int32* pID);
using FnGetCardReadProperties = Int32 (*)(Int32 ID, Int32* pNumber, char16_t** pName, Int32* PumpID, Int16* pCardType,
                                          Int32* ParentID, Int64* pTag, DataHora* pTimeStamp);
using FnGetCardReadsCount = Int32 (*)(Int32* Count);
using FnGetDeliveriesCount = Int32 (*)(Int32* pCount);
using FnGetDeliveryByOrdinal = Int32 (*)(Int32 Index, Int32* pID);
using FnGetDeliveryPropertiesEx3 = Int32 (*)(Int32 ID, Int32* pHoseID, Int16* pState, Int16* pType, double* pVolume,
                                             Int16* pPriceLevel, double* pPrice, double* pValue, double* pVolume2,
                                             DataHora* pCompletedDT, Int32* pLockedBy, Int32* pReservedBy,
                                             Int32* pAttendantID, Int32* pAge, DataHora* pClearedDT,
                                             double* pOldVolumeETot, double* pOldVolume2ETot, double* pOldValueETot,
                                             double* pNewVolumeETot, double* pNewVolume2ETot, double* pNewValueETot,
                                             Int64* pTag, Int32* pDuration, Int32* CardClientID);
using FnGetGradeByOrdinal = Int32 (*)(Int32 Index, Int32* pID);
using FnGetGradePropertiesEx = Int32 (*)(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pShortGradeName,
                                         char16_t** pCode, Int32* pType);
using FnGetGradesCount = Int32 (*)(Int32* pCount);
using FnGetHoseByOrdinal = Int32 (*)(Int32 Index, Int32* pID);
using FnGetHosePrices = Int32 (*)(Int32 ID, Int16* pDurationType, Int16* pPriceType, double* pPrice1, double* pPrice2);
using FnGetHosePricesEx = Int32 (*)(Int32 ID, Int16* pDurationType, Int16* pPriceType, double* pPrice1, double* pPrice2,
                                    double* pPrice3, double* pPrice4);
using FnGetHoseProperties = Int32 (*)(Int32 ID, Int32* pNumber, Int32* pPumpID, Int32* pTankID, Int32* pPhysicalNumber,
                                      double* pMtrTheoValue, double* pMtrTheoVolume, double* pMtrElecValue,
                                      double* pMtrElecVolume);
using FnGetHosePropertiesEx2 = Int32 (*)(Int32 ID, Int32* pNumber, Int32* pPumpID, Int32* pTankID,
                                         Int32* pPhysicalNumber, double* pMtrTheoValue, double* pMtrTheoVolume,
                                         double* pMtrElecValue, double* pMtrElecVolume, Int16* pUVEAntenna,
                                         double* pPrice1, double* pPrice2, Int16* pEnabled);
using FnGetHosesCount = Int32 (*)(Int32* pCount);
using FnGetPumpStatus = Int32 (*)(Int32 ID, Int16* pState, Int16* pReservedFor, Int32* pReservedBy, Int32* pHoseID,
                                  Int16* pHoseNumber, Int32* pGradeID, char16_t** pGradeName,
                                  char16_t** pSmallintGradeName, Int16* pPriceLevel, double* pPrice, double* pVolume,
                                  double* pValue, Int16* pStackSize);
using FnGetPumpsCount = Int32 (*)(Int32* pCount);
using FnLoadPreset = Int32 (*)(Int32 ID, Int16 LimitType, double Value, Int16 Hose, Int16 PriceLevel);
using FnLockDelivery = Int32 (*)(Int32 ID);
using FnResultString = char16_t* (*)(Int32 Res);
using FnServerVersion = Int32 (*)(char16_t** pName);
using FnSetAttendantProperties = Int32 (*)(Int32 ID, Int32 Number, const char16_t* Name, const char16_t* ShortName,
                                           const char16_t* Password, const char16_t* Tag);
using FnSetAttendantPropertiesEx = Int32 (*)(Int32 ID, Int32 Number, const char16_t* Name, const char16_t* ShortName,
                                             const char16_t* Password, const char16_t* Tag, Int16 ShiftAStart,
                                             Int16 ShiftAEnd, Int16 ShiftBStart, Int16 ShiftBEnd, Int16 Enabled);
using FnSetCardClientPropertiesEx2 = Int32 (*)(Int32 ID, Int32 Number, const char16_t* Name, const char16_t* Tag,
                                               Int16 Enabled, Int16 PriceLevel, const char16_t* Plate, Int16 GradeType,
                                               Int16 CardType, Int16 LimitType, double Limit, Int16 EntryType,
                                               DataHora ExpirationDate, Int64 ParentID);
using FnSetDateTime = Int32 (*)(DataHora DateTime);
using FnSetHosePrices = Int32 (*)(Int32 ID, Int16 DurationType, Int16 PriceType, double Price1, double Price2);
using FnSetHosePricesEx = Int32 (*)(Int32 ID, Int16 DurationType, Int16 PriceType, double Price1, double Price2,
                                    double Price3, double Price4);
using FnSetHosePropertiesEx2 = Int32 (*)(Int32 ID, Int32 Number, Int32 PumpID, Int32 TankID, Int32 PhysicalNumber,
                                         double MtrTheoValue, double MtrTheoVolume, double MtrElecValue,
                                         double MtrElecVolume, Int16 UVEAntenna, double Price1, double Price2,
                                         Int16 Enabled);
using FnTagAuthorise = Int32 (*)(Int32 ID, Int64 Tag, Int16 LimitType, double Value, Int16 Hose, Int16 PriceLevel);
using FnTempStop = Int32 (*)(Int32 ID);
using FnTestConnection = Int32 (*)();
using FnTerminateDelivery = Int32 (*)(Int32 ID);
using FnDeleteCardClient = Int32 (*)(Int32 ID);

// The exports whose parameters this system never passes.
using FnGenerica = Int32 (*)();

}  // namespace korvane::ezclient
