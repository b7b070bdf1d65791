/*
 * Passes message boxes to whichever notifier is current at the moment of the call, adding the
 * product name as caption except for typed input, which brings its own title. The three plain
 * messages share one helper that drops blank texts; the two questions skip that check because
 * their callers need an answer.
 */
#include "core/mensagens.hpp"

#include "core/aplicacao.hpp"
#include "core/notificador.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

void MostraSeHouverTexto(std::string_view texto, IconeMensagem icone) {
  if (TextoEmBranco(texto)) return;
  NotificadorAtual()->Mostra(TituloMensagens(), texto, icone);
}

}  // namespace

std::string TituloMensagens() { return Aplicacao ? Aplicacao->AppDef.ProductName : std::string(); }

void TMensagens::MensagemAviso(std::string_view psMensagem) {
  MostraSeHouverTexto(psMensagem, IconeMensagem::Informacao);
}

void TMensagens::MensagemErro(std::string_view psMensagem) {
  MostraSeHouverTexto(psMensagem, IconeMensagem::Informacao);
}

void TMensagens::MensagemSistema(std::string_view psMensagem) {
  MostraSeHouverTexto(psMensagem, IconeMensagem::Nenhum);
}

bool TMensagens::MensagemConfirmacao(std::string_view psMensagem, bool pbSimComoPadrao) {
  return NotificadorAtual()->Confirma(TituloMensagens(), psMensagem, pbSimComoPadrao);
}

std::string TMensagens::MensagemDigitar(std::string_view psTitulo, std::string_view psSubTitulo,
                                        std::string_view psConteudo) {
  std::string resultado(psConteudo);
  // Only a cancelled box keeps psConteudo; an empty text that was confirmed replaces it.
  if (auto digitado = NotificadorAtual()->Digita(psTitulo, psSubTitulo, psConteudo)) resultado = *digitado;
  return resultado;
}

}  // namespace korvane
