#pragma once
// Shared by the receipt printer tests: bytes written as hex, and one
// document printed on a network printer of the test.
#include <string>
#include <string_view>
#include <vector>

#include "pos/impressora_escpos.hpp"
#include "testsupport/impressora_rede_teste.hpp"

namespace korvane::teste {

// "1B 40" -> "\x1B\x40".
inline std::string Bytes(std::string_view hex) {
  std::string saida;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    saida.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return saida;
}

// The status query a network printer answers after each document.
inline const std::string kConfirmacao = Bytes("10 04 01");

// The bytes the printer received for one document, without the query that
// confirms it, the connection closed.
inline std::string ImprimeNaRede(ImpressoraEscPos& impressora, testing::ImpressoraRedeTeste& rede,
                                 const std::vector<std::string>& linhas, bool logo, bool cortaPapel) {
  impressora.DefinePorta(rede.Endereco());
  impressora.ImprimirDocumento(linhas, logo, cortaPapel);
  impressora.Desativar();
  rede.AguardaFechamento();
  std::string recebido = rede.Recebido();
  if (recebido.ends_with(kConfirmacao)) recebido.resize(recebido.size() - kConfirmacao.size());
  return recebido;
}

}  // namespace korvane::teste
