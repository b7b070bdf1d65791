#pragma once
// What a simulated controller gives its links: how frames are cut out of the
// bytes that arrive, the reply to each frame with the way it leaves, and the
// control lines a test or a user scripts it with.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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

  // Sees every frame before it is answered, outside the controller's lock,
  // so it may run control lines that shape this very reply or act on the
  // peer. Returning false drops the frame: no effect and no reply, as if it
  // never arrived. An empty function removes the observer.
  using ObservadorQuadro = std::function<bool(const std::string& quadro)>;
  virtual void DefineObservador(ObservadorQuadro observador) = 0;
  // Fuelings queued since the start, and how many of them the acknowledgements
  // moved past: equal once the memory is read up.
  virtual std::size_t Memoria() const = 0;
  virtual std::size_t Ponteiro() const = 0;
  // Every frame received, in order.
  virtual std::vector<std::string> Quadros() const = 0;
};

}  // namespace korvane::simulador
