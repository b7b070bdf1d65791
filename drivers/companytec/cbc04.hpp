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
  // Reader modes act as block and release.
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  // Level A as level 0, level B as level 1; level C is refused.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;
};

}  // namespace korvane
