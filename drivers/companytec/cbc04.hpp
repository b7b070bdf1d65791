#pragma once
// Driver of the Companytec CBC04 controllers ("CBCPROTOCOLO"): the frame
// language of the CBC06 without identification cards, with a shorter
// fueling record and only the cash price and one more price level.
#include <memory>
#include <string>

#include "drivers/companytec/equipamento_companytec.hpp"

namespace korvane {

class TCBC04 : public EquipamentoCompanytec {
 public:
  TCBC04(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico);

  using EquipamentoBase::Conectar;
  // Keeps only the protocol (the CBC04 has one record layout).
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // "&S": state letters by the same status positions as the CBC06; the
  // values in progress are not changed.
  std::string LerStatus() override;
  TFormaPreset FormaPreset() const override { return TFormaPreset::Dinheiro; }
  // Reader modes act as block and release; of the price levels, A as level
  // 0 and B as level 1, C refused (EquipamentoCompanytec).
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;
};

}  // namespace korvane
