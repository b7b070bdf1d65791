/*
 * Converts between the library's fixed-position texts and the program's values, keeping no state
 * between calls. For a fueling, the state and nozzle can be read on their own before
 * MontaAbastecimentoVL builds the whole record. For a status answer, LeStatusVL cuts the text into
 * entries and LetraStatusVL turns an entry's state into a letter. NumeroBicoVL and DigitosPrecoVL
 * go the other way, giving integers in the library's form.
 */
#include "drivers/vltech/registro_vltech.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// Counted from 1, like every position given to Coluna: the first entry takes characters 8 to 11,
// the second 12 to 15.
constexpr std::size_t kInicioEntradasStatus = 8;
constexpr std::size_t kTamanhoEntradaStatus = 4;

// The whole field as a number: a field the text cuts short would read as
// another value.
std::int64_t NumeroFixo(const std::string& texto, std::size_t inicio, std::size_t tamanho) {
  const std::string campo = Coluna(texto, inicio, tamanho);
  // A four-digit field "4590" cut to "45" would otherwise pass as 45.
  if (campo.size() != tamanho) throw ErroConversao("'" + TextoSeguro(campo) + "' não é um valor inteiro válido");
  return NumeroObrigatorio(campo);
}

int CasasPrecoVL(const std::string& codVirgula) { return codVirgula == "P2" ? 2 : 3; }

// Gives the digits as a plain number, with no decimal point applied; the caller divides by the
// field's scale.
double Numero(const std::string& registro, std::size_t inicio, std::size_t tamanho, const char* nome) {
  return static_cast<double>(CampoDigitos(registro, inicio, tamanho, nome));
}

// Two digits of the date-time text at posicao (from 1); none when they are not.
std::optional<int> DoisDigitos(const std::string& texto, std::size_t posicao) {
  const auto valor = DigitosDecimais(Coluna(texto, posicao, 2));
  // A single digit left at the end of a cut text may still convert, so the length is checked too.
  if (!valor || Coluna(texto, posicao, 2).size() != 2) return std::nullopt;
  return static_cast<int>(*valor);
}

// "dd/mm/yy hh:mm:ss": the day and month with the current year (a day that
// would lie in the future is last year's: a December fueling read in
// January), and the time.
std::optional<DataHoraRegistro> DataHoraVL(const std::string& texto) {
  // Characters 7 and 8, the two-digit year, are not used: the year is worked out below from the
  // current date.
  const auto dia = DoisDigitos(texto, 1), mes = DoisDigitos(texto, 4);
  const auto hora = DoisDigitos(texto, 10), minuto = DoisDigitos(texto, 13), segundo = DoisDigitos(texto, 16);
  if (!dia || !mes || !hora || !minuto || !segundo) return std::nullopt;
  if (Coluna(texto, 3, 1) != "/" || Coluna(texto, 6, 1) != "/" || Coluna(texto, 12, 1) != ":" ||
      Coluna(texto, 15, 1) != ":")
    return std::nullopt;
  const int ano = AnoSemFuturo(TDateTime::Agora().Partes().ano, 1, *mes, *dia, *hora, *minuto, *segundo);
  return MontaDataHora(ano, *mes, *dia, *hora, *minuto, *segundo, "00:00:00");
}

}  // namespace

// MontaAbastecimentoVL does not look at this state, so a caller that wants only valid records must
// test it separately.
std::int32_t EstadoRegistroVL(const std::string& registro) {
  return static_cast<std::int32_t>(CampoDigitos(registro, 8, 2, "estado do registro"));
}

std::int64_t BicoRegistroVL(const std::string& registro) { return NumeroOuZero(Coluna(registro, 3, 2)); }

std::optional<std::string> MotivoEstadoVL(std::int32_t estado) {
  switch (estado) {
    case 1:
      return "Valor e Volume Zero";
    case 2:
      return "Enc. Final = Inicial";
    case 3:
      return "Enc. Final < Inicial";
    case 4:
      return "Enc. Final ZERO";
    case 5:
      return "Enc. Inicial ZERO";
    default:
      return std::nullopt;
  }
}

// Fields are whole digits with an implied decimal point: total "00012345" is 123.45 and volume
// "00010000" is 10.000. If a field throws, the unique_ptr frees the half-filled object.
std::unique_ptr<TAbastecimento> MontaAbastecimentoVL(const std::string& registro) {
  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  a.Integridade = true;
  a.abt_ds_string_full = TextoSeguro(registro);
  a.abt_ds_codigo_cbc = TextoSeguro(Coluna(registro, 3, 2));
  // Blanks count as no code: the controller's default is three price decimals.
  a.abt_ds_cod_virgula = TextoSeguro(Trim(Coluna(registro, 111, 2)));
  // Must be settled before the price is read, because it chooses the divisor: "5899" is 5.899 with
  // P3 and 58.99 with P2.
  if (a.abt_ds_cod_virgula.empty()) a.abt_ds_cod_virgula = "P3";
  a.abt_cd_reg_automacao = static_cast<std::int32_t>(CampoDigitos(registro, 5, 3, "número de registro"));
  a.abt_vl_abastecimento = Numero(registro, 10, 8, "valor total") / 100.0;
  a.abt_vl_quantidade_cbc = Numero(registro, 18, 8, "volume") / 1000.0;
  a.abt_vl_preco_unitario =
      Numero(registro, 26, 4, "preço unitário") / (a.abt_ds_cod_virgula == "P3" ? 1000.0 : 100.0);
  a.abt_vl_encerrante_automacao = Numero(registro, 40, 10, "encerrante") / 100.0;
  a.abt_ds_cartao_1 = TextoSeguro(Coluna(registro, 50, 10));
  a.abt_ds_cartao_2 = TextoSeguro(Coluna(registro, 60, 10));
  // Unlike the number fields, an unreadable date does not lose the fueling: DataHoraVL gives none
  // and AplicaDataHora deals with it.
  AplicaDataHora(a, DataHoraVL(Coluna(registro, 70, 17)));
  return abastecimento;
}

// The count and the length of the text both limit the result. With a count of 2, a text of 15
// characters leaves 8 from position 8 on, so both entries are read; one of 14 leaves 7, so 7 / 4 =
// 1 entry is read and the shortfall is logged.
std::vector<EntradaStatusVL> LeStatusVL(const std::string& texto) {
  const std::int64_t quantidade = NumeroFixo(texto, 1, 2);
  const std::string entradas = Coluna(texto, kInicioEntradasStatus, std::string::npos);
  const std::size_t cabem = entradas.size() / kTamanhoEntradaStatus;
  if (static_cast<std::size_t>(quantidade) > cabem)
    EscreveLog("Status VL com " + std::to_string(quantidade) + " entradas, mas só " + std::to_string(cabem) +
               " no texto; as demais não foram lidas");
  std::vector<EntradaStatusVL> lidas;
  for (std::size_t k = 0; k < std::min<std::size_t>(static_cast<std::size_t>(quantidade), cabem); ++k) {
    const std::size_t inicio = k * kTamanhoEntradaStatus;
    lidas.push_back({entradas.substr(inicio, 2), entradas.substr(inicio + 2, 2)});
  }
  return lidas;
}

// A state that is not a number becomes 0 in NumeroOuZero and so falls to the default "F".
std::string LetraStatusVL(const std::string& estado) {
  switch (NumeroOuZero(estado)) {
    case 10:
    case 60:
      return "A";
    case 20:
      return "L";
    case 70:
      return "B";
    default:
      return "F";
  }
}

// The price here always has three decimals, with no decimals code consulted: "5899" is 5.899. The
// ten digits after it have two, so "0001234567" is 12345.67.
retornoTotaisBico LeTotaisVL(const std::string& texto, const std::string& codigo) {
  retornoTotaisBico totais;
  totais.BicDsCodigoConcentrador = codigo.substr(0, 2);
  totais.Preco = static_cast<double>(NumeroFixo(texto, 24, 4)) / 1000.0;
  totais.Encerrante = static_cast<double>(NumeroFixo(texto, 28, 10)) / 100.0;
  return totais;
}

std::int32_t NumeroBicoVL(const std::string& codigo) {
  const std::int64_t numero = NumeroObrigatorio(codigo);
  // Checked before narrowing: 2147483648 does not fit 32 bits and would turn into another number.
  if (numero > std::numeric_limits<std::int32_t>::max())
    throw ErroConversao("'" + TextoSeguro(codigo) + "' não é um valor inteiro válido");
  return static_cast<std::int32_t>(numero);
}

// 5.899 with three decimals gives 5899. 12.50 would need 12500, five digits, so it gives none,
// while with "P2" it fits as 1250.
std::optional<std::int32_t> DigitosPrecoVL(double preco, const std::string& codVirgula) {
  const auto digitos = DigitosFixos(preco, CasasPrecoVL(codVirgula), 4);
  if (!digitos) return std::nullopt;
  return static_cast<std::int32_t>(NumeroObrigatorio(*digitos));
}

// Uses the same decimals rule as DigitosPrecoVL, so the two must change together: 1250 with "P2"
// gives back 12.5.
double PrecoDosDigitosVL(std::int32_t digitos, const std::string& codVirgula) {
  return digitos / std::pow(10.0, CasasPrecoVL(codVirgula));
}

}  // namespace korvane
