/*
 * Calls a vendor library that is loaded on first use. Each method gets its function through
 * Funcao, which loads the library if needed, finds the symbol and keeps the pointer in a member
 * for later calls. Functions that answer with text go through ChamaTexto, which owns the buffer.
 */
#include "drivers/vltech/vlone.hpp"

#include <algorithm>
#include <array>

#include "platform/paths.hpp"

namespace korvane {

std::filesystem::path TVLOne::Caminho() { return platform::MapWindowsPath("C:\\KORVANE\\INTERFACE\\VLOne.so"); }

template <class F>
F TVLOne::Funcao(F& destino, const char* nome) {
  if (destino != nullptr) return destino;
  // A failed load leaves biblioteca_ empty, so the next call tries again.
  if (!biblioteca_) {
    const auto caminho = Caminho();
    std::string erro;
    biblioteca_ = BibliotecaFornecedor::Abre(caminho, &erro);
    if (!biblioteca_)
      throw ErroBibliotecaVL("Não foi possível carregar a biblioteca VLOne (" + caminho.string() + "): " + erro);
  }
  if (!biblioteca_->Liga(destino, nome))
    throw ErroBibliotecaVL(std::string("Função ") + nome + " não encontrada em " + biblioteca_->Caminho().string());
  return destino;
}

template <class F, class... A>
vlone::Int32 TVLOne::ChamaTexto(F funcao, std::string& texto, A... argumentos) {
  // Larger than the library is told, and zeroed: a library that writes one
  // byte too many, or less than it claims, never makes us read foreign memory.
  std::array<vlone::Byte, 2 * (vlone::kMaximoTexto + 1)> buffer{};
  const vlone::Int32 resultado = funcao(buffer.data(), vlone::kMaximoTexto, argumentos...);
  // The first byte holds the length and the text starts at the second: a 5 followed by "12345"
  // gives those five characters. The length is capped at what the library was told it could use.
  const std::size_t tamanho = std::min<std::size_t>(buffer[0], vlone::kMaximoTexto);
  texto.assign(reinterpret_cast<const char*>(buffer.data() + 1), tamanho);
  return resultado;
}

// Here nonzero means success, the reverse of the result codes, where VerificaRetornoVL accepts
// only 0.
bool TVLOne::AbrePorta() { return Funcao(abrePorta_, "VL_AbrePorta")() != 0; }

vlone::Int32 TVLOne::LerDadosAbast(std::string& texto) {
  return ChamaTexto(Funcao(lerDadosAbast_, "VL_LerDadosAbast"), texto);
}

vlone::Int32 TVLOne::ApagaAbastMem() { return Funcao(apagaAbastMem_, "VL_ApagaAbastMem")(); }

vlone::Int32 TVLOne::LerDadosAtuais(std::string& texto, vlone::Int32 bico) {
  return ChamaTexto(Funcao(lerDadosAtuais_, "VL_LerDadosAtuais"), texto, bico);
}

vlone::Int32 TVLOne::MudarPrecoBomba(vlone::Int32 bico, vlone::Int32 preco) {
  return Funcao(mudarPrecoBomba_, "VL_MudarPrecoBomba")(bico, preco);
}

vlone::Int32 TVLOne::BicoModoBloqueio(vlone::Int32 bico, vlone::Int32 modo) {
  return Funcao(bicoModoBloqueio_, "VL_BicoModoBloqueio")(bico, modo);
}

vlone::Int32 TVLOne::AllStatus(std::string& texto) { return ChamaTexto(Funcao(allStatus_, "VL_AllStatus"), texto); }

}  // namespace korvane
