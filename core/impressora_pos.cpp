/*
 * Maps configured printer names to command dialects and prints receipt lines through the abstract
 * printer, with a report whose settings are fixed except for the site.
 */
#include "core/impressora_pos.hpp"

#include <array>
#include <utility>

#include "core/textos.hpp"

namespace korvane {

ModeloImpressoraPos ModeloImpressora(std::string_view nome) {
  // The size must match the entries: a larger one would pad the table with empty names, which an
  // empty configured name could match before reaching the fallback.
  static constexpr std::array<std::pair<std::string_view, ModeloImpressoraPos>, 7> kModelos{{
      {"BEMAFI32", ModeloImpressoraPos::EscBematech},
      {"DARUMA32", ModeloImpressoraPos::EscDaruma},
      {"DIEBOLD", ModeloImpressoraPos::EscDiebold},
      {"EPSON", ModeloImpressoraPos::EscPosEpson},
      {"ELGIN32", ModeloImpressoraPos::EscEpsonP2},
      {"ZJIANG", ModeloImpressoraPos::EscZJiang},
      {"CUSTOMPOS", ModeloImpressoraPos::CustomPos},
  }};
  for (const auto& [nomeModelo, modelo] : kModelos)
    if (IguaisSemCaixaAscii(nome, nomeModelo)) return modelo;
  return ModeloImpressoraPos::EscBematech;
}

DanfeEscPos::DanfeEscPos(ImpressoraPos& impressora, ConfiguracaoDanfeEscPos configuracao)
    : impressora_(impressora), configuracao_(std::move(configuracao)) {}

void DanfeEscPos::ImprimirRelatorio(const std::vector<std::string>& linhas, int vias,
                                    bool cortaPapel, bool logo) {
  // With vias 0 or -1 one copy still prints; with 3, logo and cut are repeated on each. A printer
  // exception ends the loop, leaving the copies already sent.
  for (int via = 0; via < (vias < 1 ? 1 : vias); ++via)
    impressora_.ImprimirDocumento(linhas, logo, cortaPapel);
}

std::unique_ptr<DanfeEscPos> CriaDanfeEscPos(ImpressoraPos& impressora, std::string_view site) {
  ConfiguracaoDanfeEscPos c;
  c.mostraStatus = true;
  c.imprimeEmUmaLinha = true;
  c.descricaoPagamentos = {.tipo = true, .bandeira = true, .autorizacao = true};
  c.imprimeNomeFantasia = true;
  c.casasDecimaisQuantidade = 3;
  c.sistema = "lumaDockPDV";
  // Copied, so the caller's text need not outlive the report, unlike the printer, which is held by
  // reference.
  c.site = std::string(site);
  return std::make_unique<DanfeEscPos>(impressora, std::move(c));
}

}  // namespace korvane
