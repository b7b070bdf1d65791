// The card dialog as a widget (offscreen) on the sample station, with its
// Companytec controller simulated over loopback TCP: "Gravar" registers the
// typed card through the real driver and shows the controller's answer, the
// employee page offers the carded employees five per row, and a controller
// that cannot be reached says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>
#include <string>
#include <vector>

#include "configurator/apresentador_cartao.hpp"
#include "configurator/dialogo_cartao.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/notificador_gravador.hpp"
#include "testsupport/porta_fechada.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane {
namespace {

using testing::GravadorInstalado;

// Each test builds its own dialog on controller 1 after SetUp has stored the simulator's port in
// that controller's row, so a click on Gravar reaches the simulator over TCP. What the user would
// read is taken from mensagens, and what the controller was told from Cadastros(). The tests
// change rows before they build the dialog.
class DialogoCartaoTeste : public testing::EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so this one has to stop by
    // itself before it uses conexao_.
    if (IsSkipped()) return;
    // Controller 1 of the sample station: a CBC06 with Identfid on TCP.
    conexao_->Execute(testing::TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" /
                                              "estacao_exemplo.sql"));
    // This has to follow the sample script: the row with key 1 comes from it, and an UPDATE run
    // earlier would match nothing.
    PortaDoConcentrador(simulador.PortaTexto());
  }

  // The port arrives as text and is bound as an integer; std::stoi throws on text that does not
  // start with a number.
  void PortaDoConcentrador(const std::string& porta) {
    conexao_->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1 WHERE con_cd_concentrador = 1",
                      {std::stoi(porta)});
  }

  // An empty cartao is stored as an empty string, not as null, and inativo is fixed at 'N', so
  // each employee added here is an active one.
  void Funcionario(const std::string& matr, const std::string& nome, const std::string& cartao) {
    conexao_->Execute("INSERT INTO funcionarios (matr, nome, cartaoidentfid, inativo) VALUES ($1, $2, $3, 'N')",
                      {matr, nome, cartao});
  }

  // The card-storing frames the controller received.
  std::vector<std::string> Cadastros() {
    std::vector<std::string> cadastros;
    // rfind with position 0 is a prefix test. Frames that start otherwise are left out, so the
    // counts in the tests hold whatever else the driver sends.
    for (const auto& quadro : simulador.Simulador().Quadros())
      if (quadro.rfind("(?F", 0) == 0) cadastros.push_back(quadro);
    return cadastros;
  }

  // Only a press is sent, with no release, so the widget has to act on the press itself. sendEvent
  // delivers it before returning, and Qt offers a mouse press that a child ignores to its parent.
  static void Clica(QWidget* alvo) {
    QMouseEvent evento(QEvent::MouseButtonPress, QPointF(10, 10), alvo->mapToGlobal(QPointF(10, 10)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alvo, &evento);
  }

  // As members, the recorder and the simulator outlive the dialogs, which are locals of the test
  // bodies.
  GravadorInstalado mensagens;
  testing::SimuladorCompanytecTeste simulador;
};

TEST_F(DialogoCartaoTeste, GravarRegistraNoConcentradorEMostraAResposta) {
  DialogoCartaoIdentificacao dialogo(*conexao_, 1);
  EXPECT_EQ(dialogo.windowTitle().toStdString(), "Cadastro de Cartões IdentFid");
  EXPECT_EQ(dialogo.paginas->currentWidget(), dialogo.cxTabSheet1);
  // The dialog is never shown here, so isVisible() would be false for each child. isVisibleTo asks
  // whether the child would appear if the dialog did.
  EXPECT_TRUE(dialogo.cbbTipo->isVisibleTo(&dialogo)) << "a CBC06 takes the card type";
  EXPECT_TRUE(dialogo.lblControle->isVisibleTo(&dialogo));
  EXPECT_EQ(dialogo.cbbTipo->count(), 15);
  EXPECT_EQ(dialogo.cbbTipo->currentText().toStdString(), ApresentadorCartao::kTipoInicial);

  dialogo.cxEditCartao->setText("00000000000ABCDE");
  // findText matches the whole caption. A caption that is not in the list gives -1, which would
  // clear the selection instead of choosing a type.
  dialogo.cbbTipo->setCurrentIndex(dialogo.cbbTipo->findText(QString::fromUtf8("A - Funcionário Nivel 4")));
  dialogo.btnGravar->click();
  EXPECT_EQ(mensagens->TextosMostrados(), std::vector<std::string>{"Cartão Cadastrado com Sucesso"});
  const auto cadastros = Cadastros();
  ASSERT_EQ(cadastros.size(), 1u);
  // The A of the chosen type stands right after "(?F2", then a G and the 16 characters of the
  // card. Only this prefix is compared, so whatever ends the frame may vary.
  EXPECT_EQ(cadastros[0].rfind("(?F2AG00000000000ABCDE0000000000000000", 0), 0u) << cadastros[0];

  // The dialog stays open; the same card again is already in the controller.
  dialogo.btnGravar->click();
  EXPECT_EQ(mensagens->TextosMostrados().back(), "Cartão Já Cadastrado");
  // The count stays at 1: the repeated card is answered without a second storing frame.
  EXPECT_EQ(Cadastros().size(), 1u);

  // A card the driver refuses (not 16 characters) is not registered.
  dialogo.cxEditCartao->setText("123");
  dialogo.btnGravar->click();
  EXPECT_EQ(mensagens->TextosMostrados().back(), "Não foi possivel cadastrar o cartão");
  // The short card was refused before any storing frame went out, so the count is still the one of
  // the first click.
  EXPECT_EQ(Cadastros().size(), 1u);
}

TEST_F(DialogoCartaoTeste, PaginaDeFuncionariosCincoPorLinhaEEscolha) {
  // The card is 15 fixed characters plus the digit, 16 in all, and two blanks. Seven employees are
  // enough to fill one row of five and start a second.
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    // Blanks past the grid's 16 characters never reach the card text.
    Funcionario("0000" + n, "FUNCIONARIO " + n, "00000000000FFF0" + n + "  ");
  }
  DialogoCartaoIdentificacao dialogo(*conexao_, 1);
  dialogo.btnFuncionario->click();
  ASSERT_EQ(dialogo.paginas->currentWidget(), dialogo.cxTabSheet2);
  auto* grade = dialogo.gradeFuncionarios->findChild<QGridLayout*>();
  ASSERT_NE(grade, nullptr);
  ASSERT_EQ(grade->count(), 7);
  for (int i = 0; i < 7; ++i) {
    int linha = 0, coluna = 0, altura = 0, largura = 0;
    grade->getItemPosition(i, &linha, &coluna, &altura, &largura);
    // Items come in reading order: item 4 ends row 0, item 5 is at row 1, column 0, and item 6 at
    // row 1, column 1.
    EXPECT_EQ(linha, i / 5);
    EXPECT_EQ(coluna, i % 5);
  }

  // A click on one of a panel's texts picks that employee.
  auto* painel = dialogo.gradeFuncionarios->findChild<QFrame*>("painelFuncionario5");
  // Panel names count from 0, so painelFuncionario5 belongs to the sixth employee.
  ASSERT_NE(painel, nullptr);
  // The label is taken by its position among the panel's labels. The check of its text below stops
  // the test if that order changes.
  auto* nome = painel->findChildren<QLabel*>().at(2);
  ASSERT_EQ(nome->text().toStdString(), "FUNCIONARIO 6");
  Clica(nome);
  EXPECT_EQ(dialogo.paginas->currentWidget(), dialogo.cxTabSheet1);
  // The stored card had two trailing blanks; the edit holds just the 16 characters.
  EXPECT_EQ(dialogo.cxEditCartao->text().toStdString(), "00000000000FFF06");
  // Atual() counts from 0 like the panel names: 5 is FUNCIONARIO 6.
  EXPECT_EQ(dialogo.Apresentador().Atual(), 5u);

  dialogo.btnFuncionario->click();
  // Going back without a choice keeps the card picked before, and the frame below still carries
  // it.
  dialogo.btnVoltar->click();
  EXPECT_EQ(dialogo.paginas->currentWidget(), dialogo.cxTabSheet1);

  dialogo.btnGravar->click();
  EXPECT_EQ(mensagens->TextosMostrados(), std::vector<std::string>{"Cartão Cadastrado com Sucesso"});
  ASSERT_EQ(Cadastros().size(), 1u);
  // The type list was not touched, so its initial entry puts a 7 where the other test has an A.
  EXPECT_EQ(Cadastros()[0].rfind("(?F27G00000000000FFF06", 0), 0u) << Cadastros()[0];
}

TEST_F(DialogoCartaoTeste, SemFuncionarioComCartaoVoltaAoCartao) {
  // An employee with an empty card does not count as carded, so the page would have nothing to
  // offer and the dialog stays on the card page.
  Funcionario("00001", "SEM CARTAO", "");
  DialogoCartaoIdentificacao dialogo(*conexao_, 1);
  dialogo.btnFuncionario->click();
  EXPECT_EQ(dialogo.paginas->currentWidget(), dialogo.cxTabSheet1);
  EXPECT_EQ(mensagens->TextosMostrados(), std::vector<std::string>{"Nenhum funcionário cadastrado com IdentFid"});
}

TEST_F(DialogoCartaoTeste, ConcentradorInalcancavelNaoRegistra) {
  testing::PortaFechada fechada;
  // Replaces the port that SetUp stored, before the dialog is built.
  PortaDoConcentrador(fechada.Porta());
  DialogoCartaoIdentificacao dialogo(*conexao_, 1);
  dialogo.cxEditCartao->setText("00000000000ABCDE");
  dialogo.btnGravar->click();
  // The driver does not connect; its registration then answers the failure.
  ASSERT_EQ(mensagens->Mensagens().size(), 1u);
  EXPECT_EQ(mensagens->Mensagens()[0].icone, IconeMensagem::Erro);
  EXPECT_EQ(mensagens->TextosMostrados()[0], "Não foi possivel cadastrar o cartão");
  // The simulator is still running, so an empty list shows that nothing reached it by its old
  // port.
  EXPECT_TRUE(Cadastros().empty());
}

TEST_F(DialogoCartaoTeste, OutroModeloEscondeOTipoECancelarFecha) {
  // Only the model changes; the other columns keep the sample's values, so the model alone hides
  // the type.
  conexao_->Execute("UPDATE concentrador SET con_ds_modelo = 'EZTECH' WHERE con_cd_concentrador = 1");
  DialogoCartaoIdentificacao dialogo(*conexao_, 1);
  EXPECT_FALSE(dialogo.cbbTipo->isVisibleTo(&dialogo));
  EXPECT_FALSE(dialogo.lblControle->isVisibleTo(&dialogo));
  // The hidden list still has its initial entry selected, and the registration built from that
  // text carries "7".
  EXPECT_EQ(dialogo.Apresentador().MontaCadastro("X", dialogo.cbbTipo->currentText().toStdString()).Controle, "7");
  dialogo.show();
  dialogo.btnCancelar->click();
  EXPECT_EQ(dialogo.result(), QDialog::Rejected);
  EXPECT_FALSE(dialogo.isVisible());
}

}  // namespace
}  // namespace korvane
