/*
 * Wraps the family's reply to a frame in the link behaviour that control lines script, and counts
 * frames and replies for waiting callers. Processa passes the frame through the observer and
 * Responde, then applies silence, garbage, delays and the cut. Executa changes those same
 * settings, so mutex_ guards them, and it is released before the observer or the family's code
 * runs so that either may call back in.
 */
#include "tools/simulador_ligacao/controlador_roteirizado.hpp"

#include <utility>

#include "tools/simulador_ligacao/linhas_roteiro.hpp"

namespace korvane::simulador {

ControladorRoteirizado::ControladorRoteirizado(std::string lixoPadrao) : lixoPadrao_(std::move(lixoPadrao)) {}

std::string ControladorRoteirizado::Responde(std::string_view quadro) {
  std::string resposta = RespondeQuadro(quadro);
  // Counted once its effect is there, for whoever watches the frames.
  std::lock_guard trava(mutex_);
  quadros_.emplace_back(quadro);
  return resposta;
}

void ControladorRoteirizado::DefineObservador(ObservadorQuadro observador) {
  std::lock_guard trava(mutex_);
  observador_ = std::move(observador);
}

Entrega ControladorRoteirizado::Processa(std::string_view quadro) {
  Entrega entrega = EntregaDe(quadro);
  {
    std::lock_guard trava(mutex_);
    // The map's transparent comparator lets a string_view be looked up directly; a string is built
    // just for the first frame of its kind.
    const auto contagem = quadrosTomados_.find(quadro);
    if (contagem == quadrosTomados_.end())
      quadrosTomados_.emplace(std::string(quadro), 1);
    else
      ++contagem->second;
  }
  tomados_.notify_all();
  return entrega;
}

Entrega ControladorRoteirizado::EntregaDe(std::string_view quadro) {
  Entrega entrega;
  ObservadorQuadro observador;
  {
    std::lock_guard trava(mutex_);
    // Copied so that it runs unlocked: it may call Executa or even replace itself, and the copy
    // keeps the running function alive.
    observador = observador_;
  }
  // A dropped frame returns before Responde, so it uses up no scripted silence, garbage or cut.
  if (observador && !observador(std::string(quadro))) return entrega;
  // Runs before the script is applied, so a silenced frame still has its effect and is still
  // recorded.
  entrega.resposta = Responde(quadro);
  std::lock_guard trava(mutex_);
  // Returning here leaves garbage and a cut pending: after "mudo 2" and "corta", two frames go
  // unanswered and the third reply is cut.
  if (roteiro_.mudos > 0) {
    --roteiro_.mudos;
    entrega.resposta.clear();
    return entrega;
  }
  // Garbage on the line comes whether or not the frame had an answer.
  if (lixo_) {
    entrega.resposta = *lixo_;
    lixo_.reset();
  }
  // Delay and pause stay until another line changes them, while garbage and the cut are spent on
  // one reply.
  entrega.atraso = roteiro_.atraso;
  entrega.pausa = roteiro_.pausa;
  entrega.corta = std::exchange(corta_, false);
  return entrega;
}

std::string ControladorRoteirizado::Executa(std::string_view linha) {
  const std::vector<std::string> partes = Partes(linha);
  if (partes.empty()) return "erro linha vazia";
  if (auto resposta = ExecutaRoteiro(partes, linha)) return *resposta;
  return ExecutaComando(partes, linha);
}

std::optional<std::string> ControladorRoteirizado::ExecutaRoteiro(const std::vector<std::string>& partes,
                                                                  std::string_view linha) {
  const std::string& verbo = partes[0];
  std::lock_guard trava(mutex_);
  if (verbo == "atraso" || verbo == "tardio" || verbo == "pausa") {
    // The number is required, up to one hour, and 0 turns the setting off. "atraso" and "tardio"
    // set the same field, so the later one wins.
    const auto ms = Argumento(partes, 1, 0, 3600000);
    if (!ms) return "erro " + verbo + " em milissegundos";
    (verbo == "pausa" ? roteiro_.pausa : roteiro_.atraso) = std::chrono::milliseconds(*ms);
    return "ok";
  }
  if (verbo == "lixo") {
    // Taken from the raw line because Partes would lose the spacing: "lixo  a  b" puts "a  b" on
    // the line.
    std::string_view texto = linha.substr(linha.find("lixo") + 4);
    while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
    lixo_ = texto.empty() ? lixoPadrao_ : std::string(texto);
    return "ok";
  }
  if (verbo == "corta") {
    corta_ = true;
    return "ok";
  }
  if (verbo == "mudo") {
    // "mudo" alone silences one reply; "mudo 0" ends a silence still running.
    const auto n = Argumento(partes, 1, 0, 1000000, 1);
    if (!n) return "erro número inválido";
    roteiro_.mudos = static_cast<int>(*n);
    return "ok";
  }
  return std::nullopt;
}

ControladorRoteirizado::Roteiro ControladorRoteirizado::RoteiroAtual() const {
  std::lock_guard trava(mutex_);
  return roteiro_;
}

void ControladorRoteirizado::MarcaRespostaEnviada() {
  {
    std::lock_guard trava(mutex_);
    ++respostasEnviadas_;
  }
  enviadas_.notify_all();
}

std::uint64_t ControladorRoteirizado::RespostasEnviadas() const {
  std::lock_guard trava(mutex_);
  return respostasEnviadas_;
}

bool ControladorRoteirizado::EsperaRespostasEnviadas(std::uint64_t quantas, std::chrono::milliseconds limite) const {
  std::unique_lock trava(mutex_);
  // The count runs from the start, so callers wait for an earlier RespostasEnviadas plus the
  // replies they expect. A total already reached returns at once.
  return enviadas_.wait_for(trava, limite, [&] { return respostasEnviadas_ >= quantas; });
}

bool ControladorRoteirizado::EsperaQuadros(std::string_view quadro, std::uint64_t quantos,
                                           std::chrono::milliseconds limite) const {
  std::unique_lock trava(mutex_);
  return tomados_.wait_for(trava, limite, [&] {
    // Looked up again at each wake, since the frame may enter the map only during the wait.
    const auto contagem = quadrosTomados_.find(quadro);
    return quantos == 0 || (contagem != quadrosTomados_.end() && contagem->second >= quantos);
  });
}

std::uint64_t ControladorRoteirizado::QuadrosRecebidos() const {
  std::lock_guard trava(mutex_);
  return quadros_.size();
}

std::vector<std::string> ControladorRoteirizado::Quadros() const {
  std::lock_guard trava(mutex_);
  return quadros_;
}

}  // namespace korvane::simulador
