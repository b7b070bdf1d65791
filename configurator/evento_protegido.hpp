#pragma once
// An error that reaches an event of the configurator's windows is shown with
// its text, and that event ends there.
#include <functional>

namespace korvane {

void EventoProtegido(const std::function<void()>& evento);

}  // namespace korvane
