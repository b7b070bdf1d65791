// An entity filled from a real window (offscreen) through its widgets'
// object names.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>

#include "configurator/formulario_qt.hpp"
#include "data/entidade.hpp"

namespace korvane {
namespace {

// An entity made for these tests, with one field for each way a control can give, or fail to give,
// a value. The window's controls are matched to these field names without regard to case.
struct TBicoTela : Entidade<TBicoTela> {
  std::int32_t bic_cd_bico = 0;
  std::string bic_ds_bico;
  std::string bic_ds_placa;
  double bic_vl_preco = 0;
  TDate bic_dt_instalacao;
  TTime bic_tm_abertura;
  std::string bic_ds_produto;
  std::string bic_ds_observacao;
  std::string bic_ds_serie;
  std::int32_t bic_cd_lado = 0;
  std::int32_t bic_cd_modo = 0;
  std::int32_t bic_cd_reserva = 0;
  std::int64_t bic_qt_encerrante = 0;
  std::string bic_ds_marca;

  // The map is a function-local static: built on the first call and shared by later ones.
  static const Mapeamento& Mapear() {
    using Self = TBicoTela;
    static const Mapeamento mapa = Mapeia<Self>(
        "TBicoTela", {TableName("bico_tela")},
        {KORVANE_CAMPO(bic_cd_bico), KORVANE_CAMPO(bic_ds_bico), KORVANE_CAMPO(bic_ds_placa),
         KORVANE_CAMPO(bic_vl_preco), KORVANE_CAMPO(bic_dt_instalacao), KORVANE_CAMPO(bic_tm_abertura),
         KORVANE_CAMPO(bic_ds_produto), KORVANE_CAMPO(bic_ds_observacao), KORVANE_CAMPO(bic_ds_serie),
         KORVANE_CAMPO(bic_cd_lado), KORVANE_CAMPO(bic_cd_modo), KORVANE_CAMPO(bic_cd_reserva),
         KORVANE_CAMPO(bic_qt_encerrante), KORVANE_CAMPO(bic_ds_marca)});
    return mapa;
  }
};

// The object name is what ties a control to a field. The returned pointer does not own the widget,
// which dies with its parent.
template <class W>
W* Novo(QWidget& pai, const char* nome) {
  auto* widget = new W(&pai);  // owned by its parent
  widget->setObjectName(nome);
  return widget;
}

// A group box of radio buttons, the given one checked (-1: none).
QGroupBox* Grupo(QWidget& pai, const char* nome, std::initializer_list<QVariant> valores, int marcado) {
  auto* grupo = Novo<QGroupBox>(pai, nome);
  auto* layout = new QVBoxLayout(grupo);
  int i = 0;
  for (const QVariant& valor : valores) {
    auto* botao = new QRadioButton(QString::number(i), grupo);
    // An invalid QVariant leaves the button without the "valor" property, the case where its
    // position has to serve as the value.
    if (valor.isValid()) botao->setProperty("valor", valor);
    layout->addWidget(botao);
    // The index is compared first and advanced after. With marcado at -1 no index matches and the
    // group stays without a choice.
    botao->setChecked(i++ == marcado);
  }
  return grupo;
}

TEST(FormularioQt, FillsAnEntityFromTheWindowsWidgets) {
  QWidget janela;
  // Controls inside an inner frame are found too.
  auto* quadro = Novo<QFrame>(janela, "quadro");

  Novo<QSpinBox>(*quadro, "edt_bic_cd_bico")->setValue(7);
  // Two controls name the same field. The cmp_ one has to win, or the entity would end up with
  // "errado".
  Novo<QLineEdit>(janela, "edt_BIC_DS_BICO")->setText("errado");
  Novo<QLineEdit>(*quadro, "cmp_BIC_DS_BICO")->setText("Bico 7");
  auto* placa = Novo<QLineEdit>(janela, "edt_BIC_DS_PLACA");
  // In the mask, > turns letters to upper case and the hyphen is a fixed character, so "abc1234"
  // reads back as "ABC-1234".
  placa->setInputMask(">AAA-9999");
  placa->setText("abc1234");
  auto* preco = Novo<QDoubleSpinBox>(janela, "edt_BIC_VL_PRECO");
  // The decimals come first: a double spin box rounds to its current precision, two places by
  // default, and 5.499 would be kept as 5.50.
  preco->setDecimals(3);
  preco->setValue(5.499);
  Novo<QDateEdit>(janela, "Edt_Bic_Dt_Instalacao")->setDate(QDate(2024, 3, 26));
  Novo<QTimeEdit>(janela, "edt_BIC_TM_ABERTURA")->setTime(QTime(6, 30, 15));

  auto* produto = Novo<QComboBox>(janela, "edt_BIC_DS_PRODUTO");
  // Each row has a text and a data value. The entity takes the text of the chosen row, "Diesel",
  // not its data "DS".
  produto->addItem("Gasolina", "GC");
  produto->addItem("Diesel", "DS");
  produto->setCurrentIndex(1);
  // Rows without a value: nothing chosen as far as the entity goes.
  auto* observacao = Novo<QComboBox>(janela, "edt_BIC_DS_OBSERVACAO");
  // The row is selected but has no data, so the field ends up empty rather than holding "Sem
  // valor".
  observacao->addItem("Sem valor");
  observacao->setCurrentIndex(0);
  auto* serie = Novo<QDoubleSpinBox>(janela, "edt_BIC_DS_SERIE");
  // With no decimals the value reads as "41" when it goes into a text field.
  serie->setDecimals(0);
  serie->setValue(41);

  // The checked button has no "valor", so its index 1 is stored; the 10 of its neighbour plays no
  // part.
  Grupo(janela, "fra_BIC_CD_LADO", {QVariant(10), QVariant()}, 1);
  // Here the first button is checked and its "valor" wins over its index 0: the text "3" becomes
  // the integer 3.
  Grupo(janela, "fra_BIC_CD_MODO", {QVariant("3"), QVariant("4")}, 0);
  Grupo(janela, "fra_BIC_CD_RESERVA", {QVariant(1), QVariant(2)}, -1);
  // The name has no underscore after edt and is still matched. The number is above 2147483647, the
  // 32-bit maximum, so a narrower conversion on the way would lose it.
  Novo<QLineEdit>(janela, "edtBIC_QT_ENCERRANTE")->setText("3000000000");
  Novo<QLabel>(janela, "edt_BIC_DS_MARCA")->setText("Marca");

  TBicoTela bico;
  // These two fields start with values so that "set to zero" and "left alone" can be told apart:
  // the group without a choice resets the 5 to 0, while the label, which is no input, leaves
  // "ANTES".
  bico.bic_cd_reserva = 5;
  bico.bic_ds_marca = "ANTES";
  bico.CarregarConteudoDaTela(FormularioQt(janela));

  EXPECT_EQ(bico.bic_cd_bico, 7);
  EXPECT_EQ(bico.bic_ds_bico, "Bico 7");
  EXPECT_EQ(bico.bic_ds_placa, "ABC-1234");
  EXPECT_DOUBLE_EQ(bico.bic_vl_preco, 5.499);
  EXPECT_EQ(bico.bic_dt_instalacao.DataHora(), TDateTime::De(2024, 3, 26));
  // A time alone sits on 1899-12-30, the zero day of TDateTime.
  EXPECT_EQ(bico.bic_tm_abertura.DataHora(), TDateTime::De(1899, 12, 30, 6, 30, 15));
  EXPECT_EQ(bico.bic_ds_produto, "Diesel");
  EXPECT_EQ(bico.bic_ds_observacao, "");
  EXPECT_EQ(bico.bic_ds_serie, "41");
  EXPECT_EQ(bico.bic_cd_lado, 1);
  EXPECT_EQ(bico.bic_cd_modo, 3);
  EXPECT_EQ(bico.bic_cd_reserva, 0);
  EXPECT_EQ(bico.bic_qt_encerrante, 3000000000);
  EXPECT_EQ(bico.bic_ds_marca, "ANTES");
}

TEST(FormularioQt, DescribesEachWidgetKind) {
  QWidget janela;
  const auto tipo = [&](QWidget* widget) { return DescreveWidget(*widget).tipo; };
  // QDateEdit and QTimeEdit both derive from QDateTimeEdit.
  EXPECT_EQ(tipo(Novo<QDateTimeEdit>(janela, "a")), TipoControle::EdicaoData);
  EXPECT_EQ(tipo(Novo<QLineEdit>(janela, "b")), TipoControle::EdicaoTexto);
  EXPECT_EQ(tipo(Novo<QSpinBox>(janela, "c")), TipoControle::EdicaoGiratoria);
  EXPECT_EQ(tipo(Novo<QDoubleSpinBox>(janela, "d")), TipoControle::EdicaoMoeda);
  EXPECT_EQ(tipo(Novo<QComboBox>(janela, "e")), TipoControle::ListaBusca);
  // A group box without radio buttons is just a frame.
  auto* vazio = Novo<QGroupBox>(janela, "f");
  // Children of another kind do not turn the box into a radio group.
  Novo<QLineEdit>(*vazio, "g");
  EXPECT_EQ(tipo(vazio), TipoControle::Outro);
  EXPECT_EQ(tipo(Novo<QLabel>(janela, "h")), TipoControle::Outro);

  // The window itself is not one of its controls.
  janela.setObjectName("edt_BIC_CD_BICO");
  TBicoTela bico;
  // The 9 has to survive: the window has a name that fits this field, and none of its controls
  // does.
  bico.bic_cd_bico = 9;
  bico.CarregarConteudoDaTela(FormularioQt(janela));
  EXPECT_EQ(bico.bic_cd_bico, 9);
}

}  // namespace
}  // namespace korvane
