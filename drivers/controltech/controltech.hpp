#pragma once
// Driver of the ControlTech forecourt controllers ("CTECH"). It frames no
// protocol: every exchange goes through the vendor's library. Each driver
// keeps its own nozzle numbers and buffers, so two controllers in one
// process never overwrite each other.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/controltech/controltech32.hpp"
#include "drivers/equipamento.hpp"

namespace korvane {

// The fueling of a record of the library (the text of its fueling buffer);
// none when the record is not valid ("o" missing) or says the controller
// holds no finished fueling ("A" at character 6). A number field that does
// not convert, or a decimal code other than 2 and 3, throws
// ErroRegistroAbastecimento; a date and time that cannot be read give the
// current ones and "[Data Hora Tempo inválidos]" in abt_ds_erro.
std::unique_ptr<TAbastecimento> ConverteRegistroControlTech(std::string_view registro);

class TControlTech : public EquipamentoBase {
 public:
  explicit TControlTech(std::shared_ptr<ListaBicos> pBicos);

  using EquipamentoBase::Conectar;
  // Starts the library's link and reads the configured nozzle numbers;
  // false when the library refused the start, and (with a log line,
  // nothing sent) when another CTECH controller of this process holds the
  // library's only link. Model and identification
  // mode are not used.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // Deletes the fueling's record in the controller.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  // One letter per configured place, by index from 1.
  std::string LerStatus() override;
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  TFormaPreset FormaPreset() const override { return TFormaPreset::Dinheiro; }
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  // Authorises or cancels; always false (the library's answer is not read).
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // The price with the decimals of the nozzle's decimal code (2 or 3 only);
  // precoFormatado is the price exactly as sent.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

  // The nozzle numbers the last successful Conectar read from the
  // controller's configuration.
  const std::vector<std::int32_t>& BicosControlTech() const { return BicosControlTech_; }

  // The library's one connection serves another controller of this process.
  bool LigacaoRecusada() const override { return recusada_; }

 private:
  // The configuration walk: every nozzle number of the 24 records.
  std::vector<std::int32_t> LerConfigControlTech();
  // The decimal code of the nozzle with this code, "" when none has it.
  std::string getCodVirgulaBico(const std::string& codigo);

  TControlTech32 biblioteca_;
  std::vector<std::int32_t> BicosControlTech_;
  BufferControlTech<controltech32::kTamanhoStatus> DadosBico;
  BufferControlTech<controltech32::kTamanhoAbastecimento> bufferAbastecimento_;
  BufferControlTech<controltech32::kTamanhoEncerrantes> bufferEncerrantes_;
  bool recusada_ = false;
};

}  // namespace korvane
