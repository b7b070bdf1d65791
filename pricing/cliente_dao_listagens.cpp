// The customer listings of the point of sale: the customer table with each
// customer's vehicles, cards and term kinds, one customer as JSON, and the
// customer's payment terms.
#include <memory>

#include "core/client_data_set.hpp"
#include "core/utils_ds.hpp"
#include "data/generic_dao_filtro.hpp"
#include "data/utils_xe.hpp"
#include "pricing/cliente_dao.hpp"
#include "pricing/cliente_prazo.hpp"

namespace korvane {

namespace {

// The customer's row is clientes.cli_cod_a: the listings read the table
// under its own name. Plates and cards share one order so the lists line up.
constexpr const char* kListaPlacasSemMascara =
    "(select coalesce(string_agg(replace(a.agregado, '-', ''), ' / ' order by a.clv_cd_cliente_veiculo), '') "
    "from agregado a where a.codcf = clientes.cli_cod_a) as lista_placasemmascara";
constexpr const char* kListaVeiculos =
    "(select coalesce(string_agg(a.agregado, ' / ' order by a.clv_cd_cliente_veiculo), '') "
    "from agregado a where a.codcf = clientes.cli_cod_a) as lista_veiculos";
constexpr const char* kListaCartao =
    "(select coalesce(string_agg(a.cartao, ' ' order by a.clv_cd_cliente_veiculo), '') "
    "from agregado a where a.codcf = clientes.cli_cod_a) as lista_cartao";
constexpr const char* kListaPrazos =
    "(select coalesce(string_agg(distinct trim(p.tpprazo), ','), '') "
    "from clientes_prazo cp inner join prazos p on p.codpra = cp.codpra "
    "where cp.cliente = clientes.cli_cod_a) as lista_prazos";

}  // namespace

std::string TClienteBeanDao::CamposCliente() const {
  return ListarFieldsTabela(true, false) + ", " + kListaPlacasSemMascara + ", " + kListaVeiculos + ", " +
         kListaCartao + ", " + kListaPrazos + " ";
}

ComandoSql TClienteBeanDao::SqlConsultarTabela(const Variante& psParametro) const {
  return SqlConsultarTabela(FiltrosDoJson(psParametro.Texto()));
}

ComandoSql TClienteBeanDao::SqlConsultarTabela(const Filtros& filtros) const {
  ComandoSql comando{"select " + CamposCliente() + "from TClienteBean where TClienteBean.cli_ds_ativo = $1 ", {"S"}};
  // ANDed after the active flag, so no filter brings inactive customers back.
  const std::string condicao = dao::CondicaoFiltros(Mapa(), filtros, comando.params);
  if (!condicao.empty()) comando.sql += " and " + condicao + " ";
  comando.sql += " order by TClienteBean.cli_ds_fantasia";
  return comando;
}

ComandoSql TClienteBeanDao::SqlDadosClientePorReferencia(const std::string& codigo) const {
  return {"SELECT " + CamposCliente() + " FROM TClienteBean WHERE cli_cod_a = $1", {codigo}};
}

ComandoSql TClienteBeanDao::SqlListaPrazos(const std::string& codigo) const {
  return {std::string("SELECT ") + kListaPrazos + " FROM TClienteBean WHERE cli_cod_a = $1", {codigo}};
}

ComandoSql TClienteBeanDao::SqlPrazosCliente(const Variante& psParametro) const {
  // The term classes are named here: make sure class-SQL knows them.
  RegistraEntidade<TClientePrazo>();
  RegistraEntidade<TPrazo>();
  const std::string codigo = UtilsXE::getCampoJsonString(psParametro.Texto(), "cli_codigo", "OBJ");
  return {"select TClientePrazo.clp_ds_cliente as clp_ds_cliente, "
          "TClientePrazo.clp_fl_padrao as clp_fl_padrao, "
          "TPrazo.pra_ds_prazo as pra_ds_prazo, "
          "TPrazo.pra_cd_qtd_parcelas as pra_cd_qtd_parcelas, "
          "TPrazo.pra_fl_tipo as pra_fl_tipo, "
          "TPrazo.pra_fl_tipo_recebimento as pra_fl_tipo_recebimento "
          "from TClientePrazo "
          "inner join TPrazo on TPrazo.pra_ds_referencia = TClientePrazo.clp_ds_prazo "
          "where TClientePrazo.clp_ds_cliente = $1 and TPrazo.pra_fl_ativo = $2 "
          "order by TPrazo.pra_ds_prazo desc",
          {codigo, "S"}};
}

// The generic packet builders take the statement alone and, in this system,
// build no data set; the statements above are what they would run.

Variante TClienteBeanDao::ConsultarTabela(const Variante& psParametro) {
  return ConsultarSql(SqlConsultarTabela(psParametro).sql, false, false);
}

Variante TClienteBeanDao::ConsultarTabela(const Filtros& filtros) {
  return ConsultarSql(SqlConsultarTabela(filtros).sql, false, false);
}

std::string TClienteBeanDao::RetornaDadosClientePorReferencia(const std::string& codigo) {
  return ConsultarSqlJson(SqlDadosClientePorReferencia(codigo).sql, true).Texto();
}

std::string TClienteBeanDao::RetornaListaPrazos(const std::string& codigo) {
  return ConsultarSqlJson(SqlListaPrazos(codigo).sql, true).Texto();
}

Variante TClienteBeanDao::LerPrazosCliente(const Variante& psParametro) {
  std::unique_ptr<TClientDataSet> cds;
  CriaClientDataSet(cds);
  const Variante pacote = ConsultarSql(SqlPrazosCliente(psParametro).sql, false, false);
  if (!pacote.Texto().empty()) cds->SetXMLData(pacote.Texto());
  if (cds->IsEmpty()) {
    // No term: the column is added to the structure, not as a made-up row.
    cds->AddFieldDef("valor_prazo", TFieldType::ftFloat);
    if (!cds->Active()) cds->CreateDataSet();
  } else {
    UtilsDS::Campo_Insere(*cds, "valor_prazo", Variante(0.0), TFieldType::ftFloat);
  }
  Variante resultado(cds->XMLData());
  UtilsDS::Destruir(cds);
  return resultado;
}

}  // namespace korvane
