#pragma once
// Driver of the VL Tech forecourt controllers ("VLTECH"). Every exchange is a
// call of the vendor's library, which opens the serial port by itself and
// keeps the controller's fueling memory; the driver reads the fueling at its
// head, erases it once stored, reads states and totalizers, changes prices
// and blocks or releases nozzles. Over TCP, presets and cards: nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drivers/equipamento.hpp"
#include "drivers/vltech/vlone.hpp"
#include "drivers/vltech/vlone_abi.hpp"

namespace korvane {

class TVLTECH : public EquipamentoBase {
 public:
  explicit TVLTECH(std::shared_ptr<ListaBicos> pBicos);

  using EquipamentoBase::Conectar;
  // Serial only: the library opens the port it is set to (Porta and IP are
  // not passed on).
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // The fueling at the head of the library's memory, the same one until
  // IncrementarPonteiroAbastecimento. A record the controller refused comes
  // as a fueling without integrity, its reason in abt_ds_erro, so it is
  // stored as rejected; a record of a nozzle the controller cannot have is
  // erased.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // Erases the fueling at the head of the library's memory.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  std::string LerStatus() override;
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  TFormaPreset FormaPreset() const override { return TFormaPreset::Nenhuma; }
  bool ParadaBloqueiaBico() const override { return true; }
  // Libera and AutorizaUnicoAbastecimento release (0); Bloqueia and
  // ParaAbastecimento block (1). The reader modes send nothing.
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // precoFormatado is the price sent, after the decimals of the nozzle's code.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

  // Calls the controller answered (success, or an empty fueling memory).
  std::optional<std::uint64_t> RespostasRecebidas() const override { return respostas_; }

 private:
  // VerificaRetornoVL, counting the answers.
  bool Verifica(vlone::Int32 codigo);
  bool ApagaAbastecimento();
  // The decimal code of the nozzle with this controller code; empty when none.
  std::string getCodVirgulaBico(const std::string& codigo);

  TVLOne vl_;
  std::uint64_t respostas_ = 0;
};

}  // namespace korvane
