/*
 * Parses dotted version texts into lists of numbers and orders two of them. The comparison parses
 * both texts first, and one that fails to parse on either side makes the answer false.
 */
#include "service/versao_programa_comparacao.hpp"

#include <algorithm>
#include <charconv>

#include "platform/ascii.hpp"

namespace korvane {
namespace {

// Nine digits always fit, whatever the width of unsigned long.
constexpr std::size_t kMaximoDigitos = 9;

}  // namespace

std::optional<std::vector<unsigned long>> PartesVersao(std::string_view texto) {
  texto = platform::TrimWhiteSpace(texto);
  if (texto.empty()) return std::nullopt;
  std::vector<unsigned long> partes;
  while (true) {
    const std::string_view parte = texto.substr(0, texto.find('.'));
    // The length limit keeps the conversion below from overflowing, so its result needs no test.
    if (parte.empty() || parte.size() > kMaximoDigitos ||
        !std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    unsigned long numero = 0;
    std::from_chars(parte.data(), parte.data() + parte.size(), numero);
    partes.push_back(numero);
    // The last part has no dot after it; "1." leaves an empty rest, which the next round rejects.
    if (parte.size() == texto.size()) return partes;
    texto.remove_prefix(parte.size() + 1);
  }
}

bool VersaoMaisNova(std::string_view oferecida, std::string_view atual) {
  const auto nova = PartesVersao(oferecida);
  const auto corrente = PartesVersao(atual);
  if (!nova || !corrente) return false;
  const std::size_t tamanho = std::max(nova->size(), corrente->size());
  for (std::size_t i = 0; i < tamanho; ++i) {
    const unsigned long a = i < nova->size() ? (*nova)[i] : 0;
    const unsigned long b = i < corrente->size() ? (*corrente)[i] : 0;
    // The first difference decides: 26.04.10 against 26.04.5 ties on 26 and 4, then 10 > 5.
    if (a != b) return a > b;
  }
  return false;
}

}  // namespace korvane
