#pragma once
// What every simulated controller does around its family's replies: the
// frame observer, the link behaviour a test scripts (delay, pause, garbage,
// cut, silence), the control lines that script it and the counters the
// tests wait on. The family answers one frame and runs its own lines.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simulador_ligacao/controlador_simulado.hpp"

namespace korvane::simulador {

class ControladorRoteirizado : public ControladorSimulado {
 public:
  // The family's reply to one frame; empty text means silence. The frame is
  // counted among those received.
  std::string Responde(std::string_view quadro);
  // Responde plus the link behaviour scripted for this reply.
  Entrega Processa(std::string_view quadro) override;
  // One control line; the answer starts with "ok" or "erro".
  std::string Executa(std::string_view linha) override;

  void DefineObservador(ObservadorQuadro observador) override;

  // Counters the links keep, so tests can wait for a reply to have left.
  void MarcaRespostaEnviada() override;
  std::uint64_t RespostasEnviadas() const;
  bool EsperaRespostasEnviadas(std::uint64_t quantas, std::chrono::milliseconds limite) const;
  std::uint64_t QuadrosRecebidos() const;
  // Waits until quantos frames equal to quadro have been taken through
  // Processa (those the observer dropped too), so that their effect is there.
  bool EsperaQuadros(std::string_view quadro, std::uint64_t quantos, std::chrono::milliseconds limite) const;
  // Every frame that reached Responde, in order.
  std::vector<std::string> Quadros() const override;

 protected:
  // lixoPadrao: what "lixo" without a text puts on the line instead of a reply.
  explicit ControladorRoteirizado(std::string lixoPadrao);

  // The family's reply to one frame, under the family's own lock.
  virtual std::string RespondeQuadro(std::string_view quadro) = 0;
  // A control line that is none of the link lines (atraso, tardio, pausa,
  // lixo, corta, mudo), split into words; partes is never empty.
  virtual std::string ExecutaComando(const std::vector<std::string>& partes, std::string_view linha) = 0;

  // The scripted behaviour as it stands, for the family's "mostra".
  struct Roteiro {
    std::chrono::milliseconds atraso{0};
    std::chrono::milliseconds pausa{0};
    int mudos = 0;
  };
  Roteiro RoteiroAtual() const;

 private:
  Entrega EntregaDe(std::string_view quadro);
  std::optional<std::string> ExecutaRoteiro(const std::vector<std::string>& partes, std::string_view linha);

  // Never held while the family's code or the observer runs.
  mutable std::mutex mutex_;
  mutable std::condition_variable enviadas_;
  mutable std::condition_variable tomados_;
  const std::string lixoPadrao_;
  Roteiro roteiro_;
  std::optional<std::string> lixo_;
  bool corta_ = false;
  ObservadorQuadro observador_;
  std::vector<std::string> quadros_;  // its size is the count of frames received
  std::uint64_t respostasEnviadas_ = 0;
  std::map<std::string, std::uint64_t, std::less<>> quadrosTomados_;
};

}  // namespace korvane::simulador
