#pragma once
// Data access of the company record. Readers use the inherited Read with any
// value (the table's first row); the queries below read single columns.
#include <string>
#include <string_view>

#include "data/empresa.hpp"
#include "data/generic_dao.hpp"

namespace korvane {

class TEmpresaDao : public TGenericDAO<TEmpresa> {
 public:
  using TGenericDAO::TGenericDAO;

  // Every row's business unit code, under the column unn_cd_unidade_negocio.
  pg::Result ConsultarDadosEmpresa();
  // cnpj of the first row; empty when there is none.
  std::string getCnpjEmpresa();
  // The named column of the first row (null when there is none). The name is
  // sent as a quoted identifier, so it can never carry SQL of its own.
  Variante getCampoEmpresa(std::string_view psCampo);
  // "T" when the first element of ipp_js_component has "imagemPosto" equal to
  // "Texaco", "I" when it has another value, empty otherwise.
  std::string BandeiraConecta();
};

}  // namespace korvane
