// The EZTech driver through the real binding and the fake client library:
// logon, the nozzle map, pump states, nozzle modes and totals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "drivers/eztech/eztech.hpp"
#include "drivers/fabrica_equipamento.hpp"
#include "drivers/tests/eztech_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::EztechTeste;
using testing::FakeEZClient;
using testing::LogContem;
using Chamadas = std::vector<std::string>;

// The nozzle's code is compared as a number with the physical number of the hose, the last
// argument of Mangueira here. So "07" finds 7 and " 12 " finds 12, with zeros and blanks ignored,
// while 99 finds no hose and sets all three fields to -1.
TEST_F(EztechTeste, ConectarMapeiaCadaBicoPeloNumeroFisicoDaMangueira) {
  fake.Mangueira(1, 1, 7);   // hose 1
  fake.Mangueira(1, 2, 3);   // hose 2
  fake.Mangueira(2, 1, 12);  // hose 3
  fake.AdicionaBico("07");
  fake.AdicionaBico("3");
  fake.AdicionaBico(" 12 ");
  fake.AdicionaBico("99");

  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  struct Mapa {
    int bomba, mangueira, numero;
  };
  // The columns are pump, hose id and the hose's number within its pump. The third nozzle shows
  // the difference: hose 3 at the server is hose 1 of pump 2.
  const Mapa esperado[] = {{1, 1, 1}, {1, 2, 2}, {2, 3, 1}, {-1, -1, -1}};
  for (std::size_t i = 0; i < std::size(esperado); ++i) {
    SCOPED_TRACE(fake.Bico(i).bic_ds_concentrador);
    EXPECT_EQ(fake.Bico(i).bic_cd_pa_eztech, esperado[i].bomba);
    EXPECT_EQ(fake.Bico(i).bic_cd_hose_eztech, esperado[i].mangueira);
    EXPECT_EQ(fake.Bico(i).bic_cd_hose_number_eztech, esperado[i].numero);
  }
  EXPECT_EQ(driver.Versao(), 2573);
  // The hoses are walked once, for the log and every nozzle.
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"ClientLogonEx", "GetPumpsCount", "ServerVersion", "GetHosesCount",
                                       "GetHoseByOrdinal", "GetHoseByOrdinal", "GetHoseByOrdinal", "GetHoseProperties",
                                       "GetHoseProperties", "GetHoseProperties"}));
  for (const char* linha : {"IP:127.0.0.1", "ClientLogonEx", "EzGOODResult", "GetPumpsCount",
                            "ServerVersion:EZServer 2,5,7,3", "Versao Formatada:2573", "ListaHoseLog"})
    EXPECT_TRUE(LogContem(linha)) << linha;
  // The block is matched as a whole, so the order of the fields and the CRLF line ends are part of
  // what is checked.
  EXPECT_NE(testing::TextoLog().find("HoseID:3\r\nNumberHose:1\r\nPumpId:2\r\nTankId:1\r\nPhysicalNumber:12\r\n"
                                     "MtrTheoVolue:0\r\nMtrTheoVolume:0\r\nMtrElecValue:0\r\n"),
            std::string::npos);
}

TEST_F(EztechTeste, RelogioDoServidorSoComAChaveDoConcentrador) {
  // The clock is pinned so that the date sent to the server can be compared exactly.
  const TDateTime agora = TDateTime::De(2024, 3, 15, 10, 30, 5);
  platform::SetNowForTests([agora] { return agora.Instante(); });
  // The case without the clock setting has to run first. Both share one fake, and UltimaDataHora()
  // is expected to be 0 while no date has been sent.
  for (const bool acertaRelogio : {false, true}) {
    SCOPED_TRACE(acertaRelogio);
    // The setting is a constructor argument, so each case builds its own driver over the fixture's
    // nozzles.
    TEztech eztech(fake.Bicos(), acertaRelogio);
    fake.Chamadas();
    ASSERT_TRUE(FakeEZClient::Conecta(eztech));
    const Chamadas chamadas = fake.Chamadas();
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "SetDateTime"), acertaRelogio ? 1 : 0);
    // The clock is set between GetPumpsCount and ServerVersion, which makes it the third call.
    // Without the setting ServerVersion moves up to that place.
    EXPECT_EQ(chamadas[2], acertaRelogio ? "SetDateTime" : "ServerVersion");
    EXPECT_DOUBLE_EQ(fake.UltimaDataHora(), acertaRelogio ? agora.Dias() : 0.0);
  }
}

TEST_F(EztechTeste, LogonRecusadoNaoConectaENaoPedeMaisNada) {
  fake.Mangueira(1, 1, 1);
  fake.AdicionaBico("01");
  // The result is forced for one logon only, which is why the second Conecta further down succeeds
  // with nothing reset.
  fake.ProximoResultado("ClientLogonEx", 10);

  EXPECT_FALSE(FakeEZClient::Conecta(driver));
  // A refused logon ends the connection attempt at once: no pump count, no version and no walk
  // over the hoses.
  EXPECT_EQ(fake.Chamadas(), Chamadas{"ClientLogonEx"});
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_TRUE(
      LogContem("Retorno:10 = INVALID_LOGON_RESULT: Ocorreu um erro interno entre em contato com o suporte "
                "tecnico da EZTech para obter assistencia."));
  EXPECT_EQ(fake.Bico(0).bic_cd_hose_eztech, 0);  // not mapped

  // The next cycle connects again.
  EXPECT_TRUE(FakeEZClient::Conecta(driver));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_EQ(fake.Bico(0).bic_cd_hose_eztech, 1);
}

TEST_F(EztechTeste, TextosQueNaoSaoNumeroLevantamErroDeConversao) {
  fake.Mangueira(1, 1, 1);
  // This text is converted before the logon, so a bad value raises the error without a single call
  // to the library.
  EXPECT_THROW(FakeEZClient::Conecta(driver, "25a"), ErroConversao);
  EXPECT_TRUE(fake.Chamadas().empty());

  fake.Versao("EZServer");
  EXPECT_THROW(FakeEZClient::Conecta(driver), ErroConversao);

  // A valid version is put back first, so that the nozzle code A1 is the one thing left that can
  // raise the error.
  fake.Versao("EZServer 2,5,7,3");
  fake.AdicionaBico("A1");
  EXPECT_THROW(FakeEZClient::Conecta(driver), ErroConversao);
}

TEST(EztechVersao, NumeroDosUltimosSeteCaracteres) {
  // The last seven characters are taken, the commas dropped and the rest read as a number.
  // "EZServer 2,5,7,3" leaves "2,5,7,3" and gives 2573, while "EZServer 10,2,6,0,1" loses its
  // leading 10 and gives 2601. Shorter texts are used whole, so "1,2" gives 12, and blanks around
  // the digits do not matter.
  const struct {
    const char* texto;
    std::int32_t versao;
  } casos[] = {{"EZServer 2,5,7,3", 2573},
               {"EZServer 2,5,7,2", 2572},
               {"EZServer 10,2,6,0,1", 2601},
               {"1,2", 12},
               {"EZ  2573 ", 2573}};
  for (const auto& caso : casos) EXPECT_EQ(VersaoServidorEZ(caso.texto), caso.versao) << caso.texto;
  for (const char* texto : {"", "EZServer", "2,5,x,3"}) EXPECT_THROW(VersaoServidorEZ(texto), ErroConversao) << texto;
}

// The driver's answers when the library did not load: nothing reaches the
// library, not even the exports found before the load stopped.
TEST(EztechSemBiblioteca, TodaOperacaoFalhaSemChamarNada) {
  // There are two ways of not loading: no library at all, and one that lacks an export the driver
  // needs. The second matters because some functions were already found when the load stopped, so
  // the driver has to go by DllLoaded and not by whether a function is there.
  const struct {
    const char* nome;
    std::optional<std::filesystem::path> biblioteca;
  } casos[] = {{"sem biblioteca", std::nullopt},
               {"sem GetPortByNumber", std::filesystem::path(EZCLIENT_FAKE_SEM_GETPORTBYNUMBER_SO)}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeEZClient fake(caso.biblioteca);
    TBico& bico = fake.AdicionaBico("01");
    // No pump state gives the letter X, so finding it again after LerStatus() proves that the
    // record was not touched.
    bico.bic_fl_status = "X";
    TEztech driver(fake.Bicos(), true);
    EXPECT_FALSE(driver.Biblioteca().DllLoaded);
    EXPECT_TRUE(LogContem("Erro carregando EZClient.dll"));

    EXPECT_FALSE(FakeEZClient::Conecta(driver));
    EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
    EXPECT_EQ(driver.LerStatus(), "");
    EXPECT_EQ(bico.bic_fl_status, "X");
    EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(TAbastecimento{}));
    EXPECT_FALSE(driver.Preset("01", 10));
    EXPECT_FALSE(
        driver.PresetIdentificado("01", 10, "1234", TIdentificadorPreset::Cliente, TTipoPreset::Dinheiro, true));
    EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Libera));
    EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::DesabilitarSensor));
    const retornoTotaisBico totais = driver.LeituraTotaisBico("01");
    // Totals that could not be read come back as zeros, not as an exception, so the caller cannot
    // tell them from a meter at zero by these fields alone.
    EXPECT_EQ(totais.Encerrante, 0);
    EXPECT_EQ(totais.Preco, 0);
    EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
    EXPECT_FALSE(driver.AlteraPreco("01", 5.99, TNivelPreco::PRECO_A).sucesso);
    EXPECT_EQ(driver.CadastrarCartaoIdentificacao({"Joao", "7", "ABCDEF0123456789", "7", "2", {}, {}, false}),
              TRetornoCadastroCartao::NaoCadastrado);
    EXPECT_FALSE(driver.CadastrarCartaoVeiculo({1, 100, true, "ABC1D23", "Frota", "CLI0000000000001", "GC"}));
    EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(TCartaoIdenficacao{}));
    EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
    if (caso.biblioteca) {
      // Only the library that loaded in part can have recorded calls. DllVersion is the one name
      // accepted; any other would mean that an operation went ahead in spite of the failed load.
      for (const std::string& chamada : fake.Chamadas()) EXPECT_EQ(chamada, "DllVersion");
    }
  }
}

TEST(EztechFabrica, ProtocoloEztechExigeOsBicos) {
  // It is not used by name again, but it is built first and stays in scope so that the fake
  // library is in place when the factory builds its drivers.
  const FakeEZClient fake;
  EXPECT_THROW(CriaEquipamento("EZTECH", nullptr, false), std::runtime_error);
  for (const bool acertaRelogio : {false, true}) {
    const auto equipamento = CriaEquipamento("EZTECH", std::make_shared<ListaBicos>(), acertaRelogio);
    const auto* eztech = dynamic_cast<const TEztech*>(equipamento.get());
    ASSERT_NE(eztech, nullptr);
    // The factory's clock argument is read back through ler_status_concentrador(), in spite of
    // that name.
    EXPECT_EQ(eztech->ler_status_concentrador(), acertaRelogio);
    EXPECT_TRUE(eztech->Biblioteca().DllLoaded);
  }
}

TEST_F(EztechTeste, LetraDeCadaEstadoDaBomba) {
  fake.Mangueira(1, 1, 1);
  fake.AdicionaBico("01");
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  // The position in the text is the pump state: state 3 gives B, state 4 gives L and state 8 gives
  // A. State 19 lies past the known ones and gives F.
  const std::string letras = "FFFBLLBAAAACACLCFFLF";  // states 0 to 19
  for (std::int16_t estado = 0; estado < static_cast<std::int16_t>(letras.size()); ++estado) {
    SCOPED_TRACE(estado);
    // The last two arguments are volume and value. The nozzle must show the value, 13.7, and not
    // the volume, 2.5.
    fake.EstadoBomba(1, estado, 1, 2.5, 13.7);
    // The parentheses matter: with braces the 1 would be taken as a character and the string would
    // have two.
    const std::string letra(1, letras[static_cast<std::size_t>(estado)]);
    EXPECT_EQ(driver.LerStatus(), letra);
    EXPECT_EQ(fake.Bico(0).bic_fl_status, letra);
    // A state the table does not know shows nothing in progress.
    EXPECT_DOUBLE_EQ(fake.Bico(0).bic_vl_valor_andamento, estado <= 18 ? 13.7 : 0.0);
  }
  EXPECT_TRUE(LogContem("vStatusNovo =F"));
  EXPECT_TRUE(LogContem("vPa1"));
}

TEST_F(EztechTeste, ValorEmAndamentoSoNoBicoDaMangueiraEmUso) {
  fake.Mangueira(1, 1, 1);  // hose 1
  fake.Mangueira(1, 2, 2);  // hose 2
  fake.Mangueira(2, 1, 3);  // hose 3
  for (const char* codigo : {"01", "02", "03"}) fake.AdicionaBico(codigo);
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  fake.Chamadas();

  fake.EstadoBomba(1, 8, 2, 0, 0);  // delivering on hose 2, nothing measured yet
  fake.EstadoBomba(2, 19);
  // There is one letter for each nozzle, in the order of the list. The state belongs to the pump,
  // so both nozzles of pump 1 show A although only hose 2 is delivering.
  EXPECT_EQ(driver.LerStatus(), "AAF");
  EXPECT_DOUBLE_EQ(fake.Bico(0).bic_vl_valor_andamento, 0);
  // A delivery that has measured nothing yet shows 0.01 instead of zero, and only on the nozzle
  // whose hose is in use. Once the pump reports a value, that value is shown, as with 12.34 below.
  EXPECT_DOUBLE_EQ(fake.Bico(1).bic_vl_valor_andamento, 0.01);
  EXPECT_DOUBLE_EQ(fake.Bico(2).bic_vl_valor_andamento, 0);
  // The letter the record held before the unknown state: the nozzle before's.
  EXPECT_TRUE(LogContem("vPa2"));
  EXPECT_TRUE(LogContem("estado desconhecido = A"));

  fake.EstadoBomba(1, 8, 2, 2.1, 12.34);
  driver.LerStatus();
  EXPECT_DOUBLE_EQ(fake.Bico(1).bic_vl_valor_andamento, 12.34);
  // A pump asked once per nozzle.
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"TestConnection", "GetPumpStatus", "GetPumpStatus", "GetPumpStatus",
                                       "TestConnection", "GetPumpStatus", "GetPumpStatus", "GetPumpStatus"}));
}

TEST_F(EztechTeste, ConexaoPerdidaVistaNoStatusRefazOLogon) {
  fake.Mangueira(1, 1, 1);
  TBico& bico = fake.AdicionaBico("01");
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  fake.Chamadas();
  // A letter that no pump state gives, to show below that the status read which finds the
  // connection lost leaves the record alone.
  bico.bic_fl_status = "X";
  bico.bic_cd_hose_eztech = 1;

  fake.DerrubaConexao();
  // Reading a delivery only notices the loss: it tests the connection, returns null and does not
  // log on again. That is left to LerStatus().
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_EQ(fake.Chamadas(), Chamadas{"TestConnection"});
  EXPECT_TRUE(LogContem("Retorno:-14 = CONNECTION_BROKEN: A conexao com o servidor foi interrompida."));

  // The call that restores the logon returns no letters itself. The states come with the next
  // call, so one status cycle goes by without news.
  EXPECT_EQ(driver.LerStatus(), "");
  EXPECT_EQ(bico.bic_fl_status, "X");
  // Logged on again without mapping the nozzles anew.
  EXPECT_EQ(fake.Chamadas(),
            (Chamadas{"TestConnection", "ClientLogoff", "ClientLogonEx", "GetPumpsCount", "ServerVersion"}));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_EQ(driver.LerStatus(), "B");
  EXPECT_EQ(bico.bic_fl_status, "B");

  // A server that still refuses: the link shows lost, so the cycle connects
  // it again (with the nozzle map).
  fake.DerrubaConexao();
  // This time the new logon fails, so the sequence stops at ClientLogonEx and LinkAtivo() turns
  // false.
  fake.ProximoResultado("ClientLogonEx", -14);
  fake.Chamadas();
  EXPECT_EQ(driver.LerStatus(), "");
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"TestConnection", "ClientLogoff", "ClientLogonEx"}));
  EXPECT_FALSE(driver.LinkAtivo());
}

TEST_F(EztechTeste, ModosDoBico) {
  fake.Mangueira(1, 1, 1, 5.49, 5.29);
  fake.AdicionaBico("01");
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  const TEZClient& ez = driver.Biblioteca();
  // It reads the hose straight from the library and checks that pump, physical number and prices
  // survived the write. It returns a value, so it has to use EXPECT: the ASSERT macros need a
  // function that returns void. Its own read is recorded too, so the calls must be compared before
  // it runs.
  const auto habilitada = [&] {
    std::int32_t numero = 0, bomba = 0, tanque = 0, fisico = 0;
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0, preco1 = 0, preco2 = 0;
    std::int16_t antena = 0, habilitada = -1;
    EXPECT_EQ(ez.GetHosePropertiesEx2(1, &numero, &bomba, &tanque, &fisico, &v1, &v2, &v3, &v4, &antena, &preco1,
                                      &preco2, &habilitada),
              0);
    // Everything else is written back as it was.
    EXPECT_EQ(bomba, 1);
    EXPECT_EQ(fisico, 1);
    EXPECT_DOUBLE_EQ(preco1, 5.49);
    EXPECT_DOUBLE_EQ(preco2, 5.29);
    return habilitada;
  };
  fake.Chamadas();

  // The sensor modes act on the hose, by reading all its properties and writing them back with the
  // flag changed; the others send a single command to the pump. Disabling comes before enabling so
  // that both change something, and so that the hose is left enabled for the last check of the
  // test.
  const struct {
    TEquipamentoModoBomba modo;
    const char* nome;
    Chamadas chamadas;
  } casos[] = {
      {TEquipamentoModoBomba::DesabilitarSensor, "DesabilitarSensor", {"GetHosePropertiesEx2", "SetHosePropertiesEx2"}},
      {TEquipamentoModoBomba::HabilitarSensor, "HabilitarSensor", {"GetHosePropertiesEx2", "SetHosePropertiesEx2"}},
      {TEquipamentoModoBomba::Libera, "Libera", {"Authorise"}},
      {TEquipamentoModoBomba::Bloqueia, "Bloqueia", {"TerminateDelivery"}},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "AutorizaUnicoAbastecimento", {"Authorise"}},
      {TEquipamentoModoBomba::ParaAbastecimento, "ParaAbastecimento", {"TerminateDelivery"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_TRUE(driver.AlteraEstadoBico("01", caso.modo));
    EXPECT_EQ(fake.Chamadas(), caso.chamadas);
    EXPECT_TRUE(LogContem(std::string("Alterar Estado PA:1 ") + caso.nome));
    if (caso.modo == TEquipamentoModoBomba::DesabilitarSensor) {
      EXPECT_EQ(habilitada(), 0);
    } else if (caso.modo == TEquipamentoModoBomba::HabilitarSensor) {
      EXPECT_EQ(habilitada(), 1);
    } else if (caso.modo == TEquipamentoModoBomba::Libera) {
      EXPECT_EQ(driver.LerStatus(), "L");
    } else if (caso.modo == TEquipamentoModoBomba::Bloqueia) {
      EXPECT_EQ(driver.LerStatus(), "B");
    }
    // The checks above make calls of their own through LerStatus() and habilitada(), and these
    // must not count for the next case.
    fake.Chamadas();
  }

  fake.ProximoResultado("Authorise", 12);
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Libera));
  EXPECT_TRUE(LogContem("Retorno:12 = PUMP_NOT_RESPONDING_RESULT: A bomba nao esta respondendo."));
  // If the properties cannot be read nothing may be written, since the write sends back the whole
  // set and would replace the hose's real values.
  fake.ProximoResultado("GetHosePropertiesEx2", 2);
  fake.Chamadas();
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::DesabilitarSensor));
  EXPECT_EQ(fake.Chamadas(), Chamadas{"GetHosePropertiesEx2"});
  fake.ProximoResultado("SetHosePropertiesEx2", 7);
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::DesabilitarSensor));
  // The refused write left the hose as the loop did, enabled.
  EXPECT_EQ(habilitada(), 1);
}

TEST_F(EztechTeste, TotaisDoBicoPeloMedidorEletronico) {
  fake.Mangueira(1, 1, 1, 5.49, 5.29);
  fake.AdicionaBico("01");
  fake.AdicionaBico("02");  // no hose at the server
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  // Only the meter reading is given; the other fields of the delivery keep their defaults.
  fake.Entrega({.encerrante = 12345.67});

  const retornoTotaisBico totais = driver.LeituraTotaisBico("01");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "01");
  // The price is the first of the hose's two, 5.49 and not 5.29.
  EXPECT_DOUBLE_EQ(totais.Preco, 5.49);
  EXPECT_DOUBLE_EQ(totais.Encerrante, 12345.67);

  // A nozzle without a hose is still asked for at the server, which answers with result 2. The
  // caller gets the nozzle's code back with price and meter at zero, and the reason is found only
  // in the log.
  const retornoTotaisBico semMangueira = driver.LeituraTotaisBico("02");
  EXPECT_EQ(semMangueira.BicDsCodigoConcentrador, "02");
  EXPECT_EQ(semMangueira.Preco, 0);
  EXPECT_EQ(semMangueira.Encerrante, 0);
  EXPECT_TRUE(LogContem("Retorno:2 = OBJECT_DOES_NOT_EXIST_RESULT: O objeto referenciado nao existe."));
}

}  // namespace
}  // namespace korvane
