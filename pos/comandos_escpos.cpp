#include "pos/comandos_escpos.hpp"

#include <array>
#include <utility>

#include "platform/ascii.hpp"

namespace korvane {

namespace escpos {

namespace {

std::string Comando(std::initializer_list<char> bytes) { return std::string(bytes); }

char Byte(int n) { return static_cast<char>(static_cast<std::uint8_t>(n)); }

}  // namespace

std::string Inicializa() { return Comando({ESC, '@'}); }
std::string Alinha(Alinhamento a) { return Comando({ESC, 'a', Byte(static_cast<int>(a))}); }
std::string Negrito(bool ligado) { return Comando({ESC, 'E', Byte(ligado ? 1 : 0)}); }
std::string Sublinhado(bool ligado) { return Comando({ESC, '-', Byte(ligado ? 1 : 0)}); }
std::string Tamanho(bool larguraDupla, bool alturaDupla) {
  return Comando({GS, '!', Byte((larguraDupla ? 0x10 : 0) | (alturaDupla ? 0x01 : 0))});
}
std::string EspacoEntreLinhas(std::uint8_t pontos) {
  return pontos == 0 ? Comando({ESC, '2'}) : Comando({ESC, '3', Byte(pontos)});
}

std::string SelecionaPaginaCodigo(std::string_view paginaCodigo) {
  static constexpr std::array<std::pair<std::string_view, int>, 10> kTabelas{{
      {"CP437", 0}, {"CP850", 2}, {"CP860", 3}, {"CP863", 4}, {"CP865", 5},
      {"CP1252", 16}, {"WINDOWS-1252", 16}, {"CP866", 17}, {"CP852", 18}, {"CP858", 19},
  }};
  for (const auto& [nome, n] : kTabelas)
    if (platform::EqualsIgnoringCaseAscii(nome, paginaCodigo)) return Comando({ESC, 't', Byte(n)});
  return {};
}

std::string PedeStatus(std::uint8_t n) { return Comando({DLE, EOT, Byte(n)}); }

}  // namespace escpos

using escpos::ESC;
using escpos::FS;
using escpos::GS;

namespace {

char Byte(int n) { return static_cast<char>(static_cast<std::uint8_t>(n)); }

}  // namespace

std::string ComandosModelo::Corte(bool parcial) const {
  switch (modelo_) {
    case ModeloImpressoraPos::EscBematech:
      return parcial ? std::string{ESC, 'm'} : std::string{ESC, 'w'};
    case ModeloImpressoraPos::EscDaruma:  // one cut only
      return std::string{ESC, 'm'};
    case ModeloImpressoraPos::CustomPos:
      return parcial ? std::string{ESC, 'm'} : std::string{ESC, 'i'};
    case ModeloImpressoraPos::EscZJiang:  // full cut after feeding to the blade
      return std::string{GS, 'V', 'B', '\0'};
    default:
      return std::string{GS, 'V', Byte(parcial ? 1 : 0)};
  }
}

std::string ComandosModelo::CodigoBarras128(std::string_view dados) const {
  const bool daruma = modelo_ == ModeloImpressoraPos::EscDaruma;
  // Bematech and Daruma pick the code set themselves; Epson's set is named
  // with "{B", and a "{" of the data is doubled so that it stays data.
  const bool comCodeSet = !daruma && modelo_ != ModeloImpressoraPos::EscBematech;
  std::string conteudo = comCodeSet ? "{B" : "";
  const std::size_t inicio = conteudo.size();
  for (const char c : dados) {
    if (c < 0x20 || c > 0x7E) continue;
    const std::size_t tamanho = comCodeSet && c == '{' ? 2 : 1;
    if (conteudo.size() + tamanho > 255) break;  // one length byte
    conteudo.append(tamanho, c);
  }
  if (conteudo.size() == inicio) return {};
  // ESC b type width height HRI data NUL; type 5 is Code 128.
  if (daruma) return std::string{ESC, 'b', '\x05', '\x02', Byte(80), '\0'} + conteudo + '\0';
  // Height 80 dots, module width 2, no human-readable text (the receipt
  // prints its own line under the bars).
  return std::string{GS, 'h', Byte(80), GS, 'w', '\x02', GS, 'H', '\0', GS, 'k', Byte(73),
                     Byte(static_cast<int>(conteudo.size()))} +
         conteudo;
}

std::string ComandosModelo::Logo(int keyCode1, int keyCode2) const {
  switch (modelo_) {
    case ModeloImpressoraPos::CustomPos:
    case ModeloImpressoraPos::EscDaruma:
    case ModeloImpressoraPos::EscZJiang:
      // FS p n m: image n of the stored ones, mode m.
      return std::string{FS, 'p', Byte(keyCode1), Byte(keyCode2)};
    default:
      // GS ( L pL pH 48 69 kc1 kc2 1 1: the NV graphic of the two key codes, normal size.
      return std::string{GS, '(', 'L', '\x06', '\0', '\x30', '\x45', Byte(keyCode1), Byte(keyCode2), '\x01', '\x01'};
  }
}

}  // namespace korvane
