#pragma once
// A totalizer discontinuity (table DESCONTINUIDADE_ENCERRANTE): a break in a
// nozzle's totalizer readings that no delivery explains. Its number labels
// the run of readings that starts at it: the fueling that found it, the
// later fuelings of the nozzle and the till row opened at it carry it.
// Written once, never changed. SITU "F": complete record (motive,
// justification, measures); "I": bare break between two readings.
#include <cstdint>
#include <string>

#include "core/utils_db.hpp"
#include "data/entidade.hpp"

namespace korvane {

struct TDescontinuidade : Entidade<TDescontinuidade> {
  std::int32_t des_cd_descontinuidade = 0;  // key (ID_DESCONTINUIDADE), from the sequence on insert
  std::string des_cd_bomba;
  std::string des_cd_bico;  // nozzle reference (BOMBAS.CODBOM)
  TDate des_dt_data;
  TTime des_tm_hora;
  std::string des_ds_motivo;
  std::string des_ds_justificatica;
  std::string des_ds_medidas_adotadas;
  double des_vl_encerrante_inicial = 0;  // before the break: where the open till row closes
  double des_vl_encerrante_final = 0;    // after the break: where the next till row opens
  std::string des_fl_situacao;

  // Stores the record (its number comes from the sequence and is written
  // into des_cd_descontinuidade) and splits the nozzle's till row at it.
  // Returns the number. Runs inside the caller's transaction.
  std::int32_t DescontinuidadeEstouroEncerrante(Conexao& pConexao);

  // Splits the nozzle's open till row at the break of a stored record: the
  // open row of the till is closed at the initial totalizer with the
  // product's current prices, and a new open row starts at the final one,
  // carrying the nozzle's highest discontinuity number. Always false;
  // database errors raise.
  bool AlteraEncerrante(Conexao& pConexao);

  static const Mapeamento& Mapear();
};

}  // namespace korvane
