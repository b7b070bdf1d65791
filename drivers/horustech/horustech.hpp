#pragma once
// Driver of the Horustech forecourt controllers ("HORUSTECH"): frames of
// ">?" + length + index + parameters + checksum over a serial port or TCP,
// every reply checked (header, length, echoed index, checksum) before use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/equipamento.hpp"
#include "drivers/transporte/canal_quadros.hpp"

namespace korvane {

class THORUSTECH : public EquipamentoBase {
 public:
  THORUSTECH(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico);

  using EquipamentoBase::Conectar;
  // Keeps the identification mode, opens the link and, only when it opened
  // and the flag is on, sets the controller clock.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // The A1 record; none when the controller has none, and none (logged) for
  // a reply cut or mixed by the link: it is neither stored nor acknowledged,
  // and read again. A frame whole by its length field that is still no
  // record (checksum, size) throws ErroRegistroAbastecimento with it.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // True exactly when the controller's next register is the one after the
  // fueling's.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  // The letter of nozzle n is the n-th of the reply ("#" as "B": another
  // nozzle of the pump delivers; "!" as "F": failure). A reply that fails
  // the checks leaves the nozzles as they were. The reply, trimmed.
  std::string LerStatus() override;
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  // Throws "IdPreset fora do padrao." for an identification that is not 16
  // characters long, before anything is sent.
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  // HabilitarSensor is the release after a block: "01" (free), then "06"
  // (reader on) where the nozzle uses its reader; true when all were taken.
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  // Only "06", and only where the nozzle uses its reader.
  bool ReligaLeitor(const std::string& pBicCdCodigoConcentrador) override;
  // HabilitarSensor frees the nozzle (01) before switching its reader on.
  bool LiberaDesfazBloqueio() const override { return false; }
  // Totalizer in litres and the price by the nozzle's decimal code; the
  // empty record when the reply is not whole.
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // The nozzle goes as its number at the controller (its code) in two
  // digits; the price in six digits by the nozzle's decimal code.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  // The oldest card read at a reader, when it came whole. It stays the
  // controller's oldest until ConfirmarLeituraCartao.
  ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() override;
  // Acknowledges (index 18) the read last given, once.
  void ConfirmarLeituraCartao() override;
  // Cadastrado only when the controller gives back the card with its slot.
  TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  // pCartao as the list gave it: idCartao is its slot.
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  // idCartao is the card's slot. Walks past empty slots; throws
  // ErroListaCartoes when a slot never answers whole.
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;
  // False after a walk ended by kPosicoesVaziasParaFim empty slots.
  bool ListaCartoesAteOFim() const override { return listaAteOFim_; }
  std::optional<bool> CartaoRecusado() const override { return cartaoRecusado_; }

  bool LinkAtivo() const override { return canal_.Conectado(); }
  std::optional<std::uint64_t> RespostasRecebidas() const override { return canal_.RespostasRecebidas(); }

  bool ler_status_concentrador() const { return lerStatusConcentrador_; }
  TTipoStringFull TipoStringFull() const { return vTipoStringFull; }

  // The card list walk: slots 0 to kUltimaPosicaoCartao, ended earlier by
  // this many empty slots in a row; one slot is asked at most
  // kTentativasPorPosicao times when its replies are not whole.
  static constexpr int kUltimaPosicaoCartao = 9999;
  static constexpr int kPosicoesVaziasParaFim = 100;
  static constexpr int kTentativasPorPosicao = 5;
  // The same unreadable card read, whole by its length, this many times in
  // a row is dropped (logged, acknowledged).
  static constexpr int kLeiturasAteDescartar = 3;

 private:
  // ">?00100A" + yymmdd + weekday ("01" Sunday) + hhnnss, local time.
  void AtualizaHoraConcentrador();
  // Sends the frame and gives back the raw reply.
  std::string Envia(std::string_view indice, std::string_view parametros, int espera);
  // Sends the frame; the reply when it is whole and answers this index,
  // else none with a log line naming operacao. respostaInteira_ tells which.
  std::optional<std::string> Troca(std::string_view indice, std::string_view parametros, int espera,
                                   const std::string& operacao);
  // A command answered by a status: true only on "00"; a refusal ("E" +
  // digit) is logged.
  bool ComandoAceito(std::string_view indice, const std::string& parametros, int espera,
                     const std::string& operacao);
  // The nozzle code as the two decimal digits of the frames; none (logged)
  // when it is not a number from 0 to 99.
  std::optional<std::string> CampoBico(const std::string& codigo, const std::string& operacao);
  std::string getCodVirgulaBico(const std::string& codigo);
  // The controller reads cards and the nozzle names the reader serving it.
  bool UsaLeitor(const std::string& codigo);

  CanalCompanytec canal_;
  bool lerStatusConcentrador_;
  TTipoStringFull vTipoStringFull = TTipoStringFull::SEMIDENTIFICACAO;
  bool leituraAConfirmar_ = false;
  std::string leituraRecusada_;
  int leiturasRecusadas_ = 0;
  bool listaAteOFim_ = false;
  bool respostaInteira_ = false;  // the last Troca got a whole reply
  bool cartaoRecusado_ = true;
};

}  // namespace korvane
