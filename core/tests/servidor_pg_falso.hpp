#pragma once
// A server on 127.0.0.1 speaking just enough of the PostgreSQL protocol to
// answer every login with one error (SQLSTATE and message), or, with no
// SQLSTATE, to stay silent after the login request until the client leaves.
// Pings are logins too.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace korvane::testing {

class ServidorPgFalso {
 public:
  // aoReceberLogin runs on the server's thread for every login request.
  ServidorPgFalso(std::string sqlState, std::string mensagem, std::function<void()> aoReceberLogin = {});
  ~ServidorPgFalso();
  ServidorPgFalso(const ServidorPgFalso&) = delete;
  ServidorPgFalso& operator=(const ServidorPgFalso&) = delete;

  const std::string& Porta() const { return porta_; }

 private:
  void Atende();
  void AtendeCliente(int cliente);
  // Reads exactly n bytes; false when the client left or the server stops.
  bool Le(int cliente, char* destino, size_t n);

  std::string sqlState_;
  std::string mensagem_;
  std::function<void()> aoReceberLogin_;
  int escuta_ = -1;
  std::string porta_;
  std::atomic<bool> parar_{false};
  std::thread atendente_;
};

}  // namespace korvane::testing
