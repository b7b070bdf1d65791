/*
 * Checks the message boxes of TMensagens and the situation tables of TSituacao. The message tests
 * share a fixture that installs a recording notifier and fills the global Aplicacao, whose product
 * name becomes the title of a box. A test queues the user's answers on the recorder where the
 * routine returns one, calls the TMensagens function, then reads back what was recorded. The
 * situation tests need no fixture: they compare code, name, colour and SQL text with fixed tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/mensagens.hpp"
#include "core/rejeicao_sefaz_exception.hpp"
#include "core/situacao.hpp"
#include "testsupport/notificador_gravador.hpp"

namespace korvane {
namespace {

using testing::GravadorInstalado;
using testing::MensagemGravada;

// Checked by the compiler, so a change of base class breaks the build before any test runs.
static_assert(std::is_base_of_v<std::runtime_error, TRejeicaoSefazException>);

class MensagensTest : public ::testing::Test {
 protected:
  // The titles are read from this global, so it has to be filled before the test body opens a box.
  void SetUp() override {
    Aplicacao = std::make_unique<TAplicacao>();
    Aplicacao->AppDef.ProductName = "Korvane Automação";
  }
  // Keeps the application object from reaching the next test. A second reset is harmless, which
  // matters because one test already drops it in its body.
  void TearDown() override { Aplicacao.reset(); }

  // As a fixture member it is installed before SetUp and outlives TearDown, and a new one serves
  // each test, so the recorded list starts empty.
  GravadorInstalado gravador;
};

struct CasoMostra {
  const char* nome;
  std::function<void(std::string_view)> procedimento;
  std::string texto;
  bool mostra;
  // Read only when mostra is true; rows that expect no box leave it at its default.
  IconeMensagem icone;
};

TEST_F(MensagensTest, CaixasDeOkSoAparecemComTextoEComOIconeDaTabela) {
  const std::vector<CasoMostra> casos = {
      {"Aviso", TMensagens::MensagemAviso, "Preço alterado", true, IconeMensagem::Informacao},
      {"Aviso em branco", TMensagens::MensagemAviso, "  \t\r\n ", false, {}},
      {"Aviso vazio", TMensagens::MensagemAviso, "", false, {}},
      {"Erro usa o icone de informacao", TMensagens::MensagemErro, "Falhou", true, IconeMensagem::Informacao},
      {"Erro em branco", TMensagens::MensagemErro, "   ", false, {}},
      {"Sistema sem icone", TMensagens::MensagemSistema, " texto ", true, IconeMensagem::Nenhum},
      {"Sistema em branco", TMensagens::MensagemSistema, "\t", false, {}},
  };
  // The recorder is not cleared between rows, so this counts the boxes so far. It ends at 3 here:
  // the first aviso, the first erro and " texto ".
  size_t esperadas = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    caso.procedimento(caso.texto);
    const auto mensagens = gravador->Mensagens();
    if (!caso.mostra) {
      // A blank text must add nothing, so the total stays where the last shown row left it.
      EXPECT_EQ(mensagens.size(), esperadas);
      continue;
    }
    // Raises the expected total and stops the test on a mismatch, so back() below is not called on
    // an empty list.
    ASSERT_EQ(mensagens.size(), ++esperadas);
    const MensagemGravada& m = mensagens.back();
    EXPECT_EQ(m.tipo, MensagemGravada::Tipo::Mostra);
    EXPECT_EQ(m.titulo, "Korvane Automação");
    // The text reaches the box untrimmed: " texto " keeps its outer spaces although blanks alone
    // suppress a box.
    EXPECT_EQ(m.texto, caso.texto);
    EXPECT_EQ(m.icone, caso.icone);
  }
}

TEST_F(MensagensTest, ConfirmacaoPerguntaMesmoSemTextoEDevolveAResposta) {
  // Answers are used in the order they were queued: true for the first question, false for the
  // second.
  gravador->RespondeConfirma(true);
  gravador->RespondeConfirma(false);
  EXPECT_TRUE(TMensagens::MensagemConfirmacao("", false));
  EXPECT_FALSE(TMensagens::MensagemConfirmacao("Continuar?", true));
  const auto mensagens = gravador->Mensagens();
  ASSERT_EQ(mensagens.size(), 2u);
  EXPECT_EQ(mensagens[0].tipo, MensagemGravada::Tipo::Confirma);
  EXPECT_EQ(mensagens[0].texto, "");
  EXPECT_FALSE(mensagens[0].simComoPadrao);
  EXPECT_TRUE(mensagens[1].simComoPadrao);
  EXPECT_EQ(mensagens[1].titulo, "Korvane Automação");
}

TEST_F(MensagensTest, DigitarDevolveOConteudoAoCancelarEOTextoAoConfirmar) {
  // nullopt stands for a cancelled box, while an empty string is a confirmed but empty field. The
  // three calls below pass the same arguments, so the queued answer alone explains the different
  // results.
  gravador->RespondeDigita(std::nullopt);
  gravador->RespondeDigita(std::string("novo"));
  gravador->RespondeDigita(std::string(""));
  EXPECT_EQ(TMensagens::MensagemDigitar("Título", "Nome:", "antigo"), "antigo");
  EXPECT_EQ(TMensagens::MensagemDigitar("Título", "Nome:", "antigo"), "novo");
  EXPECT_EQ(TMensagens::MensagemDigitar("Título", "Nome:", "antigo"), "");
  const auto mensagens = gravador->Mensagens();
  ASSERT_EQ(mensagens.size(), 3u);
  EXPECT_EQ(mensagens[0].titulo, "Título");
  EXPECT_EQ(mensagens[0].texto, "Nome:");
  EXPECT_EQ(mensagens[0].conteudo, "antigo");
}

TEST_F(MensagensTest, SemRegistroDaAplicacaoOTituloFicaVazio) {
  // Undoes part of SetUp: without an application object the box must still appear, with an empty
  // title.
  Aplicacao.reset();
  TMensagens::MensagemAviso("Oi");
  ASSERT_EQ(gravador->Mensagens().size(), 1u);
  EXPECT_EQ(gravador->Mensagens()[0].titulo, "");
}

TEST(SituacaoTest, TabelaDosCodigos) {
  struct Caso {
    std::string codigo;
    std::string nome;
    int cor;
    bool editavel;
  };
  // The whole code is compared, with its case: "a", "" and "AB" match no row and give an empty
  // name, colour 0 and no editing. "X" also has colour 0, but it has a name.
  const std::vector<Caso> casos = {
      {"A", "Aberta", kCorDestaqueSistema.Valor(), true},
      {"C", "Cancelada", 255, false},
      {"B", "Baixada", 32768, false},
      {"X", "Bloqueada", 0, false},
      {"a", "", 0, false},
      {"", "", 0, false},
      {"AB", "", 0, false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE("codigo '" + caso.codigo + "'");
    EXPECT_EQ(TSituacao::NomeSituacao(caso.codigo), caso.nome);
    EXPECT_EQ(TSituacao::CorSituacao(caso.codigo).Valor(), caso.cor);
    EXPECT_EQ(TSituacao::isEditavel(caso.codigo), caso.editavel);
  }
  // Shows the byte order of the colour number: red is the low byte, so pure red is 255, and green
  // is the next one, so 128 gives 128 * 256 = 32768.
  EXPECT_EQ(TSituacao::CorSituacao("C"), (CorRGB{255, 0, 0}));
  EXPECT_EQ(TSituacao::CorSituacao("B"), (CorRGB{0, 128, 0}));
}

TEST(SituacaoTest, SqlDaSituacaoComRetornosDeCarroSemAvancoDeLinha) {
  // Lines end in a blank and a lone carriage return. The words differ from NomeSituacao ('Aberto'
  // here, "Aberta" there), so a change to one table does not carry over to the other.
  const std::string esperado =
      "case \r"
      "  when p.sit = 'A' then 'Aberto' \r"
      "  when p.sit = 'C' then 'Cancelado' \r"
      "  when p.sit = 'B' then 'Baixado' \r"
      "  when p.sit = 'X' then 'Bloqueado' \r"
      "  else '' \r"
      "end as Situacao, \r"
      "case \r"
      "  when pve_bl_orcamento then 'Orçamento' \r"
      "  else '' \r"
      "end as TipoVenda \r";
  EXPECT_EQ(TSituacao::MontaSqlSituacao("p.sit", "Situacao"), esperado);
}

}  // namespace
}  // namespace korvane
