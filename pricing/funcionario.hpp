#pragma once
// The employee record (table FUNCIONARIOS), shared by the whole suite. The
// service reads it to name the attendant of a fueling and to keep the
// controllers' identification-card lists in step with the employees' cards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/entidade.hpp"

namespace korvane {

struct TFuncionario : Entidade<TFuncionario> {
  std::int32_t fun_cd_funcionario = 0;          // key (IDQ)
  std::string fun_ds_funcionario;               // name
  std::string fup_ds_identfid;                  // identification card code; empty = no card
  std::string fup_ds_registro_cartao_identifid;  // card's registration in the card system (CODIGO_EXTERNO)
  std::string fun_fl_inativo;                   // "S" inactive, "N" active
  std::string fun_ds_referencia;                // registration (MATR), how other tables name the employee
  std::string fun_ds_senha;                     // secret: its name makes the data layer bind it masked
  std::string fun_ds_cpf;
  std::string fun_ds_rotinaspdv;
  std::string fun_ds_ref_cofre;
  std::string fun_fl_expira_senha;
  TDate fun_dt_expira_senha;
  std::int32_t fun_cd_dias_expira_senha = 0;
  double fun_vl_desconto_maximo = 0;
  std::string fun_ds_md5_cartao_idf;  // row digest when the cards were last synchronised
  std::string fun_ds_md5;             // current row digest, kept by the other programs
  TTime fun_tm_inicio_turno;
  TTime fun_tm_final_turno;
  double fun_vl_desconto_cargo = 0;
  std::string fun_fl_limite_vale;
  Bytes fun_ds_foto;  // photo: a read never fills it and, empty, it is never written
  double fun_vl_limite_reais_disponivel = 0;
  std::string fun_fl_integracaoweb;

  static const Mapeamento& Mapear();
};

// A list owns its employees.
using ListaFuncionarios = std::vector<std::unique_ptr<TFuncionario>>;

}  // namespace korvane
