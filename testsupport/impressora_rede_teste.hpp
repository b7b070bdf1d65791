#pragma once
// A network receipt printer on 127.0.0.1 for tests: it records every byte it
// receives and answers the status queries (DLE EOT 1, 2, 4) with the status
// bytes it was given, or stays mute. It can also misbehave: accept
// connections and never read them, or reset a connection mid-document.
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

class ImpressoraRedeTeste {
 public:
  ImpressoraRedeTeste();
  ~ImpressoraRedeTeste();
  ImpressoraRedeTeste(const ImpressoraRedeTeste&) = delete;
  ImpressoraRedeTeste& operator=(const ImpressoraRedeTeste&) = delete;

  int Porta() const { return porta_; }
  // "127.0.0.1:<port>", a port text for the printer component.
  std::string Endereco() const;

  // Everything received so far, all connections in the order they came.
  std::string Recebido() const;
  // Waits (at most limite) until a connection came and every one accepted
  // so far was closed by the client, so that Recebido() holds all it sent.
  bool AguardaFechamento(std::chrono::milliseconds limite = std::chrono::seconds(5)) const;
  int Conexoes() const;

  // Answers to DLE EOT 1 (printer), 2 (off-line cause) and 4 (roll paper);
  // the defaults say "ready".
  void DefineStatus(std::uint8_t impressora, std::uint8_t offLine, std::uint8_t papel);
  void Mudo(bool mudo);
  // Status answers go out that long after their query (a printer still busy
  // with the document before it).
  void AtrasaRespostas(std::chrono::milliseconds atraso);
  // Connections accepted from now on are never read: their bytes stay in
  // the kernel and no query is answered.
  void NaoLe(bool naoLe);
  // The connection that brings trecho is reset (RST) at once; once only.
  void ReiniciaAoReceber(std::string trecho);

 private:
  void Executa();
  // False when the connection was reset.
  bool Atende(int fd, const char* dados, std::size_t n);

  int escuta_ = -1;
  int acorda_[2] = {-1, -1};
  int porta_ = 0;
  mutable std::mutex trava_;
  mutable std::condition_variable mudou_;
  std::string recebido_;
  std::string pendente_;  // the last bytes of an unfinished query
  std::uint8_t status_[3] = {0x12, 0x12, 0x12};
  bool mudo_ = false;
  std::chrono::milliseconds atraso_{0};
  bool naoLe_ = false;
  std::string reiniciaAoReceber_;
  int conexoes_ = 0;
  int abertas_ = 0;
  std::thread thread_;
};

}  // namespace korvane::testing
