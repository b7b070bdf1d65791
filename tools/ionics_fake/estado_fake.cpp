/*
 * Turns the whole state into lines of text and back, logs each call and hands out forced results.
 * Sessao gives Le and Grava to the shared-state holder, which uses them to keep the state outside
 * this copy of the library. A line starts with a word for its kind, then fields parted by blanks,
 * with texts passed through Hex and doubles through Exato. Le reads fields in the order Grava
 * writes them, so the two must change together.
 */
#include "estado_fake.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/fake_comum/texto_hex.hpp"

namespace ionics_fake {

namespace {

using korvane::fakes::DeHex;
using korvane::fakes::Hex;

// The calls kept in the file at most (the newest), so a long run does not
// rewrite an ever-growing file at every call.
constexpr std::size_t kMaximoChamadas = 200000;

// Numbers exactly, as hexadecimal floating point.
std::string Exato(double valor) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%a", valor);
  return texto;
}

double LeExato(const std::string& texto) { return std::strtod(texto.c_str(), nullptr); }

std::string Grava(const Estado& e) {
  std::ostringstream saida;
  saida << "ativa " << (e.ativa ? 1 : 0) << "\n";
  for (const auto& [codigo, b] : e.bicos)
    saida << "bico " << Hex(codigo) << " " << static_cast<int>(b.estado) << " " << Exato(b.encerrante) << " "
          << Exato(b.preco) << " " << b.liberado << "\n";
  for (const auto& a : e.fila)
    saida << "fila " << Hex(a.bico) << " " << Exato(a.volume) << " " << Exato(a.valor) << " " << Exato(a.preco) << " "
          << Exato(a.quarto) << " " << Exato(a.encerrante) << " " << Hex(a.dataHora) << " " << Hex(a.cartao1) << " "
          << Hex(a.cartao2) << "\n";
  for (const auto& [funcao, codigo] : e.forcados) saida << "forcado " << Hex(funcao) << " " << codigo << "\n";
  // An offset in bytes: a log of 200005 bytes loses its first 5, so the kept text may start inside
  // a line.
  const std::size_t inicio = e.chamadas.size() > kMaximoChamadas ? e.chamadas.size() - kMaximoChamadas : 0;
  saida << "chamadas " << Hex(e.chamadas.substr(inicio)) << "\n";
  return saida.str();
}

// Fills a fresh Estado and moves it into e after the chamadas line was met; text that stops
// earlier answers false and leaves e as it was.
bool Le(Estado& e, const std::string& texto) {
  Estado lido;
  std::istringstream entrada(texto);
  std::string tipo;
  bool completo = false;
  while (entrada >> tipo) {
    std::string a, b, c, d, f, g, h, i, j;
    if (tipo == "ativa") {
      int ativa = 0;
      entrada >> ativa;
      lido.ativa = ativa != 0;
    } else if (tipo == "bico") {
      // Read through an int, because extracting into a std::uint8_t would take a single character
      // instead of a number.
      int estado = 0;
      Bico bico;
      entrada >> a >> estado >> b >> c >> bico.liberado;
      bico.estado = static_cast<std::uint8_t>(estado);
      bico.encerrante = LeExato(b);
      bico.preco = LeExato(c);
      lido.bicos[DeHex(a)] = bico;
    } else if (tipo == "fila") {
      entrada >> a >> b >> c >> d >> f >> g >> h >> i >> j;
      lido.fila.push_back({DeHex(a), LeExato(b), LeExato(c), LeExato(d), LeExato(f), LeExato(g), DeHex(h), DeHex(i),
                           DeHex(j)});
    } else if (tipo == "forcado") {
      std::int32_t codigo = 0;
      entrada >> a >> codigo;
      lido.forcados[DeHex(a)] = codigo;
    } else if (tipo == "chamadas") {
      entrada >> a;
      lido.chamadas = DeHex(a);
      completo = true;  // written last
    }
  }
  if (!completo) return false;
  e = std::move(lido);
  return true;
}

}  // namespace

Sessao::Sessao() : compartilhado_("IONICS_FAKE_ESTADO", Le, Grava), estado(compartilhado_.estado()) {}

// Logs before looking for a forced result, so forced calls show in the log too. The code is copied
// out before erase invalidates the iterator; with nothing forced, codigo stays untouched.
bool Forcado(Estado& e, const std::string& chamada, const char* funcao, std::int32_t& codigo) {
  e.chamadas += chamada + "\n";
  const auto it = e.forcados.find(funcao);
  if (it == e.forcados.end()) return false;
  codigo = it->second;
  e.forcados.erase(it);
  return true;
}

std::string Numero(double valor) {
  char texto[64];
  // Ten significant digits without trailing zeros: 5.50 is logged as 5.5.
  std::snprintf(texto, sizeof texto, "%.10g", valor);
  return texto;
}

}  // namespace ionics_fake
