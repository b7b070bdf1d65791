#pragma once
// Helpers for widget tests: the QApplication lives for the whole test run
// (offscreen), and modal boxes are answered from inside their own loop.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace korvane::testing {

// Calls responde once, with the first visible top-level widget of type T,
// while a modal loop (exec) runs.
template <class T>
class Respondedor {
 public:
  explicit Respondedor(std::function<void(T*)> responde) : responde_(std::move(responde)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* alvo = dynamic_cast<T*>(w); alvo != nullptr && alvo->isVisible()) {
          timer_.stop();
          ++vezes_;
          responde_(alvo);
          return;
        }
      }
    });
    timer_.start(5);
  }
  int Vezes() const { return vezes_; }

 private:
  std::function<void(T*)> responde_;
  QTimer timer_;
  int vezes_ = 0;
};

}  // namespace korvane::testing
