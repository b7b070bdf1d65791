/*
 * Runs the real program against a station whose controller lives in a shared library, which both
 * the test and the program load. MontaEstacao has to succeed first: it lays out settings,
 * database, library copy and environment variable, and leaves starting the program to the test.
 * Ate and Campo then poll the database for what the program stored. TearDown stops the program
 * before it removes the variable.
 */
#include "service/tests/estacao_biblioteca_fake.hpp"

#include <dlfcn.h>
#include <stdlib.h>

#include <ctime>
#include <iostream>
#include <thread>

#include "core/parametros.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/selo_teste.hpp"

namespace korvane::testing {

std::string HaPouco(const char* formato) {
  const std::time_t antes = std::time(nullptr) - 300;
  std::tm local{};
  ::localtime_r(&antes, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, formato, &local);
  return texto;
}

// RTLD_NOW resolves every symbol here, so an incomplete library shows up as a null handle instead
// of failing at a later call.
FakeCarregado::FakeCarregado(const std::filesystem::path& biblioteca)
    : handle_(::dlopen(biblioteca.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

FakeCarregado::~FakeCarregado() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* FakeCarregado::Endereco(const char* nome) const { return ::dlsym(handle_, nome); }

void EstacaoBibliotecaFake::TearDown() {
  if (programa_) programa_->Para(std::chrono::seconds(10));
  if (HasFailure() && programa_) std::cerr << programa_->Log() << "\n";
  if (!variavelEstado_.empty()) ::unsetenv(variavelEstado_.c_str());
}

bool EstacaoBibliotecaFake::MontaEstacao(const BibliotecaDaEstacao& biblioteca) {
  if (GetMachineGuid().empty()) {
    // GTEST_SKIP returns from the function it stands in and needs a void one; the lambda takes
    // that return, so the bool answer stays possible.
    [] { GTEST_SKIP() << "sem /etc/machine-id nesta maquina"; }();
    return false;
  }
  if (auto motivo = PgTestDatabase::Unavailable()) {
    [&] { GTEST_SKIP() << *motivo; }();
    return false;
  }
  home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_IP_EXTERNO=http://127.0.0.1:1/\n");
  banco_ = std::make_unique<PgTestDatabase>();
  banco_->WriteConnectionIni(home_, kSecaoIntegridadeTeste);
  auto conexao = banco_->Connect();
  CarregaEsquemaEstacao(*conexao);
  conexao->Execute(
      TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" / "estacao_exemplo.sql"));
  conexao->Execute(biblioteca.ajusteControlador);

  std::filesystem::create_directories(home_.Path() / "INTERFACE");
  std::filesystem::copy_file(biblioteca.fake, home_.Path() / "INTERFACE" / biblioteca.nome);
  variavelEstado_ = biblioteca.variavelEstado;
  ::setenv(variavelEstado_.c_str(), (home_.Path() / "controlador.estado").c_str(), 1);
  // Loaded after the variable is set, so the library finds it even if it reads it while loading.
  fake_ = std::make_unique<FakeCarregado>(biblioteca.fake);
  if (!fake_->Carregado()) {
    ADD_FAILURE() << ::dlerror();
    return false;
  }
  programa_ = std::make_unique<ProgramaSupervisionado>(KORVANE_PROGRAM_PATH, home_.Path());
  return true;
}

bool EstacaoBibliotecaFake::Ate(const std::function<bool()>& condicao, std::chrono::seconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (std::chrono::steady_clock::now() < fim) {
    if (condicao()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // One last look, since the condition may have come true during the final sleep.
  return condicao();
}

std::string EstacaoBibliotecaFake::Campo(const std::string& sql) const {
  const auto r = banco_->Connect()->Execute(sql);
  if (r.Rows() == 0) return "<nada>";
  return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
}

}  // namespace korvane::testing
