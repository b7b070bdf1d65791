// The configurator left open while the database server restarts or stops:
// the next action makes the window's connection again, and a connection that
// cannot be had is said in Portuguese at once (libpq's own text to the log).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "configurator/apresentador_concentradores.hpp"
#include "core/log.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/cluster_pg_privado.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

int Conta(const std::string& texto, const std::string& trecho) {
  int n = 0;
  for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

TEST(ApresentadorConexaoPerdida, SaveAfterTheServerRestartsReconnectsAndADownServerIsSaidAtOnce) {
  if (auto motivo = testing::ClusterPgPrivado::Indisponivel()) GTEST_SKIP() << *motivo;
  testing::TempKorvaneHome home;
  testing::ClusterPgPrivado cluster;
  cluster.CriaBanco("posto_configurador");
  cluster.EscreveIniConexao(home, "posto_configurador");
  {
    auto conexao = cluster.Conecta("posto_configurador");
    testing::CarregaEsquemaEstacao(*conexao);
    conexao->Execute(testing::TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" /
                                             "estacao_exemplo.sql"));
  }
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  a.Alterar(0);
  a.Dados().tempoRetorno = "7";

  // Down: one attempt, a Portuguese message, the window stays on its page.
  cluster.Para();
  const std::size_t inicioLog = testing::TextoDoArquivo(CaminhoArquivoLog()).size();
  try {
    a.Salvar();
    ADD_FAILURE() << "saved without a server";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao conectar no banco de dados: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Dados);
  const std::string log = testing::TextoDoArquivo(CaminhoArquivoLog()).substr(inicioLog);
  EXPECT_EQ(Conta(log, "conexao_banco - Tentativa 1/1 "), 1) << log;
  EXPECT_EQ(Conta(log, "conexao_banco - Tentativa 2/"), 0) << log;

  // Back: the same save goes through on a new connection.
  cluster.Inicia();
  a.Salvar();
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Consulta);
  EXPECT_EQ(cluster.Conecta("posto_configurador")
                ->Execute("SELECT con_cd_tempo_retorno FROM concentrador WHERE con_cd_concentrador = 1")
                .Text(0, 0),
            "7");

  // Restarted between two actions: the list reloads on a new connection.
  cluster.Para();
  cluster.Inicia();
  EXPECT_NO_THROW(a.ConsultarConcentradores());
  EXPECT_EQ(a.Concentradores().RecordCount(), 1);
  EXPECT_NE(testing::TextoDoArquivo(CaminhoArquivoLog()).find("Conexao da janela refeita"), std::string::npos);
}

}  // namespace
}  // namespace korvane
