// Card-price steps of the reading cycle: nozzles whose card price timed out
// go back to their normal price; cards read at the readers get theirs.
#include <cstdio>

#include "core/log.hpp"
#include "core/utils_db.hpp"
#include "pricing/alteracao_preco_cartao.hpp"
#include "pricing/alteracao_preco_cartao_dao.hpp"
#include "pricing/cartao_nao_cadastrado.hpp"
#include "pricing/cartao_nao_cadastrado_dao.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "service/automacao.hpp"
#include "service/envio_preco.hpp"

namespace korvane {
namespace {

// Cycles in which a card price the pump does not take is tried.
constexpr int kTentativasCartao = 6;

// "0.000" with the system's decimal separator, as the log shows prices.
std::string TresCasas(double valor) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.3f", valor);
  std::string resultado = texto;
  for (char& c : resultado) {
    if (c == '.') c = ',';
  }
  return resultado;
}

// A read the controller gives again (its acknowledgement not carried out,
// or the service stopped before it) sits at the log place stored last.
bool LeituraJaGuardada(Conexao& conexao, std::int32_t concentrador, const TCartaoNaoCadastrado& lido) {
  if (!lido.PosicaoLeitura) return false;
  const auto ultima = conexao.Execute(
      "SELECT con_cd_ultima_leitura_cartao FROM concentrador WHERE con_cd_concentrador = $1", {concentrador});
  return ultima.Rows() == 1 && !ultima.IsNull(0, 0) && ultima.Text(0, 0) == std::to_string(*lido.PosicaoLeitura);
}

// The read and its log place in one transaction, so a restart finds both or
// neither.
void GuardaLeitura(Conexao& conexao, pricing::TCartaoNaoCadastradoDao& dao, pricing::TCartaoNaoCadastrado& registro,
                   const TCartaoNaoCadastrado& lido) {
  pg::Transaction transacao(conexao);
  UtilsDB::CommitDuravel(conexao);
  dao.incluir(registro);
  if (lido.PosicaoLeitura)
    UtilsDB::ExecutarSqlDireto(
        "UPDATE concentrador SET con_cd_ultima_leitura_cartao = $1 WHERE con_cd_concentrador = $2", conexao, false,
        {static_cast<long long>(*lido.PosicaoLeitura), registro.cnc_cd_concentrador});
  transacao.Commit();
}

}  // namespace

void TAutomacao::finalizaProcessoCartaoPrecoInterrompido(TConcentrador& concentrador) {
  EscreveLog("finalizaProcessoCartaoPrecoInterrompido");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  TCartaoPrecoDao dao(*vConexao_);
  const auto bicos =
      dao.getListBicoProcessoInterrompido(concentrador.con_cd_tempo_retorno, concentrador.con_cd_concentrador);
  if (!bicos.empty()) EscreveLog("Numero Bicos Para Retornar Preco" + std::to_string(bicos.size()));
  for (const auto& bico : bicos) {
    EscreveLog("Volta Preco por Tempo Bico:" + bico->bic_ds_referencia +
               " Codigo Concentrador:" + bico->crp_ds_codigo_concentrador);
    // One attempt per cycle: a nozzle that refuses stays behind its open
    // process and is tried again in the next cycle, never at the cost of
    // the controller's turn.
    if (!equipamento->AlteraPreco(bico->crp_ds_codigo_concentrador, bico->crp_vl_preco_calculado,
                                  TNivelPreco::PRECO_A)
             .sucesso) {
      EscreveLogErro("Volta Preco por Tempo Bico:" + bico->bic_ds_referencia +
                     " recusada pelo concentrador; sera tentada no proximo ciclo");
      continue;
    }
    vBicoDao_->AtualizaPrecoAutomacao(bico->bic_ds_referencia, bico->crp_vl_preco_calculado);
    dao.ConfirmaVoltaDoPreco(bico->crp_ds_codigo_concentrador, concentrador.con_cd_concentrador);
  }
}

bool TAutomacao::TentaPrecoCartao(IEquipamento& equipamento, std::int32_t concentrador,
                                  PrecoCartaoPendente& pendente) {
  ++pendente.tentativas;
  const retornoTrocaPreco troca = equipamento.AlteraPreco(pendente.codigo, pendente.preco, TNivelPreco::PRECO_A);
  if (troca.sucesso) {
    const retornoTotaisBico totais = equipamento.LeituraTotaisBico(pendente.codigo);
    if (totais.Preco > 0) vBicoDao_->AtualizaPrecoAutomacao(pendente.bico, totais.Preco);
    // The pump took it: either a process records it (its time-out and its
    // sale bring the normal price back), or the normal price goes back now.
    if (totais.Preco > 0 && !PrecosIguais(totais.Preco, troca.precoFormatado)) {
      EscreveLogErro("Preco de cartao do bico " + pendente.codigo + " lido de volta como " +
                     TresCasas(totais.Preco) + " - preco normal devolvido");
      VoltaPrecoNormal(equipamento, pendente.bico, pendente.codigo, concentrador, false);
    } else {
      if (totais.Preco <= 0)
        EscreveLogErro("Preco de cartao do bico " + pendente.codigo +
                       " aceito sem leitura de volta - processo registrado");
      TAlteracaoPrecoCartao alteracao;
      alteracao.apc_ts_evento = pendente.dataHora;
      alteracao.apc_ds_sensor = pendente.sensor;
      alteracao.apc_ds_cartao = pendente.cartao;
      alteracao.apc_ds_cod_concentrador = pendente.codigo;
      alteracao.apc_vl_preco_alterado = pendente.preco;
      alteracao.apc_bl_processo_concluido = false;
      alteracao.apc_cd_concentrador = concentrador;
      alteracao.apc_fl_nivel_preco = pendente.base;
      TAlteracaoPrecoCartaoDao(*vConexao_).incluir(alteracao);
      return true;
    }
  }
  if (pendente.tentativas >= kTentativasCartao) {
    EscreveLogErro("Preco de cartao do bico " + pendente.codigo + " nao aceito pelo concentrador em " +
                   std::to_string(pendente.tentativas) + " tentativas - desistido");
    // An answer lost may hide a price the pump took: the normal price goes back.
    VoltaPrecoNormal(equipamento, pendente.bico, pendente.codigo, concentrador, false);
    return true;
  }
  EscreveLogErro("Preco de cartao do bico " + pendente.codigo + " nao aceito (tentativa " +
                 std::to_string(pendente.tentativas) + "/" + std::to_string(kTentativasCartao) +
                 "); sera tentado no proximo ciclo");
  return false;
}

void TAutomacao::lerCartaoTrocaPreco(TConcentrador& concentrador) {
  EscreveLog("lerCartaoTrocaPreco");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  TCartaoPrecoDao cartaoPrecoDao(*vConexao_);
  TAlteracaoPrecoCartaoDao alteracaoDao(*vConexao_);
  pricing::TCartaoNaoCadastradoDao naoCadastradoDao(*vConexao_);
  const std::int32_t id = concentrador.con_cd_concentrador;

  // Card prices not taken in an earlier cycle: one more attempt each.
  for (auto it = precosCartaoPendentes_.begin(); it != precosCartaoPendentes_.end();) {
    if (it->first.first != id || !TentaPrecoCartao(*equipamento, id, it->second)) {
      ++it;
      continue;
    }
    it = precosCartaoPendentes_.erase(it);
  }

  for (const auto& lido : equipamento->LerCartaoNaoCadastrado()) {
    EscreveLog("Cartao:" + lido->Cartao + " Sensor:" + lido->Sensor + " Data Hora:" + lido->DataHora.TextoDataHora());
    if (LeituraJaGuardada(*vConexao_, id, *lido)) {
      EscreveLog("Leitura de cartao na posicao " + std::to_string(*lido->PosicaoLeitura) +
                 " ja guardada; confirmada novamente");
      equipamento->ConfirmarLeituraCartao();
      continue;
    }
    pricing::TCartaoNaoCadastrado registro;
    registro.cnc_ts_evento = lido->DataHora;
    registro.cnc_ds_sensor = lido->Sensor;
    registro.cnc_ds_cartao = lido->Cartao;
    registro.cnc_cd_concentrador = id;
    GuardaLeitura(*vConexao_, naoCadastradoDao, registro, *lido);
    equipamento->ConfirmarLeituraCartao();

    if (concentrador.getModelo() == TModeloEquipamento::EZTECH &&
        cartaoPrecoDao.cartaoJaInformado(lido->Cartao, lido->Sensor, lido->DataHora, id)) {
      for (const auto& aberto :
           alteracaoDao.getCartaoProcessoAbertoDataMenor(lido->Sensor, lido->Cartao, lido->DataHora, id)) {
        alteracaoDao.AtualizaEvento(aberto->apc_cd_alteracao_preco_cartao, lido->DataHora);
      }
      EscreveLog("Processo já em andamento.");
      continue;
    }

    for (const auto& preco : cartaoPrecoDao.getListBicoPrecoCartao(lido->Cartao, lido->Sensor, id)) {
      EscreveLog("Bico:" + preco->bic_ds_referencia + " Codigo Concentrador:" + preco->crp_ds_codigo_concentrador +
                 " Preço Calculado:" + TresCasas(preco->crp_vl_preco_calculado) + " Nivel:" + preco->crp_fl_base_preco);
      PrecoCartaoPendente pendente{lido->Sensor,         lido->Cartao,
                                   lido->DataHora,       preco->bic_ds_referencia,
                                   preco->crp_ds_codigo_concentrador, preco->crp_fl_base_preco,
                                   preco->crp_vl_preco_calculado, 0};
      // A newer read at the nozzle takes the place of one still pending.
      const auto chave = std::make_pair(id, preco->crp_ds_codigo_concentrador);
      precosCartaoPendentes_.erase(chave);
      if (!TentaPrecoCartao(*equipamento, id, pendente)) precosCartaoPendentes_.emplace(chave, std::move(pendente));
    }
  }
}

}  // namespace korvane
