// Blocking and release of nozzles with fuelings pending at the point of sale.
#include <gtest/gtest.h>

#include "forecourt/bico_dao.hpp"
#include "forecourt/tests/bico_dao_fixture.hpp"

namespace korvane {
namespace {

class BicoDaoBloqueioTest : public testing::BicoDaoFixture {
 protected:
  void Limite(const std::string& codbom, int limite, bool bloqueado) {
    Define(codbom, "bic_cd_max_abastecimentos", limite);
    Define(codbom, "bic_bl_bloq_num_abast", bloqueado);
  }
  std::vector<std::string> ParaBloquear(int concentrador) {
    TBicoDao dao(*conexao_);
    return Codigos(dao.getListBicosParaBloquear(concentrador));
  }
  std::vector<std::string> ParaDesbloquear(int concentrador) {
    TBicoDao dao(*conexao_);
    return Codigos(dao.getListBicosParaDesbloquear(concentrador));
  }
  using Lista = std::vector<std::string>;
};

TEST_F(BicoDaoBloqueioTest, LimiteDePendentesForaDeSantaCatarina) {
  Empresa("PR");
  NovoBico("01", 1);  // limit 3
  NovoBico("02", 1);  // no limit
  NovoBico("03", 2);  // limit 1 on the other controller
  Limite("01", 3, false);
  Limite("02", 0, false);
  Limite("03", 1, false);
  for (int i = 0; i < 5; ++i) NovoAbastecimento({.bomba = "02"});
  NovoAbastecimento({.bomba = "03"});
  const int primeiro = NovoAbastecimento({.bomba = "01"});
  NovoAbastecimento({.bomba = "01", .imprimiu = "S"});
  NovoAbastecimento({.bomba = "01"});
  // Old fuelings block only in Santa Catarina.
  NovoAbastecimento({.bomba = "01", .minutosAtras = 600});

  EXPECT_EQ(ParaBloquear(1), Lista{"01"});
  EXPECT_EQ(ParaBloquear(2), Lista{"03"});
  EXPECT_EQ(ParaDesbloquear(1), Lista{});

  // The cycle blocks it: now in no blocking list, and not yet released.
  TBicoDao dao(*conexao_);
  dao.AtualizaBloqueioNumAbast("01", true);
  EXPECT_EQ(ParaBloquear(1), Lista{});
  EXPECT_EQ(ParaDesbloquear(1), Lista{});

  // One of them sold: two pending, under the limit.
  Vende(primeiro);
  EXPECT_EQ(ParaDesbloquear(1), Lista{"01"});
  EXPECT_EQ(ParaBloquear(1), Lista{});

  // A nozzle without limit is in neither list, blocked or not.
  Define("02", "bic_bl_bloq_num_abast", true);
  EXPECT_EQ(ParaDesbloquear(1), Lista{"01"});
}

TEST_F(BicoDaoBloqueioTest, SantaCatarinaBloqueiaPendenteComMaisDeQuatroHoras) {
  Empresa("SC");
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoBico("03", 1);
  NovoBico("04", 2);
  Limite("01", 10, false);
  Limite("02", 10, false);
  Limite("03", 0, false);
  Limite("04", 1, false);
  const int antigo = NovoAbastecimento({.bomba = "01", .minutosAtras = 4 * 60 + 1});
  NovoAbastecimento({.bomba = "02", .minutosAtras = 3 * 60});
  NovoAbastecimento({.bomba = "03", .minutosAtras = 24 * 60});
  NovoAbastecimento({.bomba = "04"});  // another controller's nozzle at its limit

  EXPECT_EQ(ParaBloquear(1), Lista{"01"});

  TBicoDao dao(*conexao_);
  dao.AtualizaBloqueioNumAbast("01", true);
  EXPECT_EQ(ParaBloquear(1), Lista{});
  // Under its limit but the old fueling is still pending.
  EXPECT_EQ(ParaDesbloquear(1), Lista{});

  Vende(antigo);
  EXPECT_EQ(ParaDesbloquear(1), Lista{"01"});

  // A blocked nozzle whose pending fuelings are recent passes.
  Limite("02", 10, true);
  EXPECT_EQ(ParaDesbloquear(1), (Lista{"01", "02"}));
}

TEST_F(BicoDaoBloqueioTest, SoOEstadoSCExatoAtivaARegraDasQuatroHoras) {
  NovoBico("01", 1);
  Limite("01", 10, false);
  NovoAbastecimento({.bomba = "01", .minutosAtras = 5 * 60});

  // No company row at all: outside Santa Catarina.
  EXPECT_EQ(ParaBloquear(1), Lista{});
  Empresa("sc");
  EXPECT_EQ(ParaBloquear(1), Lista{});
  conexao_->Execute("UPDATE empresa SET estado = 'SC'");
  EXPECT_EQ(ParaBloquear(1), Lista{"01"});
}

TEST_F(BicoDaoBloqueioTest, AtualizaBloqueioNumAbastEscreveSoAColuna) {
  NovoBico("01", 1);
  Define("01", "preco", 5.5);
  Define("01", "bic_fl_status", "A");
  TBicoDao dao(*conexao_);
  dao.AtualizaBloqueioNumAbast("01", true);
  EXPECT_EQ(Coluna("01", "bic_bl_bloq_num_abast"), "true");
  EXPECT_EQ(Coluna("01", "preco"), "5.500");
  EXPECT_EQ(Coluna("01", "bic_fl_status"), "A");
  dao.AtualizaBloqueioNumAbast("01", false);
  EXPECT_EQ(Coluna("01", "bic_bl_bloq_num_abast"), "false");
}

TEST_F(BicoDaoBloqueioTest, BicoBloqueadoParaVendaQuandoOutroBicoEstaBloqueado) {
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoBico("03", 2);
  const int doUm = NovoAbastecimento({.bomba = "01"});
  const int doDois = NovoAbastecimento({.bomba = "02"});
  const int semBico = NovoAbastecimento({.bomba = "99"});
  TBicoDao dao(*conexao_);

  struct Caso {
    std::vector<std::string> bloqueados;
    int abastecimento;
    bool esperado;
  };
  const std::vector<Caso> casos = {
      {{}, doUm, false},
      {{"02"}, doUm, true},
      {{"03"}, doUm, true},  // any other nozzle, whatever its controller
      {{"02"}, doDois, false},
      {{"01", "02"}, doUm, false},  // its own nozzle blocked as well
      {{"01"}, doDois, true},
      {{"01"}, semBico, true},  // a nozzle that no longer exists is not blocked
      {{"01"}, 999999, false},  // no such fueling
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.abastecimento) + " with " + std::to_string(caso.bloqueados.size()));
    conexao_->Execute("UPDATE bombas SET bic_bl_bloq_num_abast = false");
    for (const auto& codbom : caso.bloqueados) Define(codbom, "bic_bl_bloq_num_abast", true);
    EXPECT_EQ(dao.BicoBloqueadoParaVenda(caso.abastecimento), caso.esperado);
  }
}

}  // namespace
}  // namespace korvane
