#pragma once
// Frames built in the tests on their own, so that a checksum or length the
// simulator gets wrong is not repeated here.
#include <cstdio>
#include <string>

namespace korvane::simulador::teste {

// Sum of the bytes after the leading ">", modulo 256, in upper-case hex.
inline std::string Cs(const std::string& quadro) {
  unsigned soma = 0;
  for (std::size_t i = 1; i < quadro.size(); ++i) soma += static_cast<unsigned char>(quadro[i]);
  char texto[3];
  std::snprintf(texto, sizeof texto, "%02X", soma % 256);
  return texto;
}

// ">?" or ">!" + four hex digits of the length of dados + dados + checksum.
inline std::string Quadro(const std::string& inicio, const std::string& dados) {
  char comprimento[5];
  std::snprintf(comprimento, sizeof comprimento, "%04X", static_cast<unsigned>(dados.size()));
  const std::string corpo = inicio + comprimento + dados;
  return corpo + Cs(corpo);
}
inline std::string Pedido(const std::string& dados) { return Quadro(">?", dados); }
inline std::string Resposta(const std::string& dados) { return Quadro(">!", dados); }

// A slot of the card list holding a card: a bare line, fields ending in ";".
inline std::string Linha(const std::string& posicao, const std::string& cartao, const std::string& rotulo) {
  return posicao + "; " + cartao + "; " + rotulo + "; 11; FFFF; FFFFFFFF; " + cartao + "; 00,00; 00000000;";
}

}  // namespace korvane::simulador::teste
