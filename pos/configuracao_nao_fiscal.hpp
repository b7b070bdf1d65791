#pragma once
// The non-fiscal printer keys of one POS (configpista groups "NAO_FISCAL" and
// "ECF"): the receipt printer on which reports and tickets are printed
// outside the fiscal documents. Filled only from a configuration packet, one
// property per key (names matched without regard to letter case); never read
// or written column by column.
#include <cstdint>
#include <memory>
#include <string>

#include "data/entidade.hpp"
#include "pos/impressora_escpos.hpp"

namespace korvane {

class TConfigPistaNaoFiscal : public Entidade<TConfigPistaNaoFiscal> {
 public:
  std::string NAO_FISCAL_MODELO;
  std::string NAO_FISCAL_LINHA_ENTRE_CUPONS;
  std::string NAO_FISCAL_USA_GAVETA;
  std::string NAO_FISCAL_CAMINHO;
  std::string NAO_FICAL_VELOCIDADE_PORTA;  // spelt so in every station's configpista
  std::string NAO_FISCAL_COLUNAS_FONTE_NORMAL;
  std::string NAO_FISCAL_ESPACO_ENTRE_LINHAS;
  std::string NAO_FISCAL_LINHA_BUFFER;
  std::string NAO_FISCAL_CORTA_PAPEL;
  std::string IMPRIME_DATA_HORA_REL_GERENCIAL;
  std::string SAT_CONTINGENCIA;
  std::string NAO_FISCAL_IMPRIMIR_LOGO;
  std::int32_t PDV = 0;

  static const Mapeamento& Mapear();

  // A new, inactive printer component configured from the keys: speed 9600
  // and the other numbers 0 when their text is not a whole number, cut and
  // logo only for exactly "SIM". Throws the component's refusal of a speed
  // outside 50..4000000.
  std::unique_ptr<ImpressoraEscPos> getDevice() const;
};

}  // namespace korvane
