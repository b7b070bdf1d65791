#pragma once
// A serial port set the way the controllers speak: 9600 baud, 8 data bits,
// no parity, 1 stop bit, no flow control, DTR on, RTS off, raw bytes.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

class ErroPortaSerial : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Device of the port "COM" + n: ${KORVANE_HOME}/dev/COMn when that path
// exists (a link the installer or a test makes), else /dev/ttyS(n-1). A name
// that is not "COM" + a number above 0 keeps only the first form.
std::filesystem::path CaminhoPortaSerial(std::string_view nome);

class PortaSerial {
 public:
  PortaSerial() = default;
  ~PortaSerial();
  PortaSerial(const PortaSerial&) = delete;
  PortaSerial& operator=(const PortaSerial&) = delete;

  // Opens "COMn" (closing what was open). Throws ErroPortaSerial.
  void Abrir(const std::string& nome);
  void Fechar();
  bool Aberta() const { return fd_ >= 0; }
  const std::string& Nome() const { return nome_; }
  // Why a failed operation closed the port; empty when none did since the
  // port was last opened.
  const std::string& Falha() const { return falha_; }

  // A device that fails or hangs up (an unplugged adapter, a pseudo-terminal
  // whose master closed) will not come back on the same descriptor: the
  // operations below close the port then, so that it gets opened again.

  // Throws away what waits in the input and output buffers; returns how many
  // bytes of input went. Throws ErroPortaSerial (port closed) on failure.
  std::size_t LimpaBuffers();
  // Writes every byte (waiting while the driver's buffer is full). Throws
  // ErroPortaSerial (port closed) on failure.
  void Escreve(std::string_view dados);
  // Appends to destino what arrives, at most maximo bytes in total in
  // destino, waiting at most espera for the first byte. Returns false when
  // the device hung up or failed (nothing more will come); the port is then
  // closed. A quiet line is not a failure.
  bool Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera);

 private:
  // Closes the port keeping motivo as its Falha().
  void Cai(std::string motivo);
  [[noreturn]] void CaiELanca(std::string motivo);

  int fd_ = -1;
  std::string nome_;
  std::string falha_;
};

}  // namespace korvane
