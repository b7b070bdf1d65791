// The exchange lines of an idle link: a word-for-word repeat is written once
// a minute with its count; a new frame, a new answer or a missing answer at
// once, the frame's line first.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "drivers/transporte/log_trocas.hpp"
#include "platform/clock.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class LogTrocasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetNowForTests([this] { return agora_; });
    lidas_ = testing::LinhasLog().size();
  }
  void TearDown() override { platform::SetNowForTests({}); }

  // One exchange, s seconds after the start; the lines it wrote.
  std::vector<std::string> Troca(int s, const std::string& quadro, const std::string& resposta) {
    agora_ = inicio_ + std::chrono::seconds(s);
    trocas_.Envio("Envio ->" + quadro);
    trocas_.Retorno(resposta, "Retorno <-" + resposta);
    const auto linhas = testing::LinhasLog();
    std::vector<std::string> novas(linhas.begin() + static_cast<long>(lidas_), linhas.end());
    lidas_ = linhas.size();
    return novas;
  }
  std::string Hora(int s) const {
    return TDateTime::DeInstante(inicio_ + std::chrono::seconds(s)).TextoHora();
  }

  const platform::SystemTime inicio_ = platform::SystemTime{} + std::chrono::hours(24 * 365 * 50);
  platform::SystemTime agora_ = inicio_;
  std::size_t lidas_ = 0;
  LogTrocas trocas_;
};

using Linhas = std::vector<std::string>;

TEST_F(LogTrocasTest, RepeticaoUmaVezPorMinutoEMudancaNaHora) {
  EXPECT_EQ(Troca(0, "(&S)", "(SLL)"), (Linhas{"Envio ->(&S)", "Retorno <-(SLL)"}));
  EXPECT_EQ(Troca(1, "(&S)", "(SLL)"), Linhas{});
  EXPECT_EQ(Troca(2, "(&A)", "(0)"), (Linhas{"Envio ->(&A)", "Retorno <-(0)"}));
  EXPECT_EQ(Troca(3, "(&S)", "(SLL)"), Linhas{});
  EXPECT_EQ(Troca(3, "(&A)", "(0)"), Linhas{});
  // A nozzle lifted: the answer that changed, at once, with its frame.
  EXPECT_EQ(Troca(4, "(&S)", "(SAL)"), (Linhas{"Envio ->(&S)", "Retorno <-(SAL)"}));
  // Back as it was before: a change too.
  EXPECT_EQ(Troca(5, "(&S)", "(SLL)"), (Linhas{"Envio ->(&S)", "Retorno <-(SLL)"}));
  EXPECT_EQ(Troca(6, "(&S)", "(SLL)"), Linhas{});
  // A minute after it was written: once more, with how many times it came.
  EXPECT_EQ(Troca(65, "(&S)", "(SLL)"),
            (Linhas{"Envio ->(&S)", "Retorno <-(SLL) (2 vezes desde " + Hora(5) + ")"}));
  EXPECT_EQ(Troca(66, "(&S)", "(SLL)"), Linhas{});
  // No answer is never a repeat, nor is the first answer after it.
  EXPECT_EQ(Troca(67, "(&S)", ""), (Linhas{"Envio ->(&S)", "Retorno <-"}));
  EXPECT_EQ(Troca(68, "(&S)", ""), (Linhas{"Envio ->(&S)", "Retorno <-"}));
  EXPECT_EQ(Troca(69, "(&S)", "(SLL)"), (Linhas{"Envio ->(&S)", "Retorno <-(SLL)"}));
  // A clock set back writes the repeat again.
  EXPECT_EQ(Troca(10, "(&S)", "(SLL)"),
            (Linhas{"Envio ->(&S)", "Retorno <-(SLL) (1 vezes desde " + Hora(69) + ")"}));
}

}  // namespace
}  // namespace korvane
