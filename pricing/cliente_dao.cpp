// One customer, and the open queries of the point of sale.
#include "pricing/cliente_dao.hpp"

namespace korvane {

namespace {

constexpr const char* kPorCgcCpf =
    "SELECT TClienteBean.* FROM TClienteBean "
    "WHERE TClienteBean.cli_ds_cnpj = $1 OR TClienteBean.cli_ds_cpf = $1 ";

constexpr const char* kPorCodigo = "SELECT TClienteBean.* FROM TClienteBean WHERE TClienteBean.cli_codigo = $1 ";

}  // namespace

std::unique_ptr<TClienteBean> TClienteBeanDao::ReadIDQ(std::int32_t piIDQ) {
  return ReadObject(ListarFieldsTabela(false, true) + " where TClienteBean.cli_cd_cliente = $1 ", true, {piIDQ});
}

std::unique_ptr<TClienteBean> TClienteBeanDao::RetornaObjClienteCgcCpf(const std::string& cgccpf) {
  // Active customers first; a null flag is no active customer, so it goes
  // last rather than first as a bare DESC would put it. The code breaks ties
  // so that the same card always names the same customer.
  return ReadObject(std::string(kPorCgcCpf) +
                        "ORDER BY TClienteBean.cli_ds_ativo DESC NULLS LAST, TClienteBean.cli_codigo LIMIT 1",
                    true, {cgccpf});
}

std::unique_ptr<TClienteBean> TClienteBeanDao::RetornaClienteObj(const std::string& codigo) {
  return ReadObject(kPorCodigo, true, {codigo});
}

std::unique_ptr<TClienteBean> TClienteBeanDao::ConsultarSouTag(const std::string& CodSouTag) {
  return ReadObject("select * from clientes c where c.cli_ds_cod_sou_tag = $1 order by c.cli_cod_a limit 1", false,
                    {CodSouTag});
}

pg::Result TClienteBeanDao::RetornaClienteCgcCpf(const std::string& cgccpf) {
  return executaSql(kPorCgcCpf, false, {cgccpf});
}

pg::Result TClienteBeanDao::RetornaClienteCodigo(const std::string& codigo) {
  return executaSql(kPorCodigo, false, {codigo});
}

pg::Result TClienteBeanDao::RetornaPrazosCliente(const std::string& codigo) {
  return executaNativa(
      "select p.codpra, p.nompra, p.pradias from prazos p "
      "inner join clientes_prazo cp on cp.codpra = p.codpra "
      "inner join clientes c on c.cli_cod_a = cp.cliente "
      "where c.cli_cod_a = $1 and p.tpprazo = $2 order by p.codpra",
      {codigo, "NOTAS"});
}

}  // namespace korvane
