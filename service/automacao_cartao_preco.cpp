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
    const bool voltou = TentaComRetentativas(kTentativasCartao, 1, "5", [&] {
      return equipamento->AlteraPreco(bico->crp_ds_codigo_concentrador, bico->crp_vl_preco_calculado,
                                      TNivelPreco::PRECO_A)
          .sucesso;
    });
    if (voltou) dao.ConfirmaVoltaDoPreco(bico->crp_ds_codigo_concentrador, concentrador.con_cd_concentrador);
  }
}

void TAutomacao::lerCartaoTrocaPreco(TConcentrador& concentrador) {
  EscreveLog("lerCartaoTrocaPreco");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  TCartaoPrecoDao cartaoPrecoDao(*vConexao_);
  TAlteracaoPrecoCartaoDao alteracaoDao(*vConexao_);
  pricing::TCartaoNaoCadastradoDao naoCadastradoDao(*vConexao_);
  const std::int32_t id = concentrador.con_cd_concentrador;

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
      // Made only when the controller took it and reads back the price it took.
      const bool feito = TentaComRetentativas(kTentativasCartao, 1, "5", [&] {
        const retornoTrocaPreco troca =
            equipamento->AlteraPreco(preco->crp_ds_codigo_concentrador, preco->crp_vl_preco_calculado,
                                     TNivelPreco::PRECO_A);
        const retornoTotaisBico totais = equipamento->LeituraTotaisBico(preco->crp_ds_codigo_concentrador);
        return troca.sucesso && PrecosIguais(totais.Preco, troca.precoFormatado);
      });
      if (!feito) continue;
      TAlteracaoPrecoCartao alteracao;
      alteracao.apc_ts_evento = lido->DataHora;
      alteracao.apc_ds_sensor = lido->Sensor;
      alteracao.apc_ds_cartao = lido->Cartao;
      alteracao.apc_ds_cod_concentrador = preco->crp_ds_codigo_concentrador;
      alteracao.apc_vl_preco_alterado = preco->crp_vl_preco_calculado;
      alteracao.apc_bl_processo_concluido = false;
      alteracao.apc_cd_concentrador = id;
      alteracao.apc_fl_nivel_preco = preco->crp_fl_base_preco;
      alteracaoDao.incluir(alteracao);
    }
  }
}

}  // namespace korvane
