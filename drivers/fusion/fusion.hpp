#pragma once
// Driver of Wayne Fusion forecourt servers ("FUSION"), reached through the
// Fusion interop plug-in. Nozzles map to the server's pumps, hoses and
// grades by three columns of the nozzle table; sales are read by number
// after the controller's last register. No identification cards.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "drivers/equipamento.hpp"
#include "drivers/fusion/acompanhamento_vendas.hpp"
#include "drivers/fusion/fusion_plugin.hpp"

namespace korvane {

// Pump, hose and grade of a nozzle on the Fusion server.
struct retornoPumpHose {
  std::int32_t pump = 0;
  std::int32_t hose = 0;
  std::int32_t grade = 0;
};

class TFusion : public EquipamentoBase {
 public:
  // Sales tried after a missing one at every reading.
  static constexpr std::int32_t kVendasSondadas = 10;
  // Readings without a sale between two searches for a wider gap.
  static constexpr std::int32_t kLeiturasEntreSondasLongas = 10;
  // Numbers of the marching window of each such search.
  static constexpr std::int32_t kJanelaMarcha = 50;
  // Skipped numbers asked for at most at each reading.
  static constexpr std::size_t kPendentesPorLeitura = 4;
  // With a server whose "does not exist" says nothing (Ambigua): numbers
  // beyond the probe asked for at each reading without a sale, and how far
  // that scan goes before it starts again near the last sale.
  static constexpr std::int64_t kVarreduraPorLeitura = 100;
  static constexpr std::int64_t kAlcanceVarredura = 10000;

  // The plug-in is loaded at the first connection, so a missing one shows
  // there.
  explicit TFusion(std::shared_ptr<ListaBicos> pBicos);

  using EquipamentoBase::Conectar;
  // Only the address is used.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // A sale skipped over earlier and finished since, or the sale after
  // pConCdUltimoReg (or after the highest one stored, when higher), in turns.
  // When the server has none, the next numbers up to kVendasSondadas; when
  // the server knows them all, its newest sale is searched for at once;
  // with a server whose "does not exist" says nothing, a scan of
  // kVarreduraPorLeitura numbers further on at each reading; and every
  // kLeiturasEntreSondasLongas readings a search for a gap of any width, and
  // whether the server's numbering went back. The numbers jumped over are
  // asked for again until a day has passed (AcompanhamentoVendasFusion),
  // whose file, when lost, is rebuilt from the stored fuelings and the
  // server at the first reading. A sale of no nozzle of the list, or with a
  // number that does not convert, throws ErroRegistroAbastecimento with its
  // number, so the cycle keeps it as rejected and moves past it.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // Sales are read out of order (a number skipped while its fueling ran is
  // read once it finishes) and the driver logs its own gaps: the cycle
  // follows no sequence of registers.
  bool NumeraRegistros() const override { return false; }
  void DefineConsultaRegistros(ConsultaRegistros consulta) override { consulta_ = std::move(consulta); }
  // The server keeps no read pointer: nothing to send; the sale is noted
  // as stored.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  // A pump whose state cannot be read shows "F".
  std::string LerStatus() override;
  // A money preset with a request number.
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  TFormaPreset FormaPreset() const override { return TFormaPreset::Dinheiro; }
  // As Preset. Refused without sending when it comes right after a Preset
  // of the same pump that the server refused (the cycle's second try of one
  // preset), and for a volume preset (the server's preset is in money).
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // Acts on the nozzle's grade; precoFormatado is the price sent.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() override;
  TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

  // Pump, hose and grade of the first nozzle with that code; zeros for none.
  retornoPumpHose LocalizaBicoFusion(const std::string& codigo);
  // The code of the first nozzle on that pump and hose; empty for none.
  std::string getCodigoBicoFusion(std::int32_t pump, std::int32_t hose);

 private:
  // The plug-in's server; null (with a log line naming the operation) until
  // a connection loaded it.
  IFusionInterop* Servidor(const char* operacao);
  // The connection state, as a result code; false also clears the link.
  bool Ligado();

  // getSale of numero, its result code; devolvido is the number as the
  // server left it. A number out of the server's range is one it does not know.
  std::int32_t PedeVenda(std::int64_t numero, std::int32_t& devolvido, VendaFusion& venda);
  bool VendaExiste(std::int64_t numero, std::int32_t& devolvido, VendaFusion& venda);
  // The highest number the server knows, from one it knows.
  std::optional<std::int64_t> MaisNovaConhecida(std::int64_t conhecida);
  // The first sale of the run of sales that ends at existe, after vazia.
  std::optional<std::int32_t> InicioDaSequencia(std::int64_t vazia, std::int64_t existe, std::int32_t& devolvido,
                                                VendaFusion& venda);
  // The first sale found after pedida, which has none; codigoPedida is the
  // server's answer for it.
  std::optional<std::int32_t> ProcuraDepoisDoSalto(std::int32_t pedida, std::int32_t codigoPedida,
                                                   std::int32_t& devolvido, VendaFusion& venda);
  // The next kVarreduraPorLeitura numbers of the scan beyond pedida's probe.
  std::optional<std::int32_t> Varredura(std::int32_t pedida, std::int32_t& devolvido, VendaFusion& venda);
  // Before the first reading after a connection: the file of sales rebuilt
  // when it was lost, or its highest sale checked against the database's;
  // later, a file deleted meanwhile written again. False when the database
  // could not be asked (nothing is read then).
  bool ConfereVendas();
  // True (logged, numbering followed from the server's first sale) when the
  // server's newest sale is below ultima, the highest stored.
  bool NumeracaoVoltou(std::int32_t ultima);
  void ReiniciaProcura();
  // A skipped number whose sale has finished; at most kPendentesPorLeitura
  // asked per reading, in turns.
  std::unique_ptr<TAbastecimento> LePendente();
  // The sale after the last one stored, or after a gap.
  std::unique_ptr<TAbastecimento> LeNova(int pConCdUltimoReg);
  std::unique_ptr<TAbastecimento> AbastecimentoDaVenda(std::int32_t numero, const VendaFusion& venda);

  std::unique_ptr<IFusionInterop> servidor_;
  AcompanhamentoVendasFusion vendas_;
  std::int32_t leiturasSemVenda_ = 0;
  std::int32_t pedidaSondada_ = 0;
  std::int64_t marcha_ = kVendasSondadas;
  std::int32_t pedidaVarrida_ = 0;
  std::int64_t varredura_ = 0;
  ConsultaRegistros consulta_;
  bool conferido_ = false;
  std::size_t rodizioPendentes_ = 0;
  bool ultimaFoiPendente_ = false;
  std::mt19937 sorteio_{std::random_device{}()};
  // The pump of the last Preset the server refused.
  std::optional<std::int32_t> presetRecusado_;
};

}  // namespace korvane
