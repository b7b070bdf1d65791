#pragma once
// A printer port on a file descriptor (serial device, socket, file): the
// bounded writes and reads the serial, network and file ports share.
#include <string>

#include "platform/descritor.hpp"
#include "platform/porta_impressora.hpp"

namespace korvane::platform {

// The reason of an errno in Portuguese, for the printer's error messages.
std::string MotivoErroPorta(int erro);

class PortaDescritor : public PortaImpressora {
 public:
  enum class Tipo { Dispositivo, Soquete, ArquivoComum };

  // fd is opened non-blocking; texto is the port text the messages name.
  PortaDescritor(int fd, Tipo tipo, std::string texto, std::chrono::milliseconds tempoLimite);

  void Escreve(std::string_view dados) override;
  bool PodeLer() const override { return tipo_ != Tipo::ArquivoComum && fd_.Valor() >= 0; }
  void Descarta() override;
  bool Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera) override;

 protected:
  int Fd() const { return fd_.Valor(); }

 private:
  [[noreturn]] void Falha(const std::string& texto);

  Descritor fd_;
  Tipo tipo_;
  std::string texto_;
  std::chrono::milliseconds tempoLimite_;
};

}  // namespace korvane::platform
