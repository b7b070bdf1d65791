#pragma once
// A VL Tech fueling record as the library writes it, built from its fields,
// for the tests that queue records at the fake library.
#include <stdexcept>
#include <string>

namespace korvane::testing {

// The fields of a fueling record as the library writes them; the defaults
// are a valid fueling of nozzle 01.
struct CamposRegistroVL {
  std::string bico = "01";
  std::string registro = "123";
  std::string estado = "00";
  std::string valor = "00005764";
  std::string volume = "00010500";
  std::string preco = "5490";
  std::string encerrante = "0001234567";
  std::string cartao1 = "CARTAO0001";
  std::string cartao2 = "CARTAO0002";
  std::string dataHora = "17/03/24 10:20:30";
  std::string codVirgula = "P3";
};

// The record text: each field in its place, the unread ones filled.
inline std::string RegistroVL(const CamposRegistroVL& c) {
  const auto campo = [](const std::string& valor, std::size_t tamanho) {
    if (valor.size() != tamanho) throw std::invalid_argument("campo de tamanho errado: " + valor);
    return valor;
  };
  return "VL" + campo(c.bico, 2) + campo(c.registro, 3) + campo(c.estado, 2) + campo(c.valor, 8) +
         campo(c.volume, 8) + campo(c.preco, 4) + std::string(10, '9') + campo(c.encerrante, 10) +
         campo(c.cartao1, 10) + campo(c.cartao2, 10) + campo(c.dataHora, 17) + std::string(24, '#') +
         campo(c.codVirgula, 2);
}

}  // namespace korvane::testing
