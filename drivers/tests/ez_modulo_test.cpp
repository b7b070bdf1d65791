// The stand-alone check of the EZTech library: one line per pump whose state
// changed since the last look, through the real binding and the fake library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/eztech/ez_modulo.hpp"
#include "drivers/tests/eztech_teste.hpp"

namespace korvane {
namespace {

using ezmodulo::tEztech;
using ezmodulo::TextoEstadoBomba;

// Checks the lines the probe hands to its callback when asked to look at the pumps. Each test
// installs a FakeEZClient first and builds the tEztech after it, since the probe reports right
// after construction whether its library is loaded. The fake sets pump states, EZStatusBico turns
// the changes into text, and the lines pile up in a vector that is cleared between looks. Termina
// compares just the ending, so the middle of a line is not pinned.
bool Termina(const std::string& texto, const std::string& fim) {
  return texto.size() >= fim.size() && texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0;
}

TEST(EzModulo, MostraSoAsBombasQueMudaramDeEstado) {
  testing::FakeEZClient fake;
  fake.Mangueira(1, 1, 4);
  const std::int32_t mangueira = fake.Mangueira(2, 1, 5);
  fake.EstadoBomba(1, 3);
  fake.EstadoBomba(2, 8, mangueira, 2.5, 13.7);

  std::vector<std::string> linhas;
  tEztech sonda("127.0.0.1", [&](const std::string& linha) { linhas.push_back(linha); });
  ASSERT_TRUE(sonda.Carregada());
  // The result is false although two lines arrive, so it does not tell whether something was
  // shown.
  EXPECT_FALSE(sonda.EZStatusBico());
  ASSERT_EQ(linhas.size(), 2u) << ::testing::PrintToString(linhas);
  // rfind from position 0 can match only at index 0, which makes this a prefix test.
  EXPECT_EQ(linhas[0].rfind("Bomba 1, Bico ", 0), 0u) << linhas[0];
  EXPECT_TRUE(Termina(linhas[0], ", Pendentes 0, Status: em espera (desocupada).")) << linhas[0];
  EXPECT_EQ(linhas[1].rfind("Bomba 2, Bico ", 0), 0u) << linhas[1];
  EXPECT_TRUE(Termina(linhas[1], "Status: abastecendo.")) << linhas[1];

  // Nothing changed: nothing shown.
  linhas.clear();
  sonda.EZStatusBico();
  EXPECT_TRUE(linhas.empty()) << ::testing::PrintToString(linhas);

  // Pump 2 stays in state 8, so the single line expected belongs to pump 1.
  fake.EstadoBomba(1, 16);
  sonda.EZStatusBico();
  ASSERT_EQ(linhas.size(), 1u) << ::testing::PrintToString(linhas);
  EXPECT_TRUE(Termina(linhas[0], "Status: Erro (resposta de erro da bomba).")) << linhas[0];

  EXPECT_TRUE(sonda.EZDesconectar());
  // Logged off: the library's failure, nothing shown.
  linhas.clear();
  EXPECT_FALSE(sonda.EZStatusBico());
  EXPECT_TRUE(linhas.empty());
}

TEST(EzModulo, TextosDosEstados) {
  const std::pair<int, const char*> casos[] = {
      {0, "estado invalido."}, {3, "em espera (desocupada)."}, {7, "abastecimeneto iniciando."},
      {15, "abastecimento terminado (EOT)"}, {18, "Ultimo estado da bomba?"}, {19, "estado desconhecido = 19"},
  };
  // State 19 falls to a text that carries the number itself.
  for (const auto& [estado, texto] : casos) EXPECT_EQ(TextoEstadoBomba(estado), texto) << estado;
}

TEST(EzModulo, SemBibliotecaNaoConectaNemMostra) {
  testing::FakeEZClient semBiblioteca(std::nullopt);
  std::vector<std::string> linhas;
  tEztech sonda("127.0.0.1", [&](const std::string& linha) { linhas.push_back(linha); });
  EXPECT_FALSE(sonda.Carregada());
  EXPECT_FALSE(sonda.EZStatusBico());
  EXPECT_TRUE(linhas.empty());
}

}  // namespace
}  // namespace korvane
