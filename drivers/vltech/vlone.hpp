#pragma once
// The binding of the VL Tech library (VLOne.so). The library is opened at
// the first call and each export is looked up at its own first call, so a
// missing library or export fails that call (ErroBibliotecaVL) and the next
// call tries again. Once opened it stays for the life of the process.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/vltech/vlone_abi.hpp"

namespace korvane {

// The library or one of its exports could not be had.
class ErroBibliotecaVL : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVLOne {
 public:
  // C:\KORVANE\INTERFACE\VLOne.so, under the station folder.
  static std::filesystem::path Caminho();

  // True when the library opened its port.
  bool AbrePorta();
  // The text answers: texto gets what the library wrote (never more than
  // the length it was given), whatever the result code.
  vlone::Int32 LerDadosAbast(std::string& texto);
  vlone::Int32 ApagaAbastMem();
  vlone::Int32 LerDadosAtuais(std::string& texto, vlone::Int32 bico);
  vlone::Int32 MudarPrecoBomba(vlone::Int32 bico, vlone::Int32 preco);
  vlone::Int32 BicoModoBloqueio(vlone::Int32 bico, vlone::Int32 modo);
  vlone::Int32 AllStatus(std::string& texto);

 private:
  template <class F>
  F Funcao(F& destino, const char* nome);
  template <class F, class... A>
  vlone::Int32 ChamaTexto(F funcao, std::string& texto, A... argumentos);

  std::optional<BibliotecaFornecedor> biblioteca_;
  vlone::FnAbrePorta abrePorta_ = nullptr;
  vlone::FnLerDadosAbast lerDadosAbast_ = nullptr;
  vlone::FnApagaAbastMem apagaAbastMem_ = nullptr;
  vlone::FnLerDadosAtuais lerDadosAtuais_ = nullptr;
  vlone::FnMudarPrecoBomba mudarPrecoBomba_ = nullptr;
  vlone::FnBicoModoBloqueio bicoModoBloqueio_ = nullptr;
  vlone::FnAllStatus allStatus_ = nullptr;
};

}  // namespace korvane
