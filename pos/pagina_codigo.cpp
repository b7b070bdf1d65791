#include "pos/pagina_codigo.hpp"

#include <cerrno>
#include <stdexcept>

namespace korvane {

namespace {

// Length of the UTF-8 sequence that starts text, 1 when it is not a whole,
// well-formed one (a stray byte is replaced on its own).
std::size_t TamanhoSequencia(std::string_view texto) {
  const auto lider = static_cast<unsigned char>(texto[0]);
  const std::size_t n = lider >= 0xF0 && lider <= 0xF4 ? 4 : lider >= 0xE0 ? 3 : lider >= 0xC2 && lider < 0xE0 ? 2 : 1;
  if (n > texto.size()) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

ConversorPaginaCodigo::ConversorPaginaCodigo(const std::string& paginaCodigo)
    : cd_(::iconv_open(paginaCodigo.c_str(), "UTF-8")) {
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("Página de código da impressora desconhecida: \"" + paginaCodigo + "\"");
}

ConversorPaginaCodigo::~ConversorPaginaCodigo() { ::iconv_close(cd_); }

std::string ConversorPaginaCodigo::Converte(std::string_view utf8) {
  std::string saida;
  saida.reserve(utf8.size());
  (void)::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  while (!utf8.empty()) {
    char* entrada = const_cast<char*>(utf8.data());
    std::size_t restaEntrada = utf8.size();
    char* destino = buffer;
    std::size_t restaSaida = sizeof buffer;
    const std::size_t r = ::iconv(cd_, &entrada, &restaEntrada, &destino, &restaSaida);
    const int erro = errno;
    saida.append(buffer, static_cast<std::size_t>(destino - buffer));
    utf8.remove_prefix(utf8.size() - restaEntrada);
    if (r != static_cast<std::size_t>(-1) || erro == E2BIG) continue;
    // EILSEQ (no equivalent, or not UTF-8) and EINVAL (cut sequence at the end).
    saida.push_back('?');
    utf8.remove_prefix(TamanhoSequencia(utf8));
  }
  return saida;
}

}  // namespace korvane
