#pragma once
// The binding of the Ionics APE3 library (IonicsAPE3.so in the station's
// INTERFACE folder). Nothing is loaded when the object is made: the library
// is opened at the first call and each export is looked up at its own first
// call, so a missing library or export fails that call (ErroBibliotecaIonics)
// and nothing earlier. The library is never unloaded.
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/ionics/ionics_abi.hpp"

namespace korvane {

class ErroBibliotecaIonics : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BibliotecaIonics {
 public:
  // Where the library is looked for: C:\KORVANE\INTERFACE\ mapped on this
  // machine.
  static std::filesystem::path Caminho();

  ionics::Int32 IniciaComunicacaoAPE3(ionics::Int32 porta);
  ionics::Int32 StatusBico(const char* bico, ionics::Byte* estado);
  ionics::Int32 ObterAbastecimento2(ionics::RegistroAbastecimento* registro);
  ionics::Int32 IncrementaPonteiro();
  ionics::Int32 ObterEncerrantePPLBico(const char* bico, double* encerrante, double* precoUnitario);
  ionics::Int32 AlteraPPL(const char* bico, double preco);
  ionics::Int32 TravaLiberaBico(const char* bico, ionics::Int32 valor);
  ionics::Int32 PresetBico(const char* bico, ionics::Byte modo, double valor);

 private:
  // The export in destino, bound now when it was not yet.
  template <class F>
  F Funcao(F& destino, const char* nome);
  const BibliotecaFornecedor& Biblioteca();

  // Opened once; a library that did not open is tried again at the next
  // call, so one installed while the service runs is taken up.
  std::optional<BibliotecaFornecedor> biblioteca_;
  ionics::FnIniciaComunicacaoAPE3 iniciaComunicacao_ = nullptr;
  ionics::FnStatusBico statusBico_ = nullptr;
  ionics::FnObterAbastecimento2 obterAbastecimento_ = nullptr;
  ionics::FnIncrementaPonteiro incrementaPonteiro_ = nullptr;
  ionics::FnObterEncerrantePPLBico obterEncerrante_ = nullptr;
  ionics::FnAlteraPPL alteraPPL_ = nullptr;
  ionics::FnTravaLiberaBico travaLibera_ = nullptr;
  ionics::FnPresetBico presetBico_ = nullptr;
};

}  // namespace korvane
