#pragma once
// A TCP proxy between the driver and a simulated controller that plays the
// network holding one reply back: the reply to one request is kept and
// released later, right after a later request, either in one buffer in
// front of that request's own reply or alone just before it.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace korvane::testing {

class ProxyRespostaAtrasada {
 public:
  explicit ProxyRespostaAtrasada(int portaControlador);
  ~ProxyRespostaAtrasada();
  ProxyRespostaAtrasada(const ProxyRespostaAtrasada&) = delete;
  ProxyRespostaAtrasada& operator=(const ProxyRespostaAtrasada&) = delete;

  int Porta() const { return porta_; }

  // The reply to the next request that starts with inicio is held back and
  // released with the reply to the depois-th matching request after it:
  // juntas, both in one write; else the late one alone as soon as that
  // request has gone to the controller.
  void SeguraProxima(const std::string& inicio, int depois, bool juntas);
  // The held reply has been released.
  bool Liberada() const;

 private:
  void Atende();
  void Encaminha(int cliente, int controlador);

  int portaControlador_;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::thread thread_;

  mutable std::mutex mutex_;
  std::string inicio_;
  int depois_ = 0;
  bool juntas_ = false;
  bool armado_ = false;
  bool segurando_ = false;
  bool liberada_ = false;
  std::string retida_;
};

}  // namespace korvane::testing
