// The service start and its passes when the structure upgrade cannot be
// completed yet: the start goes on, no reading cycle runs on the
// half-upgraded structure, and a later pass runs the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/tests/sistema_gerenciamento_fixture.hpp"

namespace korvane {
namespace {

using namespace testing::gerenciamento;

constexpr const char* kLinhaRetomada = "SistemaGerenciamento - Estrutura do banco atualizada - leitura liberada";

class EstruturaPendenteTest : public SistemaGerenciamentoTest {
 protected:
  std::string Texto(const std::string& sql) { return std::string(Consulta(sql).Text(0, 0)); }
  std::string Scripts() { return Texto("select count(distinct scr_cd_id) || ' ' || max(scr_cd_id) from sistema_script"); }
  // The lines that contain the text.
  static int Linhas(const std::vector<std::string>& log, const std::string& trecho) {
    int n = 0;
    for (const auto& l : log) n += l.find(trecho) != std::string::npos ? 1 : 0;
    return n;
  }
};

// The service started before the point of sale made its tables: no script
// runs (each would be recorded as failed for good) until they are there.
TEST_F(EstruturaPendenteTest, BeforeTheStationTablesExistNoScriptRunsAndNoCycleFollows) {
  auto gerenciamento = Novo();
  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  EXPECT_TRUE(gerenciamento->EstruturaPendente());
  EXPECT_EQ(Texto("select (to_regclass('sistema_script') is null)::text"), "true");
  EXPECT_FALSE(gerenciamento->ServicoProcessar(1, 2000));

  CarregaEsquema();
  Relogio(Instante(7, 8, 19));
  EXPECT_TRUE(gerenciamento->ServicoProcessar(1, 2000));
  EXPECT_FALSE(gerenciamento->EstruturaPendente());
  EXPECT_EQ(Scripts(), "242 241");
  // None was held failed for want of the tables the point of sale makes.
  EXPECT_EQ(Texto("select count(*) from sistema_script where scr_ds_falha similar to "
                  "'relation \"(abastecimentos|bombas|concentrador|empresa|sistema_registro)\" does not exist'"),
            "0");

  const auto log = Log();
  EXPECT_EQ(Linhas(log, "SistemaGerenciamento - Estrutura do banco aguarda as tabelas da estacao: abastecimentos, "
                        "bombas, concentrador, empresa, sistema_registro"),
            1);
  EXPECT_EQ(Linhas(log, kLinhaRetomada), 1);
}

}  // namespace
}  // namespace korvane
