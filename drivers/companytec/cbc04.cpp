/*
 * Fits the shared Companytec driver to the CBC04 by handing it a link configuration, a few traits
 * and the command texts, while the base class does the exchanges. Operations on stored
 * identification cards are reported as not implemented.
 */
#include "drivers/companytec/cbc04.hpp"

#include "core/log.hpp"
#include "drivers/companytec/registro_abastecimento.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

CanalCompanytec::Configuracao ConfiguracaoCBC04() {
  CanalCompanytec::Configuracao configuracao;
  configuracao.maximoSerial = 89;
  // respostaCompleta stays empty, so a reply counts as whole once it holds a ")".
  configuracao.logSemParenteses = true;
  configuracao.leituraStatus = "&S";
  return configuracao;
}

}  // namespace

TCBC04::TCBC04(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico)
    : EquipamentoCompanytec(std::move(pBicos), pLerStatusBico, ConfiguracaoCBC04(),
                            {.nome = "CBC04", .esperaModo = 300, .leitoresProprios = false, .precoSeisDigitos = false}) {}

// The model and the identification mode are ignored, since neither changes what is sent here.
bool TCBC04::Conectar(TModeloEquipamento, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull,
                      const std::string& Porta, const std::string& IP) {
  return ConectarCanal("CBC04 Conectar", pTipoProtocolo, Porta, IP);
}

std::unique_ptr<TAbastecimento> TCBC04::LerAbastecimento(int) {
  // Unlike the CBC06, the command is passed on without a checksum.
  return PedeAbastecimento("&A", LayoutAbastecimento::CBC04);
}

std::string TCBC04::LerStatus() { return LeLetrasStatus(); }

bool TCBC04::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("ExcluirCartaoIdentificacao não implementado para esse equipamento");
  return false;
}

ListaCartoesIdentificacao TCBC04::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("ConsultarListaCartoesIdentificacao não implementado para esse equipamento");
  return {};
}

}  // namespace korvane
