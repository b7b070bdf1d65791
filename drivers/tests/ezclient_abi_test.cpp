// The EZTech exports as the C header declares them and as the binding's
// pointer types take them are one and the same, and the fake library (built
// against the header) exports each under its plain C name.
#include <gtest/gtest.h>

#include <type_traits>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/eztech/ezclient_abi.h"
#include "drivers/eztech/ezclient_abi.hpp"

namespace korvane {
namespace {

// Holds the two descriptions of the vendor interface together, one part at compile time and one at
// run time. The assertions compare the type of each exported function's address with the pointer
// type the binding uses, so a difference in result, parameter count, order or width stops the
// build. The test then opens the built fake and looks each name up, which types alone cannot
// prove. A function added to the binding needs an entry in both lists; they run in the same order,
// so they can be compared side by side.
static_assert(std::is_same_v<decltype(&::Authorise), ezclient::FnAuthorise>);
static_assert(std::is_same_v<decltype(&::CancelAuthorise), ezclient::FnCancelAuthorise>);
static_assert(std::is_same_v<decltype(&::ClearDelivery), ezclient::FnClearDelivery>);
static_assert(std::is_same_v<decltype(&::ClientLogoff), ezclient::FnClientLogoff>);
static_assert(std::is_same_v<decltype(&::ClientLogonEx), ezclient::FnClientLogonEx>);
static_assert(std::is_same_v<decltype(&::DeleteAttendant), ezclient::FnDeleteAttendant>);
static_assert(std::is_same_v<decltype(&::DeleteCardRead), ezclient::FnDeleteCardRead>);
static_assert(std::is_same_v<decltype(&::DllVersion), ezclient::FnDllVersion>);
static_assert(std::is_same_v<decltype(&::GetAllPumpStatuses), ezclient::FnGetAllPumpStatuses>);
static_assert(std::is_same_v<decltype(&::GetAttendantByOrdinal), ezclient::FnGetAttendantByOrdinal>);
static_assert(std::is_same_v<decltype(&::GetAttendantProperties), ezclient::FnGetAttendantProperties>);
// The extended attendant call also carries four shift values and an enabled flag, so it cannot
// share a pointer type with the plain one.
static_assert(std::is_same_v<decltype(&::GetAttendantPropertiesEx), ezclient::FnGetAttendantPropertiesEx>);
static_assert(std::is_same_v<decltype(&::GetAttendantsCount), ezclient::FnGetAttendantsCount>);
static_assert(std::is_same_v<decltype(&::GetCardClientByOrdinal), ezclient::FnGetCardClientByOrdinal>);
static_assert(std::is_same_v<decltype(&::GetCardClientProperties), ezclient::FnGetCardClientProperties>);
static_assert(std::is_same_v<decltype(&::GetCardClientsCount), ezclient::FnGetCardClientsCount>);
static_assert(std::is_same_v<decltype(&::GetCardReadByOrdinal), ezclient::FnGetCardReadByOrdinal>);
static_assert(std::is_same_v<decltype(&::GetCardReadProperties), ezclient::FnGetCardReadProperties>);
static_assert(std::is_same_v<decltype(&::GetCardReadsCount), ezclient::FnGetCardReadsCount>);
static_assert(std::is_same_v<decltype(&::GetDeliveriesCount), ezclient::FnGetDeliveriesCount>);
static_assert(std::is_same_v<decltype(&::GetDeliveryByOrdinal), ezclient::FnGetDeliveryByOrdinal>);
static_assert(std::is_same_v<decltype(&::GetDeliveryPropertiesEx3), ezclient::FnGetDeliveryPropertiesEx3>);
static_assert(std::is_same_v<decltype(&::GetGradeByOrdinal), ezclient::FnGetGradeByOrdinal>);
static_assert(std::is_same_v<decltype(&::GetGradePropertiesEx), ezclient::FnGetGradePropertiesEx>);
static_assert(std::is_same_v<decltype(&::GetGradesCount), ezclient::FnGetGradesCount>);
static_assert(std::is_same_v<decltype(&::GetHoseByOrdinal), ezclient::FnGetHoseByOrdinal>);
static_assert(std::is_same_v<decltype(&::GetHosePrices), ezclient::FnGetHosePrices>);
// The plain price call returns two prices and this one four; binding one name to the other's type
// would misplace arguments at run time.
static_assert(std::is_same_v<decltype(&::GetHosePricesEx), ezclient::FnGetHosePricesEx>);
static_assert(std::is_same_v<decltype(&::GetHoseProperties), ezclient::FnGetHoseProperties>);
static_assert(std::is_same_v<decltype(&::GetHosePropertiesEx2), ezclient::FnGetHosePropertiesEx2>);
static_assert(std::is_same_v<decltype(&::GetHosesCount), ezclient::FnGetHosesCount>);
static_assert(std::is_same_v<decltype(&::GetPumpStatus), ezclient::FnGetPumpStatus>);
static_assert(std::is_same_v<decltype(&::GetPumpsCount), ezclient::FnGetPumpsCount>);
// Integers passed by value convert silently at a call, so a wrong width in the pointer type would
// compile there. The exact comparison here is what catches it.
static_assert(std::is_same_v<decltype(&::LoadPreset), ezclient::FnLoadPreset>);
static_assert(std::is_same_v<decltype(&::LockDelivery), ezclient::FnLockDelivery>);
static_assert(std::is_same_v<decltype(&::ResultString), ezclient::FnResultString>);
static_assert(std::is_same_v<decltype(&::ServerVersion), ezclient::FnServerVersion>);
static_assert(std::is_same_v<decltype(&::SetAttendantProperties), ezclient::FnSetAttendantProperties>);
static_assert(std::is_same_v<decltype(&::SetAttendantPropertiesEx), ezclient::FnSetAttendantPropertiesEx>);
static_assert(std::is_same_v<decltype(&::SetCardClientPropertiesEx2), ezclient::FnSetCardClientPropertiesEx2>);
static_assert(std::is_same_v<decltype(&::SetDateTime), ezclient::FnSetDateTime>);
static_assert(std::is_same_v<decltype(&::SetHosePrices), ezclient::FnSetHosePrices>);
static_assert(std::is_same_v<decltype(&::SetHosePricesEx), ezclient::FnSetHosePricesEx>);
static_assert(std::is_same_v<decltype(&::SetHosePropertiesEx2), ezclient::FnSetHosePropertiesEx2>);
// The tag must match as a 64-bit value: one such as 1234567890123 does not fit in 32 bits.
static_assert(std::is_same_v<decltype(&::TagAuthorise), ezclient::FnTagAuthorise>);
static_assert(std::is_same_v<decltype(&::TempStop), ezclient::FnTempStop>);
static_assert(std::is_same_v<decltype(&::TestConnection), ezclient::FnTestConnection>);
static_assert(std::is_same_v<decltype(&::TerminateDelivery), ezclient::FnTerminateDelivery>);
// This entry stands outside the alphabetical order here and in the list of names below.
static_assert(std::is_same_v<decltype(&::DeleteCardClient), ezclient::FnDeleteCardClient>);

TEST(EzclientAbi, FakeExportaCadaFuncaoPeloNomeC) {
  // The built file is opened directly, with no station folder, because nothing but its symbol
  // table is under test.
  auto biblioteca = BibliotecaFornecedor::Abre(EZCLIENT_FAKE_SO);
  // Fatal on purpose: the loop dereferences the library and cannot run without it.
  ASSERT_TRUE(biblioteca);
  // The names are repeated as strings because the assertions above leave nothing behind at run
  // time to iterate over.
  for (const char* nome : {
    "Authorise",
    "CancelAuthorise",
    "ClearDelivery",
    "ClientLogoff",
    "ClientLogonEx",
    "DeleteAttendant",
    "DeleteCardRead",
    "DllVersion",
    "GetAllPumpStatuses",
    "GetAttendantByOrdinal",
    "GetAttendantProperties",
    "GetAttendantPropertiesEx",
    "GetAttendantsCount",
    "GetCardClientByOrdinal",
    "GetCardClientProperties",
    "GetCardClientsCount",
    "GetCardReadByOrdinal",
    "GetCardReadProperties",
    "GetCardReadsCount",
    "GetDeliveriesCount",
    "GetDeliveryByOrdinal",
    "GetDeliveryPropertiesEx3",
    "GetGradeByOrdinal",
    "GetGradePropertiesEx",
    "GetGradesCount",
    "GetHoseByOrdinal",
    "GetHosePrices",
    "GetHosePricesEx",
    "GetHoseProperties",
    "GetHosePropertiesEx2",
    "GetHosesCount",
    "GetPumpStatus",
    "GetPumpsCount",
    "LoadPreset",
    "LockDelivery",
    "ResultString",
    "ServerVersion",
    "SetAttendantProperties",
    "SetAttendantPropertiesEx",
    "SetCardClientPropertiesEx2",
    "SetDateTime",
    "SetHosePrices",
    "SetHosePricesEx",
    "SetHosePropertiesEx2",
    "TagAuthorise",
    "TempStop",
    "TestConnection",
    "TerminateDelivery",
    "DeleteCardClient"}) {
    // Adds the name to a failure message, which would otherwise show just a null address.
    SCOPED_TRACE(nome);
    // The lookup uses the unmangled name, so a function compiled with C++ linkage would not be
    // found. A non-fatal check lets one run list every missing name.
    EXPECT_NE(biblioteca->Endereco(nome), nullptr);
  }
}

}  // namespace
}  // namespace korvane
