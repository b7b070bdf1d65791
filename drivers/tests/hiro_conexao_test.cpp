// Connecting the HIRO driver through its plug-in, and the operations the
// HIRO server is never asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/numeros.hpp"
#include "drivers/fabrica_equipamento.hpp"
#include "drivers/tests/hiro_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::FakeHiro;
using testing::HiroTeste;
using testing::LogContem;

// Connects the HIRO driver to a fake plug-in installed in a temporary home and checks what
// Conectar returns, what the link state becomes and which calls reach the server. The fake must
// exist before the driver connects, since it owns that home and puts the plug-in where the driver
// looks for it. An answer of 2 to TestarComunicacao means connected, 1 means not, and a failed
// call throws.
bool Conecta(THIRO& driver) {
  return driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO,
                         "1", "");
}

// With no plug-in the fake returns before it binds its controls, so in that case the loop may use
// Bicos() but not Chamadas() or the other controls.
TEST(HiroConexao, PluginQueNaoCarregaNaoConecta) {
  struct Caso {
    const char* nome;
    std::optional<std::filesystem::path> plugin;
    const char* linha;
  };
  const Caso casos[] = {
      {"ausente", std::nullopt, "Nao foi possivel carregar o plug-in"},
      {"outra versao", std::filesystem::path(HIRO_FAKE_VERSAO2_SO), "nao atende a versao 1 da interface"},
      {"sem fabrica", std::filesystem::path(HIRO_FAKE_SEM_FABRICA_SO), "Funcao KorvaneCriaPlugin nao encontrada"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeHiro fake(caso.plugin);
    THIRO driver(fake.Bicos());
    EXPECT_FALSE(Conecta(driver));
    EXPECT_FALSE(driver.LinkAtivo());
    EXPECT_TRUE(LogContem("ERRO->Servidor de comunicacao HIRO indisponivel: "));
    EXPECT_TRUE(LogContem(caso.linha));
    EXPECT_TRUE(LogContem("HiroPlugin.so"));
    // Not connected: nothing reaches a server, and no operation crashes.
    EXPECT_THROW(driver.LerAbastecimento(0), std::runtime_error);
  }
}

TEST(HiroConexao, ConectaQuandoOControladorResponde) {
  FakeHiro fake;
  THIRO driver(fake.Bicos());
  ASSERT_TRUE(Conecta(driver));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_EQ(driver.statusComunicacao(), 2);

  // Connecting again repeats the test on the same server object.
  fake.Comunicacao(1);
  EXPECT_FALSE(Conecta(driver));
  EXPECT_EQ(driver.statusComunicacao(), 1);
  EXPECT_FALSE(driver.LinkAtivo());
  fake.Comunicacao(2);
  EXPECT_TRUE(Conecta(driver));
  // Nothing read the calls before this point, so the list holds all three attempts, including the
  // one answered with 1.
  EXPECT_EQ(fake.Chamadas(),
            (std::vector<std::string>{"TestarComunicacao", "TestarComunicacao", "TestarComunicacao"}));

  // A server that fails the test: its error reaches the caller.
  fake.ProximaFalha("TestarComunicacao");
  // A failed call is an exception, unlike the answer 1 above, which only makes Conectar return
  // false. Both leave the link down.
  EXPECT_THROW(Conecta(driver), std::runtime_error);
  EXPECT_FALSE(driver.LinkAtivo());
}

TEST(HiroConexao, FabricaCriaODriverHiro) {
  FakeHiro fake;
  const auto driver = CriaEquipamento("HIRO", fake.Bicos(), false);
  ASSERT_NE(dynamic_cast<THIRO*>(driver.get()), nullptr);
  // Compares addresses, not contents: the driver must work on the caller's own nozzle list, so
  // that states it writes there are seen outside.
  EXPECT_EQ(&driver->GetBicos(), fake.Bicos().get());
  EXPECT_THROW(CriaEquipamento("HIRO", nullptr, false), std::runtime_error);
}

TEST_F(HiroTeste, OperacoesSemServidorRespondemNeutro) {
  EXPECT_FALSE(driver.PresetIdentificado("01", 50, "1234567890123456", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  EXPECT_TRUE(LogContem("PresetIdentificado nao implementado para esse equipamento"));
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  EXPECT_TRUE(LogContem("LerCartaoNaoCadastrado nao implementado para esse equipamento"));
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao({}), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_TRUE(LogContem("Funcionalidade nao habilitada para esse modelo"));
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo({}));
  EXPECT_TRUE(LogContem("CadastroCartaoVeiculo nao implementado para Hiro"));
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao({}));
  EXPECT_TRUE(LogContem("ExcluirCartaoIdentificacao nao implementado para esse equipamento"));
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
  EXPECT_TRUE(LogContem("ConsultarListaCartoesIdentificacao nao implementado para esse equipamento"));
  // SetUp already discarded the connection's own call, so an empty list shows that none of these
  // operations asked the server.
  EXPECT_TRUE(fake.Chamadas().empty());
}

}  // namespace
}  // namespace korvane
