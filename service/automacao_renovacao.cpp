// The reading cycle's periodic renewal: what the service's start loads is
// loaded again while the controllers keep being polled.
#include <algorithm>
#include <utility>

#include "core/log.hpp"
#include "service/automacao.hpp"

namespace korvane {

void TAutomacao::Renova() {
  EscreveLog("Renovacao do ciclo de leitura");
  AjustarConfiguracaoPista();
  auto antigos = std::move(vListaConcentrador_);
  vListaConcentrador_.clear();
  for (auto& novo : vConcentradorDao_->getListConcentrador()) {
    const auto antigo = std::find_if(antigos.begin(), antigos.end(), [&](const auto& c) {
      return c && c->con_cd_concentrador == novo->con_cd_concentrador && c->MesmaLigacao(*novo);
    });
    if (antigo != antigos.end()) {
      // Its row is read again at the start of its turn; its nozzles now.
      (*antigo)->RelerBicos(*vConexao_);
      vListaConcentrador_.push_back(std::move(*antigo));
    } else {
      novo->lerBicos(*vConexao_);
      vListaConcentrador_.push_back(std::move(novo));
    }
  }
  AtualizarConcentradorBicos();
}

}  // namespace korvane
