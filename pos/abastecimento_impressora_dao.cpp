/*
 * Reads and adds print requests, with the query written in class and member names instead of the
 * table's name.
 */
#include "pos/abastecimento_impressora_dao.hpp"

namespace korvane {

std::vector<std::unique_ptr<TAbastecimentoImpressora>> TAbastecimentoImpressoraDao::Consultar() {
  return readList(
      "select * from     TAbastecimentoImpressora     where TAbastecimentoImpressora.abi_bl_impresso = false", true);
}

std::unique_ptr<TAbastecimentoImpressora> TAbastecimentoImpressoraDao::IncluirPedido(std::int32_t pAbastecimento,
                                                                                     std::int32_t pImpressora) {
  auto pedido = TAbastecimentoImpressora::create();
  pedido->abi_cd_abastecimento = pAbastecimento;
  pedido->abi_cd_impressora = pImpressora;
  pedido->abi_bl_impresso = false;
  pedido->abi_ts_pedido = TDateTime::Agora();
  // The key is still 0 here; the new one comes from the sequence named in Mapear.
  incluir(*pedido, false, "");
  return pedido;
}

}  // namespace korvane
