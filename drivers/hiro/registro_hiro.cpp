/*
 * Converts the HIRO server's result objects into fuelings and status letters, and the program's
 * values into command numbers, without calling the server. ConverteAbastecimentoHiro leads the
 * reading side: it writes the raw record first, fills the fields from the object itself and
 * attaches that record to the error for an unreadable totalizer. The record starts with the
 * fueling's address, which EnderecoDoRegistro can take back out for a confirmation. Bad input
 * gives an exception, an empty optional or a default, depending on the function.
 */
#include "drivers/hiro/registro_hiro.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/formato.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "core/variante.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane::hiro {

namespace {

// Day counts of 1 January 0001 and of the day after 31 December 9999.
constexpr double kPrimeiroDia = -693593;
constexpr double kDepoisDoUltimo = 2958466;
// Thousandths up to here are exact in a double and fit any command.
constexpr double kMaiorMilesimo = 1e15;

std::string Numero(double valor) { return Texto15Digitos(valor, kFormatoSistema); }

std::int32_t Inteiro32(const std::string& texto) {
  const std::int64_t valor = Variante(texto).Inteiro();
  // The text is converted in 64 bits, so a value such as 2147483648 would change in the cast
  // below; it is refused like text that is no number.
  if (valor < std::numeric_limits<std::int32_t>::min() || valor > std::numeric_limits<std::int32_t>::max())
    throw ErroConversao("'" + texto + "' não é um valor inteiro válido");
  return static_cast<std::int32_t>(valor);
}

// The date, time and duration of the fueling; none when the day count is no
// date the system can hold.
std::optional<DataHoraRegistro> DataHoraDoServidor(double dias) {
  // Dropping the fraction of a negative count moves it toward zero, so -693593.5 still belongs to
  // the first day; hence the lower bound one day below it. NaN and infinities are refused before
  // the calendar conversion.
  if (!std::isfinite(dias) || dias <= kPrimeiroDia - 1 || dias >= kDepoisDoUltimo) return std::nullopt;
  const PartesDataHora p = TDateTime(dias).Partes();
  return MontaDataHora(p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo, "00:00:00");
}

const std::string& Codigo(const std::optional<CartaoHiro>& cartao) {
  // The static string gives the returned reference something that outlives the call when there is
  // no card. For a card that is present, the reference lives only as long as the card.
  static const std::string kVazio;
  return cartao ? cartao->Codigo : kVazio;
}

const std::string& Endereco(const std::optional<CartaoHiro>& cartao) {
  static const std::string kVazio;
  return cartao ? cartao->Endereco : kVazio;
}

}  // namespace

std::string LetraStatusHiro(const std::optional<BicoHiro>& bico) {
  if (!bico) return "F";
  // Case matters: 'P' gives "B" while 'p' falls through to "F".
  switch (bico->Status) {
    case 'C':
    case 'E':
    case 'P':
      return "B";
    case 'L':
    case 'S':
      return "L";
    case 'O':
      return "A";
    default:  // "D", "f", "p" and any other code
      return "F";
  }
}

std::optional<NumeroComandoHiro> FormataNumeroHiro(double valor) {
  if (!std::isfinite(valor) || valor < 0) return std::nullopt;
  // Through the 15-digit text first, so a price typed as 5.8995 (held as
  // 5.899499999...) rounds up as it reads.
  const double milesimos = std::round(Variante(Texto15Digitos(valor * 1000, kFormatoPonto)).Numero(kFormatoPonto));
  if (milesimos >= kMaiorMilesimo) return std::nullopt;
  std::string texto = std::to_string(static_cast<long long>(milesimos));
  // Zeros go in front up to four digits: 0.05 gives "0050" and 0 gives "0000", while 12.5 is
  // already "12500".
  if (texto.size() < 4) texto.insert(0, 4 - texto.size(), '0');
  return NumeroComandoHiro{texto, milesimos / 1000};
}

std::int32_t NumeroBicoHiro(const std::string& codigo) { return Inteiro32(codigo); }

std::int32_t RegistroDoEndereco(const std::string& endereco) {
  try {
    return Inteiro32(endereco);
  } catch (const ErroConversao&) {
    // This 0 cannot be told from a real address 0, so the register does not identify a fueling for
    // confirmation; the address text does.
    return 0;
  }
}

std::optional<double> EncerranteHiro(const std::string& texto) {
  try {
    const double valor = Variante(texto).Numero(kFormatoSistema);
    if (std::isfinite(valor)) return valor;
  } catch (const ErroConversao&) {
  }
  return std::nullopt;
}

std::string RegistroAbastecimentoHiro(const AbastecimentoHiro& a) {
  // The address must stay first, and the same fueling must always give the same text, because the
  // driver compares whole records to recognise the one last read. Cards appear here by address,
  // not by code.
  std::string registro;
  for (const std::string& campo :
       {a.Endereco, std::to_string(a.Bico ? a.Bico->Numero : 0), Numero(a.ValorAbastecido),
        Numero(a.LitrosAbastecidos), Numero(a.ValorPorLitro), a.Bico ? a.Bico->EncerranteLitro : std::string(),
        Numero(a.DataHora), Endereco(a.CartaoFuncionario), Endereco(a.CartaoCliente), Endereco(a.CartaoVeiculo),
        Endereco(a.CartaoMotorista)})
    registro += campo + ";";
  return registro;
}

// A text without ";" comes back whole, since substr then runs to the end.
std::string EnderecoDoRegistro(const std::string& registro) { return registro.substr(0, registro.find(';')); }

std::unique_ptr<TAbastecimento> ConverteAbastecimentoHiro(const AbastecimentoHiro& a) {
  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& f = *abastecimento;
  f.Integridade = true;
  f.abt_ds_string_full = RegistroAbastecimentoHiro(a);
  f.abt_cd_reg_automacao = RegistroDoEndereco(a.Endereco);
  f.abt_vl_quantidade_cbc = a.LitrosAbastecidos;
  f.abt_vl_preco_unitario = a.ValorPorLitro;
  f.abt_vl_abastecimento = a.ValorAbastecido;
  const std::string encerrante = a.Bico ? a.Bico->EncerranteLitro : std::string();
  const auto valorEncerrante = EncerranteHiro(encerrante);
  // CampoInvalido must not return: the next line dereferences the optional without another check.
  if (!valorEncerrante) CampoInvalido("encerrante", encerrante, f.abt_ds_string_full);
  f.abt_vl_encerrante_automacao = *valorEncerrante;
  f.abt_ds_codigo_cbc = CompletaZeros(std::to_string(a.Bico ? a.Bico->Numero : 0), 2);
  // The employee and customer cards are copied by code; the vehicle and driver cards stay only in
  // the record.
  f.abt_ds_cartao_1 = Codigo(a.CartaoFuncionario);
  f.abt_ds_cartao_2 = Codigo(a.CartaoCliente);
  AplicaDataHora(f, DataHoraDoServidor(a.DataHora));
  return abastecimento;
}

}  // namespace korvane::hiro
