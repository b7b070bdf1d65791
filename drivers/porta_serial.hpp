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

  // Throws away what waits in the input and output buffers.
  void LimpaBuffers();
  // Writes every byte (waiting while the driver's buffer is full).
  void Escreve(std::string_view dados);
  // Appends to destino what arrives, at most maximo bytes in total in
  // destino, waiting at most espera for the first byte. Returns false when
  // the device hung up (nothing more will come).
  bool Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera);

 private:
  int fd_ = -1;
  std::string nome_;
};

}  // namespace korvane
