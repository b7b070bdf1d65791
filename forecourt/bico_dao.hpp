#pragma once
// Data access of the nozzle table BOMBAS: the lists and lookups the reading
// cycle and the point of sale use, the state refresh after each status read,
// the blocking for pending fuelings, the price levels and the plate check.
// Runs on its caller's connection and inside its caller's transaction; every
// value is bound. A fueling is pending while its IMPRIMIU is null.
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "core/client_data_set.hpp"
#include "data/consulta_sql.hpp"
#include "data/generic_dao.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

class TBicoDao : public TGenericDAO<TBico> {
 public:
  using TGenericDAO::TGenericDAO;

  // ------------------------------------------------------ lists and lookups

  // Nozzles by CODBOM; filtered by bic_fl_ativo when pBicFlAtivo is not
  // empty, by controller when pConcentrador > 0, and to those with a camera
  // zone when pTemZonaCamera is set.
  ListaBicos getListBicos(const std::string& pBicFlAtivo, int pConcentrador, bool pTemZonaCamera);
  static ConsultaSql ConsultaListBicos(const std::string& pBicFlAtivo, int pConcentrador, bool pTemZonaCamera);
  // Nozzles of the product by CODBOM; bic_fl_ativo and controller filters as
  // in getListBicos.
  ListaBicos getListBicosPorProduto(const std::string& pProDsReferencia, int pConcentrador,
                                    const std::string& pBicFlAtivo);
  // Nozzles of the identification-card sensor on that controller, by CODBOM.
  ListaBicos getListBicosPorSensor(const std::string& pBicDsSensorIdf, int pConcentrador);
  // The nozzle with that controller code on that controller; an empty record
  // (empty bic_ds_referencia) when there is none.
  std::unique_ptr<TBico> ReadCodCb(const std::string& pCodCb, int pConcentrador);

  // ------------------------------------------------------- state and totals

  // State "F" on every nozzle of the controller, active or not.
  void AlteraStatusParaFalha(int pConcentrador);
  // Writes the state letter, running value and failure time of the record,
  // and the nozzle's pending count and newest pending value, into its row;
  // clears the plate when the letter is "F" or "B". No other column changes,
  // and a row that would not change is not written.
  void AtualizaTotaisStatus(const TBico& vBico);
  // The same for several nozzles in one statement.
  void AtualizaTotaisStatus(const std::vector<const TBico*>& vBicos);
  // The values that write gives each nozzle, one row per nozzle (codbom,
  // qtd, ultimo, status, andamento, falha, placa).
  static ConsultaSql ConsultaTotaisStatus(const std::vector<const TBico*>& vBicos);
  // A row when some nozzle's row holds other values than that write would
  // give it: whether the write has anything to do.
  static ConsultaSql ConsultaTotaisStatusDiferentes(const std::vector<const TBico*>& vBicos);
  // After a stored fueling: totalizers, last value and, after a wrap, the multiplier; true when the nozzle exists.
  bool AtualizaEncerranteUltimoValor(const TBico& pBico);
  // Pending count and newest pending value of every nozzle.
  void AtualizaQtdAbastecimentos();
  void AtualizaPlacaBico(const std::string& vBico, const std::string& vPlaca);
  bool ExisteBicosSemCodConcentrador();
  // Some nozzle's point of sale equals its PDVAUX.
  bool BicosEmCaptura();

  // -------------------------------------------- blocking for pending fuelings

  // Unblocked nozzles of the controller with a limit that reached it (or, in
  // the state "SC", with a pending fueling older than 4 hours). The company's
  // state is read when the caller does not give it.
  ListaBicos getListBicosParaBloquear(int pConcentrador, std::optional<bool> pSantaCatarina = std::nullopt);
  static ConsultaSql ConsultaBicosParaBloquear(int pConcentrador, bool pSantaCatarina);
  // Blocked nozzles of the controller back under their limit (and, in "SC",
  // without a pending fueling older than 4 hours).
  ListaBicos getListBicosParaDesbloquear(int pConcentrador, std::optional<bool> pSantaCatarina = std::nullopt);
  static ConsultaSql ConsultaBicosParaDesbloquear(int pConcentrador, bool pSantaCatarina);
  // Some other nozzle than the fueling's own is blocked while its own is not.
  bool BicoBloqueadoParaVenda(int pAbastecimento);
  // Writes only bic_bl_bloq_num_abast, so a point of sale's edits of the row
  // made since it was read survive.
  void AtualizaBloqueioNumAbast(const std::string& pBico, bool pBloqueado);

  // ---------------------------------------------------------- fuel-type check

  // Nozzles of the controller that check the product, are delivering and
  // carry a plate known to the fipe table, with the vehicle's fuel letters
  // (fip_tipo_luma_dock, null when the fuel text names none).
  pg::Result ConsultarBicosPlacaProduto(int pConcentrador);
  static ConsultaSql ConsultaBicosPlacaProduto(int pConcentrador);
  // The plate has a release that has not expired.
  bool ConsultarPlacaDesbloqueada(const std::string& Placa);

  // -------------------------------------------- price levels and controller

  // Active nozzles of the controller whose product's table price (> 0)
  // differs from their level B: preco_produto_b, preco_bico_b, codcb, codbom.
  pg::Result ConsultarBicosPrecoBParaAlterar(int pConcentrador);
  static ConsultaSql ConsultaBicosPrecoBParaAlterar(int pConcentrador);
  // The same for the product's C price and level C: preco_produto_c,
  // preco_bico_c, codcb, codbom.
  pg::Result ConsultarBicosPrecoCParaAlterar(int pConcentrador);
  static ConsultaSql ConsultaBicosPrecoCParaAlterar(int pConcentrador);
  // Active controller-served nozzles whose controller price was never read, by CODBOM.
  ListaBicos getListBicosSemPrecoAutomacao(int pConcentrador);
  // The nozzle's normal price: its registered price for its own price table
  // (pricing/preco_normal_sql.hpp); 0 when there is no such nozzle.
  double PrecoNormal(const std::string& pBico);
  static ConsultaSql ConsultaBicosSemPrecoAutomacao(int pConcentrador);
  // Single-column writes for the price read-back and the level changes.
  void AtualizaPrecoAutomacao(const std::string& pBico, double pPreco);
  void AtualizaPrecoB(const std::string& pBico, double pPreco);
  void AtualizaPrecoC(const std::string& pBico, double pPreco);

  // ------------------------------------------------------- point of sale

  // Pending, unreserved fuelings per nozzle and product name: bic_cd_bico,
  // pro_ds_produto, quantidade_abastecimentos, ultimo_valor. With
  // pCaixaIndividual only those of the employee or of no known attendant;
  // without pVisualizarTodos only those of no point of sale or of pPDV's.
  pg::Result ConsultarBicosComAbastecimentos(int pPDV, int pFuncionario, bool pCaixaIndividual,
                                             bool pVisualizarTodosAbastecimentos);
  // Per nozzle and discontinuity, today's first and last totalizers of the
  // fuelings not rejected (the nozzle's totalizer when it has none):
  // aba_cd_id_descontinuidade, bic_cd_bico, encerrante_inicial,
  // encerrante_final, encerrante_bico; by nozzle.
  pg::Result ConsultarDadosEncerrantesBicos();
  // bic_ts_ultima_integracao as "DD/MM/YYYY hh:mm:ss"; empty when null or no such nozzle.
  std::string ConsultarUltimaIntegracao(const std::string& pBomba);
  // Fills the data set with codpro, valvenda and ultimoabastecimento of the
  // nozzle and its product.
  void ConsultarProduto(TClientDataSet& pCds, const std::string& pCodigoBico);

 private:
  // The first column of the first row as a Boolean; false when there is no row.
  bool ConsultaBooleana(std::string_view sql, const pg::Params& params);
};

}  // namespace korvane
