#pragma once
// Data access of the customer vehicles (table agregado): the vehicle of a
// card or plate, odometer, drivers, the card-limit list and the data packets
// of the point of sale. Runs on its caller's connection; every value is
// bound and no statement here is logged.
#include <cstdint>
#include <memory>
#include <string>

#include "data/generic_dao.hpp"
#include "data/generic_dao_filtro.hpp"
#include "pricing/cartao_limite_empenho.hpp"
#include "pricing/cliente_veiculo.hpp"

namespace korvane {

class TClienteVeiculoDao : public TGenericDAO<TClienteVeiculo> {
 public:
  using TGenericDAO::TGenericDAO;

  // First-row reads: a vehicle with code 0 and empty texts when none matches.
  std::unique_ptr<TClienteVeiculo> readPorCartao(const std::string& pCartao);
  std::unique_ptr<TClienteVeiculo> readPorCartaoCliente(const std::string& pCartao, const std::string& pCliente);
  // The plate is compared exactly (a hyphen makes a difference).
  std::unique_ptr<TClienteVeiculo> ReadPorPlaca(const std::string& pPlaca);
  std::unique_ptr<TClienteVeiculo> ReadPorPlacaCliente(const std::string& pPlaca, const std::string& pCliente);
  std::unique_ptr<TClienteVeiculo> ConsultaPorCliente(const std::string& pCliente);

  // Sets km on the customer's vehicles of that plate; true unless the
  // database refused the statement (also when no row matched).
  bool AlteraKm(const std::string& pPlaca, const std::string& pCliente, std::int32_t pKm);
  // km of the newest open order (situ null) of the trimmed plate; 0 when
  // none, when null, or for a blank plate (no query then).
  std::int32_t ConsultaUlitmoKMPorPlaca(const std::string& pPlaca);

  // The vehicle's only driver; 0 when it has none or several.
  std::int32_t ConsultaUnicoMotorista(std::int32_t pCodigoVeiculo);
  // A driver linked to no vehicle may use any; otherwise only linked ones.
  bool MotoristaPermitido(std::int32_t pCodigoVeiculo, std::int32_t pCodigoMotorista);

  // Every vehicle with a card, with the limits of today's commitment notes
  // for its product and customer (each capped at 15000; 0 when none).
  ListaCartaoLimiteEmpenho ConsultaCartoesLimiteEmpenho();

  // The vehicle table, every column aliased by its property name plus
  // PlacaSemMascara, by plate then name, with the filters ANDed (on
  // properties of TClienteVeiculo; "Filtros" of the JSON parameter, see
  // FiltrosDoJson). Throws ErroFiltro for a filter it cannot bind and for a
  // non-blank "FiltroSQL".
  pg::Result ConsultarTabela(const std::string& pParametro);
  pg::Result ConsultarTabela(const Filtros& filtros);
  // Vehicle code, customer code (cli_codigo) and name (cli_ds_fantasia) of
  // every vehicle of the plate; empty customer columns for an unknown customer.
  pg::Result ListaClientesPorPlaca(const std::string& pPlaca);
};

}  // namespace korvane
