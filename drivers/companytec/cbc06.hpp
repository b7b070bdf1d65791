#pragma once
// Driver of the Companytec controllers with the identification protocol
// ("IDENTFID2"): card readers at the nozzles, attendant and customer cards,
// identified presets and a card list.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drivers/companytec/equipamento_companytec.hpp"

namespace korvane {

class TCBC06 : public EquipamentoCompanytec {
 public:
  TCBC06(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico);

  using EquipamentoBase::Conectar;
  // Keeps the model and the identification mode, then opens the link.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // "&A" (one card) or "&A2" (two cards); nothing without identification.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // "&S" letters, then "&V" values in progress (state "A").
  std::string LerStatus() override;
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  // Level digit 0, 1, 2 for A, B, C.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() override;
  TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

  TTipoStringFull TipoStringFull() const { return vTipoStringFull; }
  TModeloEquipamento ModeloEquipamento() const { return vModeloEquipamento; }

 private:
  // Whether the card is stored; none when the walk could not be finished.
  std::optional<bool> ExisteCartaoIdentificacao(const std::string& cartao);
  // Walks the card records from index 0 ("?LF" + six digits), giving each
  // stored record (not the empty ones) to visita until it answers false.
  // Ends at the end record, when the controller stops answering, or when one
  // index keeps answering "(0)" or a cut record; false in the last two cases.
  bool PercorreCartoes(const std::function<bool(int indice, const std::string& registro)>& visita);

  TTipoStringFull vTipoStringFull = TTipoStringFull::SEMIDENTIFICACAO;
  TModeloEquipamento vModeloEquipamento = TModeloEquipamento::SEMMODELO;
};

}  // namespace korvane
