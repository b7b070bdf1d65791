/*
 * Translates Qt widgets into the neutral ControleTela description that an entity reads its fields
 * from. Primeiro walks the window's descendants until a name satisfies the caller's predicate, and
 * DescreveWidget then picks the fields to fill from the widget's class. Values held as QVariant,
 * in combo boxes and radio buttons, pass through VarianteDe. Nothing is cached, so each search
 * reads the widgets' present state.
 */
#include "configurator/formulario_qt.hpp"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariant>

namespace korvane {
namespace {

Variante VarianteDe(const QVariant& valor) {
  // A combo box without a selection or without item data yields an invalid QVariant, which becomes
  // an empty Variante instead of an empty string.
  if (!valor.isValid() || valor.isNull()) return Variante();
  switch (valor.typeId()) {
    case QMetaType::Bool: return Variante(valor.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort: return Variante(static_cast<std::int32_t>(valor.toInt()));
    // Unsigned 32-bit values go to 64 bits because half their range does not fit std::int32_t:
    // 3000000000 would turn negative.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return Variante(static_cast<std::int64_t>(valor.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return Variante(valor.toDouble());
    default: return Variante(valor.toString().toStdString());
  }
}

TDateTime DataHoraDe(const QDateTimeEdit& edicao) {
  const QDateTime dataHora = edicao.dateTime();
  const QTime hora = dataHora.time();
  // A time edit carries a placeholder date; its value is the time of day alone.
  if (!(edicao.displayedSections() & QDateTimeEdit::DateSections_Mask)) {
    // 1899-12-30 is day zero of a Delphi-style TDateTime, so the date part adds nothing to the
    // time.
    return TDateTime::De(1899, 12, 30, hora.hour(), hora.minute(), hora.second(), hora.msec());
  }
  const QDate data = dataHora.date();
  return TDateTime::De(data.year(), data.month(), data.day(), hora.hour(), hora.minute(), hora.second(),
                       hora.msec());
}

// A group box of radio buttons: the checked one's "valor" property, else its
// position among the buttons; none when no button is checked.
std::optional<ControleTela> GrupoDe(const QGroupBox& grupo) {
  // Only direct children count, so the buttons of a group nested inside this one affect neither
  // its answer nor the positions.
  const auto botoes = grupo.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  if (botoes.isEmpty()) return std::nullopt;
  ControleTela controle{.tipo = TipoControle::GrupoOpcoes};
  for (qsizetype i = 0; i < botoes.size(); ++i) {
    if (!botoes[i]->isChecked()) continue;
    const QVariant valor = botoes[i]->property("valor");
    // Without a "valor" property the position counts from zero: the third button gives 2.
    controle.valorEdicao = valor.isValid() ? VarianteDe(valor) : Variante(static_cast<std::int32_t>(i));
    break;
  }
  return controle;
}

}  // namespace

ControleTela DescreveWidget(const QWidget& widget) {
  // qobject_cast also matches subclasses, so QDateEdit and QTimeEdit are handled here; DataHoraDe
  // tells them apart by their displayed sections.
  if (const auto* data = qobject_cast<const QDateTimeEdit*>(&widget)) {
    return {.tipo = TipoControle::EdicaoData, .data = DataHoraDe(*data)};
  }
  if (const auto* linha = qobject_cast<const QLineEdit*>(&widget)) {
    const auto tipo = linha->inputMask().isEmpty() ? TipoControle::EdicaoTexto : TipoControle::EdicaoMascara;
    return {.tipo = tipo, .texto = linha->text().toStdString()};
  }
  if (const auto* moeda = qobject_cast<const QDoubleSpinBox*>(&widget)) {
    return {.tipo = TipoControle::EdicaoMoeda, .valor = moeda->value(), .casasDecimais = moeda->decimals()};
  }
  if (const auto* giratoria = qobject_cast<const QSpinBox*>(&widget)) {
    return {.tipo = TipoControle::EdicaoGiratoria, .valorInteiro = giratoria->value()};
  }
  if (const auto* lista = qobject_cast<const QComboBox*>(&widget)) {
    return {.tipo = TipoControle::ListaBusca,
            .texto = lista->currentText().toStdString(),
            .valorEdicao = VarianteDe(lista->currentData())};
  }
  if (const auto* grupo = qobject_cast<const QGroupBox*>(&widget)) {
    // A group box without radio buttons falls through to the default description, like any widget
    // of an unhandled kind.
    if (auto controle = GrupoDe(*grupo)) return *controle;
  }
  return {};
}

std::optional<ControleTela> FormularioQt::Primeiro(const std::function<bool(std::string_view)>& casa) const {
  // The QPointer becomes null when the window is destroyed, so a late search finds nothing instead
  // of reading freed memory.
  if (raiz_.isNull()) return std::nullopt;
  for (const QWidget* filho : raiz_->findChildren<QWidget*>()) {
    // The first name that matches ends the search, even if the widget is of a kind that
    // DescreveWidget cannot fill.
    if (casa(filho->objectName().toStdString())) return DescreveWidget(*filho);
  }
  return std::nullopt;
}

}  // namespace korvane
