#pragma once
// The texts of the VL Tech library: fueling record, status answer and totals
// answer, read by fixed positions (counted from 1). A text shorter than a
// field gives a short field, which the number conversions refuse.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/equipamento.hpp"

namespace korvane {

class TAbastecimento;

// The highest nozzle the controller has; a record of any other is dropped.
inline constexpr std::int64_t kMaiorBicoVL = 32;

// The record state (characters 8-9): 0 for a valid record. Throws
// ErroRegistroAbastecimento when it is no number.
std::int32_t EstadoRegistroVL(const std::string& registro);
// The nozzle number of the record (characters 3-4); 0 when it is no number.
std::int64_t BicoRegistroVL(const std::string& registro);
// Why the controller refused a record in that state; none for 0 and for
// states without a text.
std::optional<std::string> MotivoEstadoVL(std::int32_t estado);

// The fueling of a record. A field that does not convert throws
// ErroRegistroAbastecimento; a date or time that does not read gives the
// current ones and "[Data Hora Tempo inválidos]" in abt_ds_erro.
std::unique_ptr<TAbastecimento> MontaAbastecimentoVL(const std::string& registro);

// One entry of the status answer: two characters of nozzle code, two of state.
struct EntradaStatusVL {
  std::string codigo;
  std::string estado;
};
// The entries of the status answer. The count (characters 1-2) must be a
// number (else ErroConversao); entries the text does not hold whole are not
// read, with a log line.
std::vector<EntradaStatusVL> LeStatusVL(const std::string& texto);
// The state letter of a nozzle's two state digits: 10 and 60 "A", 20 "L",
// 70 "B", anything else (no number included) "F".
std::string LetraStatusVL(const std::string& estado);

// The totals answer of the nozzle with code codigo.
retornoTotaisBico LeTotaisVL(const std::string& texto, const std::string& codigo);

// A nozzle's controller code as the library's nozzle number; throws
// ErroConversao when it is no number.
std::int32_t NumeroBicoVL(const std::string& codigo);

// The price digits of a price change: two decimals for "P2", three for any
// other code; none when negative, not finite or wider than the four digits
// the controller keeps.
std::optional<std::int32_t> DigitosPrecoVL(double preco, const std::string& codVirgula);
// The price those digits stand for.
double PrecoDosDigitosVL(std::int32_t digitos, const std::string& codVirgula);

}  // namespace korvane
