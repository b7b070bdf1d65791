// Files as Base64 text and back, for attachments that travel inside JSON.
#include "remote/json_client_data_set.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvane {
namespace {

// Encoder and decoder share this table: a character's position is its six-bit value, so A is 0 and
// / is 63. Changing the order would break both directions. The encoder indexes it directly, while
// the decoder searches it and gets -1 for a foreign character.
constexpr std::string_view kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValorDigito(char c) {
  const size_t pos = kAlfabeto.find(c);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

}  // namespace

std::string TJsonClientDataSet::EncodeStreamToBase64(const std::string& Filename) {
  std::ifstream arquivo(Filename, std::ios::binary);
  if (!arquivo) throw std::runtime_error("Não foi possível abrir o arquivo " + Filename);
  const std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  std::string texto;
  texto.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t resto = std::min<size_t>(3, bytes.size() - i);
    std::uint32_t bloco = 0;
    for (size_t j = 0; j < 3; ++j) {
      bloco = bloco << 8 | (j < resto ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (size_t j = 0; j < 4; ++j) {
      // A block of n bytes fills n + 1 digits and the rest is padding. The two bytes "Ma" give
      // "TWE=", and one byte gives two digits and "==".
      texto += j <= resto ? kAlfabeto[(bloco >> (18 - 6 * j)) & 0x3F] : '=';
    }
  }
  return texto;
}

void TJsonClientDataSet::Decode64StringToStream(std::string_view Input, const std::string& Caminho) {
  std::string bytes;
  std::uint32_t acumulado = 0;
  int bits = 0;
  for (const char c : Input) {
    if (c == '=') break;
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;  // line breaks of wrapped Base64
    const int valor = ValorDigito(c);
    if (valor < 0) throw std::runtime_error("Texto Base64 inválido");
    acumulado = acumulado << 6 | static_cast<std::uint32_t>(valor);
    bits += 6;
    // At most 6 bits wait between digits. For "TWE=", 19 and 22 make 1238 with 12 bits, and 1238
    // >> 4 yields 77, the "M".
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((acumulado >> bits) & 0xFF);
    }
  }
  // Opened after decoding, so invalid text throws before an existing file is truncated.
  std::ofstream arquivo(Caminho, std::ios::binary | std::ios::trunc);
  if (!arquivo) throw std::runtime_error("Não foi possível criar o arquivo " + Caminho);
  arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!arquivo) throw std::runtime_error("Não foi possível gravar o arquivo " + Caminho);
}

}  // namespace korvane
