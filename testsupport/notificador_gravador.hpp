#pragma once
// A notifier for tests: keeps every box it is asked to show and answers
// questions and input boxes from scripted answers.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/notificador.hpp"

namespace korvane::testing {

struct MensagemGravada {
  enum class Tipo { Mostra, Confirma, Digita, Pergunta };
  Tipo tipo = Tipo::Mostra;
  std::string titulo;
  std::string texto;  // the prompt for Digita
  IconeMensagem icone = IconeMensagem::Nenhum;
  bool simComoPadrao = false;  // Confirma
  std::string conteudo;        // Digita: the text offered
  int estilo = 0;              // Pergunta
};

class GravadorMensagens final : public Notificador {
 public:
  void Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) override;
  // The next scripted answer; the default answer when none is left.
  bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) override;
  // The next scripted answer; cancel (none) when none is left.
  std::optional<std::string> Digita(std::string_view titulo, std::string_view prompt,
                                    std::string_view conteudo) override;

  // The next scripted button; Cancelar when none is left.
  BotaoMensagem Pergunta(std::string_view titulo, std::string_view texto, int estilo) override;

  void RespondeConfirma(bool resposta);
  void RespondePergunta(BotaoMensagem botao);
  void RespondeDigita(std::optional<std::string> resposta);

  std::vector<MensagemGravada> Mensagens() const;
  // Only the texts of the Mostra boxes, in order.
  std::vector<std::string> TextosMostrados() const;

 private:
  mutable std::mutex mutex_;
  std::vector<MensagemGravada> mensagens_;
  std::deque<bool> respostasConfirma_;
  std::deque<std::optional<std::string>> respostasDigita_;
  std::deque<BotaoMensagem> respostasPergunta_;
};

// Installs a fresh recorder as the process notifier for its own lifetime and
// puts the log notifier back afterwards.
class GravadorInstalado {
 public:
  GravadorInstalado();
  ~GravadorInstalado();
  GravadorInstalado(const GravadorInstalado&) = delete;
  GravadorInstalado& operator=(const GravadorInstalado&) = delete;

  GravadorMensagens& operator*() const { return *gravador_; }
  GravadorMensagens* operator->() const { return gravador_.get(); }

 private:
  std::shared_ptr<GravadorMensagens> gravador_;
};

}  // namespace korvane::testing
