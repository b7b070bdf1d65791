#include "drivers/horustech/registro_horustech.hpp"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <optional>

#include "core/data_hora.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/campos/quadro_horustech.hpp"

namespace korvane {

namespace {

// Record positions count after ">!" + LLLL.
constexpr std::size_t kAntesDosDados = 6;

std::string Campo(std::string_view registro, std::size_t posicao, std::size_t tamanho) {
  return Coluna(registro, kAntesDosDados + posicao, tamanho);
}

std::int64_t Digitos(std::string_view registro, std::size_t posicao, std::size_t tamanho, const char* nome) {
  return CampoDigitos(registro, kAntesDosDados + posicao, tamanho, nome);
}

double Potencia10(std::int64_t casas) { return std::pow(10.0, static_cast<double>(casas)); }

// The nozzle's decimal code packs the three counts of decimal places, two
// bits each (total, volume, price), as every driver reads it: the cycle
// compares it with the nozzle's and takes the price divisor of price changes
// from it. The volume's digit alone would read as a price without decimals.
std::string CodigoVirgula(std::string_view registro, std::int64_t total, std::int64_t volume, std::int64_t preco) {
  if (total > 3 || volume > 3 || preco > 3)
    CampoInvalido("casas decimais acima de 3",
                  std::to_string(total) + std::to_string(volume) + std::to_string(preco), registro);
  char codigo[3];
  std::snprintf(codigo, sizeof codigo, "%02X", static_cast<unsigned>(total | volume << 2 | preco << 4));
  return codigo;
}

// Two decimal digits of a date or time field, or none.
std::optional<int> Dois(std::string_view registro, std::size_t posicao) {
  const std::string campo = Campo(registro, posicao, 2);
  const auto valor = campo.size() == 2 ? DigitosDecimais(campo) : std::nullopt;
  if (!valor) return std::nullopt;
  return static_cast<int>(*valor);
}

// Date (45-50, dd mm yy), time (51-56) and duration (41-44, decimal seconds),
// all three or none.
std::optional<DataHoraRegistro> LeDataHora(std::string_view registro) {
  const std::string tempo = Campo(registro, 41, 4);
  const auto segundos = tempo.size() == 4 ? DigitosDecimais(tempo) : std::nullopt;
  const auto duracao = segundos ? TextoDuracao(*segundos) : std::nullopt;
  const auto dia = Dois(registro, 45), mes = Dois(registro, 47), ano = Dois(registro, 49);
  const auto hora = Dois(registro, 51), minuto = Dois(registro, 53), segundo = Dois(registro, 55);
  if (!duracao || !dia || !mes || !ano || !hora || !minuto || !segundo) return std::nullopt;
  // The century of today, or the one before when that would put the
  // fueling in the future.
  const int seculo = TDateTime::Agora().Partes().ano / 100 * 100;
  const int anoCompleto = AnoSemFuturo(seculo + *ano, 100, *mes, *dia, *hora, *minuto, *segundo);
  return MontaDataHora(anoCompleto, *mes, *dia, *hora, *minuto, *segundo, *duracao);
}

}  // namespace

std::string MotivoRegistroHorustechInvalido(std::string_view resposta) {
  std::string motivo = MotivoRespostaInvalida(resposta, "02");
  if (motivo.empty() && resposta.size() != kTamanhoRegistroHorustech)
    motivo = "tamanho " + std::to_string(resposta.size()) + " diferente de " +
             std::to_string(kTamanhoRegistroHorustech) + " do registro de abastecimento";
  return motivo;
}

std::unique_ptr<TAbastecimento> LeRegistroHorustech(std::string_view registro) {
  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  const std::int64_t casasTotal = Digitos(registro, 38, 1, "casas decimais do valor total");
  const std::int64_t casasVolume = Digitos(registro, 39, 1, "casas decimais do volume");
  const std::int64_t casasPreco = Digitos(registro, 40, 1, "casas decimais do preço unitário");
  a.abt_ds_cod_virgula_valor_total = std::to_string(casasTotal);
  a.abt_ds_cod_virgula = CodigoVirgula(registro, casasTotal, casasVolume, casasPreco);
  a.abt_ds_cod_virgula_valor_unitario = std::to_string(casasPreco);

  a.abt_cd_reg_automacao = static_cast<std::int32_t>(Digitos(registro, 4, 6, "número de registro"));
  a.abt_ds_codigo_cbc = TextoSeguro(Campo(registro, 10, 2));
  a.abt_vl_abastecimento = static_cast<double>(Digitos(registro, 16, 8, "valor total")) / Potencia10(casasTotal);
  a.abt_vl_quantidade_cbc = static_cast<double>(Digitos(registro, 24, 8, "volume")) / Potencia10(casasVolume);
  a.abt_vl_preco_unitario = static_cast<double>(NumeroOuZero(Campo(registro, 32, 6))) / Potencia10(casasPreco);
  a.abt_ds_tempo = TextoSeguro(Campo(registro, 41, 4));
  AplicaDataHora(a, LeDataHora(registro));

  // Hundredths of a litre; the initial totalizer (57-66) and the tank
  // volume (109-118) are not read.
  a.abt_vl_encerrante_automacao = static_cast<double>(Digitos(registro, 67, 10, "encerrante")) / 100.0;
  a.abt_ds_cartao_1 = TextoSeguro(Campo(registro, 77, 16));
  a.abt_ds_cartao_2 = TextoSeguro(Campo(registro, 93, 16));
  // The A1 record has no integrity field; the frame's checksum stands for it.
  a.Integridade = true;
  a.abt_ds_string_full = TextoSeguro(registro);
  return abastecimento;
}

}  // namespace korvane
