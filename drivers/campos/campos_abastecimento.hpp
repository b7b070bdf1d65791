#pragma once
// What the fueling records of every controller family share: number fields
// that must convert, and the record's date, time and duration with their
// fallback when they cannot be read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_hora.hpp"

namespace korvane {

class TAbastecimento;

// Throws ErroRegistroAbastecimento naming the field and its value, with the
// whole record as safe text apart from the message, so the cycle can keep it
// once it never converts.
[[noreturn]] void CampoInvalido(const char* nome, std::string_view valor, std::string_view registro);

// The tamanho decimal digits at inicio (from 1) of registro as a number;
// CampoInvalido when they are fewer or not all digits.
std::int64_t CampoDigitos(std::string_view registro, std::size_t inicio, std::size_t tamanho, const char* nome);

bool DataExiste(int ano, int mes, int dia);

// segundos as "hh:mm:ss"; none when negative or a day or more.
std::optional<std::string> TextoDuracao(std::int64_t segundos);

// ano, or ano - recuo when ano would put the moment more than a day after
// now (a December fueling read in January, a year "99" read in 2000). The
// day of slack keeps a controller clock a little ahead where it is.
int AnoSemFuturo(int ano, int recuo, int mes, int dia, int hora, int minuto, int segundo);

struct DataHoraRegistro {
  TDateTime data;
  TTime hora;
  std::string duracao;
};

// The date and time of a record; none when the date does not exist or the
// time is out of range.
std::optional<DataHoraRegistro> MontaDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo,
                                              std::string duracao);

// Date, time and duration of the fueling; without them today, now and
// "00:00:00", with "[Data Hora Tempo inválidos]" added to abt_ds_erro.
void AplicaDataHora(TAbastecimento& abastecimento, const std::optional<DataHoraRegistro>& dataHora);

}  // namespace korvane
