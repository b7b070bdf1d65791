/*
 * Forwards each call to the vendor export of the same name and returns its Int32 unexamined, so
 * only a failed load or lookup throws here. Each wrapper reaches Biblioteca through Funcao while
 * its own pointer is null; later calls use the cached pointer directly.
 */
#include "drivers/ionics/biblioteca_ionics.hpp"

#include <string>

#include "platform/paths.hpp"

namespace korvane {

std::filesystem::path BibliotecaIonics::Caminho() {
  return platform::MapWindowsPath("C:\\KORVANE\\INTERFACE\\IonicsAPE3.so");
}

const BibliotecaFornecedor& BibliotecaIonics::Biblioteca() {
  if (!biblioteca_) {
    const auto caminho = Caminho();
    std::string erro;
    biblioteca_ = BibliotecaFornecedor::Abre(caminho, &erro);
    if (!biblioteca_) throw ErroBibliotecaIonics("Não foi possível carregar " + caminho.string() + ": " + erro);
  }
  return *biblioteca_;
}

// F is deduced from the member pointer, so that member's declared type alone fixes the call
// signature; nothing here checks it against the export.
template <class F>
F BibliotecaIonics::Funcao(F& destino, const char* nome) {
  // Biblioteca() runs before the throw can, so biblioteca_ is already filled when the message
  // reads its path.
  if (destino == nullptr && !Biblioteca().Liga(destino, nome))
    throw ErroBibliotecaIonics(std::string("Função ") + nome + " não encontrada em " + biblioteca_->Caminho().string());
  return destino;
}

ionics::Int32 BibliotecaIonics::IniciaComunicacaoAPE3(ionics::Int32 porta) {
  // The second parentheses make the vendor call, on the pointer Funcao returns.
  return Funcao(iniciaComunicacao_, "IniciaComunicacaoAPE3")(porta);
}

ionics::Int32 BibliotecaIonics::StatusBico(const char* bico, ionics::Byte* estado) {
  return Funcao(statusBico_, "StatusBico")(bico, estado);
}

ionics::Int32 BibliotecaIonics::ObterAbastecimento2(ionics::RegistroAbastecimento* registro) {
  return Funcao(obterAbastecimento_, "ObterAbastecimento2")(registro);
}

ionics::Int32 BibliotecaIonics::IncrementaPonteiro() { return Funcao(incrementaPonteiro_, "IncrementaPonteiro")(); }

ionics::Int32 BibliotecaIonics::ObterEncerrantePPLBico(const char* bico, double* encerrante, double* precoUnitario) {
  return Funcao(obterEncerrante_, "ObterEncerrantePPLBico")(bico, encerrante, precoUnitario);
}

ionics::Int32 BibliotecaIonics::AlteraPPL(const char* bico, double preco) {
  return Funcao(alteraPPL_, "AlteraPPL")(bico, preco);
}

ionics::Int32 BibliotecaIonics::TravaLiberaBico(const char* bico, ionics::Int32 valor) {
  return Funcao(travaLibera_, "TravaLiberaBico")(bico, valor);
}

// modo and valor pass through without a range check.
ionics::Int32 BibliotecaIonics::PresetBico(const char* bico, ionics::Byte modo, double valor) {
  return Funcao(presetBico_, "PresetBico")(bico, modo, valor);
}

}  // namespace korvane
