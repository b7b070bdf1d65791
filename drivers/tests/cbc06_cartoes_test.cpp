// The identification cards of the CBC06 against the simulated controller,
// over real TCP and a real pseudo-terminal: the list walked by position past
// the holes deletions leave, and storing and deleting taken as done only on
// the controller's positive answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "drivers/companytec/cbc06.hpp"
#include "drivers/tests/companytec_teste.hpp"

namespace korvane {
namespace {

using testing::AmbienteCompanytec;
using testing::LogContem;
using testing::ModoLigacao;
using testing::QuadroComChecksum;

// TTime takes a fraction of a day: Hora(6, 0) is 360 / 1440 = 0.25. The constants are written as
// doubles, so the division keeps its fraction.
TTime Hora(int hora, int minuto) { return TTime((hora * 60.0 + minuto) / 1440.0); }

// Positions and counts travel as six digits padded with zeros: Seis(42) is "000042". The 06 is a
// minimum width, so a seven-digit number would come out whole and shift the fields after it.
std::string Seis(int numero) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%06d", numero);
  return texto;
}

// A card as "cartao grava" pads it.
std::string Cartao(const std::string& fim) { return std::string(16 - fim.size(), '0') + fim; }

// A list record as the controller lays it out, with a good checksum.
std::string Registro(const std::string& posicao, const std::string& guardados, const std::string& cartao) {
  // After the two letters come six digits of position, six with the number of stored cards,
  // sixteen of card, four shift times of four digits, here all zero, and the two characters of the
  // control code. The helper adds the checksum and the parentheses.
  return QuadroComChecksum("LF" + posicao + guardados + cartao + std::string(16, '0') + "27");
}

using Cartoes = std::vector<std::pair<int, std::string>>;  // position, card

// Keeps the order of the list, so comparing two summaries also catches a card that is missing,
// listed twice or out of place.
Cartoes Resumo(const ListaCartoesIdentificacao& lista) {
  Cartoes resumo;
  for (const auto& cartao : lista) resumo.emplace_back(cartao->idCartao, cartao->Cartao);
  return resumo;
}

// The trail a walk should leave: DeUmAte(3) is {1, 2, 3}. Comparing against the whole sequence
// makes a skipped or repeated position fail, not just a wrong end.
std::vector<int> DeUmAte(int ultima) {
  std::vector<int> posicoes;
  for (int p = 1; p <= ultima; ++p) posicoes.push_back(p);
  return posicoes;
}

// Every test here runs once per connection mode, on a new simulator and a new driver. The two
// helpers look at the frames the simulator received, which shows what was sent and not just what
// the driver returned.
class CartoesCBC06 : public ::testing::TestWithParam<ModoLigacao> {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with an
  // unconnected driver.
  void SetUp() override { ASSERT_TRUE(ambiente.Conecta(driver)); }

  // The positions of the "?LF" frames received from frame desde on.
  std::vector<int> PosicoesPedidas(std::size_t desde) {
    // In "(?LF000003..." the six characters from index 4 are the position, and stoi turns "000003"
    // into 3. Callers pass the frame count taken just before the call under test, so earlier walks
    // are left out.
    std::vector<int> posicoes;
    const auto quadros = ambiente.Quadros();
    for (std::size_t i = desde; i < quadros.size(); ++i)
      if (quadros[i].rfind("(?LF", 0) == 0) posicoes.push_back(std::stoi(quadros[i].substr(4, 6)));
    return posicoes;
  }
  // Searches all frames since the start, so it is of use just while no card with code "27" has
  // been registered in the test. A deletion, "?F27A", does not match.
  bool EnviouCadastro() {
    for (const auto& quadro : ambiente.Quadros())
      if (quadro.rfind("(?F27G", 0) == 0) return true;
    return false;
  }

  // Must stay declared before the driver, which is built from its nozzle list and is destroyed
  // first.
  AmbienteCompanytec ambiente{GetParam(), simulador::Modelo::CBC06};
  TCBC06 driver{ambiente.Bicos(), false};
};

// One controller goes through all the steps, and each is checked twice: by the cards returned and
// by the positions asked for. The second check is what shows that a hole does not end the walk and
// that nothing is read past the last card.
TEST_P(CartoesCBC06, ListaPassaPelosBuracosEParaNoUltimoCartao) {
  struct Passo {
    std::vector<std::string> linhas;
    Cartoes cartoes;
    int ultimaPedida;  // the walk stops at the last card; an empty list needs one read
  };
  // Each row starts from the cards the row before left, so their order matters. "cartao grava"
  // adds after the last position used, even with holes: E5 takes 5 while 1, 2 and 4 are free. With
  // C3 alone at 3, the walk asks for 1, 2 and 3 and leaves out 4.
  const Passo passos[] = {
      {{}, {}, 1},
      {{"cartao grava A1", "cartao grava B2", "cartao grava C3", "cartao grava D4"},
       {{1, Cartao("A1")}, {2, Cartao("B2")}, {3, Cartao("C3")}, {4, Cartao("D4")}},
       4},
      {{"cartao apaga B2"}, {{1, Cartao("A1")}, {3, Cartao("C3")}, {4, Cartao("D4")}}, 4},
      {{"cartao apaga A1"}, {{3, Cartao("C3")}, {4, Cartao("D4")}}, 4},
      {{"cartao apaga D4"}, {{3, Cartao("C3")}}, 3},
      {{"cartao grava E5"}, {{3, Cartao("C3")}, {5, Cartao("E5")}}, 5},
      {{"cartao apaga C3", "cartao apaga E5"}, {}, 1},
      {{"cartao grava F6"}, {{6, Cartao("F6")}}, 6},
  };
  for (const Passo& passo : passos) {
    SCOPED_TRACE(::testing::PrintToString(passo.linhas));
    for (const auto& linha : passo.linhas) ambiente.Sim(linha);
    // Taken after the simulator commands and right before the walk, so the positions compared
    // below belong to this step alone.
    const std::size_t desde = ambiente.Quadros().size();
    EXPECT_EQ(Resumo(driver.ConsultarListaCartoesIdentificacao()), passo.cartoes);
    EXPECT_EQ(PosicoesPedidas(desde), DeUmAte(passo.ultimaPedida));
  }
}

// C3 sits at 3, behind the hole A1 left at 1. A check that stopped at the first empty position
// would miss it and register the same card again.
TEST_P(CartoesCBC06, CartaoDepoisDeUmBuracoJaExisteENovoOcupaOBuraco) {
  for (const char* linha : {"cartao grava A1", "cartao grava B2", "cartao grava C3", "cartao apaga A1"})
    ambiente.Sim(linha);
  // The last field, VerificarStatus, makes the driver read the list before it registers. That is
  // how it can answer that the card exists without sending a registration.
  CadastroCartaoFuncionario dados{"Ana", "1", Cartao("C3"), "7", "2", TTime(), TTime(), true};
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::CartaoJaExistente);
  EXPECT_FALSE(EnviouCadastro());

  dados.Cartao = Cartao("D4");
  // D4 is not in the list, so it is sent, and the controller puts it into the free position 1.
  // This differs from "cartao grava", which adds at the end.
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::Cadastrado);
  const Cartoes esperados{{1, Cartao("D4")}, {2, Cartao("B2")}, {3, Cartao("C3")}};
  EXPECT_EQ(Resumo(driver.ConsultarListaCartoesIdentificacao()), esperados);
}

// Follows three cards from registration through the list to deletion. They are stored in order
// from an empty memory, so entry 0 of the list is position 1, and so on.
TEST_P(CartoesCBC06, CadastroComJanelaNoturnaListaEExclusao) {
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());

  // The window starts later than it ends, so it crosses midnight and does not fit one pair of
  // times. The driver splits it in two: 22:00 to 06:00 goes out as 0000-0600 and 2200-2359.
  CadastroCartaoFuncionario noturno{"Ana", "1", "00000000000ABCDE", "7", "2", Hora(22, 0), Hora(6, 0), false};
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(noturno), TRetornoCadastroCartao::Cadastrado);
  // Open 00:00-06:00 and 22:00-23:59, closed in between.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F27G00000000000ABCDE0000060022002359"));

  // A window within one day fills the first pair, 0800 and 1730, and leaves the second at zero.
  // The "1" in this record goes out as 2 before the P, while the card below, with no window, keeps
  // its 1.
  CadastroCartaoFuncionario diurno{"Bia", "2", "1234567890ABCDEF", "P", "1", Hora(8, 0), Hora(17, 30), false};
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(diurno), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F2PG1234567890ABCDEF0800173000000000"));

  // Equal start and end times mean no window: all sixteen digits of the two shifts are zero.
  CadastroCartaoFuncionario livre{"Caio", "3", "FEDCBA0987654321", "7", "1", TTime(), TTime(), false};
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(livre), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F17GFEDCBA09876543210000000000000000"));

  auto lista = driver.ConsultarListaCartoesIdentificacao();
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0]->idCartao, 1);
  EXPECT_EQ(lista[0]->Cartao, "00000000000ABCDE");
  EXPECT_EQ(lista[0]->turnoInicialA, "0000");
  EXPECT_EQ(lista[0]->turnoFinalA, "0600");
  EXPECT_EQ(lista[0]->turnoInicialB, "2200");
  EXPECT_EQ(lista[0]->turnoFinalB, "2359");
  // tipo gives back the two characters that followed "?F" in the registration. They have to be
  // kept as read, because a deletion must quote them.
  EXPECT_EQ(lista[0]->tipo, "27");
  EXPECT_TRUE(lista[0]->ativo);
  EXPECT_EQ(lista[1]->idCartao, 2);
  EXPECT_EQ(lista[1]->Cartao, "1234567890ABCDEF");
  EXPECT_EQ(lista[1]->tipo, "2P");
  EXPECT_EQ(lista[2]->idCartao, 3);
  EXPECT_EQ(lista[2]->tipo, "17");

  // The control code the card was stored with, not "FF".
  EXPECT_TRUE(driver.ExcluirCartaoIdentificacao(*lista[1]));
  // The deletion carries the code, an A, the card, the position in eight digits, here 00000002,
  // and eight zeros.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F2PA1234567890ABCDEF0000000200000000"));
  // The simulator marks the record and keeps it in its place, so the card at 3 does not move up
  // into position 2.
  EXPECT_TRUE(ambiente.Controlador().Cartoes()[1].apagado);
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[1]));  // "(FA000000)": nothing deleted

  // A record garbled on the way is asked again, not taken as a card.
  ambiente.Sim("lixo (LF000002000002" "1234567890ABCDEF" "0000000000000000" "2P" "ZZ)");
  // The garbled reply carried the card just deleted, at position 2. Had it been taken, that card
  // would show up here again.
  const Cartoes depois{{1, "00000000000ABCDE"}, {3, "FEDCBA0987654321"}};
  EXPECT_EQ(Resumo(driver.ConsultarListaCartoesIdentificacao()), depois);
}

// Deletes with codes that do not belong to the card and checks each time that both cards are still
// stored, then deletes with the right one.
TEST_P(CartoesCBC06, ExclusaoSoComOCodigoDeControleDoCartao) {
  ambiente.Sim("cartao grava 1234567890ABCDEF 2 7");
  ambiente.Sim("cartao grava FEDCBA0987654321 1 P");
  const auto lista = driver.ConsultarListaCartoesIdentificacao();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0]->tipo, "27");
  EXPECT_EQ(lista[1]->tipo, "1P");

  struct Caso {
    std::string tipo;
    bool enviado;  // else refused before sending
  };
  // "72" is the right code reversed and "1P" is the other card's. Both are well formed, so they
  // are sent and the controller refuses them. An empty or one-character code would shift the
  // fields after it, and a parenthesis would end the frame early.
  const Caso casos[] = {{"FF", true}, {"72", true}, {"1P", true}, {"", false}, {"2", false}, {"2)", false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    TCartaoIdenficacao outro = *lista[0];
    outro.tipo = caso.tipo;
    const auto antes = ambiente.Quadros().size();
    EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(outro));
    // A refused deletion is sent once and not repeated. The count is taken again for each case
    // because the list read at the end of the loop sends frames too.
    EXPECT_EQ(ambiente.Quadros().size(), antes + (caso.enviado ? 1 : 0));
    if (caso.enviado) {
      EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F" + caso.tipo + "A1234567890ABCDEF00000001" "00000000"));
    }
    EXPECT_EQ(driver.ConsultarListaCartoesIdentificacao().size(), 2u);
  }

  EXPECT_TRUE(driver.ExcluirCartaoIdentificacao(*lista[0]));
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F27A1234567890ABCDEF00000001" "00000000"));
  const Cartoes restam{{2, "FEDCBA0987654321"}};
  EXPECT_EQ(Resumo(driver.ConsultarListaCartoesIdentificacao()), restam);
}

// Gives the same reply to a registration and to a deletion, so that a positive answer to one is
// shown not to count for the other.
TEST_P(CartoesCBC06, SoARespostaPositivaConfirmaCadastroEExclusao) {
  struct Caso {
    std::string resposta;
    bool cadastrado, excluido;
  };
  // What counts is the right letters followed by exactly six digits that are not all zero. The
  // rest are near misses: zero, four or seven digits, a letter among them, or the prefix twice.
  const Caso casos[] = {
      {"(FG000003)", true, false},  {"(FA000003)", false, true},  {"(FG000000)", false, false},
      {"(FA000000)", false, false}, {"(E)", false, false},        {"(FG0003)", false, false},
      {"(FG00000A)", false, false}, {"(FGFG000003)", false, false}, {"(FA0000003)", false, false},
  };
  // VerificarStatus is off, so no list is read first and the prepared reply goes to the
  // registration itself.
  CadastroCartaoFuncionario dados{"Ana", "1", "1234567890ABCDEF", "7", "2", TTime(), TTime(), false};
  TCartaoIdenficacao cartao;
  cartao.Cartao = dados.Cartao;
  cartao.idCartao = 1;
  cartao.tipo = "27";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    // One "lixo" is spent on one reply, so it has to be set again before the deletion.
    ambiente.Sim("lixo " + caso.resposta);
    EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), caso.cadastrado ? TRetornoCadastroCartao::Cadastrado
                                                                         : TRetornoCadastroCartao::NaoCadastrado);
    ambiente.Sim("lixo " + caso.resposta);
    EXPECT_EQ(driver.ExcluirCartaoIdentificacao(cartao), caso.excluido);
  }
  EXPECT_TRUE(LogContem("Cadastro do cartao 1234567890ABCDEF nao confirmado pelo concentrador: (E)"));
  EXPECT_TRUE(LogContem("Exclusao do cartao 1234567890ABCDEF nao confirmada pelo concentrador: (FG000003)"));
}

TEST_P(CartoesCBC06, ListaComLixoNaoSeRepeteParaSempre) {
  ambiente.Sim("cartao grava 1234567890ABCDEF");
  struct Caso {
    const char* nome;
    std::string resposta;  // to every "?LF"
  };
  // The last three cases carry a matching checksum, so the checksum alone does not make a record
  // good: the count must be a number, must not exceed the memory (10001 against 10000 positions),
  // and the record must have its full length.
  const Caso casos[] = {
      {"sem checksum", "(LF#&*^%$@!?)"},
      {"ocupado", "(0)"},
      {"contagem que nao e numero", Registro("000001", "00000X", "1234567890ABCDEF")},
      {"contagem alem da memoria", Registro("000001", Seis(TCBC06::kCapacidadeCartoes + 1), "1234567890ABCDEF")},
      {"registro curto", QuadroComChecksum("LF000001000001" "1234567890ABCDEF")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Sets the bad reply anew whenever a "?LF" arrives, so the retries get it as well. A single
    // "lixo" would spoil just the first attempt, and the second would read the card.
    ambiente.Controlador().DefineObservador([&](const std::string& quadro) {
      if (quadro.rfind("(?LF", 0) == 0) ambiente.Controlador().Executa("lixo " + caso.resposta);
      return true;
    });
    const std::size_t desde = ambiente.Quadros().size();
    // Broken off, the part read is no list.
    EXPECT_THROW(driver.ConsultarListaCartoesIdentificacao(), ErroListaCartoes);
    // Five elements of value 1, not the pair 5 and 1: the same position asked five times before
    // the walk gives up.
    EXPECT_EQ(PosicoesPedidas(desde), std::vector<int>(5, 1));
    // Not known to be absent: not registered either.
    CadastroCartaoFuncionario dados{"Ana", "1", "0000000000000042", "7", "2", TTime(), TTime(), true};
    // The list error does not reach the caller of the registration, which turns it into a plain
    // refusal.
    EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::NaoCadastrado);
    EXPECT_FALSE(EnviouCadastro());
  }
  // Without removing the observer, the last bad reply would still answer the list read below,
  // which shows that the same driver recovers.
  ambiente.Controlador().DefineObservador({});
  EXPECT_TRUE(LogContem("Lista de cartoes interrompida: sem registro na posicao 1 apos 5 tentativas"));
  EXPECT_EQ(driver.ConsultarListaCartoesIdentificacao().size(), 1u);
}

// Silence is another way out than a bad record: the walk breaks off with its own message, again
// without returning the part read. The thousand muted replies leave no retry a chance.
TEST_P(CartoesCBC06, ListaTerminaQuandoOControladorSeCala) {
  ambiente.Sim("cartao grava 1234567890ABCDEF");
  ambiente.Sim("mudo 1000");
  EXPECT_THROW(driver.ConsultarListaCartoesIdentificacao(), ErroListaCartoes);
  // This card is in fact stored, yet the result is not CartaoJaExistente, because the list that
  // would show it could not be read.
  CadastroCartaoFuncionario dados{"Ana", "1", "1234567890ABCDEF", "7", "2", TTime(), TTime(), true};
  // Not known to be absent: not registered either.
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_TRUE(LogContem("Lista de cartoes interrompida: o concentrador nao respondeu na posicao 1"));
  EXPECT_FALSE(EnviouCadastro());
}

// Covers the check before a registration, then the cards whose text would break the frame.
TEST_P(CartoesCBC06, CartaoJaExistenteNaoECadastradoDeNovo) {
  ambiente.Sim("cartao grava 1234567890ABCDEF 2 7");
  CadastroCartaoFuncionario dados{"Ana", "1", "1234567890ABCDEF", "7", "2", TTime(), TTime(), true};
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::CartaoJaExistente);
  EXPECT_FALSE(EnviouCadastro());

  dados.Cartao = "0000000000000042";
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(ambiente.Controlador().Cartoes().size(), 2u);

  // With the check turned off below, no list is read either, so an unchanged count proves that
  // these cards were refused before anything was sent.
  const auto antes = ambiente.Quadros().size();
  dados.VerificarStatus = false;
  dados.Cartao = "42";  // would shift every field after the card
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::NaoCadastrado);
  // Exactly sixteen characters long, so a check of the length alone would let it through.
  dados.Cartao = "1234567890AB)(?F";  // would end the frame and start another
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(dados), TRetornoCadastroCartao::NaoCadastrado);
  TCartaoIdenficacao forjado;
  forjado.Cartao = dados.Cartao;
  forjado.idCartao = 1;
  forjado.tipo = "27";
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(forjado));
  EXPECT_EQ(ambiente.Quadros().size(), antes);
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, CartoesCBC06, ::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                         testing::NomeLigacao);

// A controller whose count says more cards than it holds: the walk ends at
// the end of the card memory, with every card it holds once.
TEST(CartoesCBC06Tcp, ContagemMaiorQueOsCartoesParaNoFimDaMemoria) {
  // Connected in the test and not in a fixture, so that the observer is in place before the first
  // frame.
  AmbienteCompanytec ambiente{ModoLigacao::Tcp, simulador::Modelo::CBC06};
  TCBC06 driver{ambiente.Bicos(), false};
  ambiente.Controlador().DefineObservador([&](const std::string& quadro) {
    if (quadro.rfind("(?LF", 0) != 0) return true;
    const std::string posicao = quadro.substr(4, 6);
    // Sixteen F stand for an empty position. Just position 2 holds a card while each record counts
    // three, so the number found never reaches the count and the walk goes on to the last
    // position.
    const std::string cartao = posicao == "000002" ? Cartao("B2") : std::string(16, 'F');
    ambiente.Controlador().Executa("lixo " + Registro(posicao, "000003", cartao));
    return true;
  });
  ASSERT_TRUE(ambiente.Conecta(driver));
  // Fewer cards than the controller counts: a card missing may still be there.
  EXPECT_THROW(driver.ConsultarListaCartoesIdentificacao(), ErroListaCartoes);
  std::vector<int> pedidas;
  for (const auto& quadro : ambiente.Quadros())
    if (quadro.rfind("(?LF", 0) == 0) pedidas.push_back(std::stoi(quadro.substr(4, 6)));
  // All 10000 positions, each asked once and in order.
  EXPECT_EQ(pedidas, DeUmAte(TCBC06::kCapacidadeCartoes));
  EXPECT_TRUE(LogContem("Lista de cartoes incompleta: fim das 10000 posicoes da memoria com 1 cartoes"));
  ambiente.Controlador().DefineObservador({});
}

}  // namespace
}  // namespace korvane
