// Card-price steps of the reading cycle: nozzles whose card price timed out
// go back to their normal price; cards read at the readers get theirs.
#include <cstdio>
#include <vector>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/utils_db.hpp"
#include "forecourt/estado_temporario_bico_dao.hpp"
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

// Which read it is, apart from its log place: a reset controller numbers its
// reads from 0 again, so another read may land on the place stored last.
std::string QualLeitura(const TCartaoNaoCadastrado& lido) {
  return lido.Sensor + ";" + lido.Cartao + ";" + lido.MomentoLeitura;
}

// A read the controller gives again (its acknowledgement not carried out,
// or the service stopped before it) sits at the log place stored last and
// is the same read there.
bool LeituraJaGuardada(Conexao& conexao, std::int32_t concentrador, const TCartaoNaoCadastrado& lido) {
  if (!lido.PosicaoLeitura) return false;
  const auto ultima = conexao.Execute(
      "SELECT con_cd_ultima_leitura_cartao, con_ds_ultima_leitura_cartao FROM concentrador "
      "WHERE con_cd_concentrador = $1",
      {concentrador});
  if (ultima.Rows() != 1 || ultima.IsNull(0, 0) || ultima.Text(0, 0) != std::to_string(*lido.PosicaoLeitura))
    return false;
  // A place stored without what its read was can only be judged by itself.
  return ultima.IsNull(0, 1) || ultima.Text(0, 1) == QualLeitura(lido);
}

// The read, its log place and the card prices it owes its nozzles in one
// transaction, so a restart finds all or none: a price not sent yet is
// sent after it while the read is within its return time.
void GuardaLeitura(Conexao& conexao, pricing::TCartaoNaoCadastradoDao& dao, pricing::TCartaoNaoCadastrado& registro,
                   const TCartaoNaoCadastrado& lido, const std::vector<TEstadoTemporarioBico>& precos) {
  pg::Transaction transacao(conexao);
  UtilsDB::CommitDuravel(conexao);
  dao.incluir(registro);
  TEstadoTemporarioBicoDao estados(conexao);
  for (const auto& preco : precos) estados.Grava(preco);
  if (lido.PosicaoLeitura)
    UtilsDB::ExecutarSqlDireto(
        "UPDATE concentrador SET con_cd_ultima_leitura_cartao = $1, con_ds_ultima_leitura_cartao = $2 "
        "WHERE con_cd_concentrador = $3",
        conexao, false,
        {static_cast<long long>(*lido.PosicaoLeitura), QualLeitura(lido), registro.cnc_cd_concentrador});
  transacao.Commit();
}

}  // namespace

void TAutomacao::finalizaProcessoCartaoPrecoInterrompido(TConcentrador& concentrador) {
  EscreveLogRotina("finalizaProcessoCartaoPrecoInterrompido " + std::to_string(concentrador.con_cd_concentrador),
                   "finalizaProcessoCartaoPrecoInterrompido");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  TCartaoPrecoDao dao(*vConexao_);
  const auto bicos =
      dao.getListBicoProcessoInterrompido(concentrador.con_cd_tempo_retorno, concentrador.con_cd_concentrador);
  for (const auto& bico : bicos) {
    EscreveLogRotina("Volta Preco por Tempo " + bico->bic_ds_referencia,
                     "Volta Preco por Tempo Bico:" + bico->bic_ds_referencia +
                         " Codigo Concentrador:" + bico->crp_ds_codigo_concentrador);
    // Owed from now on in the nozzle's row, at its pace: a nozzle that
    // refuses keeps its process open, never at the cost of the turn.
    VoltaPrecoNormal(*equipamento, bico->bic_ds_referencia, bico->crp_ds_codigo_concentrador,
                     concentrador.con_cd_concentrador, true);
  }
}

bool TAutomacao::TentaPrecoCartao(IEquipamento& equipamento, TEstadoTemporarioBico& estado) {
  ++estado.tentativasPreco;
  GravaEstado(estado);
  const retornoTrocaPreco troca = equipamento.AlteraPreco(estado.codigo, estado.preco, TNivelPreco::PRECO_A);
  if (troca.sucesso) {
    const retornoTotaisBico totais = equipamento.LeituraTotaisBico(estado.codigo);
    if (totais.Preco > 0) vBicoDao_->AtualizaPrecoAutomacao(estado.bico, totais.Preco);
    // The pump shows another price than the card's: settled, the normal
    // price is owed back (never the card price sent again).
    if (totais.Preco > 0 && !PrecosIguais(totais.Preco, troca.precoFormatado)) {
      EscreveLogErro("Preco de cartao do bico " + estado.codigo + " lido de volta como " + TresCasas(totais.Preco) +
                     " - preco normal devolvido");
      estado.voltaPreco = true;
      CumprePrecoNormal(equipamento, estado);
      return true;
    }
    if (totais.Preco <= 0)
      EscreveLogErro("Preco de cartao do bico " + estado.codigo + " aceito sem leitura de volta - processo registrado");
    // The process records it (its time-out and its sale bring the normal
    // price back); the row keeps it until then.
    TAlteracaoPrecoCartao alteracao;
    alteracao.apc_ts_evento = estado.desde.value_or(TDateTime::Agora());
    alteracao.apc_ds_sensor = estado.sensor;
    alteracao.apc_ds_cartao = estado.cartao;
    alteracao.apc_ds_cod_concentrador = estado.codigo;
    alteracao.apc_vl_preco_alterado = estado.preco;
    alteracao.apc_bl_processo_concluido = false;
    alteracao.apc_cd_concentrador = estado.concentrador;
    alteracao.apc_fl_nivel_preco = estado.nivel;
    estado.precoConfirmado = true;
    estado.tentativasPreco = 0;
    pg::Transaction transacao(*vConexao_);
    TAlteracaoPrecoCartaoDao(*vConexao_).incluir(alteracao);
    GravaEstado(estado);
    transacao.Commit();
    return true;
  }
  if (estado.tentativasPreco >= kTentativasCartao) {
    EscreveLogErro("Preco de cartao do bico " + estado.codigo + " nao aceito pelo concentrador em " +
                   std::to_string(estado.tentativasPreco) + " tentativas - desistido");
    // An answer lost may hide a price the pump took: the normal price goes back.
    estado.voltaPreco = true;
    CumprePrecoNormal(equipamento, estado);
    return true;
  }
  EscreveLogErro("Preco de cartao do bico " + estado.codigo + " nao aceito (tentativa " +
                 std::to_string(estado.tentativasPreco) + "/" + std::to_string(kTentativasCartao) +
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

  // Card prices not taken in an earlier cycle, also before a restart: one
  // more attempt each (one past its return time is owed back instead).
  for (auto& estado : TEstadoTemporarioBicoDao(*vConexao_).DoConcentrador(id)) {
    if (estado.tipoPreco != "C" || estado.precoConfirmado || estado.voltaPreco) continue;
    if (tentadosNoTurno_.insert(estado.bico + " cartao").second) TentaPrecoCartao(*equipamento, estado);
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
    const bool jaInformado = concentrador.getModelo() == TModeloEquipamento::EZTECH &&
                             cartaoPrecoDao.cartaoJaInformado(lido->Cartao, lido->Sensor, lido->DataHora, id);
    // The prices the read owes its nozzles, each in its nozzle's row (a newer
    // read at the nozzle takes the place of one still pending).
    std::vector<TEstadoTemporarioBico> precos;
    if (!jaInformado) {
      for (const auto& preco : cartaoPrecoDao.getListBicoPrecoCartao(lido->Cartao, lido->Sensor, id)) {
        EscreveLog("Bico:" + preco->bic_ds_referencia + " Codigo Concentrador:" + preco->crp_ds_codigo_concentrador +
                   " Preço Calculado:" + TresCasas(preco->crp_vl_preco_calculado) +
                   " Nivel:" + preco->crp_fl_base_preco);
        TEstadoTemporarioBico estado = EstadoDoBico(preco->bic_ds_referencia, preco->crp_ds_codigo_concentrador, id);
        estado.PrecoNormalDeVolta();
        estado.tentativasPreco = 0;
        estado.tipoPreco = "C";
        estado.preco = preco->crp_vl_preco_calculado;
        estado.motivo = "Cartao " + lido->Cartao + " leitor " + lido->Sensor;
        estado.desde = lido->DataHora;
        estado.cartao = lido->Cartao;
        estado.sensor = lido->Sensor;
        estado.nivel = preco->crp_fl_base_preco;
        precos.push_back(std::move(estado));
      }
    }
    GuardaLeitura(*vConexao_, naoCadastradoDao, registro, *lido, precos);
    equipamento->ConfirmarLeituraCartao();

    if (jaInformado) {
      for (const auto& aberto :
           alteracaoDao.getCartaoProcessoAbertoDataMenor(lido->Sensor, lido->Cartao, lido->DataHora, id)) {
        alteracaoDao.AtualizaEvento(aberto->apc_cd_alteracao_preco_cartao, lido->DataHora);
      }
      EscreveLog("Processo já em andamento.");
      continue;
    }

    for (auto& estado : precos)
      if (tentadosNoTurno_.insert(estado.bico + " cartao").second) TentaPrecoCartao(*equipamento, estado);
  }
}

}  // namespace korvane
