#pragma once
// Data access of the customer table CLIENTES: one customer by numeric id,
// CNPJ or CPF, code or tag code; open queries for the point of sale; and the
// listings of customers and payment terms. Runs on its caller's connection
// and inside its caller's transaction; every argument is bound as passed,
// never trimmed, padded or reformatted, and nothing here is logged.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/generic_dao.hpp"
#include "data/generic_dao_filtro.hpp"
#include "pricing/cliente.hpp"

namespace korvane {

class TClienteBeanDao : public TGenericDAO<TClienteBean> {
 public:
  using TGenericDAO::TGenericDAO;

  // ------------------------------------------------- one customer (never null;
  // an empty record, cli_cd_cliente 0, when no row matches)

  std::unique_ptr<TClienteBean> ReadIDQ(std::int32_t piIDQ);
  // A customer whose CNPJ (cgc) or CPF equals the text, an active one first.
  std::unique_ptr<TClienteBean> RetornaObjClienteCgcCpf(const std::string& cgccpf);
  std::unique_ptr<TClienteBean> RetornaClienteObj(const std::string& codigo);
  // By tag code (cli_ds_cod_sou_tag).
  std::unique_ptr<TClienteBean> ConsultarSouTag(const std::string& CodSouTag);

  // ------------------------------------------------------------ open queries

  // Every customer whose CNPJ or CPF equals the text, in no given order.
  pg::Result RetornaClienteCgcCpf(const std::string& cgccpf);
  pg::Result RetornaClienteCodigo(const std::string& codigo);
  // The customer's payment terms of kind "NOTAS": codpra, nompra, pradias, by codpra.
  pg::Result RetornaPrazosCliente(const std::string& codigo);

  // ---------------------------------------------------------------- listings

  // The column list of the listings: every mapped column aliased by its
  // property, then lista_placasemmascara, lista_veiculos, lista_cartao and
  // lista_prazos (each a joined text, empty when there is nothing).
  std::string CamposCliente() const;
  // Data packet of the active customers by trade name, with the filters
  // ANDed (on properties of TClienteBean; "Filtros" of the JSON parameter,
  // see FiltrosDoJson). Throws ErroFiltro for a filter it cannot bind and
  // for a non-blank "FiltroSQL".
  Variante ConsultarTabela(const Variante& psParametro);
  Variante ConsultarTabela(const Filtros& filtros);
  // JSON of the customer with this code, lists included.
  std::string RetornaDadosClientePorReferencia(const std::string& codigo);
  // JSON of the customer's payment-term kinds.
  std::string RetornaListaPrazos(const std::string& codigo);
  // Data packet of the active payment terms of the customer named by
  // "OBJ"."cli_codigo" of the JSON parameter, with a float "valor_prazo" of 0.
  Variante LerPrazosCliente(const Variante& psParametro);

  // The statements the listings hand to the generic packet builders, class-SQL
  // with their bound values.
  ComandoSql SqlConsultarTabela(const Variante& psParametro) const;
  ComandoSql SqlConsultarTabela(const Filtros& filtros) const;
  ComandoSql SqlDadosClientePorReferencia(const std::string& codigo) const;
  ComandoSql SqlListaPrazos(const std::string& codigo) const;
  ComandoSql SqlPrazosCliente(const Variante& psParametro) const;
};

}  // namespace korvane
