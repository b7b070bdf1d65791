#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

// One QApplication for the run; widgets never reach a real screen.
class AmbienteQt : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nome_[16] = "core_ui_tests";
  char* argv_[2] = {nome_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// gtest owns registered environments.
[[maybe_unused]] const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new AmbienteQt);

}  // namespace
