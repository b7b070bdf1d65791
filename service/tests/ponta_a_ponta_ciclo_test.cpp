// What one pass of the real program costs the station: the settle after a
// fueling's acknowledgement ("&I") holds back only that controller's link
// while the walk serves the next controller, and an idle pass writes no
// nozzle row.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaCiclo : public EstacaoPontaAPonta {
 protected:
  struct Chegada {
    int concentrador;
    std::string quadro;
  };
  void Anota(int concentrador, const std::string& quadro) {
    std::lock_guard trava(mutex_);
    chegadas_.push_back({concentrador, quadro});
  }
  std::vector<Chegada> Chegadas() {
    std::lock_guard trava(mutex_);
    return chegadas_;
  }
  int Quantos(const std::string& quadro) {
    int n = 0;
    for (const auto& q : Controlador().Simulador().Quadros()) n += q == quadro ? 1 : 0;
    return n;
  }

  std::mutex mutex_;
  std::vector<Chegada> chegadas_;
};

TEST_F(PontaAPontaCiclo, AfterTheAcknowledgementOnlyThatLinkWaitsAndTheNextControllerIsServedMeanwhile) {
  if (!MontaEstacao(Ligacao::Tcp)) return;
  // A second controller like the first, with nozzles of its own under the
  // same codes: its turn follows the first one's in every pass.
  testing::SimuladorCompanytecTeste segundo;
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  conexao->Execute(
      "INSERT INTO concentrador SELECT (jsonb_populate_record(NULL::concentrador, to_jsonb(c) || "
      "jsonb_build_object('con_cd_concentrador', 2, 'con_cd_porta_tcp', $1::int))).* "
      "FROM concentrador c WHERE con_cd_concentrador = 1",
      {segundo.Porta()});
  conexao->Execute(
      "INSERT INTO bombas SELECT (jsonb_populate_record(NULL::bombas, to_jsonb(b) || "
      "jsonb_build_object('codbom', '1' || right(codbom, 1), 'bic_cd_concentrador', 2))).* "
      "FROM bombas b WHERE bic_cd_concentrador = 1");
  const std::string preco = Campo("SELECT to_char(preco, 'FM999990.000') FROM bombas WHERE codcb = '04' LIMIT 1");
  for (const auto& bico : Coluna("SELECT codcb || ' cv=' || bic_ds_cod_virgula || ' preco=' || "
                                 "to_char(preco, 'FM999990.000') FROM bombas WHERE bic_cd_concentrador = 2"))
    ASSERT_EQ(segundo.Comando("bico " + bico).rfind("ok", 0), 0u) << bico;

  // In the order the controllers take them (the station's acknowledgement
  // check is left out: it would take its time before the frame is noted).
  Controlador().Simulador().DefineObservador([this](const std::string& quadro) {
    Anota(1, quadro);
    return true;
  });
  segundo.Simulador().DefineObservador([this](const std::string& quadro) {
    Anota(2, quadro);
    return true;
  });
  constexpr int kPorControlador = 3;
  for (int i = 0; i < kPorControlador; ++i) {
    ASSERT_GE(Abastece("04 " + std::to_string(10 + i) + " " + preco), 0);
    ASSERT_EQ(segundo.Comando("abastecimento 04 " + std::to_string(20 + i) + " " + preco).rfind("ok", 0), 0u);
  }
  IniciaServico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT count(*) FROM abastecimentos") == std::to_string(2 * kPorControlador) &&
           segundo.Simulador().Ponteiro() == static_cast<std::size_t>(kPorControlador);
  })) << Diagnostico();
  // Two more passes: a fueling stored twice would show by then.
  const int status = Quantos("(&S)");
  ASSERT_TRUE(Ate([&] { return Quantos("(&S)") >= status + 2; })) << Diagnostico();
  Programa().Para(10s);
  segundo.Simulador().DefineObservador({});

  EXPECT_EQ(Coluna("SELECT abt_cd_concentrador || ':' || count(*) || '/' || count(DISTINCT regcbc) "
                   "FROM abastecimentos GROUP BY abt_cd_concentrador ORDER BY abt_cd_concentrador"),
            (std::vector<std::string>{"1:3/3", "2:3/3"}));
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");

  // Per link, the other controller got a frame between an "&I" and the
  // link's next frame (the settle itself is timed by the driver's tests).
  const auto chegadas = Chegadas();
  int confirmacoes = 0, servidoNoIntervalo = 0;
  for (std::size_t i = 0; i < chegadas.size(); ++i) {
    if (chegadas[i].quadro != "(&I)") continue;
    ++confirmacoes;
    bool outro = false;
    for (std::size_t j = i + 1; j < chegadas.size(); ++j) {
      if (chegadas[j].concentrador != chegadas[i].concentrador) {
        outro = true;
        continue;
      }
      if (outro) ++servidoNoIntervalo;
      break;
    }
  }
  EXPECT_EQ(confirmacoes, 2 * kPorControlador);
  EXPECT_GT(servidoNoIntervalo, 0) << Diagnostico();
}

TEST_F(PontaAPontaCiclo, IdlePassesWriteNoNozzleRow) {
  if (!MontaEstacao(Ligacao::Tcp)) return;
  Conecta()->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  IniciaServico();
  // Every nozzle row once written from the controller, and a pass more.
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT count(*) FROM bombas WHERE bic_cd_concentrador = 1 AND bic_fl_status IS DISTINCT FROM 'L'") ==
           "0";
  })) << Diagnostico();
  const auto versoes = [&] {
    return Campo("SELECT string_agg(codbom || '@' || xmin::text || ctid::text, ',' ORDER BY codbom) FROM bombas");
  };
  int status = Quantos("(&S)");
  ASSERT_TRUE(Ate([&] { return Quantos("(&S)") >= status + 1; })) << Diagnostico();
  const std::string antes = versoes();

  status = Quantos("(&S)");
  ASSERT_TRUE(Ate([&] { return Quantos("(&S)") >= status + 3; })) << Diagnostico();
  EXPECT_EQ(versoes(), antes);
}

}  // namespace
}  // namespace korvane
