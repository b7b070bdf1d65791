#pragma once
// Driver of the Ionics APE3 forecourt controllers ("IONICS"). The driver
// never talks to the controller: every operation is a call of the vendor's
// library, which holds the serial port and the queue of finished fuelings.
// Serial only; no identified presets and no cards.
#include <memory>
#include <string>

#include "drivers/equipamento.hpp"
#include "drivers/ionics/biblioteca_ionics.hpp"

namespace korvane {

// A fueling as the library's record gave it, its texts already copied out.
struct LeituraAbastecimentoIonics {
  std::string bico;
  double volume = 0, valor = 0, precoUnitario = 0, quartoValor = 0, encerrante = 0;
  std::string dataHora, cartao1, cartao2;
};

// Why a record that holds no volume and not both money and unit price is
// kept as rejected.
inline constexpr const char* kMotivoSemAbastecimentoIonics = "Registro sem volume e sem valor com preço";
// Why a record whose volume is below zero is kept as rejected.
inline constexpr const char* kMotivoVolumeNegativoIonics = "Volume negativo na biblioteca:";

// The fueling of a record. One whose volume is below zero, or that holds no
// volume and not both money and unit price, comes as rejected (Integridade false, the reason in abt_ds_erro)
// so that it is stored and then dropped from the queue. A date and time that do not read give the
// current ones and "[Data Hora Tempo inválidos]" in abt_ds_erro.
std::unique_ptr<TAbastecimento> AbastecimentoIonics(const LeituraAbastecimentoIonics& leitura);

class TIONICS : public EquipamentoBase {
 public:
  explicit TIONICS(std::shared_ptr<ListaBicos> pBicos);

  using EquipamentoBase::Conectar;
  // Serial only: opens the port whose number Porta holds (ErroConversao when
  // it holds no number). TCP is refused with a log line, the library never
  // called.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // The fueling at the head of the library's queue, the same one until
  // IncrementarPonteiroAbastecimento.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // Drops the head of the queue.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  // One letter per nozzle, in the list's order; "F" for a nozzle the
  // library could not read.
  std::string LerStatus() override;
  // A preset in money.
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  TFormaPreset FormaPreset() const override { return TFormaPreset::Dinheiro; }
  bool ParadaBloqueiaBico() const override { return true; }
  bool NumeraRegistros() const override { return false; }
  // Locks (Bloqueia, ParaAbastecimento) or releases (Libera,
  // AutorizaUnicoAbastecimento); the card reader modes send nothing and give
  // false.
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // One price per nozzle: the level is not used.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;

  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

 private:
  // VerificaRetornoIonics; a library that reports its link down also marks
  // the link lost, so the cycle connects again.
  bool Verifica(ionics::Int32 codigo);

  BibliotecaIonics biblioteca_;
};

}  // namespace korvane
