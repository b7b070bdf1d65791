// Connection of the Fusion driver: the plug-in found, missing or stale, the
// server's connection state, the factory, and the fake's state shared
// between two loads of the plug-in through a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drivers/fabrica_equipamento.hpp"
#include "drivers/tests/fusion_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::FakeFusion;
using testing::LogContem;

// Only the ip varies between tests: the fake records a connection as "connect" plus the address,
// so the model, protocol, string type and port fixed here do not show in the checked calls.
bool Conecta(TFusion& driver, const std::string& ip = "10.0.0.9") {
  return driver.Conectar(TModeloEquipamento::WAYNEFUSION, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO,
                         "3000", ip);
}

TEST(FusionConexaoTest, ConectaPeloEnderecoDoConcentrador) {
  FakeFusion fake;
  TFusion driver(fake.Bicos());
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_TRUE(Conecta(driver, "192.168.0.50"));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_TRUE(LogContem("Conectado"));
  // Chamadas hands over only the calls made since the last look, so this check also clears the
  // list for the next one. The two LinkAtivo calls above leave no entry in it.
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"connect 192.168.0.50", "getConnectionStatus"}));

  // The overload without the model does the same.
  EXPECT_TRUE(driver.Conectar(TEquipamentoProtocolo::Serial, TTipoStringFull::DOISCARTOES, "1", "10.1.1.1"));
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"connect 10.1.1.1", "getConnectionStatus"}));
}

TEST(FusionConexaoTest, ServidorQueNaoConectaDaFalso) {
  FakeFusion fake;
  // The first number is the connection state now, the second the state that connect leaves behind.
  // With 0 for both, connect itself goes through but the status read after it is still down, so
  // Conectar answers false.
  fake.Conexao(0, 0);
  TFusion driver(fake.Bicos());
  EXPECT_FALSE(Conecta(driver));
  EXPECT_FALSE(driver.LinkAtivo());
  // The same driver tries again, and now connect brings the state to 1: a failed attempt must not
  // stop a later one.
  fake.Conexao(0, 1);
  EXPECT_TRUE(Conecta(driver));
}

TEST(FusionConexaoTest, FalhaDoServidorAoConectarSai) {
  FakeFusion fake;
  // A server call that throws is not turned into false: the exception leaves Conectar, unlike the
  // down state and the unusable plug-in, which both answer false.
  fake.ProximaFalha("connect");
  TFusion driver(fake.Bicos());
  EXPECT_THROW(Conecta(driver), std::runtime_error);
}

TEST(FusionConexaoTest, PluginAusenteOuIncompativelNaoConecta) {
  struct Caso {
    const char* nome;
    // Whatever file is given gets installed under the name FusionPlugin.so; nullopt installs
    // nothing.
    std::optional<std::filesystem::path> plugin;
    const char* motivo;
  };
  const std::vector<Caso> casos = {
      {"ausente", std::nullopt, "Nao foi possivel carregar o plug-in"},
      {"outra versao", std::filesystem::path(FUSION_FAKE_VERSAO2_SO), "nao atende a versao 1 da interface"},
      {"sem a fabrica", std::filesystem::path(VLTECH_FAKE_SO), "Funcao KorvaneCriaPlugin nao encontrada"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // FakeFusion binds its control exports for FUSION_FAKE_SO alone, so in these cases the control
    // pointers stay null. Use only what works on the station side here, such as AdicionaBico and
    // Bicos, not Venda or Chamadas.
    FakeFusion fake(caso.plugin);
    fake.AdicionaBico("01", 3, 2, 5);
    TFusion driver(fake.Bicos());
    EXPECT_FALSE(Conecta(driver));
    EXPECT_FALSE(driver.LinkAtivo());
    EXPECT_TRUE(LogContem("ERRO->Servidor Fusion indisponivel: "));
    EXPECT_TRUE(LogContem(caso.motivo));
    EXPECT_TRUE(LogContem("FusionPlugin.so"));

    // Without a server every operation answers empty, and nothing breaks.
    EXPECT_EQ(driver.LerAbastecimento(41), nullptr);
    EXPECT_EQ(driver.LerStatus(), "");
    EXPECT_FALSE(driver.Preset("01", 10));
    EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Bloqueia));
    EXPECT_FALSE(driver.AlteraPreco("01", 5, TNivelPreco::PRECO_A).sucesso);
    EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Encerrante, 0);
    EXPECT_TRUE(LogContem("LerAbastecimento: servidor Fusion nao conectado"));
  }
}

TEST(FusionConexaoTest, PluginInstaladoDepoisConecta) {
  FakeFusion semPlugin(std::nullopt);
  TFusion driver(semPlugin.Bicos());
  EXPECT_FALSE(Conecta(driver));
  const auto destino = semPlugin.Home() / "INTERFACE" / "FusionPlugin.so";
  // Without a plug-in FakeFusion returns before it creates INTERFACE, so the folder has to be made
  // before the copy.
  std::filesystem::create_directories(destino.parent_path());
  std::filesystem::copy_file(FUSION_FAKE_SO, destino);
  // Conectar looks for the file again on each of these two attempts, so a plug-in installed later
  // is picked up by the same driver object.
  EXPECT_TRUE(Conecta(driver));
}

TEST(FusionConexaoTest, FabricaCriaODriverFusion) {
  FakeFusion fake;
  fake.AdicionaBico("01", 3, 2, 5);
  auto equipamento = CriaEquipamento("FUSION", fake.Bicos(), false);
  // The cast also gives null for an empty pointer, so this one check guards the uses of
  // equipamento below.
  ASSERT_NE(dynamic_cast<TFusion*>(equipamento.get()), nullptr);
  // Compares addresses, not contents: the driver must work on the station's own list, or the
  // letters it writes to the nozzles would not reach the list's other holders.
  EXPECT_EQ(&equipamento->GetBicos(), fake.Bicos().get());
  EXPECT_TRUE(equipamento->Conectar(TModeloEquipamento::WAYNEFUSION, TEquipamentoProtocolo::TCP,
                                    TTipoStringFull::UMCARTAO, "0", "10.0.0.9"));
  EXPECT_THROW(CriaEquipamento("FUSION", nullptr, false), std::runtime_error);
}

// FUSION_FAKE_ESTADO set for the life of the object.
class EstadoEmArquivo {
 public:
  // The last argument, 1, replaces a value already in the environment.
  explicit EstadoEmArquivo(const std::filesystem::path& arquivo) {
    ::setenv("FUSION_FAKE_ESTADO", arquivo.c_str(), 1);
  }
  ~EstadoEmArquivo() { ::unsetenv("FUSION_FAKE_ESTADO"); }
  // A copy would unset the variable on its own destruction while the first object still needed it.
  EstadoEmArquivo(const EstadoEmArquivo&) = delete;
  EstadoEmArquivo& operator=(const EstadoEmArquivo&) = delete;
};

TEST(FusionConexaoTest, EstadoCompartilhadoPorArquivo) {
  testing::TempKorvaneHome pasta;
  // Set before FakeFusion, whose constructor loads and resets its copy, so the variable is in
  // place from the first use of either copy. Being declared after pasta, it is also unset before
  // the folder goes.
  EstadoEmArquivo arquivo(pasta.Path() / "fusion_estado.txt");
  FakeFusion fake;  // the driver's copy
  fake.AdicionaBico("01", 3, 2, 5);

  // A second load of the plug-in from another file: another copy of its
  // memory, as in another process, so only the file joins them.
  const auto outro = pasta.Path() / "outro" / "FusionPlugin.so";
  std::filesystem::create_directories(outro.parent_path());
  std::filesystem::copy_file(FUSION_FAKE_SO, outro);
  // The two function pointers bound below point into this library, so it has to stay open while
  // they are used.
  auto biblioteca = BibliotecaFornecedor::Abre(outro);
  ASSERT_TRUE(biblioteca);
  void (*mangueira)(std::int32_t, std::int32_t, std::int32_t, const char*, const char*) = nullptr;
  void (*venda)(std::int32_t, std::int32_t, std::int32_t, const char*) = nullptr;
  ASSERT_TRUE(biblioteca->Liga(mangueira, "FusionFakeMangueira"));
  ASSERT_TRUE(biblioteca->Liga(venda, "FusionFakeVenda"));
  mangueira(3, 2, 5, "1000", "5.49");
  // Sale 42 of pump 3, hose 2. The fields follow the order FakeFusion::Venda joins them in:
  // auxiliar, volume, valor, preco, data, hora, etiqueta, texto16, encerrante.
  venda(42, 3, 2, "7;10.5;57.64;5.49;20240317;141502;PREPAY~TAG=ABCDEF0123456789;X16;1010.5");

  TFusion driver(fake.Bicos());
  ASSERT_TRUE(Conecta(driver));
  // The argument is the number before the wanted one: 41 makes the driver ask for sale 42, as the
  // recorded getSale shows.
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  // The card is what follows "TAG=" in the etiqueta field.
  EXPECT_EQ(a->abt_ds_cartao_1, "ABCDEF0123456789");
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 1010.5);
  EXPECT_EQ(driver.AlteraPreco("01", 5.99, TNivelPreco::PRECO_A).sucesso, true);
  // The second getConnectionStatus belongs to LerAbastecimento, which checks the link before it
  // asks for the sale; AlteraPreco sends its command without such a check.
  EXPECT_EQ(fake.Chamadas(),
            (std::vector<std::string>{"connect 10.0.0.9", "getConnectionStatus", "getConnectionStatus", "getSale 42",
                                      "changePrice 5 1 5.99 1"}));
}

}  // namespace
}  // namespace korvane
