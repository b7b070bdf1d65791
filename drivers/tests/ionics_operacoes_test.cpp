// The Ionics APE3 driver's operations besides the fuelings: connection,
// nozzle states, totals, prices, presets, locking, the operations it does not
// carry out and the library's result codes, through the real binding and the
// fake library.
#include <gtest/gtest.h>

#include <functional>

#include "core/numeros.hpp"
#include "drivers/ionics/resultados_ionics.hpp"
#include "drivers/tests/ionics_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::FakeIonics;
using testing::IonicsTeste;
using testing::LeitorLog;
using Linhas = std::vector<std::string>;

// Every test here starts already connected on port 3, with nozzles 01 and 02 in state 0. The
// fixture reads and discards the calls and log lines of that connection, so what a test compares
// is only what it caused itself.
class IonicsOperacoes : public IonicsTeste {};

// Leaves the port text as the only variable. Text that is not a number throws ErroConversao before
// the library is called; otherwise the result is true when the library answers 0.
bool ConectaSerial(IEquipamento& driver, const std::string& porta) {
  return driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO,
                         porta, "");
}

// Built without the fixture, which would have connected the driver before the first check.
TEST(IonicsConexao, SerialAbreAPortaTcpRecusadoSemChamarABiblioteca) {
  FakeIonics fake;
  LeitorLog log;
  auto bicos = std::make_shared<ListaBicos>();
  TIONICS driver(bicos);

  EXPECT_FALSE(driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO,
                               "2001", "127.0.0.1"));
  EXPECT_FALSE(driver.Conectar(TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO, "2001", "127.0.0.1"));
  EXPECT_TRUE(fake.Chamadas().empty());
  // Two equal lines, one for each Conectar overload refused above.
  EXPECT_EQ(log.Novas(), Linhas(2, "Protocolo em rede nao habilitada para esse modelo"));

  // A port that is not a number is a conversion error; nothing is opened.
  for (const char* porta : {"COM3", "", "3a"}) {
    SCOPED_TRACE(porta);
    // "3a" matters most: the whole text has to be a number, so a leading digit is not enough.
    EXPECT_THROW(ConectaSerial(driver, porta), ErroConversao);
  }
  EXPECT_TRUE(fake.Chamadas().empty());

  // The library's answer is the connection's.
  fake.ProximoResultado("IniciaComunicacaoAPE3", 1);
  // The forced code serves one call only. That is why the next connection, made through the other
  // overload, succeeds with nothing reset in between.
  EXPECT_FALSE(ConectaSerial(driver, "4"));
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_EQ(log.Novas(), Linhas{"Erro de Comunicacao."});
  EXPECT_TRUE(driver.Conectar(TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "4", ""));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_EQ(fake.Chamadas(), (Linhas{"IniciaComunicacaoAPE3(4)", "IniciaComunicacaoAPE3(4)"}));
}

TEST_F(IonicsOperacoes, ComunicacaoInativaPedeReconexao) {
  fake.ProximoResultado("StatusBico", 100);
  // Code 100 hits nozzle 01 alone and the round goes on, so nozzle 02 still reads "L". Its good
  // answer does not bring the link back: LinkAtivo stays false until Conectar succeeds.
  EXPECT_EQ(driver.LerStatus(), "FL");
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_EQ(log.Novas(), Linhas{"A comunicacao nao esta ativa."});
  EXPECT_TRUE(ConectaSerial(driver, "3"));
  EXPECT_TRUE(driver.LinkAtivo());
}

TEST_F(IonicsOperacoes, EstadoDeCadaBicoViraLetra) {
  const struct {
    std::uint8_t estado;
    char letra;
  } casos[] = {{0, 'L'}, {1, 'A'}, {2, 'C'}, {3, 'L'}, {4, 'B'},  {5, 'A'},
               {6, 'F'}, {7, 'A'}, {8, 'A'}, {9, 'F'}, {200, 'F'}, {255, 'F'}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(static_cast<int>(caso.estado));
    fake.DefineBico("01", caso.estado);
    // The trailing "L" is nozzle 02, left in state 0 by the fixture. State 4 on nozzle 01, for
    // example, reads "BL".
    EXPECT_EQ(driver.LerStatus(), std::string(1, caso.letra) + "L");
    EXPECT_EQ((*bicos)[0]->bic_fl_status, std::string(1, caso.letra));
    EXPECT_EQ((*bicos)[1]->bic_fl_status, "L");
  }
  // One StatusBico per nozzle and read: 12 cases with two nozzles make 24 calls.
  EXPECT_EQ(fake.Chamadas().size(), 2 * std::size(casos));
  // A state outside the known ones, such as 200, becomes "F" silently; it is the library's
  // non-zero result codes that write a line.
  EXPECT_TRUE(log.Novas().empty());
}

TEST_F(IonicsOperacoes, BicoQueNaoRespondeFicaEmFalhaComSuaLinha) {
  // The driver shares this list, so a nozzle added after its construction is part of the next
  // read.
  bicos->push_back(testing::NovoBico("03"));  // unknown to the controller
  fake.DefineBico("01", 2);
  fake.ProximoResultado("StatusBico", 8);
  // The forced timeout wins over state 2 on nozzle 01, and neither failure stops the round: all
  // three nozzles are asked, in list order.
  EXPECT_EQ(driver.LerStatus(), "FLF");
  EXPECT_EQ((*bicos)[0]->bic_fl_status, "F");
  EXPECT_EQ((*bicos)[2]->bic_fl_status, "F");
  EXPECT_EQ(fake.Chamadas(), (Linhas{"StatusBico(01)", "StatusBico(02)", "StatusBico(03)"}));
  EXPECT_EQ(log.Novas(), (Linhas{"Bomba nao respondeu ao comando (Timeout).", "Bico nao configurado."}));
  // With the forced code used up, nozzle 01 shows its state 2 as "C" without a reconnection, while
  // 03 fails again.
  EXPECT_EQ(driver.LerStatus(), "CLF");
}

TEST_F(IonicsOperacoes, TotaisDoBico) {
  const retornoTotaisBico totais = driver.LeituraTotaisBico("02");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "02");
  EXPECT_DOUBLE_EQ(totais.Preco, 6.19);
  EXPECT_DOUBLE_EQ(totais.Encerrante, 2000.25);

  // The code handed back is the one asked for, cut to two characters.
  fake.DefineBico("012", 0, 7, 4.5);
  // Only the returned code is cut. The library receives "012" whole, as the call list below shows.
  EXPECT_EQ(driver.LeituraTotaisBico("012").BicDsCodigoConcentrador, "01");

  fake.ProximoResultado("ObterEncerrantePPLBico", 2);
  const retornoTotaisBico falha = driver.LeituraTotaisBico("01");
  // A failed read comes back with an empty code, which tells it apart from a nozzle whose total is
  // really zero.
  EXPECT_EQ(falha.BicDsCodigoConcentrador, "");
  EXPECT_EQ(falha.Preco, 0);
  EXPECT_EQ(falha.Encerrante, 0);
  EXPECT_EQ(fake.Chamadas(), (Linhas{"ObterEncerrantePPLBico(02)", "ObterEncerrantePPLBico(012)",
                                     "ObterEncerrantePPLBico(01)"}));
  EXPECT_EQ(log.Novas(), Linhas{"Bomba nao fornece Encerrante."});
}

TEST_F(IonicsOperacoes, PrecoTrocadoEConfirmadoPelaLeitura) {
  // One price per nozzle: every level sends the same call.
  for (const TNivelPreco nivel : {TNivelPreco::PRECO_A, TNivelPreco::PRECO_B, TNivelPreco::PRECO_C}) {
    const retornoTrocaPreco troca = driver.AlteraPreco("01", 5.59, nivel);
    EXPECT_TRUE(troca.sucesso);
    EXPECT_DOUBLE_EQ(troca.precoFormatado, 5.59);
    // Reads the price back from the controller, so a success reported without a real change would
    // be caught.
    EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Preco, troca.precoFormatado);
  }
  EXPECT_EQ(fake.Chamadas(), (Linhas{"AlteraPPL(01;5.59)", "ObterEncerrantePPLBico(01)", "AlteraPPL(01;5.59)",
                                     "ObterEncerrantePPLBico(01)", "AlteraPPL(01;5.59)",
                                     "ObterEncerrantePPLBico(01)"}));

  fake.ProximoResultado("AlteraPPL", 54);
  const retornoTrocaPreco recusada = driver.AlteraPreco("01", 6.09, TNivelPreco::PRECO_A);
  EXPECT_FALSE(recusada.sucesso);
  // The refused 6.09 leaves the 5.59 set by the loop in place.
  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Preco, 5.59);
  EXPECT_EQ(log.Novas(), Linhas{"Falha na troca do PU."});
}

TEST_F(IonicsOperacoes, PresetEmDinheiro) {
  EXPECT_TRUE(driver.Preset("02", 50));
  EXPECT_TRUE(driver.Preset("01", 12.34));
  fake.ProximoResultado("PresetBico", 18);
  EXPECT_FALSE(driver.Preset("01", 20));
  // The amount goes out as given, 12.34 and not 1234, and the middle argument is 0 in each call.
  EXPECT_EQ(fake.Chamadas(), (Linhas{"PresetBico(02;0;50)", "PresetBico(01;0;12.34)", "PresetBico(01;0;20)"}));
  EXPECT_EQ(log.Novas(), Linhas{"Nao foi possivel presetar o bico."});
}

TEST_F(IonicsOperacoes, TravaELiberaPorModo) {
  const struct {
    TEquipamentoModoBomba modo;
    const char* chamada;  // none: nothing sent
    std::int32_t liberado;
  } casos[] = {
      {TEquipamentoModoBomba::Bloqueia, "TravaLiberaBico(01;0)", 0},
      {TEquipamentoModoBomba::Libera, "TravaLiberaBico(01;1)", 1},
      {TEquipamentoModoBomba::ParaAbastecimento, "TravaLiberaBico(01;0)", 0},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "TravaLiberaBico(01;1)", 1},
      {TEquipamentoModoBomba::DesabilitarSensor, nullptr, 1},
      {TEquipamentoModoBomba::HabilitarSensor, nullptr, 1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(static_cast<int>(caso.modo));
    // The two sensor modes answer false without reaching the library or writing to the log.
    EXPECT_EQ(driver.AlteraEstadoBico("01", caso.modo), caso.chamada != nullptr);
    EXPECT_EQ(fake.Chamadas(), caso.chamada != nullptr ? Linhas{caso.chamada} : Linhas{});
    // The sensor cases expect 1 because the case before them unlocked the nozzle, so the order of
    // the table matters.
    EXPECT_EQ(fake.Liberado("01"), caso.liberado);
  }
  fake.ProximoResultado("TravaLiberaBico", 7);
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Bloqueia));
  EXPECT_EQ(log.Novas(), Linhas{"Bomba nao permite Bloqueio/Liberacao."});
}

TEST_F(IonicsOperacoes, OperacoesNaoRealizadasDaoARespostaNeutra) {
  const struct {
    const char* linha;
    // True when the operation gave its neutral answer: false, NaoCadastrado or empty, depending on
    // its return type.
    std::function<bool()> neutra;
  } casos[] = {
      {"PresetIdentificado nao implementado para esse equipamento",
       [&] {
         return !driver.PresetIdentificado("01", 50, "1234567890123456", TIdentificadorPreset::Frentista,
                                           TTipoPreset::Dinheiro, true);
       }},
      {"Funcionalidade nao habilitada para esse modelo",
       [&] { return driver.CadastrarCartaoIdentificacao({}) == TRetornoCadastroCartao::NaoCadastrado; }},
      {"CadastroCartaoVeiculo nao implementado para IONICS", [&] { return !driver.CadastrarCartaoVeiculo({}); }},
      {"ExcluirCartaoIdentificacao nao implementado para esse equipamento",
       [&] { return !driver.ExcluirCartaoIdentificacao({}); }},
      {"ConsultarListaCartoesIdentificacao nao implementado para esse equipamento",
       [&] { return driver.ConsultarListaCartoesIdentificacao().empty(); }},
      {"LerCartaoNaoCadastrado nao implementado para esse equipamento",
       [&] { return driver.LerCartaoNaoCadastrado().empty(); }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.linha);
    EXPECT_TRUE(caso.neutra());
    // Novas returns only lines not yet seen, so each operation must write its own line exactly
    // once.
    EXPECT_EQ(log.Novas(), Linhas{caso.linha});
  }
  EXPECT_TRUE(fake.Chamadas().empty());
}

// The codes at the table's ends and gaps; the codes it does not list share
// one text.
TEST(IonicsResultados, CodigosDaTabelaEOsDeFora) {
  const struct {
    // 24, 51, 99 and 101 sit right beside listed codes, so a lookup by range instead of exact code
    // would fail here.
    ionics::Int32 codigo;
    const char* texto;
  } casos[] = {
      {1, "Erro de Comunicação."},
      {21, "Comando de Alteração de PPL enviado para Bomba(quando a bomba não possui não retorno ao comando)."},
      {23, "Bico não configurado."},
      {50, "PC comando incorreto."},
      {55, "CMD Incorreto."},
      {100, "A comunicação não esta ativa."},
      {24, "ERRO GENERICO."},
      {51, "ERRO GENERICO."},
      {99, "ERRO GENERICO."},
      {101, "ERRO GENERICO."},
      {-1, "ERRO GENERICO."},
  };
  for (const auto& caso : casos) EXPECT_EQ(MensagemRetornoIonics(caso.codigo), caso.texto) << caso.codigo;
}

TEST(IonicsResultados, SoOZeroEhSucessoEOErroVaiAoLog) {
  // Gives the log a throwaway station. No fake library is needed, since only the code is examined.
  testing::TempKorvaneHome home;
  LeitorLog log;
  EXPECT_TRUE(VerificaRetornoIonics(0));
  EXPECT_TRUE(log.Novas().empty());
  EXPECT_FALSE(VerificaRetornoIonics(50));
  EXPECT_FALSE(VerificaRetornoIonics(51));
  // The table's texts carry accents, but the lines read back from the log do not. Code 51, though
  // unlisted, is still logged.
  EXPECT_EQ(log.Novas(), (Linhas{"PC comando incorreto.", "ERRO GENERICO."}));
}

TEST(IonicsBiblioteca, SemBibliotecaAPrimeiraChamadaFalha) {
  // Without a library the fake's control pointers stay null, so none of its methods may be called
  // in this test.
  FakeIonics semBiblioteca(std::nullopt);
  // Construction does not throw: the library is first needed when an operation calls it.
  TIONICS driver(std::make_shared<ListaBicos>());
  // Refusing TCP needs no library.
  EXPECT_FALSE(driver.Conectar(TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO, "1", "127.0.0.1"));
  try {
    ConectaSerial(driver, "1");
    FAIL() << "sem erro";
  } catch (const ErroBibliotecaIonics& erro) {
    // The message has to name the full path where the library was expected.
    EXPECT_NE(std::string(erro.what()).find(BibliotecaIonics::Caminho().string()), std::string::npos) << erro.what();
  }
  // The error reaches the caller here too, rather than passing for an empty reading.
  EXPECT_THROW(driver.LerAbastecimento(0), ErroBibliotecaIonics);
}

TEST(IonicsBiblioteca, ExportAusenteFalhaSoASuaChamada) {
  FakeIonics fake{std::filesystem::path(IONICS_FAKE_SEM_PRESET_SO)};
  auto bicos = std::make_shared<ListaBicos>();
  bicos->push_back(testing::NovoBico("01"));
  fake.DefineBico("01", 1);
  TIONICS driver(bicos);
  // Connecting works although PresetBico is absent, so a missing export goes unnoticed until its
  // own operation is used.
  ASSERT_TRUE(ConectaSerial(driver, "2"));
  try {
    driver.Preset("01", 10);
    FAIL() << "sem erro";
  } catch (const ErroBibliotecaIonics& erro) {
    EXPECT_NE(std::string(erro.what()).find("Função PresetBico não encontrada em "), std::string::npos)
        << erro.what();
  }
  // The failed preset leaves the driver usable: state 1 still reads "A".
  EXPECT_EQ(driver.LerStatus(), "A");
  // No PresetBico entry appears, because the error comes before anything is sent.
  EXPECT_EQ(fake.Chamadas(), (Linhas{"IniciaComunicacaoAPE3(2)", "StatusBico(01)"}));
}

}  // namespace
}  // namespace korvane
