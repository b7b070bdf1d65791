/*
 * A box shown by the code under test is appended to one list and, when it asks something, answered
 * from the front of the queue for its kind, which the Responde methods fill at the back. The
 * queues are independent, so answers keep their order within a kind but not between kinds. One
 * mutex guards the list and the queues, so boxes may come from another thread than the one that
 * scripts and inspects them. GravadorInstalado must exist before the first box that a test wants
 * recorded.
 */
#include "testsupport/notificador_gravador.hpp"

namespace korvane::testing {

void GravadorMensagens::Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) {
  std::lock_guard trava(mutex_);
  MensagemGravada m;
  m.tipo = MensagemGravada::Tipo::Mostra;
  m.titulo = titulo;
  m.texto = texto;
  m.icone = icone;
  mensagens_.push_back(std::move(m));
}

bool GravadorMensagens::Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) {
  std::lock_guard trava(mutex_);
  MensagemGravada m;
  m.tipo = MensagemGravada::Tipo::Confirma;
  m.titulo = titulo;
  m.texto = texto;
  m.icone = IconeMensagem::Pergunta;
  m.simComoPadrao = simComoPadrao;
  mensagens_.push_back(std::move(m));
  // The box is already recorded here, so a question without a scripted answer still shows up in
  // Mensagens().
  if (respostasConfirma_.empty()) return simComoPadrao;
  const bool resposta = respostasConfirma_.front();
  respostasConfirma_.pop_front();
  return resposta;
}

std::optional<std::string> GravadorMensagens::Digita(std::string_view titulo, std::string_view prompt,
                                                     std::string_view conteudo) {
  std::lock_guard trava(mutex_);
  MensagemGravada m;
  m.tipo = MensagemGravada::Tipo::Digita;
  m.titulo = titulo;
  m.texto = prompt;
  m.icone = IconeMensagem::Pergunta;
  m.conteudo = conteudo;
  mensagens_.push_back(std::move(m));
  // The queue holds optionals, so a scripted none is a cancel that takes up a turn: after none and
  // "5" are queued, the first call cancels and the second gives "5".
  if (respostasDigita_.empty()) return std::nullopt;
  auto resposta = std::move(respostasDigita_.front());
  respostasDigita_.pop_front();
  return resposta;
}

BotaoMensagem GravadorMensagens::Pergunta(std::string_view titulo, std::string_view texto, int estilo) {
  std::lock_guard trava(mutex_);
  MensagemGravada m;
  m.tipo = MensagemGravada::Tipo::Pergunta;
  m.titulo = titulo;
  m.texto = texto;
  m.icone = IconeDoEstilo(estilo);
  m.estilo = estilo;
  mensagens_.push_back(std::move(m));
  if (respostasPergunta_.empty()) return BotaoMensagem::Cancelar;
  const BotaoMensagem resposta = respostasPergunta_.front();
  respostasPergunta_.pop_front();
  return resposta;
}

void GravadorMensagens::RespondePergunta(BotaoMensagem botao) {
  std::lock_guard trava(mutex_);
  respostasPergunta_.push_back(botao);
}

void GravadorMensagens::RespondeConfirma(bool resposta) {
  std::lock_guard trava(mutex_);
  respostasConfirma_.push_back(resposta);
}

void GravadorMensagens::RespondeDigita(std::optional<std::string> resposta) {
  std::lock_guard trava(mutex_);
  respostasDigita_.push_back(std::move(resposta));
}

// Gives a copy, which stays valid while other threads go on adding boxes after the lock is
// released.
std::vector<MensagemGravada> GravadorMensagens::Mensagens() const {
  std::lock_guard trava(mutex_);
  return mensagens_;
}

std::vector<std::string> GravadorMensagens::TextosMostrados() const {
  std::lock_guard trava(mutex_);
  std::vector<std::string> textos;
  for (const auto& m : mensagens_) {
    if (m.tipo == MensagemGravada::Tipo::Mostra) textos.push_back(m.texto);
  }
  return textos;
}

GravadorInstalado::GravadorInstalado() : gravador_(std::make_shared<GravadorMensagens>()) {
  DefineNotificador(gravador_);
}

GravadorInstalado::~GravadorInstalado() { DefineNotificador(nullptr); }

}  // namespace korvane::testing
