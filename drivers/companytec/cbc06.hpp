#pragma once
// Driver of the Companytec controllers with the identification protocol
// ("IDENTFID2"): card readers at the nozzles, attendant and customer cards,
// identified presets and a card list.
#include <cstddef>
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
  // "&S" letters, then "&V" values in progress (state "A"), answered in one
  // frame or in one frame per delivering nozzle.
  std::string LerStatus() override;
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  // Reader modes have letters of their own; price level digit 0, 1, 2 for
  // A, B, C (EquipamentoCompanytec).
  // The oldest card read at a reader ("?A", or for the model HORUSTECH the
  // Horustech 0C frame, checked as that family checks it); it stays the
  // controller's oldest until ConfirmarLeituraCartao.
  ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() override;
  // Acknowledges ("?I", or the Horustech 18 frame) the read last given, once.
  void ConfirmarLeituraCartao() override;
  // Cadastrado only on "(FG" + the position the card took.
  TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) override;
  // pCartao as the list gave it: its tipo is the control code sent, its
  // idCartao the position. True only on "(FA" + the position deleted.
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  // idCartao is the card's position, tipo its control code.
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;
  // The card's windows A and B (HHMM each) against the shift of dados, as
  // CadastrarCartaoIdentificacao would store it.
  bool JanelasConferem(const TCartaoIdenficacao& pCartao, const CadastroCartaoFuncionario& dados) const override;

  // Card positions of the controller's memory, from 1: the list walk never
  // goes past them, whatever count a garbled controller gives.
  static constexpr int kCapacidadeCartoes = 10000;

  TTipoStringFull TipoStringFull() const { return vTipoStringFull; }
  TModeloEquipamento ModeloEquipamento() const { return vModeloEquipamento; }

 private:
  TCBC06(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico,
         std::shared_ptr<std::optional<std::size_t>> gruposValor);

  // Whether the card is stored; none when the walk could not be finished.
  std::optional<bool> ExisteCartaoIdentificacao(const std::string& cartao);
  // Walks the card positions from 1 ("?LF" + six digits), giving each record
  // that holds a card (holes skipped) to visita until it answers false. Ends
  // once as many cards were seen as the controller says it stores, at the
  // end of its card memory, when it stops answering, or when one position
  // keeps answering "(0)" or a bad record; true only in the first case (or
  // when visita stopped it).
  bool PercorreCartoes(const std::function<bool(int posicao, const std::string& registro)>& visita);

  TTipoStringFull vTipoStringFull = TTipoStringFull::SEMIDENTIFICACAO;
  TModeloEquipamento vModeloEquipamento = TModeloEquipamento::SEMMODELO;
  // While "&V" is read, the groups its reply is to hold; shared with the
  // link's test of a whole reply.
  std::shared_ptr<std::optional<std::size_t>> gruposValor_;
  bool leituraAConfirmar_ = false;
};

}  // namespace korvane
