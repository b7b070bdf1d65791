#pragma once
// A Qt window as the form an entity fills itself from: its child widgets,
// found by object name, described by the kind of control they are.
#include <QPointer>
#include <QWidget>

#include "data/formulario_tela.hpp"

namespace korvane {

class FormularioQt : public TFormulario {
 public:
  // The window must outlive the form; a destroyed window has no controls.
  explicit FormularioQt(QWidget& raiz) : raiz_(&raiz) {}

 protected:
  std::optional<ControleTela> Primeiro(const std::function<bool(std::string_view)>& casa) const override;

 private:
  QPointer<QWidget> raiz_;
};

// What the form reads from the widget.
ControleTela DescreveWidget(const QWidget& widget);

}  // namespace korvane
