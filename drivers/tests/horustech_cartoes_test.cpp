// The identification cards of the Horustech driver against the simulated
// controller: cards read at a reader, and registering, deleting and listing
// the cards the controller holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "drivers/horustech/horustech.hpp"
#include "drivers/campos/quadro_horustech.hpp"
#include "drivers/tests/horustech_teste.hpp"
#include "tools/horustech_simulador/tests/quadros_teste.hpp"

namespace korvane {
namespace {

using testing::AmbienteHorustech;
using testing::FixaRelogio;
using testing::LogContem;
using testing::ModoHorustech;
using testing::RespostaHorustech;
using simulador::teste::Linha;

// Exactly 16 characters, the width of the card field in the frames. Shorter cards given to the
// simulator come back padded with zeros on the left, so the expectations below always spell out
// all 16.
const std::string kCartaoA = "0123456789ABCDEF";
const std::string kCartaoB = "FEDCBA9876543210";

// Permission "2" and control "7" travel together as the two characters "27" that close the
// register frame. Permission "6" is expected as "04" with the same control, so there the "7" does
// not show up in the frame.
CadastroCartaoFuncionario Funcionario(const std::string& cartao, const std::string& permissao = "2") {
  CadastroCartaoFuncionario dados;
  dados.Cartao = cartao;
  dados.Permissao = permissao;
  dados.Controle = "7";
  return dados;
}

// Runs each test once per link kind, with a fresh simulator and an already connected driver. Tests
// steer the controller through ambiente.Sim with text commands, call the driver, and then look at
// both ends: what the driver returned, and which frames or cards the controller holds.
class CartoesHorustech : public ::testing::TestWithParam<ModoHorustech> {
 protected:
  void SetUp() override {
    // The clock is set before anything is read because card reads queued without data= and hora=
    // are expected to carry 15/03/2024 10:30:00.
    FixaRelogio(2024, 3, 15, 10, 30);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a link that
    // did not open.
    ASSERT_TRUE(ambiente.Conecta(driver));
  }
  // Counts whole frames equal to the given one since the environment was built, so the number
  // grows across loops in the same test. The list is kept in a local so that begin and end belong
  // to the same container.
  std::size_t QuantosQuadros(const std::string& quadro) {
    const auto quadros = ambiente.Quadros();
    return static_cast<std::size_t>(std::count(quadros.begin(), quadros.end(), quadro));
  }
  // Flattens the list to slot and card pairs, in the order the driver gave them, so that a test
  // can compare the whole walk in one expectation. An ErroListaCartoes is not caught here and
  // fails the test; ErroDaLista is for the walks meant to break off.
  std::vector<std::pair<int, std::string>> Lista() {
    std::vector<std::pair<int, std::string>> lista;
    for (const auto& cartao : driver.ConsultarListaCartoesIdentificacao()) {
      EXPECT_TRUE(cartao->ativo);
      lista.emplace_back(cartao->idCartao, cartao->Cartao);
    }
    return lista;
  }
  // Turns the exception into text. "sem erro" stands for a walk that ended normally, so a wrong
  // outcome shows up as a readable difference instead of an uncaught exception.
  std::string ErroDaLista() {
    try {
      driver.ConsultarListaCartoesIdentificacao();
    } catch (const ErroListaCartoes& e) {
      return e.what();
    }
    return "sem erro";
  }

  // Must stay declared before driver: members are built in declaration order and the driver's
  // initializer takes the nozzle list from ambiente. Destruction runs the other way, so the driver
  // goes first.
  AmbienteHorustech ambiente{GetParam()};
  THORUSTECH driver{ambiente.Bicos(), false};
};

// A read has four nozzle fields of two digits, and campo= picks the one the simulator fills with
// 05. The driver has to find it in any of them and give it as Sensor. Reading and acknowledging
// are two calls, so that a caller can store the card in between.
TEST_P(CartoesHorustech, CartaoLidoEmQualquerCampoDeBicoEConfirmadoDepoisDeGuardado) {
  for (const char* campo : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(campo);
    ambiente.Sim(std::string("cartao le ABCD 05 campo=") + campo);
    const auto cartoes = driver.LerCartaoNaoCadastrado();
    ASSERT_EQ(cartoes.size(), 1u);
    EXPECT_EQ(cartoes[0]->Cartao, "000000000000ABCD");
    EXPECT_EQ(cartoes[0]->Sensor, "05");
    EXPECT_EQ(cartoes[0]->DataHora.TextoDataHora(), "15/03/2024 10:30:00");
    // Not acknowledged until the caller stored it.
    EXPECT_EQ(ambiente.UltimoQuadro(), ">?00020C74");
    EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 1u);
    // The acknowledgement takes the read out of the controller's log, which drops from 1 to 0.
    // Sent before the card is stored, it would lose the read if storing failed.
    driver.ConfirmarLeituraCartao();
    EXPECT_EQ(ambiente.UltimoQuadro(), ">?0002186A");
    EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 0u);
    // Once per read.
    driver.ConfirmarLeituraCartao();
    EXPECT_EQ(ambiente.UltimoQuadro(), ">?0002186A");
  }
  // Four passes call ConfirmarLeituraCartao twice each, yet only four frames may exist. The
  // last-frame checks in the loop cannot show a second identical acknowledgement; this count can.
  EXPECT_EQ(QuantosQuadros(">?0002186A"), 4u);
  // ">!00020C56": nothing read, nothing to acknowledge.
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  driver.ConfirmarLeituraCartao();
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?00020C74");
}

// The maker's example: ">?00020C74" answered
// ">!00280C00000001000000B3CF6CCFFF1F51E60102110169", then ">?0002186A".
TEST_P(CartoesHorustech, LeituraNoExemploDoFabricanteEASeguinte) {
  ambiente.Sim("cartao le B3CF6CCFFF1F51E6 01 data=01/02 hora=11:01");
  // A second read waits behind the first, to show that the controller keeps giving the oldest one
  // until it is acknowledged, and then moves on by exactly one.
  ambiente.Sim("cartao le 1234 07 campo=3");
  auto cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "B3CF6CCFFF1F51E6");
  EXPECT_EQ(cartoes[0]->Sensor, "01");
  EXPECT_EQ(cartoes[0]->PosicaoLeitura, 0);
  EXPECT_EQ(cartoes[0]->MomentoLeitura, "01021101");  // day, month, hour, minute
  // Not stored (the caller failed): the controller gives it again.
  cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "B3CF6CCFFF1F51E6");
  driver.ConfirmarLeituraCartao();
  EXPECT_EQ(QuantosQuadros(">?0002186A"), 1u);
  cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "0000000000001234");
  EXPECT_EQ(cartoes[0]->Sensor, "07");
  driver.ConfirmarLeituraCartao();
  EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 0u);
  // The maker's reply itself.
  ambiente.Sim("lixo >!00280C00000001000000B3CF6CCFFF1F51E60102110169");
  cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "B3CF6CCFFF1F51E6");
}

// Five replies with different defects go in front of one good read that stays in the log. None may
// give a card or lead to an acknowledgement. As the five differ from each other, none reaches the
// three equal reads at which the driver gives a read up.
TEST_P(CartoesHorustech, LeituraDeCartaoDefeituosaNaoEConfirmada) {
  ambiente.Sim("cartao le 1234 03 data=14/03 hora=09:15");
  const std::string boa = RespostaHorustech(
      "0C"
      "000000"
      "03000000"
      "0000000000001234"
      "14030915");
  std::string trocada = boa;
  // Position 30 falls inside the card, which takes positions 22 to 37. The length stays right and
  // only the checksum gives the change away.
  trocada[30] = '9';
  std::string semData = boa.substr(0, 38) + "1403 915";
  // Positions 6 to 45 are the index and the data, without header and checksum. Building the reply
  // again around them gives a frame that is whole and has a matching checksum, so only the blank
  // in the hour can get it refused.
  const std::string semDataInteira = RespostaHorustech(semData.substr(6, 40));
  // The sizes in the logged reasons come from here: the cut reply has 30 characters, an
  // 8-character body makes 2 + 4 + 8 + 2 = 16, and a 42-character body makes 50, each against the
  // 48 of a card read.
  for (const std::string& resposta :
       {boa.substr(0, 30), trocada, RespostaHorustech("0C000000"), RespostaHorustech("0C" + std::string(40, '0')),
        semDataInteira}) {
    SCOPED_TRACE(resposta);
    ambiente.Sim("lixo " + resposta);
    EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
    driver.ConfirmarLeituraCartao();
  }
  EXPECT_TRUE(
      LogContem("Leitura de cartao recusada (tamanho 30 diferente de 48 (quadro cortado)), sera lida novamente"));
  EXPECT_TRUE(LogContem("Leitura de cartao recusada (tamanho 16 diferente de 48)"));
  EXPECT_TRUE(LogContem("Leitura de cartao recusada (tamanho 50 diferente de 48)"));
  EXPECT_TRUE(LogContem("Leitura de cartao recusada (posicao, bicos, data ou hora fora de digitos)"));
  EXPECT_EQ(QuantosQuadros(">?0002186A"), 0u);
  EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 1u);

  const auto cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "0000000000001234");
  EXPECT_EQ(cartoes[0]->Sensor, "03");
}

// The same unreadable read, whole by its length, three times: logged and
// acknowledged so the read log moves on; a cut one never counts.
TEST_P(CartoesHorustech, LeituraSempreIlegivelEDescartadaNaTerceira) {
  ambiente.Sim("cartao le 1234 03 data=14/03 hora=09:15");
  ambiente.Sim("cartao le 5678 03");
  // The X is in the last nozzle field and the checksum is computed over it, so the frame is whole
  // and fails only for not being digits. Such a read would come back the same each time and hold
  // up those behind it.
  const std::string ilegivel = RespostaHorustech("0C" "000000" "0300000X" "0000000000001234" "14030915");
  // The cut reply at index 1 breaks the run of equal reads: the count goes 1, back to none, then
  // 1, 2, 3. That is why the acknowledgement is expected only at index 4 and not at index 3.
  std::vector<std::string> respostas{ilegivel, ilegivel.substr(0, 20), ilegivel, ilegivel, ilegivel};
  for (std::size_t i = 0; i < respostas.size(); ++i) {
    SCOPED_TRACE(i);
    ambiente.Sim("lixo " + respostas[i]);
    EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
    EXPECT_EQ(QuantosQuadros(">?0002186A"), i < 4 ? 0u : 1u);
  }
  EXPECT_TRUE(LogContem("Leitura de cartao descartada apos 3 leituras (posicao, bicos, data ou hora fora de digitos): " +
                        ilegivel));
  // Of the two queued reads, the acknowledgement dropped only the first. The next call gets card
  // 5678, so giving up on one read does not cost the one after it.
  EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 1u);
  const auto cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "0000000000005678");
}

// Read by the length its header gives and its checksum: a card holding the
// "nothing read" reply, frame marks or a line end is one whole read.
TEST_P(CartoesHorustech, CartaoComMarcasDeQuadroELidoInteiro) {
  // The first card is the text of the "nothing read" reply, and the last holds the acknowledgement
  // command and a line end. A reader that searched for marks or line ends, instead of counting by
  // the length field, would stop in the middle of them.
  for (const std::string& cartao : {std::string(">!00020C56"), std::string(")(>!0004;"), std::string(">?0002186A\x0D\x0A")}) {
    SCOPED_TRACE(cartao);
    ambiente.Sim("cartao le " + cartao + " 02");
    const auto cartoes = driver.LerCartaoNaoCadastrado();
    ASSERT_EQ(cartoes.size(), 1u);
    EXPECT_EQ(cartoes[0]->Sensor, "02");
    driver.ConfirmarLeituraCartao();
    EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 0u);
  }
}

TEST_P(CartoesHorustech, CadastroListaComBuracoEExclusao) {
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoA)), TRetornoCadastroCartao::Cadastrado);
  // The length 0014 is hexadecimal for 20: 2 of index, 16 of card and 2 of permission. The literal
  // header checks the length independently of QuadroHorustech, which computes it.
  EXPECT_EQ(ambiente.UltimoQuadro(), MontaChecksum(">?00140D" + kCartaoA + "27", true));
  // Permission "6" goes as "04".
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB, "6")), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0D", kCartaoB + "04"));
  ambiente.Sim("cartao grava 1111222233334444 3");  // slot 2 stays a hole
  EXPECT_EQ(ambiente.Controlador().Cartoes(),
            (std::map<int, std::string>{{0, kCartaoA}, {1, kCartaoB}, {3, "1111222233334444"}}));

  const auto lista = driver.ConsultarListaCartoesIdentificacao();
  // The hole at slot 2 is left out of the list rather than returned as an empty entry, so idCartao
  // and the index in the list part ways: lista[2] is slot 3. Code that deletes must use idCartao.
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0]->idCartao, 0);
  EXPECT_EQ(lista[0]->Cartao, kCartaoA);
  EXPECT_EQ(lista[1]->idCartao, 1);
  EXPECT_EQ(lista[2]->idCartao, 3);
  EXPECT_EQ(lista[2]->Cartao, "1111222233334444");
  EXPECT_EQ(QuantosQuadros(QuadroHorustech("0F", "000000")), 1u);

  EXPECT_TRUE(driver.ExcluirCartaoIdentificacao(*lista[2]));
  // The delete frame names both the slot, in six digits, and the card, both taken from the listed
  // entry.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0E",
                                                     "000003"
                                                     "1111222233334444"));
  EXPECT_EQ(ambiente.Controlador().Cartoes().count(3), 0u);
  // Gone already: ">!00040E01".
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[2]));
  EXPECT_TRUE(LogContem("Concentrador recusou a exclusao do cartao 1111222233334444: erro 01"));
  // Both outcomes return false from the delete; CartaoRecusado tells them apart. It is true when
  // the controller answered no and false when nothing came back, and it speaks of the latest card
  // command only.
  EXPECT_EQ(driver.CartaoRecusado(), true);
  ambiente.Sim("recusa 0E");
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[0]));
  EXPECT_EQ(driver.CartaoRecusado(), true);
  // Lost on the link: no refusal.
  ambiente.Sim("perde 0E");
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[0]));
  EXPECT_EQ(driver.CartaoRecusado(), false);
  EXPECT_EQ(ambiente.Controlador().Cartoes().count(0), 1u);
}

TEST_P(CartoesHorustech, CadastroSoComOCartaoDeVoltaNaSuaPosicao) {
  ambiente.Sim("cartao grava " + kCartaoA);
  // The controller already holds it: "02".
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoA)), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_TRUE(LogContem("Concentrador recusou o cadastro do cartao " + kCartaoA + ": codigo de erro 02"));
  ambiente.Sim("recusa 0D");
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB)), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_TRUE(LogContem("codigo de erro 01"));
  EXPECT_EQ(driver.CartaoRecusado(), true);
  // Another card in the echo (an answer, so a refusal), or no answer: not
  // stored as far as the driver knows.
  ambiente.Sim("lixo " + RespostaHorustech("0D000005" + kCartaoA));
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB)), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_EQ(driver.CartaoRecusado(), true);
  ambiente.Sim("mudo 1");
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB)), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_EQ(driver.CartaoRecusado(), false);

  // Neither a card of three characters nor slot 1000000, which has seven digits where the frame
  // holds six, may reach the link. An unchanged frame count shows they were turned down before
  // sending.
  const auto antes = ambiente.Quadros().size();
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("123")), TRetornoCadastroCartao::NaoCadastrado);
  TCartaoIdenficacao longe;
  longe.Cartao = kCartaoA;
  longe.idCartao = 1000000;
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(longe));
  EXPECT_EQ(ambiente.Quadros().size(), antes);
}

// The walk ends after 100 empty slots in a row: a card after 99 holes is
// listed, one after 100 is past the end.
TEST_P(CartoesHorustech, ListaTerminaDepoisDeCemPosicoesVazias) {
  ambiente.Sim("cartao grava " + kCartaoA + " 1");
  ambiente.Sim("cartao grava " + kCartaoB + " 101");
  ambiente.Sim("cartao grava 1111222233334444 202");
  // Slots 2 to 100 are 99 holes, so the card at 101 is still found. Slots 102 to 201 are 100
  // holes, so the walk stops after asking for 201 and never reaches the card at 202.
  EXPECT_EQ(Lista(), (std::vector<std::pair<int, std::string>>{{1, kCartaoA}, {101, kCartaoB}}));
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0F", "000201"));
}

TEST_P(CartoesHorustech, ListaDesisteDeUmaPosicaoQueSoDaLixoOuSemResposta) {
  ambiente.Sim("cartao grava " + kCartaoA);
  ambiente.Sim("cartao grava " + kCartaoB + " 2");
  const std::string posicao2 = QuadroHorustech("0F", "000002");
  // Another slot's line, a line cut short, the framed form: asked again.
  std::vector<std::string> ruins{Linha("000001", kCartaoB, "27:B"), Linha("000002", kCartaoB, "27:B").substr(0, 60),
                                 RespostaHorustech("0F000002" + kCartaoB)};
  // The observer sees each request before it is answered and swaps the reply for slot 2 only. It
  // refers to locals of this test, which go away before the fixture does, so it must not be called
  // after the body ends.
  ambiente.Controlador().DefineObservador([&](const std::string& quadro) {
    if (quadro == posicao2 && !ruins.empty()) {
      ambiente.Controlador().Executa("lixo " + ruins.back());
      ruins.pop_back();
    }
    return true;
  });
  EXPECT_EQ(Lista(), (std::vector<std::pair<int, std::string>>{{0, kCartaoA}, {2, kCartaoB}}));
  EXPECT_EQ(QuantosQuadros(posicao2), 4u);

  // A slot that never answers whole, or no answer: the list is not known.
  ruins.assign(100, Linha("000001", kCartaoB, "27:B"));
  EXPECT_EQ(ErroDaLista(), "Lista de cartões interrompida: sem resposta válida na posição 2 após 5 tentativas: " +
                               Linha("000001", kCartaoB, "27:B"));
  EXPECT_EQ(QuantosQuadros(posicao2), 4u + THORUSTECH::kTentativasPorPosicao);
  // Lines that could not be used still count as an answer, so this is true; with silence, further
  // down, it is false.
  EXPECT_EQ(driver.CartaoRecusado(), true);
  ambiente.Controlador().DefineObservador({});
  ambiente.Sim("mudo 1");
  EXPECT_EQ(ErroDaLista(), "Lista de cartões interrompida: o concentrador não respondeu na posição 0");
  EXPECT_EQ(driver.CartaoRecusado(), false);
}

// A card whose bytes look like the line's own marks is taken by its width.
TEST_P(CartoesHorustech, ListaComCartaoDeMarcasDeQuadro) {
  ambiente.Sim("cartao grava ;>!00020F59; 0");
  ambiente.Sim("cartao grava " + kCartaoA + " 1");
  // The 12 characters given are padded to 16 with zeros on the left. The card contains the whole
  // reply for an empty slot and two field separators, yet slot 0 must neither be taken for a hole
  // nor be split at them.
  EXPECT_EQ(Lista(), (std::vector<std::pair<int, std::string>>{{0, "0000;>!00020F59;"}, {1, kCartaoA}}));
}

// The same tests run over TCP and over a pseudo-terminal, so an expectation that holds on one kind
// of link only cannot stay in this fixture.
INSTANTIATE_TEST_SUITE_P(Ligacoes, CartoesHorustech, ::testing::Values(ModoHorustech::Tcp, ModoHorustech::Pty),
                         testing::NomeLigacaoHorustech);

}  // namespace
}  // namespace korvane
