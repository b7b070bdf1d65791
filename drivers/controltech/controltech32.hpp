#pragma once
// The binding of the ControlTech vendor library (ControlTech32.so, in the
// station's INTERFACE folder). The library is opened at the first call and
// each export is looked up by name at its own first call; a library or an
// export that is not there makes that call throw, and the next call tries
// again. The library is never unloaded.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/controltech/controltech32_abi.hpp"

namespace korvane {

// A buffer the library fills: zeroed, larger than the library may write,
// and never read past the declared size.
template <std::size_t Tamanho>
class BufferControlTech {
 public:
  // Zeroed again: a shorter answer never shows the end of an older one.
  char* Limpo() {
    bytes_.fill('\0');
    return bytes_.data();
  }
  // The text up to the first zero byte or the declared size.
  std::string Texto() const {
    std::size_t fim = 0;
    while (fim < Tamanho && bytes_[fim] != '\0') ++fim;
    return std::string(bytes_.data(), fim);
  }
  // The declared size, byte by byte, zeros included.
  std::string Bytes() const { return std::string(bytes_.data(), Tamanho); }

 private:
  std::array<char, Tamanho + controltech32::kFolgaBuffer> bytes_{};
};

class TControlTech32 {
 public:
  TControlTech32() = default;
  ~TControlTech32();
  TControlTech32(const TControlTech32&) = delete;
  TControlTech32& operator=(const TControlTech32&) = delete;

  // The library's path in the station folders.
  static std::filesystem::path Caminho();

  // The library keeps one link per process: the first binding that takes
  // it keeps it while it lives; false for every other one, whose calls
  // then throw without reaching the library.
  bool TomaLigacao();

  controltech32::Int32 InicializaCom(controltech32::Int32 porta, const std::string& ip, controltech32::Int32 portaTcp);
  controltech32::Int32 GetConfig(controltech32::Int32 indice1, controltech32::Int32 indice2,
                                 BufferControlTech<controltech32::kTamanhoConfig>& registro);
  controltech32::Int32 GetAbastecimento(BufferControlTech<controltech32::kTamanhoAbastecimento>& registro);
  controltech32::Int32 ApagaAbastecimento(controltech32::Int32 registro);
  controltech32::Int32 GetStatusBico(controltech32::Int32 indice,
                                     BufferControlTech<controltech32::kTamanhoStatus>& dados);
  controltech32::Int32 GetEncerrantes(controltech32::Int32 bico,
                                      BufferControlTech<controltech32::kTamanhoEncerrantes>& registro);
  controltech32::Int32 PresetValor(controltech32::Int32 bico, const std::string& valor);
  controltech32::Int32 AlteraPreco(controltech32::Int32 bico, const std::string& preco);
  controltech32::Int32 AutorizaAbastecimento(controltech32::Int32 bico);
  controltech32::Int32 CancelaAutorizacao(controltech32::Int32 bico);

 private:
  // The export, bound now if it was not yet; throws std::runtime_error
  // when the library or the export is missing.
  template <class F>
  F Funcao(F& destino, const char* nome) {
    if (destino == nullptr) destino = reinterpret_cast<F>(Endereco(nome));
    return destino;
  }
  void* Endereco(const char* nome);

  std::optional<BibliotecaFornecedor> biblioteca_;
  controltech32::FnInicializaCom inicializaCom_ = nullptr;
  controltech32::FnGetConfig getConfig_ = nullptr;
  controltech32::FnGetAbastecimento getAbastecimento_ = nullptr;
  controltech32::FnApagaAbastecimento apagaAbastecimento_ = nullptr;
  controltech32::FnGetStatusBico getStatusBico_ = nullptr;
  controltech32::FnGetEncerrantes getEncerrantes_ = nullptr;
  controltech32::FnPresetValor presetValor_ = nullptr;
  controltech32::FnAlteraPreco alteraPreco_ = nullptr;
  controltech32::FnAutorizaAbastecimento autorizaAbastecimento_ = nullptr;
  controltech32::FnCancelaAutorizacao cancelaAutorizacao_ = nullptr;
};

}  // namespace korvane
