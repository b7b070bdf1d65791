// The EZTech driver's deliveries through the real binding and the fake
// client library: the delivery record, the order by server version, and
// taking a delivery over.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <limits>
#include <optional>

#include "core/textos.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/tests/eztech_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::EntregaFake;
using testing::EztechTeste;
using testing::FakeEZClient;
using testing::LogContem;
using Chamadas = std::vector<std::string>;

const std::string kZeros = "0000000000000000";

class EztechAbastecimentoTeste : public EztechTeste {
 protected:
  // Hose 1 is nozzle "07"; hose 2 (physical 9) belongs to no nozzle.
  void SetUp() override {
    fake.Mangueira(1, 1, 7);
    fake.Mangueira(1, 2, 9);
    fake.AdicionaBico("07");
  }

  bool Conecta(const std::string& versao) {
    fake.Versao(versao);
    const bool conectado = FakeEZClient::Conecta(driver);
    fake.Chamadas();
    return conectado;
  }

  // An attendant and a card client as the server keeps them.
  void CadastraAtendente(std::int32_t id, const std::string& tag) {
    const std::u16string nome = TextoLargo("Joao"), cartao = TextoLargo(tag), vazio;
    ASSERT_EQ(driver.Biblioteca().SetAttendantPropertiesEx(id, 77, nome.c_str(), nome.c_str(), vazio.c_str(),
                                                           cartao.c_str(), 0, 0, 0, 0, 1),
              0);
  }
  void CadastraCliente(std::int32_t id, const std::string& tag) {
    const std::u16string nome = TextoLargo("Frota"), cartao = TextoLargo(tag), placa = TextoLargo("ABC1D23");
    ASSERT_EQ(driver.Biblioteca().SetCardClientPropertiesEx2(id, 10, nome.c_str(), cartao.c_str(), 1, 1, placa.c_str(),
                                                             0, 1, 3, 100, 1, 0, -1),
              0);
  }
};

TEST_F(EztechAbastecimentoTeste, RegistroComTodosOsCampos) {
  ASSERT_TRUE(Conecta("EZServer 2,5,7,3"));
  CadastraAtendente(5, "FRENTISTA0000001");
  CadastraCliente(3, "CLIENTE000000099");
  const auto id = fake.Entrega({.mangueira = 1,
                                .volume = 10.5,
                                .preco = 5.49,
                                .valor = 57.64,
                                .atendente = 5,
                                .tag = 1234,
                                .clienteCartao = 3,
                                .estado = 2,
                                .tipo = 1,
                                .encerrante = 12345.67});

  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  const std::string& r = a->abt_ds_string_full;
  EXPECT_EQ(std::count(r.begin(), r.end(), ';'), 25);
  const struct {
    int campo;
    std::string valor;
  } campos[] = {{1, std::to_string(id)},
                {2, "1"},
                {3, "2"},
                {4, "1"},
                {5, "10,5"},
                {6, "1"},
                {7, "5,49"},
                {8, "57,64"},
                {9, "0"},
                {11, "5"},
                {12, "0"},
                {13, "0"},
                {15, "0"},
                {16, "12345,67"},
                {18, "57,64"},
                {19, "1234"},
                {20, "0"},
                {21, "3"},
                {22, "FRENTISTA0000001"},
                {23, "07"},
                {24, "CLIENTE000000099"},
                {25, kZeros}};
  for (const auto& c : campos) EXPECT_EQ(PegaItemLista(r, c.campo), c.valor) << "campo " << c.campo;
  EXPECT_TRUE(LogContem(r));

  EXPECT_EQ(a->abt_cd_reg_automacao, id);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 10.5);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.49);
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 12345.67);
  EXPECT_EQ(a->abt_ds_codigo_cbc, "07");
  EXPECT_EQ(a->abt_ds_cartao_1, "FRENTISTA0000001");
  EXPECT_EQ(a->abt_ds_cartao_2, "CLIENTE000000099");
  EXPECT_EQ(a->abt_cd_state_eztech, 2);
  EXPECT_EQ(a->abt_cd_dtype_eztech, 1);
  EXPECT_TRUE(a->Integridade);
  EXPECT_EQ(a->abt_ds_erro, "");
  EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
  // Completed now, at the server.
  const std::string quando = PegaItemLista(r, 10);
  EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), quando.substr(0, 10) + " 00:00:00");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), quando.substr(11, 8));
  EXPECT_LT(std::abs(TDateTime::Agora().Dias() - a->abt_dt_abastecimento.Dias() - a->abt_tm_abastecimento.Dias()),
            1.0 / 24);
}

// Fields 22 to 25 by what the delivery names, and where each comes from.
TEST_F(EztechAbastecimentoTeste, CartoesENumeroDoBicoDoRegistro) {
  ASSERT_TRUE(Conecta("EZServer 2,5,7,2"));
  CadastraAtendente(5, "FRENTISTA0000001");
  CadastraCliente(3, "CLIENTE000000099");
  const struct {
    const char* nome;
    EntregaFake entrega;
    std::string frentista, bico, cartao, depois;
  } casos[] = {
      {"ninguem, mangueira sem bico", {.mangueira = 2}, "", "", kZeros, ""},
      {"tag sem cliente", {.mangueira = 1, .tag = 1234}, "", "07", "0000000000001234", kZeros},
      {"cliente e tag", {.mangueira = 1, .tag = 1234, .clienteCartao = 3}, "", "07", "CLIENTE000000099", kZeros},
      {"cliente que o servidor nao tem", {.mangueira = 1, .clienteCartao = 99}, "", "07", kZeros, ""},
      {"cliente que o servidor nao tem, com tag",
       {.mangueira = 1, .tag = 55, .clienteCartao = 99},
       "",
       "07",
       "0000000000000055",
       kZeros},
      {"frentista", {.mangueira = 1, .atendente = 5}, "FRENTISTA0000001", "07", kZeros, ""},
      {"frentista que o servidor nao tem", {.mangueira = 1, .atendente = 9}, "", "07", kZeros, ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fake.Entrega(caso.entrega);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    const std::string& r = a->abt_ds_string_full;
    EXPECT_EQ(PegaItemLista(r, 22), caso.frentista);
    EXPECT_EQ(PegaItemLista(r, 23), caso.bico);
    EXPECT_EQ(PegaItemLista(r, 24), caso.cartao);
    EXPECT_EQ(PegaItemLista(r, 25), caso.depois);
    EXPECT_EQ(std::count(r.begin(), r.end(), ';'), caso.depois.empty() ? 24 : 25);
    EXPECT_EQ(a->abt_ds_cartao_1, caso.frentista);
    EXPECT_EQ(a->abt_ds_codigo_cbc, caso.bico.empty() ? "00" : caso.bico);
    EXPECT_EQ(a->abt_ds_cartao_2, caso.cartao);
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  }
  EXPECT_EQ(fake.EntregasPendentes(), 0);
}

TEST_F(EztechAbastecimentoTeste, OrdemDasEntregasPelaVersaoDoServidor) {
  const struct {
    const char* versao;
    std::vector<int> ordem;  // of the deliveries queued 1, 2, 3
    bool contagem;
  } casos[] = {{"EZServer 2,5,7,3", {1, 2, 3}, true},
               {"EZServer 2,6,0,0", {1, 2, 3}, true},
               {"EZServer 2,5,7,2", {1, 2, 3}, false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.versao);
    ASSERT_TRUE(Conecta(caso.versao));
    // Queued on one hose, each totalizer after the one before: taken oldest
    // first, so each one follows the totalizer stored before it.
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(fake.Entrega({.volume = 1.0 + i, .encerrante = 100.0 + 10 * i}));
    for (const int esperado : caso.ordem) {
      const auto a = driver.LerAbastecimento(0);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->abt_cd_reg_automacao, ids[static_cast<std::size_t>(esperado - 1)]);
      // The same one until it is taken over.
      EXPECT_EQ(driver.LerAbastecimento(0)->abt_cd_reg_automacao, a->abt_cd_reg_automacao);
      ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
    }
    EXPECT_EQ(fake.EntregasPendentes(), 0);
    const Chamadas chamadas = fake.Chamadas();
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "GetDeliveriesCount") > 0, caso.contagem);

    EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
    if (caso.contagem) {
      EXPECT_EQ(fake.Chamadas(), (Chamadas{"TestConnection", "GetDeliveriesCount"}));
      EXPECT_TRUE(LogContem("Ct:0"));
    } else {
      EXPECT_EQ(fake.Chamadas(), (Chamadas{"TestConnection", "GetDeliveryByOrdinal"}));
      EXPECT_TRUE(LogContem("Retorno:26 = NO_DELIVERY_AVAILABLE_RESULT: A entrega solicitada nao existe."));
    }
  }
}

// A delivery in state 3 is only locked at its take-over, never cleared: it
// stays in the server's list and must not come back at every cycle, nor
// hide the ones behind it.
TEST(EztechAbastecimento, EntregaEmEstado3SoTravadaNaoVoltaACadaCiclo) {
  for (const char* versao : {"EZServer 2,5,7,2", "EZServer 2,5,7,3"}) {
    SCOPED_TRACE(versao);
    // A server of its own for each version.
    FakeEZClient outro;
    TEztech eztech(outro.Bicos(), false);
    outro.Mangueira(1, 1, 7);
    outro.AdicionaBico("07");
    outro.Versao(versao);
    ASSERT_TRUE(FakeEZClient::Conecta(eztech));
    // The one in state 3 is the first one read, the oldest.
    const int travada = outro.Entrega({.estado = std::int16_t{3}});
    const int normal = outro.Entrega({.estado = std::int16_t{2}});

    const auto a = eztech.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_cd_reg_automacao, travada);
    EXPECT_EQ(a->abt_cd_state_eztech, 3);
    outro.Chamadas();
    EXPECT_TRUE(eztech.IncrementarPonteiroAbastecimento(*a));
    EXPECT_EQ(outro.Chamadas(), Chamadas{"LockDelivery"});
    EXPECT_EQ(outro.EntregasPendentes(), 2);

    const auto b = eztech.LerAbastecimento(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->abt_cd_reg_automacao, normal);
    EXPECT_TRUE(eztech.IncrementarPonteiroAbastecimento(*b));
    EXPECT_EQ(outro.EntregasPendentes(), 1);
    for (int ciclo = 0; ciclo < 3; ++ciclo) EXPECT_EQ(eztech.LerAbastecimento(0), nullptr);
  }
}

TEST_F(EztechAbastecimentoTeste, TomadaRecusadaPeloServidor) {
  ASSERT_TRUE(Conecta("EZServer 2,5,7,3"));
  fake.Entrega({});
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);

  // Answered as locked while this client holds no lock on it: not taken
  // over, and no clearing tried.
  fake.ProximoResultado("LockDelivery", 34);
  fake.Chamadas();
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_TRUE(LogContem("LockDelivery: entrega " + std::to_string(a->abt_cd_reg_automacao) +
                        " travada por outro cliente (0)"));
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"LockDelivery", "GetDeliveryPropertiesEx3"}));
  EXPECT_EQ(fake.EntregasPendentes(), 1);

  // Cleared as another type than its own: refused, and it stays.
  TAbastecimento outroTipo;
  outroTipo.abt_cd_reg_automacao = a->abt_cd_reg_automacao;
  outroTipo.abt_cd_state_eztech = a->abt_cd_state_eztech;
  outroTipo.abt_cd_dtype_eztech = 2;
  fake.Chamadas();
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(outroTipo));
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"LockDelivery", "ClearDelivery"}));
  EXPECT_EQ(fake.EntregasPendentes(), 1);
  EXPECT_TRUE(LogContem("Retorno:39 = DELIVERY_CANNOT_BE_CLEARED_AS_THIS_TYP: E_RESULT O tipo original"));
}

TEST_F(EztechAbastecimentoTeste, PropriedadesQueNaoVemNaoDaoAbastecimento) {
  ASSERT_TRUE(Conecta("EZServer 2,5,7,3"));
  fake.Entrega({});
  for (const char* funcao :
       {"TestConnection", "GetDeliveriesCount", "GetDeliveryByOrdinal", "GetDeliveryPropertiesEx3"}) {
    SCOPED_TRACE(funcao);
    fake.ProximoResultado(funcao, -13);
    EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  }
  EXPECT_NE(driver.LerAbastecimento(0), nullptr);
}

TEST(EztechRegistro, DataEHoraQueNaoSeLeemDaoOAgoraComOAviso) {
  const TDateTime agora = TDateTime::De(2024, 3, 15, 10, 30, 5);
  platform::SetNowForTests([agora] { return agora.Instante(); });
  const std::string antes = "7;1;2;1;10,5;1;5,49;57,64;0;";
  const std::string depois = ";0;0;0;0;0;12345,67;0;57,64;0;0;0;;07;" + kZeros + ";";
  for (const char* quando : {"", "31/02/2024 10:00:00", "15/03/2024 24:00:00", "15-03-2024 10:00:00",
                             "15/03/2024 10:00", "30/12/1899 00:00:00", "01/01/1900 00:00:00",
                             "01/01/1900 08:15:00"}) {
    SCOPED_TRACE(quando);
    const auto a = ConverteStringFullAbastecimento(antes + quando + depois);
    EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
    EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "15/03/2024 00:00:00");
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "10:30:05");
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
  }
  const auto certo = ConverteStringFullAbastecimento(antes + "29/02/2024 23:59:58" + depois);
  EXPECT_EQ(certo->abt_ds_erro, "");
  EXPECT_EQ(certo->abt_dt_abastecimento.TextoDataHora(), "29/02/2024 00:00:00");
  EXPECT_EQ(certo->abt_tm_abastecimento.DataHora().TextoHora(), "23:59:58");
  platform::SetNowForTests({});
}

TEST(EztechRegistro, CampoNumericoInvalidoLevantaErroComORegistro) {
  const std::string base =
      "7;1;2;1;10,5;1;5,49;57,64;0;15/03/2024 10:00:00;0;0;0;0;0;12345,67;0;57,64;0;0;0;;07;" + kZeros + ";";
  ASSERT_NO_THROW(ConverteStringFullAbastecimento(base));
  for (const int campo : {1, 3, 4, 5, 7, 8, 16}) {
    for (const char* valor : {"", "abc", "10.5.1", "NAN"}) {
      // The field replaced in the record.
      std::string registro;
      for (int i = 1; i <= 24; ++i) registro += (i == campo ? std::string(valor) : PegaItemLista(base, i)) + ";";
      SCOPED_TRACE(registro);
      try {
        ConverteStringFullAbastecimento(registro);
        ADD_FAILURE() << "sem erro";
      } catch (const ErroRegistroAbastecimento& erro) {
        EXPECT_EQ(erro.Registro(), registro);
      }
    }
  }
}

// A clearing that failed once leaves the delivery locked by this client:
// the next acknowledgement clears it instead of stopping at the lock.
TEST_F(EztechAbastecimentoTeste, LimpezaQueFalhouEhRefeitaNaProximaConfirmacao) {
  ASSERT_TRUE(Conecta("EZServer 2,5,7,3"));
  fake.Entrega({});
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  fake.ProximoResultado("ClearDelivery", -13);
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_EQ(fake.EntregasPendentes(), 1);
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_EQ(fake.EntregasPendentes(), 0);
}

// A ";" in a text of the server stays inside its own field: the fields
// after it keep their places and the record still reads.
TEST_F(EztechAbastecimentoTeste, PontoEVirgulaNumTextoDoServidorNaoDeslocaORegistro) {
  ASSERT_TRUE(Conecta("EZServer 2,5,7,2"));
  CadastraAtendente(5, "FRENT;STA;00001");
  CadastraCliente(3, "CLI;ENTE00000099");
  const struct {
    const char* nome;
    EntregaFake entrega;
    int campo;
    std::string texto;
  } casos[] = {
      {"frentista", {.mangueira = 1, .atendente = 5}, 22, "FRENT\\x3BSTA\\x3B00001"},
      {"cliente", {.mangueira = 1, .clienteCartao = 3}, 24, "CLI\\x3BENTE00000099"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fake.Entrega(caso.entrega);
    std::unique_ptr<TAbastecimento> a;
    ASSERT_NO_THROW(a = driver.LerAbastecimento(0));
    ASSERT_NE(a, nullptr);
    const std::string& r = a->abt_ds_string_full;
    EXPECT_EQ(PegaItemLista(r, caso.campo), caso.texto);
    EXPECT_EQ(std::count(r.begin(), r.end(), ';'), caso.campo == 24 ? 25 : 24);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 12345.67);
    EXPECT_EQ(PegaItemLista(r, 1), std::to_string(a->abt_cd_reg_automacao));
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  }
}

// A delivery whose record does not convert names its id: the record the
// cycle keeps as rejected takes it over (locked and cleared as its own
// type), and the deliveries behind it come next.
TEST_F(EztechAbastecimentoTeste, EntregaQueNaoConverteLevaSeuIdEEhTomada) {
  for (const char* versao : {"EZServer 2,5,7,2", "EZServer 2,5,7,3"}) {
    SCOPED_TRACE(versao);
    ASSERT_TRUE(Conecta(versao));
    const int ruim = fake.Entrega({.volume = std::numeric_limits<double>::quiet_NaN(), .tipo = 2});
    const int boa = fake.Entrega({});
    std::optional<std::int32_t> numero;
    try {
      driver.LerAbastecimento(0);
      FAIL() << "sem erro";
    } catch (const ErroRegistroAbastecimento& erro) {
      numero = erro.NumeroRegistro();
    }
    ASSERT_TRUE(numero.has_value());
    EXPECT_EQ(*numero, ruim);

    TAbastecimento rejeitado;  // as the cycle keeps it: no state, no type
    rejeitado.abt_cd_reg_automacao = *numero;
    fake.Chamadas();
    EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(rejeitado));
    EXPECT_EQ(fake.Chamadas(), (Chamadas{"LockDelivery", "ClearDelivery"}));
    const auto seguinte = driver.LerAbastecimento(0);
    ASSERT_NE(seguinte, nullptr);
    EXPECT_EQ(seguinte->abt_cd_reg_automacao, boa);
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*seguinte));
    EXPECT_EQ(fake.EntregasPendentes(), 0);
  }
}

// Two clients of one server, each with its own session: a delivery the
// other client locked is not taken over by this one, and comes back.
TEST(EztechAbastecimento, EntregaTravadaPorOutroClienteNaoEhTomada) {
  FakeEZClient fake;
  TEztech driver(fake.Bicos(), false);
  const auto pasta = fake.Home();
  // Both copies of the library see one server through this file.
  ::setenv("EZCLIENT_FAKE_ESTADO", (pasta / "servidor.estado").c_str(), 1);
  struct Limpa {
    ~Limpa() { ::unsetenv("EZCLIENT_FAKE_ESTADO"); }
  } limpa;
  fake.Mangueira(1, 1, 7);
  fake.AdicionaBico("07");
  fake.Versao("EZServer 2,5,7,3");
  ASSERT_TRUE(FakeEZClient::Conecta(driver, "25"));

  const auto copia = pasta / "outro" / "EZClient.so";
  std::filesystem::create_directories(copia.parent_path());
  std::filesystem::copy_file(EZCLIENT_FAKE_SO, copia);
  auto outro = BibliotecaFornecedor::Abre(copia);
  ASSERT_TRUE(outro);
  ezclient::FnClientLogonEx logon = nullptr;
  ezclient::FnLockDelivery trava = nullptr;
  ezclient::FnClearDelivery apaga = nullptr;
  ASSERT_TRUE(outro->Liga(logon, "ClientLogonEx"));
  ASSERT_TRUE(outro->Liga(trava, "LockDelivery"));
  ASSERT_TRUE(outro->Liga(apaga, "ClearDelivery"));
  ASSERT_EQ(logon(26, 1, u"127.0.0.1", 0, 0, 0, 0, 0, 0), 0);

  // State 3 is only locked at a take-over, never cleared: the lock itself
  // must be this client's.
  for (const std::int16_t estado : {std::int16_t{2}, std::int16_t{3}}) {
    SCOPED_TRACE(estado);
    const int id = fake.Entrega({.estado = estado});
    ASSERT_EQ(trava(id), 0);
    for (int leitura = 0; leitura < 2; ++leitura) {
      SCOPED_TRACE(leitura);
      const auto a = driver.LerAbastecimento(0);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->abt_cd_reg_automacao, id);
      fake.Chamadas();
      EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*a));
      EXPECT_EQ(fake.Chamadas(), (Chamadas{"LockDelivery", "GetDeliveryPropertiesEx3"}));
      EXPECT_EQ(fake.EntregasPendentes(), 1);
    }
    EXPECT_TRUE(LogContem("LockDelivery: entrega " + std::to_string(id) + " travada por outro cliente (26)"));
    // The other client takes it over, so the next one is read.
    if (estado == 2) {
      ASSERT_EQ(apaga(id, 1), 0);
    }
  }
}

}  // namespace
}  // namespace korvane
