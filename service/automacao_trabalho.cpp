// One statement before the steps of a turn tells which of them have anything
// to do: an idle controller's turn costs a few statements instead of one per
// lookup of every step.
#include "data/consulta_sql.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/preset_dao.hpp"
#include "forecourt/troca_preco_dao.hpp"
#include "service/automacao.hpp"

namespace korvane {

void TAutomacao::PerguntaTrabalho(const TConcentrador& concentrador) {
  const std::int32_t id = concentrador.con_cd_concentrador;
  const bool santaCatarina = EmpresaDoPasso().EmSantaCatarina();
  // The same queries the steps run, each asked whether it finds a row.
  std::vector<ConsultaSql> consultas = {
      TBicoDao::ConsultaListBicos("S", id, true), TBicoDao::ConsultaBicosPlacaProduto(id),
      TBicoDao::ConsultaBicosSemPrecoAutomacao(id), TTrocaPrecoDao::ConsultaTrocas(),
      TBicoDao::ConsultaBicosPrecoBParaAlterar(id), TBicoDao::ConsultaBicosPrecoCParaAlterar(id),
      TBicoDao::ConsultaBicosParaDesbloquear(id, santaCatarina),
      TBicoDao::ConsultaBicosParaBloquear(id, santaCatarina), TPresetDao::ConsultaUltimoPreset(id)};
  // The nozzles' rows against what the status read left unwritten: a
  // pending fueling stored or settled, or a row another program changed.
  const bool confereStatus = !trabalho_.statusAConferir.empty();
  if (confereStatus) consultas.push_back(TBicoDao::ConsultaTotaisStatusDiferentes(trabalho_.statusAConferir));
  const std::vector<bool> respostas = ExistemLinhas(*vConexao_, consultas);
  trabalho_.placas = respostas[0];
  trabalho_.combustivel = respostas[1];
  trabalho_.precoAutomacao = respostas[2];
  trabalho_.trocas = respostas[3];
  trabalho_.niveisBC = respostas[4] || respostas[5];
  trabalho_.bloqueios = respostas[6] || respostas[7];
  trabalho_.preset = respostas[8];
  // No step asks about the columns this writes: the answers above still hold.
  if (confereStatus && respostas[9]) GravaStatus(id, trabalho_.statusAConferir);
  trabalho_.escritas = vConexao_->RowsWritten();
}

bool TAutomacao::TemTrabalho(bool TrabalhoDoTurno::*passo) const {
  return trabalho_.*passo || vConexao_->RowsWritten() != trabalho_.escritas;
}

}  // namespace korvane
