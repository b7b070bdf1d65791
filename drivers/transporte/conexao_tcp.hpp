#pragma once
// A TCP client connection with deadlines: connecting, reading and writing
// never block past the time given, and a peer that goes away is an error
// value, not a signal.
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

class ErroConexaoTcp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ConexaoTcp {
 public:
  ConexaoTcp() = default;
  ~ConexaoTcp();
  ConexaoTcp(const ConexaoTcp&) = delete;
  ConexaoTcp& operator=(const ConexaoTcp&) = delete;

  // Resolves endereco (name or number) and connects, giving up after limite.
  // Closes any previous connection first. Throws ErroConexaoTcp.
  void Conectar(const std::string& endereco, int porta, std::chrono::milliseconds limite);
  void Desconectar();
  bool Conectada() const { return fd_ >= 0; }

  // Reads and throws away what is already waiting, without waiting for more:
  // the late answer of an earlier exchange. Returns how many bytes went. A
  // peer that closed meanwhile leaves the connection closed.
  std::size_t Descarta();
  // Sends every byte (partial writes continued), waiting at most limite in
  // all. Throws ErroConexaoTcp and closes the connection on failure.
  void Envia(std::string_view dados, std::chrono::milliseconds limite);
  // Appends to destino what arrives, at most maximo bytes in total in
  // destino, waiting at most espera for the first byte. Returns false (and
  // closes the connection) when the peer closed it or it failed.
  bool Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera);

 private:
  int fd_ = -1;
};

}  // namespace korvane
