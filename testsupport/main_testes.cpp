// The entry of every test executable. A test process without KORVANE_HOME
// gets a station folder of its own, removed at the end: a test that logs or
// reads station files without a TempKorvaneHome of its own must never reach
// the machine's real folder (/opt/korvane when KORVANE_HOME is unset).
// A KORVANE_HOME that is already set is a test's TempKorvaneHome handed to a
// copy of its executable that it runs, and stays; ctest unsets it
// (cmake/korvane.cmake), so a developer's own setting never counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PastaDoProcesso {
 public:
  PastaDoProcesso() {
    const char* herdada = std::getenv("KORVANE_HOME");
    if (herdada != nullptr && *herdada != '\0') {
      herdada_ = true;
      return;
    }
    std::string modelo = (std::filesystem::temp_directory_path() / "korvane-testes-XXXXXX").string();
    if (mkdtemp(modelo.data()) == nullptr) {
      std::perror("mkdtemp");
      return;
    }
    pasta_ = modelo;
    // Not given back at the end: a line logged while the process winds down
    // lands in the removed folder's place, never in the default one.
    setenv("KORVANE_HOME", pasta_.c_str(), 1);
  }
  ~PastaDoProcesso() {
    std::error_code ec;
    if (!pasta_.empty()) std::filesystem::remove_all(pasta_, ec);
  }
  PastaDoProcesso(const PastaDoProcesso&) = delete;
  PastaDoProcesso& operator=(const PastaDoProcesso&) = delete;

  bool Pronta() const { return herdada_ || !pasta_.empty(); }

 private:
  bool herdada_ = false;
  std::filesystem::path pasta_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  const PastaDoProcesso pasta;
  if (!pasta.Pronta()) return 1;
  return RUN_ALL_TESTS();
}
