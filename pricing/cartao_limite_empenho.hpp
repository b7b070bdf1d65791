#pragma once
// One vehicle card with the litre and money limits its customer's valid
// commitment notes allow for the vehicle's product. Built by
// TClienteVeiculoDao::ConsultaCartoesLimiteEmpenho; maps no table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/entidade.hpp"

namespace korvane {

struct TCartaoLimiteEmpenho : Entidade<TCartaoLimiteEmpenho> {
  std::int32_t codigoVeiculo = 0;
  std::string cartao;
  std::string placa;
  std::string nome;
  std::string produto;  // product code (codpro)
  double limite_litros = 0;
  double limite_reais = 0;

  static const Mapeamento& Mapear();
};

// A list owns its cards.
using ListaCartaoLimiteEmpenho = std::vector<std::unique_ptr<TCartaoLimiteEmpenho>>;

}  // namespace korvane
