/*
 * Checks that the application name and version are cut to 50 characters, not bytes, before they go
 * into sistema_registro. One test looks at the built command alone; the other makes a real start
 * with an overlong name and reads the row back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"

namespace korvane {
namespace {

using namespace testing::gerenciamento;

// Needed because the std::string fill constructor repeats a single char, while "é" takes two bytes
// in UTF-8. Zero times gives an empty string.
std::string Repete(const std::string& texto, int vezes) {
  std::string r;
  for (int i = 0; i < vezes; ++i) r += texto;
  return r;
}

TEST(MontarSqlRegistro, NameAndVersionAreCutToTheirColumns) {
  struct Caso {
    const char* nome;
    bool aplicacao;
    std::string nomeInterno;
    std::string versaoArquivo;
    std::string aplicativo;  // stored, 50 characters at most
    std::string versao;      // stored, 50 characters at most
  };
  // In the second case ç is character 50 but fills bytes 50 and 51, so a cut by bytes would split
  // it.
  const std::vector<Caso> casos = {
      {"application", true, std::string(80, 'n'), std::string(60, '9'), std::string(50, 'n'), std::string(50, '9')},
      {"multi-byte letter across the cut", true, std::string(49, 'n') + "ção", Repete("é", 51),
       std::string(49, 'n') + "ç", Repete("é", 50)},
      {"exactly the width", true, std::string(50, 'n'), std::string(50, '1'), std::string(50, 'n'),
       std::string(50, '1')},
      {"service", false, Repete("ã", 70), std::string(60, '9'), Repete("ã", 50), "26.04.5.1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    DefineAplicacao();
    Aplicacao->AppDef.InternalName = c.nomeInterno;
    Aplicacao->AppDef.FileVersion = c.versaoArquivo;

    const auto comando = TSistemaGerenciamento::MontarSqlRegistro(7, c.aplicacao);

    EXPECT_EQ(comando.aplicativo, c.aplicativo);
    EXPECT_EQ(comando.versao, c.versao);
    ASSERT_EQ(comando.params.size(), 7u);
    EXPECT_EQ(comando.params[4].Text(), c.aplicativo);
    EXPECT_EQ(comando.params[6].Text(), c.versao);
    // Only the stored copy is cut: an application keeps its own version.
    if (c.aplicacao) {
      EXPECT_EQ(Aplicacao->AppDef.FileVersion, c.versaoArquivo);
    }
  }
  Aplicacao.reset();
}

// Ninety letters are stored as fifty. Uncut, the name would not fit its column, and a refused
// insert leaves the run with code 0.
TEST_F(SistemaGerenciamentoTest, ALongApplicationNameStillGivesTheRunACode) {
  CarregaEsquema();
  Aplicacao->AppDef.InternalName = Repete("ç", 90);
  auto gerenciamento = Novo();

  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));

  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 1);
  EXPECT_TRUE(gerenciamento->RegistraException());
  const pg::Result r = Consulta("select sre_ds_app from sistema_registro");
  ASSERT_EQ(r.Rows(), 1);
  EXPECT_EQ(r.Text(0, 0), Repete("ç", 50));
}

}  // namespace
}  // namespace korvane
