#pragma once
// Card prices of the nozzles behind a card reader (sensor) and the card
// price-change processes of ALTERACAO_PRECO_CARTAO: which price each nozzle
// gets for a card, which normal prices must come back, and when a process is
// over. Runs on its caller's connection and inside its transaction; every
// value is bound, and prices are computed by the database on numeric.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "data/generic_dao.hpp"
#include "pricing/cartao_preco.hpp"

namespace korvane {

using ListaCartaoPreco = std::vector<std::unique_ptr<TCartaoPreco>>;

class TCartaoPrecoDao : public TGenericDAO<TCartaoPreco> {
 public:
  using TGenericDAO::TGenericDAO;

  // The card's price at each nozzle of the sensor: its rules and its
  // vehicle's customer special prices, ordered by nozzle reference.
  ListaCartaoPreco getListBicoPrecoCartao(const std::string& pCartao, const std::string& pSensor,
                                          std::int32_t pConcentrador);
  // The normal prices of the nozzles sharing a sensor with the nozzle code:
  // those whose product has card rules and, with a customer, those with the
  // customer's special prices.
  ListaCartaoPreco getListBicoPrecoNormal(const std::string& pCodigoConcentrador, const std::string& vCodigoCliente,
                                          std::int32_t pConcentrador);
  // One entry per nozzle whose sensor has an open process older than
  // pTempoVolta minutes, with the product's sale price.
  ListaCartaoPreco getListBicoProcessoInterrompido(std::int32_t pTempoVolta, std::int32_t pConcentrador);

  // The card of the latest process that sent that price to that nozzle code
  // and can have priced a fueling that began at pInicio: one still open, or
  // a concluded one whose card read is not earlier than pInicio (a process
  // over before the fueling began priced another sale). A zero pInicio
  // (unknown) takes open processes only. Empty when none.
  std::string getCartaoPrecoProcessoAberto(const std::string& pCodCb, double pPreco, std::int32_t pConcentrador,
                                           const TDateTime& pInicio);

  // True when this read of the card must not start a price change: the card
  // has no rule nor vehicle, a process of it is open at the sensor, or the
  // read is not later than its last concluded process there.
  bool cartaoJaInformado(const std::string& pCartao, const std::string& pSensor, const TDateTime& pDataHora,
                         std::int32_t pConcentrador);

  // Concludes every process of the controller at the sensor(s) of the
  // nozzle(s) with that code.
  void ConfirmaVoltaDoPreco(const std::string& pCodigoConcentrador, std::int32_t pConcentrador);

  // Transaction type for card, payment term and product: "T" without rules
  // or with rules of differing types; otherwise their type ("" for null).
  std::string VerificaSelecionaTipoCartao(const std::string& pCartao, const std::string& pPrazo,
                                          const std::string& pProduto);
};

}  // namespace korvane
