#pragma once
// Driver of the HIRO forecourt controllers ("HIRO"). The driver never talks
// to the controller: it calls the HIRO communication server through its
// plug-in (HiroPlugin.so in the INTERFACE folder), which answers commands with
// one character and readings with result objects.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "drivers/equipamento.hpp"
#include "drivers/hiro/hiro_plugin.hpp"
#include "drivers/hiro/registro_hiro.hpp"

namespace korvane {

class THIRO : public EquipamentoBase {
 public:
  explicit THIRO(std::shared_ptr<ListaBicos> pBicos);
  ~THIRO() override;

  // Where the plug-in is looked for.
  static std::filesystem::path CaminhoPlugin();

  using EquipamentoBase::Conectar;
  // Loads the plug-in on the first call (one that cannot be loaded: logged,
  // False) and repeats the communication test on every call. Protocol,
  // identification mode, port and address are not used.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // The next fueling the server has not had confirmed; the same one until
  // IncrementarPonteiroAbastecimento.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // Confirms at the server the fueling at the address read with it, as it
  // was read (a text address too).
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  std::string LerStatus() override;
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  TFormaPreset FormaPreset() const override { return TFormaPreset::Dinheiro; }
  bool ParadaBloqueiaBico() const override { return true; }
  // Libera and AutorizaUnicoAbastecimento release; Bloqueia and
  // ParaAbastecimento block; the reader modes send nothing.
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // Every level sends the same command; precoFormatado is the price sent.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

  // Server calls that returned since the driver was made.
  std::optional<std::uint64_t> RespostasRecebidas() const override { return respostas_; }
  // The last answer of the communication test.
  std::int32_t statusComunicacao() const { return statusComunicacao_; }

 private:
  // Calls the server: a call that fails marks the link lost (the cycle
  // connects again) and the error goes on to the caller.
  template <class F>
  auto Chama(F&& chamada) -> decltype(chamada(std::declval<hiro::IComunicacaoHiro&>()));
  // VerificaRetornoHiro: "s" is done; anything else is logged, False.
  bool VerificaRetornoHiro(const std::string& resultado);
  // The command number of a value, or none with its log line.
  std::optional<hiro::NumeroComandoHiro> NumeroComando(double valor, const char* operacao, const std::string& codigo);

  std::unique_ptr<hiro::IComunicacaoHiro> comunicacao_;
  std::int32_t statusComunicacao_ = 0;
  std::uint64_t respostas_ = 0;
  // The fueling last read: its record and its address as the server gave it.
  std::string registroLido_;
  std::string enderecoLido_;
};

}  // namespace korvane
