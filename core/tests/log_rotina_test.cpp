// Lines that only say a pass went by: once a minute, with their count.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "core/log_rotina.hpp"
#include "core/tests/log_test_support.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

// The routine-line state lives outside the fixture, so it is cleared before and after each test;
// otherwise a key used by one test could hold back lines in the next.
class LogRotinaTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ReiniciaLogRotina();
  }
  void TearDown() override {
    ReiniciaLogRotina();
    LogTest::TearDown();
  }
  // The messages written, time stamps cut off.
  std::vector<std::string> Mensagens() {
    std::vector<std::string> linhas;
    std::istringstream in(LeArquivo(Log()));
    for (std::string linha; std::getline(in, linha);) {
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      // The stamp takes 23 characters and a space follows, so the message begins at 24; a shorter
      // line is kept whole.
      linhas.push_back(linha.size() > 24 ? linha.substr(24) : linha);
    }
    return linhas;
  }
};

TEST_F(LogRotinaTest, APassLineComesOnceAMinuteWithItsCountAndOtherLinesAsTheyCome) {
  // 150 passes a second apart, from 10:00:00 on the pinned clock's day.
  for (int passe = 1; passe <= 150; ++passe) {
    EscreveLogRotina("inicio", "ServicoProcessar - Inicio");
    // The key decides what is counted together, not the text: the number changes on every pass,
    // yet the line is held back like the other.
    EscreveLogRotina("numero", "ServicoProcessar - " + std::to_string(passe));
    if (passe == 70) EscreveLog("Abastecimento gravado");  // what a pass finds is never held back
    Avanca(1s);
  }
  const auto inicio = [&](int segundos) {
    // After the loop the clock stands 150 s past the first pass, so inicio(0) is the time of pass
    // 1 and inicio(60) that of pass 61.
    return TDateTime::DeInstante(platform::Now() - 150s + std::chrono::seconds(segundos)).TextoHora();
  };
  // Passes 1, 61 and 121 fall at 0, 60 and 120 s, so their lines are written.
  const std::vector<std::string> esperado = {
      "ServicoProcessar - Inicio",
      "ServicoProcessar - 1",
      "ServicoProcessar - Inicio (60 vezes desde " + inicio(0) + ")",
      "ServicoProcessar - 61 (60 vezes desde " + inicio(0) + ")",
      "Abastecimento gravado",
      "ServicoProcessar - Inicio (60 vezes desde " + inicio(60) + ")",
      "ServicoProcessar - 121 (60 vezes desde " + inicio(60) + ")",
  };
  EXPECT_EQ(Mensagens(), esperado);
}

TEST_F(LogRotinaTest, AClockSetBackWritesTheLineAgain) {
  EscreveLogRotina("inicio", "Inicio");
  // One hour back makes the elapsed time negative; waiting for a full minute would silence the
  // line for over an hour.
  Avanca(-1h);
  EscreveLogRotina("inicio", "Inicio");
  Avanca(1s);
  EscreveLogRotina("inicio", "Inicio");
  const auto linhas = Mensagens();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "Inicio");
  EXPECT_EQ(linhas[1].rfind("Inicio (1 vezes desde ", 0), 0u) << linhas[1];
}

}  // namespace
}  // namespace korvane::testing
