#pragma once
// What the HIRO driver makes of the server's answers and what it sends in
// its commands, apart from any server: state letters, the number format of
// commands, nozzle numbers, and the fueling record with its fueling.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drivers/hiro/hiro_plugin.hpp"

namespace korvane {

class TAbastecimento;

namespace hiro {

// The state letter of a nozzle's status code; "F" for an unknown code or no
// nozzle object.
std::string LetraStatusHiro(const std::optional<BicoHiro>& bico);

// An amount or price as a command carries it: thousandths, rounded to the
// nearest, at least four digits, never cut; valor is what those digits mean.
struct NumeroComandoHiro {
  std::string texto;
  double valor = 0;
};
// None for a value no command can carry (negative, not finite, too large).
std::optional<NumeroComandoHiro> FormataNumeroHiro(double valor);

// The nozzle's controller code as the server's nozzle number; ErroConversao
// when it is no number.
std::int32_t NumeroBicoHiro(const std::string& codigo);

// The register of a fueling address: the address read as an integer, 0 when
// it is no number.
std::int32_t RegistroDoEndereco(const std::string& endereco);

// A totalizer text read with the system's format settings; none when it is
// no number.
std::optional<double> EncerranteHiro(const std::string& texto);

// The eleven fields of the fueling record, each followed by ";".
std::string RegistroAbastecimentoHiro(const AbastecimentoHiro& abastecimento);
// The address a fueling record starts with.
std::string EnderecoDoRegistro(const std::string& registro);

// The system's fueling from the server's. A totalizer that is no number
// throws ErroRegistroAbastecimento with the record.
std::unique_ptr<TAbastecimento> ConverteAbastecimentoHiro(const AbastecimentoHiro& abastecimento);

}  // namespace hiro
}  // namespace korvane
