/*
 * Drives an ESC/POS receipt printer: opens its port, turns tagged lines into byte blocks, sends
 * them and asks the printer whether it took them. The shared state is conexao_, which is non-null
 * exactly while the printer is active. Printing and status reading both activate on demand, and an
 * exception while they talk to the printer closes the port. Port and speed are read only on
 * activation, so changing them on an active printer takes effect after Desativar and a new
 * activation.
 */
#include "pos/impressora_escpos.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "core/log.hpp"
#include "platform/clock.hpp"
#include "platform/porta_impressora.hpp"
#include "pos/comandos_escpos.hpp"
#include "pos/pagina_codigo.hpp"
#include "pos/status_escpos.hpp"
#include "pos/tags_escpos.hpp"

namespace korvane {

namespace {

TipoDispositivo TipoDe(platform::TipoPortaImpressora tipo) {
  switch (tipo) {
    case platform::TipoPortaImpressora::Serial: return TipoDispositivo::Serial;
    case platform::TipoPortaImpressora::Tcp: return TipoDispositivo::Tcp;
    case platform::TipoPortaImpressora::Arquivo: return TipoDispositivo::Arquivo;
    case platform::TipoPortaImpressora::Raw: return TipoDispositivo::Raw;
    case platform::TipoPortaImpressora::Nenhuma: break;
  }
  return TipoDispositivo::Nenhum;
}

}  // namespace

TipoDispositivo ClassificaPorta(const std::string& porta) {
  return TipoDe(platform::InterpretaPortaImpressora(porta).tipo);
}

ImpressoraEscPos::ImpressoraEscPos() = default;
ImpressoraEscPos::~ImpressoraEscPos() { Desativar(); }

ModeloImpressoraPos ImpressoraEscPos::Modelo() const { return modelo_; }
void ImpressoraEscPos::DefineModelo(ModeloImpressoraPos m) { modelo_ = m; }
std::string ImpressoraEscPos::Porta() const { return porta_; }
void ImpressoraEscPos::DefinePorta(std::string porta) { porta_ = std::move(porta); }
TipoDispositivo ImpressoraEscPos::TipoDispositivoPorta() const { return ClassificaPorta(porta_); }
int ImpressoraEscPos::Baud() const { return baud_; }

// Both limits are accepted. The check precedes the assignment, so a refused speed leaves the
// previous one in place.
void ImpressoraEscPos::DefineBaud(int baud) {
  if (baud < platform::kBaudMinimo || baud > platform::kBaudMaximo)
    throw std::invalid_argument("Velocidade da porta da impressora inválida: " + std::to_string(baud) +
                                " (aceita de " + std::to_string(platform::kBaudMinimo) + " a " +
                                std::to_string(platform::kBaudMaximo) + ")");
  baud_ = baud;
}

int ImpressoraEscPos::Colunas() const { return ColunasFonteNormal; }
bool ImpressoraEscPos::Ativo() const { return conexao_ != nullptr; }

void ImpressoraEscPos::Registra(const std::string& texto) const {
  if (ArqLOG.empty()) return;
  const std::string linha = "PosPrinter: " + texto;
  // The program's own log has a writer that rotates it: its lines go there.
  if (ArqLOG == CaminhoArquivoLog()) {
    EscreveLog(linha);
    return;
  }
  // An ofstream that cannot open its file does not throw by default, so a bad log path loses the
  // line without stopping the print.
  std::ofstream arquivo(ArqLOG, std::ios::app | std::ios::binary);
  arquivo << log_internal::CarimboDeTempo(platform::Now()) << ' ' << RemoveAcentos(linha) << '\n';
}

void ImpressoraEscPos::Ativar() {
  if (Ativo()) return;
  // The converter is built and dropped before the port is opened, so a code page it rejects fails
  // here and not halfway through a document. conexao_ is assigned only once the opening succeeds;
  // after an error the printer is still inactive.
  try {
    (void)ConversorPaginaCodigo(PaginaCodigo);
    const platform::OpcoesPortaImpressora opcoes{
        .baud = baud_, .controleLinhas = ControlePorta, .tempoLimite = TempoLimite};
    conexao_ = platform::AbrePortaImpressora(platform::InterpretaPortaImpressora(porta_), opcoes);
  } catch (const std::exception& e) {
    Registra(std::string("Erro ao ativar: ") + e.what());
    throw;
  }
  Registra("Ativada na porta \"" + porta_ + "\"");
}

void ImpressoraEscPos::Desativar() {
  if (!Ativo()) return;
  conexao_.reset();
  // Desativar runs in the destructor, where an escaping exception would end the program, and in
  // catch blocks, where it would replace the error being handled. A failing log is therefore
  // swallowed.
  try {
    Registra("Desativada");
  } catch (...) {
  }
}

// Reads byte by byte until one has the form of a status answer, dropping others. The deadline is
// fixed at the start, so stray bytes cannot prolong the wait: with 500 ms, a stray byte after 200
// leaves about 300 for the next read.
std::optional<std::uint8_t> ImpressoraEscPos::EsperaStatus(std::chrono::milliseconds espera) {
  const auto limite = std::chrono::steady_clock::now() + espera;
  std::string lido;
  while (std::chrono::steady_clock::now() < limite) {
    lido.clear();
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (!conexao_->Le(lido, 1, falta)) break;
    if (lido.size() == 1 && RespostaStatusValida(static_cast<std::uint8_t>(lido[0])))
      return static_cast<std::uint8_t>(lido[0]);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> ImpressoraEscPos::ConsultaStatus(std::uint8_t consulta) {
  // Old input goes before the query is sent; otherwise a late answer to an earlier query would be
  // taken for this one.
  conexao_->Descarta();
  conexao_->Escreve(escpos::PedeStatus(consulta));
  return EsperaStatus(TempoLimite);
}

bool ImpressoraEscPos::ConfirmaRecebimento() {
  if (ConsultaStatus(1)) return true;
  // A printer still busy with a long document answers late: its answer to
  // the same query is awaited once more, longer, before the ticket counts
  // as not printed.
  const auto segunda = TempoLimite * kFatorSegundaEspera;
  Registra("A impressora na porta \"" + porta_ + "\" não respondeu ao status em " +
           std::to_string(TempoLimite.count()) + " ms; aguardando mais " + std::to_string(segunda.count()) + " ms");
  // Only waits, without calling ConsultaStatus again: that would discard the late answer this wait
  // is for.
  return EsperaStatus(segunda).has_value();
}

ConjuntoStatus ImpressoraEscPos::LerStatusImpressora(int tentativas) {
  const ConjuntoStatus semResposta{StatusImpressora::ErroLeitura};
  try {
    Ativar();
  } catch (const std::exception&) {
    return semResposta;
  }
  // A port that cannot be read reports ErroLeitura too, so that status does not prove a fault in
  // the printer.
  if (!conexao_->PodeLer()) return semResposta;
  static constexpr std::uint8_t kConsultas[] = {1, 2, 4};
  try {
    // Zero or negative attempts still make one round. A round stops at its first unanswered query
    // and the next starts over, so answers of different rounds are never combined. A silent
    // printer with 3 attempts thus costs up to 3 times TempoLimite, not 9.
    for (int tentativa = 0; tentativa < std::max(tentativas, 1); ++tentativa) {
      std::uint8_t respostas[3] = {};
      bool completo = true;
      for (std::size_t i = 0; i < 3 && completo; ++i) {
        const auto resposta = ConsultaStatus(kConsultas[i]);
        completo = resposta.has_value();
        if (completo) respostas[i] = *resposta;
      }
      if (completo) {
        ConjuntoStatus s = InterpretaStatus(respostas[0], respostas[1], respostas[2]);
        std::string nomes;
        for (const auto st : s) nomes += std::string(nomes.empty() ? "" : ", ") + NomeStatus(st);
        // An empty set means ready, whereas a failed reading returns ErroLeitura.
        Registra("Status: " + (nomes.empty() ? std::string("pronta") : nomes));
        return s;
      }
    }
  } catch (const std::exception& e) {
    Registra(std::string("Erro ao ler o status: ") + e.what());
    // Only an exception closes the port; a printer that merely stays silent keeps its connection.
    Desativar();
    return semResposta;
  }
  Registra("A impressora na porta \"" + porta_ + "\" não respondeu ao pedido de status");
  return semResposta;
}

void ImpressoraEscPos::ImprimirDocumento(const std::vector<std::string>& linhas, bool logo, bool cortaPapel) {
  // Outside the try, because Ativar logs its own failure; its exception reaches the caller with
  // its original type.
  Ativar();
  try {
    ConversorPaginaCodigo conversor(PaginaCodigo);
    const ComandosModelo comandos(modelo_);
    const FormatoLinhas formato{.modelo = modelo_,
                                .colunas = Colunas(),
                                .linhasEntreCupons = LinhasEntreCupons,
                                .ignorarTags = IgnorarTags};
    // Initialization resets the printer's settings, so it has to precede the code page and the
    // spacing. The page selected must be the one the converter was built with, or accented letters
    // print wrongly.
    std::string bloco = escpos::Inicializa() + escpos::SelecionaPaginaCodigo(PaginaCodigo);
    if (EspacoEntreLinhas != 0) bloco += escpos::EspacoEntreLinhas(EspacoEntreLinhas);
    // The logo needs both the caller's request and the printer's setting. Left alignment is
    // restored so the text lines are not centred too.
    if (logo && !Logo.IgnorarLogo)
      bloco += escpos::Alinha(Alinhamento::Centro) + comandos.Logo(Logo.KeyCode1, Logo.KeyCode2) +
               escpos::Alinha(Alinhamento::Esquerda);
    // With LinhasBuffer, the lines go that many at a time, for printers
    // whose input buffer is small.
    int noBloco = 0;
    for (const auto& linha : linhas) {
      bloco += LinhaEscPos(linha, formato, conversor);
      // With LinhasBuffer 10, a document of 25 lines goes out as 10, 10 and a last block of 5 with
      // the feed and the cut. With 0 or less it all goes in one write.
      if (LinhasBuffer > 0 && ++noBloco == LinhasBuffer) {
        conexao_->Escreve(bloco);
        bloco.clear();
        noBloco = 0;
      }
    }
    // A negative count is raised to 0 first, since the cast to size_t would turn it into a huge
    // length. The feed comes before the cut so the blank lines stay on this ticket.
    bloco.append(static_cast<std::size_t>(std::max(LinhasEntreCupons, 0)), '\n');
    if (cortaPapel && CortaPapel) bloco += comandos.Corte(true);
    conexao_->Escreve(bloco);
    conexao_->Conclui();
    // The kernel takes a printer's bytes whether or not the printer ever
    // reads them: only an answer sent after the last byte shows that the
    // printer took the document. A file or a queue cannot answer.
    if (!conexao_->PodeLer()) {
      Registra("Documento enviado à porta \"" + porta_ + "\", que não confirma a impressão");
    } else if (!ConfirmaRecebimento()) {
      // Caught just below, so an unconfirmed document is also logged and closes the port. Callers
      // should not repeat the print automatically, as that may produce a second ticket.
      throw std::runtime_error("Documento enviado, não confirmado pela impressora na porta \"" + porta_ +
                               "\": pode ter sido impresso, e uma nova tentativa pode imprimi-lo de novo");
    }
  } catch (const std::exception& e) {
    Registra(std::string("Erro ao imprimir: ") + e.what());
    // A port that failed is reopened by the next activation.
    Desativar();
    // Every failure inside the try leaves as a runtime_error carrying only the text, so callers
    // cannot tell causes apart by type.
    throw std::runtime_error(e.what());
  }
  // Also reached when the port cannot confirm: sent here does not always mean printed.
  Registra("Documento de " + std::to_string(linhas.size()) + " linhas enviado");
}

}  // namespace korvane
