#pragma once
// A station whose controller is reached through a vendor library: the real
// program, the sample station in a real database, and our fake of the
// library in the folder where the service looks for it. The fake keeps its
// controller in a file named by an environment variable, so the test (which
// loads the same fake) and the program see one controller.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "testsupport/pg_test_database.hpp"
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// Five minutes ago in local time, in the strftime formato a record carries.
std::string HaPouco(const char* formato);

// The test's own handle on the fake.
class FakeCarregado {
 public:
  explicit FakeCarregado(const std::filesystem::path& biblioteca);
  ~FakeCarregado();
  FakeCarregado(const FakeCarregado&) = delete;
  FakeCarregado& operator=(const FakeCarregado&) = delete;

  bool Carregado() const { return handle_ != nullptr; }
  template <class F>
  F Funcao(const char* nome) const {
    return reinterpret_cast<F>(Endereco(nome));
  }

 private:
  void* Endereco(const char* nome) const;
  void* handle_;
};

struct BibliotecaDaEstacao {
  std::filesystem::path fake;      // the fake as built
  std::string nome;                // its name in INTERFACE/ ("VLOne.so")
  std::string variavelEstado;      // the variable naming its state file
  std::string ajusteControlador;   // SQL that turns controller 1 into this family
};

class EstacaoBibliotecaFake : public ::testing::Test {
 protected:
  void TearDown() override;

  // Skips (and answers false) when this machine cannot hold the station.
  bool MontaEstacao(const BibliotecaDaEstacao& biblioteca);

  // Polls until the condition holds; false after the limit.
  static bool Ate(const std::function<bool()>& condicao, std::chrono::seconds limite = std::chrono::seconds(90));
  // First column of the first row as text; "<null>" for null, "<nada>" without rows.
  std::string Campo(const std::string& sql) const;

  FakeCarregado& Fake() { return *fake_; }
  ProgramaSupervisionado& Programa() { return *programa_; }
  PgTestDatabase& Banco() { return *banco_; }
  const std::filesystem::path& Home() const { return home_.Path(); }

 private:
  TempKorvaneHome home_;
  std::string variavelEstado_;
  std::unique_ptr<PgTestDatabase> banco_;
  std::unique_ptr<FakeCarregado> fake_;
  std::unique_ptr<ProgramaSupervisionado> programa_;
};

}  // namespace korvane::testing
