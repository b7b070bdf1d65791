/*
 * Maps nozzle codes to status positions and checks the frame and duration of a record. The
 * position table is built once, on first use, and then only read; the other functions keep no
 * state.
 */
#include "drivers/companytec/quadro_companytec.hpp"

#include <cctype>
#include <cstdio>

#include "core/numeros.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/checksum.hpp"

namespace korvane {

namespace {

std::string Hex2(int valor) {
  // Two digits and the terminating null; the mask keeps the value within them.
  char texto[3];
  std::snprintf(texto, sizeof texto, "%02X", valor & 0xFF);
  return texto;
}

std::array<TCodigoBico, 48> MontaTabela() {
  std::array<TCodigoBico, 48> tabela;
  for (int p = 1; p <= 48; ++p) {
    auto& linha = tabela[static_cast<std::size_t>(p - 1)];
    linha.Id = p;
    // Each column starts 0x40 after the one before: row 1 holds 04, 44, 84 and C4, row 48 holds
    // 33, 73, B3 and F3. The ranges do not overlap, so a code has one position at most.
    linha.Codigo1 = Hex2(p + 0x03);
    linha.Codigo2 = Hex2(p + 0x43);
    linha.Codigo3 = Hex2(p + 0x83);
    linha.Codigo4 = Hex2(p + 0xC3);
  }
  return tabela;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const std::array<TCodigoBico, 48>& TabelaCodigoBico() {
  static const std::array<TCodigoBico, 48> tabela = MontaTabela();
  return tabela;
}

std::int32_t PosicaoBicoStatus(std::string_view codigo) {
  for (const auto& linha : TabelaCodigoBico())
    if (IguaisSemCaixa(codigo, linha.Codigo1) || IguaisSemCaixa(codigo, linha.Codigo2) ||
        IguaisSemCaixa(codigo, linha.Codigo3) || IguaisSemCaixa(codigo, linha.Codigo4))
      return linha.Id;
  return 0;
}

bool ConfereRegistro(std::string_view resposta, std::size_t tamanho) {
  // Both tests come before any indexing: a size under 4 would wrap tamanho - 4 around, and front()
  // needs a non-empty text.
  if (tamanho < 4 || resposta.size() != tamanho) return false;
  if (resposta.front() != '(' || resposta.back() != ')') return false;
  const std::string_view dados = resposta.substr(1, tamanho - 4);
  const std::string_view soma = resposta.substr(tamanho - 3, 2);
  // MontaChecksum returns the data followed by its checksum, so the part after dados.size() is
  // what gets compared.
  return IguaisSemCaixa(MontaChecksum(dados, false).substr(dados.size()), soma);
}

std::optional<std::string> DuracaoRegistro(std::string_view quatroDigitos) {
  if (quatroDigitos.size() != 4) return std::nullopt;
  for (char c : quatroDigitos)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  // The largest value, "FFFF", is 65535 seconds, or 18:12:15.
  return TextoDuracao(HexParaInteiro(quatroDigitos));
}

}  // namespace korvane
