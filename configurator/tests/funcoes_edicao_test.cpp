// The edit-box routines on real line edits (offscreen): the value as whole
// cents or thousandths while editing and grouped with its decimals after,
// and digits only from the keyboard.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "configurator/funcoes_edicao.hpp"

namespace korvane {
namespace {

TEST(FuncoesEdicao, AjustaCasasDecimaisAoEntrarESair) {
  // On entering, separators go and missing decimals are filled in: "0,5" with two places becomes
  // 50. On leaving, whole units are divided back: "5" becomes "0,05", and "123456,7" is 1234.567,
  // rounded to "1.234,57". Empty text, text that is no number and text already formatted stay as
  // they are.
  const struct {
    const char* texto;
    int decimais;
    bool entrando;
    const char* esperado;
  } casos[] = {
      {"", 2, true, ""},
      {"", 3, false, ""},
      {"1.234,56", 2, true, "123456"},
      {"0,5", 2, true, "50"},
      {"1.234,567", 3, true, "1234567"},
      {"12.345.678,9", 2, true, "1234567890"},
      {"123456", 2, false, "1.234,56"},
      {"5", 2, false, "0,05"},
      {"0", 2, false, "0,00"},
      {"1234567", 3, false, "1.234,567"},
      {"1234567890", 2, false, "12.345.678,90"},
      {"-150", 2, false, "-1,50"},
      {"123456,7", 2, false, "1.234,57"},
      {"abc", 2, false, "abc"},
      {"1.234,56", 2, false, "1.234,56"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.texto) + (caso.entrando ? " entrando" : " saindo"));
    // A new edit for each case, so no text or state carries over.
    QLineEdit edit;
    edit.setText(caso.texto);
    TFuncoes::AjustaCasasDecimais(&edit, caso.decimais, caso.entrando);
    EXPECT_EQ(edit.text().toStdString(), caso.esperado);
  }
}

TEST(FuncoesEdicao, SoDigitoEBackspaceSaoTeclas) {
  const struct {
    char tecla;
    bool fica;
  } casos[] = {{'0', true}, {'5', true}, {'9', true}, {'\b', true}, {'a', false}, {',', false},
               {'.', false}, {'-', false}, {' ', false}, {'\r', false}, {'\x16', false}};
  for (const auto& caso : casos) {
    // The code is traced as a number because some of the keys, such as backspace, have no
    // printable form.
    SCOPED_TRACE(static_cast<int>(caso.tecla));
    QChar tecla(caso.tecla);
    // The key is passed by reference, and a refused one comes back as the null QChar. No sender is
    // needed for this decision.
    TFuncoes::EventoOnKeyPress(nullptr, tecla);
    EXPECT_EQ(tecla, caso.fica ? QChar(caso.tecla) : QChar());
  }
}

TEST(FuncoesEdicao, EventosDaCaixaPelaFormatacao) {
  // The focus events are sent straight to the edit, so the test depends neither on a shown window
  // nor on real focus.
  const auto foco = [](QLineEdit& edit, QEvent::Type tipo) {
    QFocusEvent evento(tipo);
    QCoreApplication::sendEvent(&edit, &evento);
  };
  // In the first case the letters, comma and dot are dropped while typing, 12345 is left, and
  // leaving makes it 123,45. With four places only the key filter applies and the text is not
  // reformatted.
  const struct {
    const char* nome;
    int decimais;  // 0: only digits
    const char* digitado;
    const char* aoSair;
    const char* aoEntrar;
  } casos[] = {
      {"duas casas", 2, "1a2,3.4x5", "123,45", "12345"},
      {"tres casas", 3, "12345", "12,345", "12345"},
      {"outras casas so teclas", 4, "12345", "12345", "12345"},
      {"apenas numeros", 0, "12-34", "1234", "1234"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QLineEdit edit;
    if (caso.decimais == 0)
      TFuncoes::Edit_ApenasNumeros(&edit);
    else
      TFuncoes::Edit_SetaFormatacao(&edit, caso.decimais);
    // Set twice, the box still has one set of events.
    TFuncoes::Edit_SetaFormatacao(&edit, caso.decimais == 0 ? 0 : caso.decimais);
    // keyClicks sends one key at a time, so each character passes through the key filter as it
    // would from a keyboard.
    QTest::keyClicks(&edit, caso.digitado);
    foco(edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text().toStdString(), caso.aoSair);
    foco(edit, QEvent::FocusIn);
    EXPECT_EQ(edit.text().toStdString(), caso.aoEntrar);
    // The handlers hang on a child object of the edit. Two of them would run the formatting twice
    // on one focus change.
    EXPECT_EQ(edit.findChildren<QObject*>("TFuncoesEventos").size(), 1);
  }
}

}  // namespace
}  // namespace korvane
