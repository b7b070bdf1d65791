#pragma once
// The fueling record of the Horustech controllers (the A1 record, the reply
// to ">?000402A1D7"): checking it and reading its fixed columns.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "forecourt/abastecimento.hpp"

namespace korvane {

// ">!0076" + "02" + 116 characters of data + the checksum.
inline constexpr std::size_t kTamanhoRegistroHorustech = 126;

// Why the reply is not one whole A1 record (the frame checks, then the
// record's size); empty when it is.
std::string MotivoRegistroHorustechInvalido(std::string_view resposta);

// Fills a new fueling from a whole A1 record. Positions count from 1 after
// ">!" and the length field. A total, volume, register number, decimal-places
// digit or final totalizer that is not all digits throws
// ErroRegistroAbastecimento with the record; a unit price that is not a
// number is 0. A date, time or duration that cannot be read gives today,
// now and "00:00:00" with "[Data Hora Tempo inválidos]" in abt_ds_erro.
// Both cards are taken whatever the identification mode: they have fixed
// places in every record.
std::unique_ptr<TAbastecimento> LeRegistroHorustech(std::string_view registro);

}  // namespace korvane
