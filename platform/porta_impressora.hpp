#pragma once
// Where a receipt printer's bytes go: a serial port, a network printer, a
// file or device file, or the system print queue. Every open, write and read
// is bounded by a time-out, so a printer that is off or unplugged gives an
// error naming its port instead of holding the caller.
#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::platform {

class ErroPortaImpressora : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TipoPortaImpressora { Nenhuma, Serial, Tcp, Arquivo, Raw };

// A port text taken apart (nothing opened).
struct EnderecoImpressora {
  TipoPortaImpressora tipo = TipoPortaImpressora::Nenhuma;
  std::string texto;   // the port text as given
  std::string local;   // Serial/Arquivo: the path; Tcp: the host; Raw: the queue name
  int portaTcp = 0;    // Tcp only
};

constexpr int kPortaTcpImpressora = 9100;

// "COMn" (any letter case, n >= 1), "/dev/tty*", "/dev/pts/*": Serial.
// "TCP:host[:port]" and "host:port": Tcp. "RAW:name": Raw. Another text
// holding '/' or '\' (a Windows path is mapped), or ending in ".txt" or
// ".prn": Arquivo. Anything else, the empty text and "RAW:" without a name
// included: Nenhuma.
EnderecoImpressora InterpretaPortaImpressora(std::string_view porta);

// The speed range a serial port accepts.
constexpr int kBaudMinimo = 50;
constexpr int kBaudMaximo = 4000000;

struct OpcoesPortaImpressora {
  int baud = 9600;
  // Serial: keep DTR and RTS raised while the port is open.
  bool controleLinhas = false;
  // Longest wait for a connect, for the port to take more bytes, or for an
  // answer byte.
  std::chrono::milliseconds tempoLimite{3000};
};

class PortaImpressora {
 public:
  virtual ~PortaImpressora() = default;
  // Sends every byte. Throws ErroPortaImpressora (with the port) on failure
  // or when the port takes nothing for tempoLimite.
  virtual void Escreve(std::string_view dados) = 0;
  // Whether the printer can answer (a file or a print queue cannot).
  virtual bool PodeLer() const = 0;
  // Throws away what waits to be read.
  virtual void Descarta() {}
  // Appends at most maximo bytes arrived within espera; false when nothing
  // can come any more (no answer channel, port closed or failed).
  virtual bool Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera) = 0;
  // Ends the work: a print queue submits the job here. Throws like Escreve.
  virtual void Conclui() {}
};

// Opens the port. Throws ErroPortaImpressora ("... porta <texto> ...: reason")
// when the text names no port, or the port cannot be opened or reached
// within opcoes.tempoLimite.
std::unique_ptr<PortaImpressora> AbrePortaImpressora(const EnderecoImpressora& endereco,
                                                     const OpcoesPortaImpressora& opcoes);

}  // namespace korvane::platform
