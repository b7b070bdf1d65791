// The identification cards of the Horustech driver against the simulated
// controller: cards read at a reader, and registering, deleting and listing
// the cards the controller holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "drivers/horustech/horustech.hpp"
#include "drivers/horustech/quadro_horustech.hpp"
#include "drivers/tests/horustech_teste.hpp"

namespace korvane {
namespace {

using testing::AmbienteHorustech;
using testing::FixaRelogio;
using testing::LogContem;
using testing::ModoHorustech;
using testing::RespostaHorustech;

const std::string kCartaoA = "0123456789ABCDEF";
const std::string kCartaoB = "FEDCBA9876543210";

CadastroCartaoFuncionario Funcionario(const std::string& cartao, const std::string& permissao = "2") {
  CadastroCartaoFuncionario dados;
  dados.Cartao = cartao;
  dados.Permissao = permissao;
  dados.Controle = "7";
  return dados;
}

class CartoesHorustech : public ::testing::TestWithParam<ModoHorustech> {
 protected:
  void SetUp() override {
    FixaRelogio(2024, 3, 15, 10, 30);
    ASSERT_TRUE(ambiente.Conecta(driver));
  }
  std::size_t QuantosQuadros(const std::string& quadro) {
    const auto quadros = ambiente.Quadros();
    return static_cast<std::size_t>(std::count(quadros.begin(), quadros.end(), quadro));
  }
  std::vector<std::pair<int, std::string>> Lista() {
    std::vector<std::pair<int, std::string>> lista;
    for (const auto& cartao : driver.ConsultarListaCartoesIdentificacao()) {
      EXPECT_TRUE(cartao->ativo);
      lista.emplace_back(cartao->idCartao, cartao->Cartao);
    }
    return lista;
  }

  AmbienteHorustech ambiente{GetParam()};
  THORUSTECH driver{ambiente.Bicos(), false};
};

TEST_P(CartoesHorustech, CartaoLidoEmQualquerCampoDeLeitorEConfirmado) {
  for (const char* campo : {"1", "2", "3"}) {
    SCOPED_TRACE(campo);
    ambiente.Sim(std::string("cartao le ABCD 05 campo=") + campo);
    const auto cartoes = driver.LerCartaoNaoCadastrado();
    ASSERT_EQ(cartoes.size(), 1u);
    EXPECT_EQ(cartoes[0]->Cartao, "000000000000ABCD");
    EXPECT_EQ(cartoes[0]->Sensor, "05");
    EXPECT_EQ(cartoes[0]->DataHora.TextoDataHora(), "15/03/2024 10:30:00");
    const auto quadros = ambiente.Quadros();
    EXPECT_EQ(quadros[quadros.size() - 2], ">?00020C74");
    EXPECT_EQ(quadros.back(), ">?0002186A");
    EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 0u);
  }
  // ">!00020C56": nothing read, nothing acknowledged.
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?00020C74");
  EXPECT_EQ(QuantosQuadros(">?0002186A"), 3u);
}

TEST_P(CartoesHorustech, LeituraDeCartaoDefeituosaNaoEConfirmada) {
  ambiente.Sim("cartao le 1234 03");
  const std::string boa = RespostaHorustech(
      "0C"
      "000000"
      "030000"
      "00"
      "0000000000001234");
  std::string trocada = boa;
  trocada[30] = '9';
  for (const std::string& resposta : {boa.substr(0, 30), trocada, RespostaHorustech("0C000000")}) {
    SCOPED_TRACE(resposta);
    ambiente.Sim("lixo " + resposta);
    EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  }
  EXPECT_TRUE(
      LogContem("Leitura de cartao recusada (tamanho 30 diferente de 40 (quadro cortado)), sera lida novamente"));
  EXPECT_TRUE(LogContem("Leitura de cartao recusada (tamanho 16 diferente de 40)"));
  EXPECT_EQ(QuantosQuadros(">?0002186A"), 0u);
  EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 1u);

  const auto cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "0000000000001234");
  EXPECT_EQ(cartoes[0]->Sensor, "03");
}

TEST_P(CartoesHorustech, CadastroListaComBuracoEExclusao) {
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoA)), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(ambiente.UltimoQuadro(), MontaChecksum(">?00140D" + kCartaoA + "27", true));
  // Permission "6" goes as "04".
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB, "6")), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0D", kCartaoB + "04"));
  ambiente.Sim("cartao grava 1111222233334444 3");  // slot 2 stays a hole
  EXPECT_EQ(ambiente.Controlador().Cartoes(),
            (std::map<int, std::string>{{0, kCartaoA}, {1, kCartaoB}, {3, "1111222233334444"}}));

  const auto lista = driver.ConsultarListaCartoesIdentificacao();
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0]->idCartao, 0);
  EXPECT_EQ(lista[0]->Cartao, kCartaoA);
  EXPECT_EQ(lista[1]->idCartao, 1);
  EXPECT_EQ(lista[2]->idCartao, 3);
  EXPECT_EQ(lista[2]->Cartao, "1111222233334444");
  EXPECT_EQ(QuantosQuadros(QuadroHorustech("0F", "000000")), 1u);

  EXPECT_TRUE(driver.ExcluirCartaoIdentificacao(*lista[2]));
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0E",
                                                     "000003"
                                                     "1111222233334444"));
  EXPECT_EQ(ambiente.Controlador().Cartoes().count(3), 0u);
  // Gone already: ">!00040E01".
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[2]));
  EXPECT_TRUE(LogContem("Concentrador recusou a exclusao do cartao 1111222233334444: erro 01"));
  ambiente.Sim("recusa 0E");
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[0]));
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
  // Another card in the echo, or a reply cut short: not stored as far as the driver knows.
  ambiente.Sim("lixo " + RespostaHorustech("0D000005" + kCartaoA));
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB)), TRetornoCadastroCartao::NaoCadastrado);
  ambiente.Sim("mudo 1");
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(kCartaoB)), TRetornoCadastroCartao::NaoCadastrado);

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
  EXPECT_EQ(Lista(), (std::vector<std::pair<int, std::string>>{{1, kCartaoA}, {101, kCartaoB}}));
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0F", "000201"));
}

TEST_P(CartoesHorustech, ListaDesisteDeUmaPosicaoQueSoDaLixoOuSemResposta) {
  ambiente.Sim("cartao grava " + kCartaoA);
  ambiente.Sim("cartao grava " + kCartaoB + " 2");
  const std::string posicao2 = QuadroHorustech("0F", "000002");
  // One bad reply is asked again; at the fifth the walk gives up with what it has.
  int ruins = 1;
  ambiente.Controlador().DefineObservador([&](const std::string& quadro) {
    if (quadro == posicao2 && ruins-- > 0)
      ambiente.Controlador().Executa("lixo " + RespostaHorustech("0F000001" + kCartaoB));
    return true;
  });
  EXPECT_EQ(Lista(), (std::vector<std::pair<int, std::string>>{{0, kCartaoA}, {2, kCartaoB}}));
  EXPECT_EQ(QuantosQuadros(posicao2), 2u);

  ruins = 100;
  EXPECT_EQ(Lista(), (std::vector<std::pair<int, std::string>>{{0, kCartaoA}}));
  EXPECT_EQ(QuantosQuadros(posicao2), 2u + THORUSTECH::kTentativasPorPosicao);
  EXPECT_TRUE(LogContem("Lista de cartoes interrompida: sem resposta valida na posicao 2 apos 5 tentativas"));
  ambiente.Controlador().DefineObservador({});

  ambiente.Sim("mudo 1");
  EXPECT_TRUE(Lista().empty());
  EXPECT_TRUE(LogContem("Lista de cartoes interrompida: o concentrador nao respondeu na posicao 0"));
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, CartoesHorustech, ::testing::Values(ModoHorustech::Tcp, ModoHorustech::Pty),
                         testing::NomeLigacaoHorustech);

}  // namespace
}  // namespace korvane
