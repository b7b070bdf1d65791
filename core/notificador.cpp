/*
 * Holds the process-wide notifier and the fallback that turns boxes into log lines. Each question
 * of the fallback is logged through Mostra together with the answer it is about to return, so the
 * log shows what was decided with nobody present.
 */
#include "core/notificador.hpp"

#include <mutex>

#include "core/log.hpp"
#include "core/texto_externo.hpp"

namespace korvane {
namespace {

std::mutex gMutex;
std::shared_ptr<Notificador> gAtual;

}  // namespace

void NotificadorLog::Mostra(std::string_view titulo, std::string_view texto, IconeMensagem) {
  std::string linha = "Mensagem";
  if (!titulo.empty()) linha.append(" [").append(titulo).append("]");
  // A box's text may come from a server (its questions): one log line, bounded.
  linha.append(": ").append(TextoExterno(texto));
  EscreveLog(linha);
}

bool NotificadorLog::Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) {
  Mostra(titulo, std::string(texto) + (simComoPadrao ? " -> Sim" : " -> Nao"), IconeMensagem::Pergunta);
  return simComoPadrao;
}

std::optional<std::string> NotificadorLog::Digita(std::string_view titulo, std::string_view prompt,
                                                  std::string_view) {
  Mostra(titulo, std::string(prompt) + " -> cancelado", IconeMensagem::Pergunta);
  return std::nullopt;
}

BotaoMensagem NotificadorLog::Pergunta(std::string_view titulo, std::string_view texto, int estilo) {
  Mostra(titulo, std::string(texto) + " -> Cancelar", IconeDoEstilo(estilo));
  return BotaoMensagem::Cancelar;
}

// Style 52 is 48 + 4: the low bits give buttons 4, the next four give icon 48, Advertencia.
int BotoesDoEstilo(int estilo) { return estilo & 0x0F; }

IconeMensagem IconeDoEstilo(int estilo) {
  switch (estilo & 0xF0) {
    case 16: return IconeMensagem::Erro;
    case 32: return IconeMensagem::Pergunta;
    case 48: return IconeMensagem::Advertencia;
    case 64: return IconeMensagem::Informacao;
    default: return IconeMensagem::Nenhum;
  }
}

// The caller shares ownership, so its notifier survives a replacement made while a box is open.
std::shared_ptr<Notificador> NotificadorAtual() {
  static const auto padrao = std::make_shared<NotificadorLog>();
  std::lock_guard lock(gMutex);
  return gAtual ? gAtual : padrao;
}

// A replaced notifier may be destroyed here with gMutex held, so its destructor must not call
// NotificadorAtual.
void DefineNotificador(std::shared_ptr<Notificador> notificador) {
  std::lock_guard lock(gMutex);
  gAtual = std::move(notificador);
}

}  // namespace korvane
