#pragma once
// The fueling ticket: the lines a trigger printer prints for one stored
// fueling (date, attendant, price, nozzle and product, volume and total,
// fields for plate and mileage, a Code 128 barcode of the controller's
// register and the footer), and its printing. Reads only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/formato.hpp"
#include "core/utils_db.hpp"
#include "data/entidade.hpp"
#include "pos/impressora_escpos.hpp"

namespace korvane {

// The columns of a stored fueling (table ABASTECIMENTOS) that the ticket
// shows, read by its key CONTROLE.
struct TAbastecimentoTicket : Entidade<TAbastecimentoTicket> {
  std::int32_t abt_cd_abastecimento = 0;
  TDateTime abt_dt_abastecimento;
  TTime abt_tm_abastecimento;
  double abt_vl_preco_unitario = 0;
  std::string abt_cd_bico;
  std::string pro_ds_referencia;
  std::string abt_cd_funcionario;
  double abt_vl_volume_abastecido = 0;
  double abt_vl_abastecimento = 0;
  std::int32_t abt_cd_reg_automacao = 0;

  static const Mapeamento& Mapear();
};

struct DadosTicketAbastecimento {
  TDateTime data;
  TTime hora;
  double precoUnitario = 0;
  std::string bico;
  std::string nomeProduto;
  std::string nomeFuncionario;  // empty: no attendant line
  double volume = 0;
  double total = 0;
  std::int32_t registroAutomacao = 0;  // REGCBC
};

// The ticket's lines at width W; blank lines are W blanks. site goes into
// the footer.
std::vector<std::string> LinhasTicketAbastecimento(const DadosTicketAbastecimento& dados, int W,
                                                   const std::string& site,
                                                   const FormatoNumero& formato = kFormatoSistema);

// The fueling with that key, its product's name and its attendant's name,
// as the ticket shows them; a missing row leaves empty values.
DadosTicketAbastecimento LeDadosTicketAbastecimento(Conexao& pConexao, std::int32_t pAbastecimento);

// The ticket of the stored fueling with that key at width W, the site of
// the station's Pdv.ini in its footer.
std::vector<std::string> LeTicketAbastecimento(Conexao& pConexao, std::int32_t pAbastecimento, int W);

// Prints the fueling's ticket on the given printer through the non-fiscal
// printing (company header on, one copy) and gives its result.
bool ImprimeTicketAbastecimento(Conexao& pConexao, std::int32_t pAbastecimento,
                                std::unique_ptr<ImpressoraEscPos> pImpressora);

// The value with thousands separators and exactly casas decimals ("###,##0.000"
// for 3), rounded half away from zero on its 15 significant digits.
std::string FormataNumeroMascara(double valor, int casas, const FormatoNumero& formato = kFormatoSistema);

}  // namespace korvane
