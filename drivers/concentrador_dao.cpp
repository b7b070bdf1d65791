/*
 * Reads controller rows for three uses: whole objects for the reading cycle, a flat data set for
 * the configurator and a single status string. The inherited TGenericDAO runs the queries and
 * turns rows into objects through the mapping of TConcentrador. The methods keep no state of their
 * own between calls, so each one reads the database afresh.
 */
#include "drivers/concentrador_dao.hpp"

#include <algorithm>

#include "core/parametros.hpp"

namespace korvane {

ListaConcentradores TConcentradorDao::getListConcentrador() {
  ListaConcentradores lista = readList("SELECT * FROM TConcentrador  ", true);
  // By key: the table's own order moves a row whenever it is updated.
  std::ranges::sort(lista, {}, [](const auto& c) { return c->con_cd_concentrador; });
  return lista;
}

void TConcentradorDao::refresh(TConcentrador& vConcentrador) {
  // The key already in the object selects the row, so con_cd_concentrador must be filled before
  // the call.
  atualizaObj("SELECT * FROM TConcentrador  WHERE TConcentrador.con_cd_concentrador = $1", vConcentrador,
              {vConcentrador.con_cd_concentrador});
}

void TConcentradorDao::consultar(TClientDataSet& cds) {
  const ListaConcentradores lista = getListConcentrador();
  // Without a machine identity no controller counts as read here.
  const std::string maquina = GetMachineGuid();
  // Emptied only after the query has succeeded: if reading the controllers throws, the data set
  // still holds its former records.
  cds.EmptyDataSet();
  for (const auto& c : lista) {
    cds.Append();
    cds.FieldByName("con_cd_concentrador").SetValue(c->con_cd_concentrador);
    cds.FieldByName("con_ds_stringstatus").SetValue(c->con_ds_stringstatus);
    cds.FieldByName("con_fl_usa_rede").SetValue(c->con_fl_usa_rede);
    cds.FieldByName("con_ds_ip").SetValue(c->con_ds_ip);
    cds.FieldByName("con_ds_modelo").SetValue(c->con_ds_modelo);
    cds.FieldByName("con_ds_protocolo").SetValue(c->con_ds_protocolo);
    cds.FieldByName("con_cd_porta_tcp").SetValue(c->con_cd_porta_tcp);
    cds.FieldByName("con_cd_porta_serial").SetValue(c->con_cd_porta_serial);
    cds.FieldByName("con_bl_usa_cartao_preco").SetValue(c->con_bl_usa_cartao_preco);
    cds.FieldByName("con_cd_tempo_retorno").SetValue(c->con_cd_tempo_retorno);
    cds.FieldByName("con_bl_encerrante_fiscal").SetValue(c->con_bl_encerrante_fiscal);
    cds.FieldByName("con_bl_dupla_identificacao").SetValue(c->con_bl_dupla_identificacao);
    cds.FieldByName("con_bl_abst_valor_zerado").SetValue(c->con_bl_abst_valor_zerado);
    cds.FieldByName("con_ts_ultimaleitura").SetValue(c->con_ts_ultimaleitura);
    // Computed here, not a column of the mapping. Without the test for empty, a controller with a
    // blank con_ds_mac would equal a blank identity and show as active.
    cds.FieldByName("con_bl_ativo").SetValue(!maquina.empty() && c->con_ds_mac == maquina);
    cds.FieldByName("con_bl_descartar_abast_bico").SetValue(c->con_bl_descartar_abast_bico);
    cds.FieldByName("con_bl_ler_status").SetValue(c->con_bl_ler_status);
    cds.FieldByName("con_bl_verificar_data_caixa").SetValue(c->con_bl_verificar_data_caixa);
    cds.FieldByName("con_cd_limite_descontinuidade").SetValue(c->con_cd_limite_descontinuidade);
    cds.FieldByName("con_bl_sincronizar_idf").SetValue(c->con_bl_sincronizar_idf);
    cds.Post();
  }
}

std::unique_ptr<TConcentrador> TConcentradorDao::lerUnico() {
  const pg::Result resultado = executaSql("SELECT * FROM TConcentrador  ", false);
  // Tested before desmontaObj, which needs a row to build the object from. The query has no ORDER
  // BY, so with several controllers the first row is whichever the database returns first.
  if (resultado.Rows() == 0) return nullptr;
  return desmontaObj(resultado);
}

std::string TConcentradorDao::GetStringStatus(int pCdConcentrador) {
  // A code of 0 or less means no particular controller, so the filter is dropped; code 3 reads
  // only the row whose key is 3.
  const pg::Result resultado =
      pCdConcentrador < 1
          ? executaSql("select * from TConcentrador ", false)
          : executaSql("select * from TConcentrador where TConcentrador.con_cd_concentrador = $1", false,
                       {pCdConcentrador});
  if (resultado.Rows() == 0) return {};
  return desmontaObj(resultado)->con_ds_stringstatus;
}

}  // namespace korvane
