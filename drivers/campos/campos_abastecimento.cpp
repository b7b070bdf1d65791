/*
 * Turns the columns of a fueling record into numbers, dates and durations, and writes the moment
 * into the fueling. A number field that does not convert throws, while a bad date or time only
 * gives an empty optional. AplicaDataHora accepts that empty optional and puts the current moment
 * in its place, so the fueling is kept.
 */
#include "drivers/campos/campos_abastecimento.hpp"

#include <cstdio>

#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/equipamento.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

TTime HoraDoDia(int hora, int minuto, int segundo) {
  // Minutes over the 1440 of a day give the fraction of a day: 06:30:00 is 390 / 1440, about
  // 0.2708.
  return TTime((hora * 60.0 + minuto + segundo / 60.0) / (24.0 * 60.0));
}

}  // namespace

void CampoInvalido(const char* nome, std::string_view valor, std::string_view registro) {
  throw ErroRegistroAbastecimento(
      "Registro de abastecimento com " + std::string(nome) + " inválido '" + TextoSeguro(valor) + "'",
      TextoSeguro(registro));
}

std::int64_t CampoDigitos(std::string_view registro, std::size_t inicio, std::size_t tamanho, const char* nome) {
  const std::string campo = Coluna(registro, inicio, tamanho);
  // Coluna returns less when the record ends early; without the length test a "1234" cut to "12"
  // would pass as 12.
  if (campo.size() == tamanho)
    if (const auto valor = DigitosDecimais(campo)) return *valor;
  CampoInvalido(nome, campo, registro);
}

bool DataExiste(int ano, int mes, int dia) {
  static constexpr int kDiasMes[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (ano < 1 || mes < 1 || mes > 12 || dia < 1) return false;
  // 29 February passes in 2000 and 2024 but not in 1900.
  const int ultimo = kDiasMes[mes - 1] + (mes == 2 && AnoBissexto(ano) ? 1 : 0);
  return dia <= ultimo;
}

std::optional<std::string> TextoDuracao(std::int64_t segundos) {
  if (segundos < 0 || segundos >= 24 * 3600) return std::nullopt;
  const int s = static_cast<int>(segundos);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return std::string(texto);
}

int AnoSemFuturo(int ano, int recuo, int mes, int dia, int hora, int minuto, int segundo) {
  // DataExiste comes first so that De gets only real dates; for others the year returns unchanged.
  if (DataExiste(ano, mes, dia) &&
      TDateTime::De(ano, mes, dia, hora, minuto, segundo).Dias() > TDateTime::Agora().Dias() + 1.0)
    return ano - recuo;
  return ano;
}

std::optional<DataHoraRegistro> MontaDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo,
                                              std::string duracao) {
  if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59) return std::nullopt;
  if (!DataExiste(ano, mes, dia)) return std::nullopt;
  return DataHoraRegistro{TDateTime::De(ano, mes, dia), HoraDoDia(hora, minuto, segundo), std::move(duracao)};
}

void AplicaDataHora(TAbastecimento& a, const std::optional<DataHoraRegistro>& dataHora) {
  if (dataHora) {
    a.abt_dt_abastecimento = dataHora->data;
    a.abt_tm_abastecimento = dataHora->hora;
    a.abt_tm_duracao = dataHora->duracao;
    return;
  }
  const TDateTime agora = TDateTime::Agora();
  const PartesDataHora p = agora.Partes();
  a.abt_dt_abastecimento = TDateTime::De(p.ano, p.mes, p.dia);
  // Date and time come from one reading of the clock, so they agree even at midnight.
  a.abt_tm_abastecimento = TTime(agora.Dias() - a.abt_dt_abastecimento.Dias());
  a.abt_tm_duracao = "00:00:00";
  // Appended, so errors noted earlier stay.
  a.abt_ds_erro += "[Data Hora Tempo inválidos]";
}

}  // namespace korvane
