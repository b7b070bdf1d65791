#include "core/numeros.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/variante.hpp"

namespace korvane {

namespace {

std::string ErroInteiro(std::string_view texto) {
  return "'" + std::string(texto) + "' não é um valor inteiro válido";
}

long double Potencia10(int n) {
  if (n < -27 || n > 27) return std::pow(10.0L, n);
  long double p = 1.0L;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) p *= 10.0L;
  return n < 0 ? 1.0L / p : p;
}

// The factor of the truncations: the integer read from the first casas + 1
// characters of this text, so only 0 to 9 decimals fit in 32 bits.
std::int32_t FatorTruncamento(int casas) {
  static constexpr std::string_view kUns = "100000000000000";
  const std::string_view texto =
      kUns.substr(0, casas < 0 ? 0 : static_cast<std::size_t>(casas) + 1);
  if (casas < 0 || casas > 9) throw ErroConversao(ErroInteiro(texto));
  return static_cast<std::int32_t>(Potencia10(casas));
}

// valor rounded to 15 significant digits, as mantissa digits and exponent
// (valor = d.ddd x 10^expoente); digits without trailing zeros.
struct Decimal15 {
  std::string digitos;
  int expoente = 0;
};

Decimal15 Decompoe15(double valor) {
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::scientific, 14);
  const std::string_view texto(buf, static_cast<std::size_t>(r.ptr - buf));
  const auto e = texto.find('e');
  Decimal15 d;
  for (char c : texto.substr(0, e))
    if (c != '.') d.digitos += c;
  while (!d.digitos.empty() && d.digitos.back() == '0') d.digitos.pop_back();
  std::string_view exp = texto.substr(e + 1);
  const bool negativo = exp.front() == '-';
  exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), d.expoente);
  if (negativo) d.expoente = -d.expoente;
  return d;
}

// Whether the 15-digit text of a finite valor shows decimals.
bool TemFracao15(double valor) {
  if (valor == 0 || !std::isfinite(valor)) return false;
  const Decimal15 d = Decompoe15(valor);
  return static_cast<int>(d.digitos.size()) - 1 > d.expoente;
}

// The 15-digit text read back as a number.
double Arredonda15(double valor) {
  if (!std::isfinite(valor)) return valor;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
  double lido = 0;
  std::from_chars(buf, r.ptr, lido, std::chars_format::scientific);
  return lido;
}

// Truncation toward zero unless the 15-digit text is already whole.
double TruncaSeFracionario(double valor) { return TemFracao15(valor) ? std::trunc(valor) : valor; }

}  // namespace

std::string Iif(bool condicao, const char* seVerdadeiro, const char* seFalso) {
  const char* escolhido = condicao ? seVerdadeiro : seFalso;
  return escolhido ? std::string(escolhido) : std::string();
}

std::string Texto15Digitos(double valor, const FormatoNumero& formato) {
  if (std::isnan(valor)) return "NAN";
  if (std::isinf(valor)) return valor < 0 ? "-INF" : "INF";
  if (valor == 0) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::general, 15);
  const std::string_view texto(buf, static_cast<std::size_t>(r.ptr - buf));
  const auto e = texto.find('e');
  std::string resultado;
  for (char c : texto.substr(0, e)) resultado += c == '.' ? formato.separadorDecimal : c;
  if (e != std::string_view::npos) {
    // "e+20" -> "E20", "e-07" -> "E-7"
    std::string_view exp = texto.substr(e + 1);
    resultado += 'E';
    if (exp.front() == '-') resultado += '-';
    exp.remove_prefix(1);
    while (exp.size() > 1 && exp.front() == '0') exp.remove_prefix(1);
    resultado += exp;
  }
  return resultado;
}

double ArredondaCasas(double valor, int casas) {
  const long double fator = Potencia10(casas);
  const long double inteiro = std::nearbyint(static_cast<long double>(valor) * fator);
  return static_cast<double>(inteiro / fator);
}

double TruncaValor(double valor, int casas, bool escala) {
  const double fator = FatorTruncamento(casas);
  if (escala) valor *= fator;
  return TruncaSeFracionario(valor) / fator;
}

double TruncaDuasCasas(double valor) { return TruncaSeFracionario(valor * 100) / 100; }

double TruncaCasas(double valor, int casas) {
  if (!std::isfinite(valor)) return 0;
  const double fator = static_cast<double>(Potencia10(casas));
  return std::trunc(Arredonda15(valor * fator)) / fator;
}

double CalculaLitros(double valor, double precoUnitario) {
  if (valor == 0 || precoUnitario == 0 || !std::isfinite(valor) || !std::isfinite(precoUnitario))
    return 0;
  const double alvo = ArredondaCasas(valor, 2);
  const auto confere = [&](double litros) {
    return ArredondaCasas(TruncaDuasCasas(precoUnitario * litros), 2);
  };
  const double estimativa = ArredondaCasas(valor / precoUnitario, 3);
  if (confere(estimativa) == alvo) return estimativa;
  // For positive values the search ends within 5 + 10 / price steps; other
  // signs may walk away from the target, so it is bounded and then gives up
  // on the first estimate.
  constexpr int kMaxPassos = 100000;
  double litros = estimativa - 0.004;
  for (int passo = 0; passo < kMaxPassos; ++passo) {
    litros += 0.001;
    const double valorConferido = confere(litros);
    if (valorConferido > alvo) return litros - 0.001;
    if (valorConferido == alvo) return litros;
  }
  return estimativa;
}

std::string FormataNumeroSemSeparador(double valor, int largura, int casas) {
  if (casas > 9)  // the text "1" + casas zeros does not fit in 32 bits
    throw ErroConversao(
        ErroInteiro("1" + std::string(static_cast<std::size_t>(casas < 20 ? casas : 20), '0')));
  const double fator = static_cast<double>(Potencia10(casas < 0 ? 0 : casas));
  // The product goes through its 15-digit text before losing its fraction, so
  // 4.35 x 100 = 434.99999999999994 is sent as 435, not 434.
  const double inteiro = std::trunc(Arredonda15(valor * fator));
  std::string texto;
  for (char c : Texto15Digitos(inteiro))
    if (c != '.' && c != ',') texto += c;
  if (static_cast<int>(texto.size()) < largura)
    texto.insert(0, static_cast<std::size_t>(largura) - texto.size(), '0');
  return texto;
}

std::int32_t HexParaInteiro(std::string_view texto) {
  std::uint64_t acumulado = 0;
  bool valido = !texto.empty();
  for (char c : texto) {
    int digito;
    if (c >= '0' && c <= '9')
      digito = c - '0';
    else if (c >= 'a' && c <= 'f')
      digito = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digito = c - 'A' + 10;
    else {
      valido = false;
      break;
    }
    acumulado = acumulado * 16 + static_cast<std::uint64_t>(digito);
    if (acumulado > 0xFFFFFFFFu) {
      valido = false;
      break;
    }
  }
  if (!valido) throw ErroConversao(ErroInteiro("$" + std::string(texto)));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(acumulado));
}

double NumeroComPonto(std::string_view texto) { return Variante(std::string(texto)).Numero(kFormatoPonto); }

}  // namespace korvane
