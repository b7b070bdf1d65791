#pragma once
// Data access of the fuelings (table ABASTECIMENTOS). Storing a fueling also
// seals it and carries its effects over to the nozzle, the tank and the print
// queue, all on the caller's connection and inside the caller's transaction.
// Every value is bound; the seal key travels as a bound secret only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_hora.hpp"
#include "data/generic_dao.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

class TConfigPistaPDV;

using ListaAbastecimentos = std::vector<std::unique_ptr<TAbastecimento>>;

class TAbastecimentoDao : public TGenericDAO<TAbastecimento> {
 public:
  using TGenericDAO::TGenericDAO;

  // ------------------------------------------------------------- storage

  // Inserts the fueling (a new uuid when it has none), seals it and, unless
  // it was rejected ("X"), writes the nozzle's totalizers and last value,
  // moves the tank's stock and shift sales and queues the ticket for the
  // nozzle's trigger printer. Throws before writing anything when the seal
  // key is missing or invalid.
  bool incluir(TAbastecimento& Obj, bool pValorZeroComoNull = false,
               std::string_view psListaCamposDesconsiderar = "") override;
  // Updates the fueling and renews its seal; throws before writing when
  // there is no valid seal key.
  bool alterar(const TAbastecimento& Obj, bool pValorZeroComoNull = false) override;

  // Writes the fueling's seal (one seal row per fueling) and returns it.
  std::string CriptografarAbastecimento(std::int32_t pId);
  // The seal of the fueling's row as the database computes it now; empty when
  // there is no such row.
  std::string ConsultarMd5(std::int32_t pAbastecimento);

  // --------------------------------------------- reading cycle and validation

  // The controller's first fueling whose trimmed raw record equals the
  // trimmed text; none when there is no such fueling. A record repeats only
  // within its own controller: another one may report the same text.
  std::unique_ptr<TAbastecimento> ConsultaAbastecimentoPorString(const std::string& pStringFull,
                                                                 std::int32_t pConcentrador);
  // Highest REGCBC of the controller's fuelings; 0 when it has none.
  std::int32_t ConsultaMaxRegCBC(std::int32_t pConCdConcentrador);
  // The controller's distinct REGCBCs, highest first, at most quantos.
  std::vector<std::int32_t> ConsultaRegistrosMaisAltos(std::int32_t pConCdConcentrador, std::int32_t quantos);
  // Some fueling of the nozzle is later than the instant.
  bool ExisteAbastecimentoAnterior(const std::string& pBico, const TDateTime& pDataHora);

  // ------------------------------------------- pending, reserved, prepaid
  // Pending: IMPRIMIU null. Free: TIPO (the reserving point of sale) null.

  // The first pending, free fueling of the card 2; none when there is none.
  std::unique_ptr<TAbastecimento> ConsultaAbastecimentoPorCartao2(const std::string& pCartao);
  // The first pending, free fueling with that REGCBC; an empty record when none.
  std::unique_ptr<TAbastecimento> ConsultaAbastecimentoPorRegCBC(std::int32_t pRegCbc);
  // Every pending fueling with a card-price card.
  ListaAbastecimentos ConsultarAbastecimentosAbertosComCartaoPreco();
  // Clears the card-price card of a fueling that is still pending, and
  // reseals it, in one transaction; only that column changes, so a point of
  // sale that took the fueling meanwhile loses nothing. True when it changed.
  bool LimpaCartaoPreco(std::int32_t pAbastecimento);
  // Pending fuelings not flagged "sou tag" and without a prepaid payment, newest first.
  ListaAbastecimentos ConsultarAbastecimentosSouTag();
  // The first pending, free fueling of that uuid without a prepaid payment; empty record when none.
  std::unique_ptr<TAbastecimento> ConsultarAbastecimentoPendentePrePagoPorUuid(const std::string& uuid);
  // TIPO := the point of sale, and the seal renewed; true when the fueling
  // exists. Throws before writing when there is no valid seal key.
  bool ReservarAbastecimento(std::int32_t pAbt_cd_abastecimento, std::int32_t pRefPdv);
  // Frees the point of sale's reservations without a table number (only that
  // fueling's when pAbt_cd_abastecimento > 0) and renews their seals; true
  // when one was freed.
  bool LimparAbastecimentosReservados(std::int32_t pAbt_cd_abastecimento, std::int32_t pRefPdv);
  // The fueling whose key is the text; empty record when none or not a whole number.
  std::unique_ptr<TAbastecimento> ConsultarStatusAbastecimento(const std::string& pCDAbastecimento);
  std::int32_t GetQuantidadeAbastecimentosPendentes();

  // ------------------------------------------------ point-of-sale lists

  // Pending, free fuelings of the nozzle, newest first, with attendant and
  // product names and "data_hora".
  pg::Result ConsultarAbastecimentosDoBico(const std::string& pAbtCdBico);
  // The pending, free fueling with that key, litres truncated to 2 places.
  pg::Result ConsultarAbastecimentosPorId(std::int32_t pAbtCdAbastecimento);
  // Every column of the pending, free fuelings, newest first.
  pg::Result AbastecimentosBaixaAutomatica();
  ListaAbastecimentos ConsultarAbastecimentosBaixaAutomatica();
  // ------------------------------------------------ issuing and checks

  // Pending fuelings ready to be issued at the point of sale, with product,
  // attendant, plate and voucher columns. pPDV, pFuncionario and
  // pConfigPista do not enter the selection. psOrdem is an ordering of the
  // list's columns with their directions (ClausulaOrdemAEmitir); anything
  // else throws ErroOrdenacao before any statement runs.
  pg::Result ConsultarAbastecimentosAEmitir(const std::string& pAbt_cd_bico, std::int32_t pPDV,
                                            std::int32_t pFuncionario, const TConfigPistaPDV* pConfigPista,
                                            std::int32_t piLimite, const std::string& psOrdem,
                                            bool pbDesconsiderarPrePago, bool pbConsiderarApenasPrePago,
                                            std::int32_t piControle);
  // Some pending fueling of the attendant (also without attendant when
  // pFiltraAbastecimentoVazio) in a till older than the piCaixasPermitidos
  // newest tills of the point of sale, when piCaixasPermitidos > 0.
  bool PossuiAbastecimentosPendentes(const std::string& psFuncionario, const std::string& sPdv,
                                     bool pFiltraAbastecimentoVazio, std::int32_t piCaixasPermitidos);
  // DATA + HORA at the database's offset, "YYYY-MM-DDTHH:MM:SS+HH:00"; empty when none.
  std::string consultaDataHoraISO(std::int32_t pId);
  // Earliest moment of the listed fuelings (keys separated by commas) in UTC,
  // "YYYY-MM-DDTHH:MM:SS.mmmZ"; empty when none exists or a key is not a number.
  std::string MenorDataHoraISO8601(const std::string& pAbastecimento);
  // "vei_cd_bico" and "vei_cd_tanque": the idq of the fueling's nozzle and tank.
  pg::Result GetBicoETanqueAbastecimento(std::int32_t Abastecimento);
  // The fueling has a customer and was sold at a price other than the registered one.
  bool PrecoEspecialAplicadoPorCartao(std::int32_t pIdAbastecimento);
  // The card has a price for the product with a term, for all transactions
  // ("T") or the given type; psCliente does not enter the selection.
  bool PossuiPrecoEspecialCartao(const std::string& psCartao, const std::string& psProduto,
                                 const std::string& psCliente, const std::string& psTipoCartao);

 private:
  // Runs an update of fuelings that returns the key of each row it changed
  // and seals those rows again, in one transaction; true when one changed.
  // Throws before writing when there is no valid seal key.
  bool AlteraSelando(const std::string& sql, const pg::Params& params);
};

}  // namespace korvane
