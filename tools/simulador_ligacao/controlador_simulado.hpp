#pragma once
// What a simulated controller gives its links: how frames are cut out of the
// bytes that arrive, the reply to each frame with the way it leaves, and the
// control lines a test or a user scripts it with.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::simulador {

// How one reply leaves: after a delay, in two halves with a pause between
// them, as garbage, or cut off mid-frame with the link dropped.
struct Entrega {
  std::string resposta;  // empty: no answer
  std::chrono::milliseconds atraso{0};
  std::chrono::milliseconds pausa{0};
  bool corta = false;  // with no answer, over TCP, the link just drops
};

class ControladorSimulado {
 public:
  virtual ~ControladorSimulado() = default;

  // Takes the whole frames out of buffer, in order; bytes that start no
  // frame are dropped, and an open frame never grows without bound.
  virtual std::vector<std::string> TiraQuadros(std::string& buffer) const = 0;
  // The reply to one frame and how it leaves.
  virtual Entrega Processa(std::string_view quadro) = 0;
  // Called by the link once a reply has been written.
  virtual void MarcaRespostaEnviada() = 0;
  // One control line; the answer starts with "ok" or "erro".
  virtual std::string Executa(std::string_view linha) = 0;
};

}  // namespace korvane::simulador
