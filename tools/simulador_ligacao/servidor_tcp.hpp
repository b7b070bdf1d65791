#pragma once
// A loopback TCP listener that serves each connection on its own thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::simulador {

class ServidorTcp {
 public:
  // Serves one accepted connection; the listener closes fd afterwards.
  using Atendimento = std::function<void(int fd, const std::atomic<bool>& parar)>;

  // Listens on endereco:porta (porta 0: any free port). Throws
  // std::runtime_error when the address cannot be bound.
  ServidorTcp(const std::string& endereco, int porta, Atendimento atendimento);
  ~ServidorTcp();
  ServidorTcp(const ServidorTcp&) = delete;
  ServidorTcp& operator=(const ServidorTcp&) = delete;

  int Porta() const { return porta_; }
  // Stops accepting, ends every connection and waits for their threads.
  void Parar();

 private:
  struct Conexao {
    std::thread linha;
    std::shared_ptr<std::atomic<bool>> terminou;
  };
  void Aceita();
  void RecolheTerminadas();

  int fd_ = -1;
  int porta_ = 0;
  Atendimento atendimento_;
  std::atomic<bool> parar_{false};
  std::mutex mutex_;
  std::vector<Conexao> conexoes_;
  std::thread aceitador_;
};

}  // namespace korvane::simulador
