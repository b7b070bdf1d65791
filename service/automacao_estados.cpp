// Nozzle steps of the reading cycle: states and live values, the camera
// plate, fuelings the vehicle may not take, blocks by pending count, presets.
#include <chrono>
#include <vector>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "core/utils_db.hpp"
#include "data/empresa_dao.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/leitura_placa_dao.hpp"
#include "forecourt/preset_dao.hpp"
#include "pricing/funcionario_dao.hpp"
#include "remote/consulta_combustivel.hpp"
#include "service/automacao.hpp"

namespace korvane {
namespace {

constexpr std::int64_t kMinutosAvisoFalha = 15;
constexpr int kMinutosPlaca = 3;
// Inside the cycle every pump waits for the lookup: a short time-out, no retries.
constexpr std::chrono::milliseconds kTempoConsultaPlaca{3000};

bool EstadoAceitaPreset(const std::string& estado) { return estado == "L" || estado == "P" || estado == "B"; }

void GravaSituacaoPreset(Conexao& conexao, std::int32_t idPreset, const char* situacao) {
  UtilsDB::ExecutarSqlDireto("UPDATE preset_bico_bomba SET situacao = $1 WHERE idpreset = $2", conexao, true,
                             {situacao, idPreset});
}

}  // namespace

void TAutomacao::lerStatus(TConcentrador& concentrador) {
  if (!concentrador.con_bl_ler_status) return;
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  EscreveLogRotina("lerStatus " + std::to_string(concentrador.con_cd_concentrador), "lerStatus");
  const std::string status = equipamento->LerStatus();
  // No answer is no state: the nozzles keep what was stored (the failure
  // state once the link counts as lost), never an empty letter.
  if (status.empty()) {
    EscreveLogErro("lerStatus - concentrador sem resposta; estados dos bicos mantidos");
    return;
  }
  concentrador.con_ds_stringstatus = status + ";";
  const TDateTime agora = TDateTime::Agora();
  // What changed at the nozzles and the controller's row go in one commit;
  // a turn in which nothing changed writes nothing.
  std::vector<const TBico*> bicos;
  for (const auto& bico : equipamento->GetBicos()) {
    if (bico->bic_fl_status == "F") {
      if (bico->bic_ts_ultima_falha.Zero()) {
        bico->bic_ts_ultima_falha = agora;
      } else if (MilissegundosEntre(bico->bic_ts_ultima_falha, agora) / 60000 > kMinutosAvisoFalha) {
        EscreveLog("Favor verificar " + bico->bic_ds_referencia + " se encontra sem realizar comunicação!");
      }
    } else {
      bico->bic_ts_ultima_falha = TDateTime();
    }
    bicos.push_back(bico.get());
  }
  if (!LeituraAlterada(concentrador, true)) {
    vBicoDao_->AtualizaTotaisStatus(bicos);  // one statement: its own commit
    return;
  }
  pg::NestedTransaction transacao(*vConexao_);
  vBicoDao_->AtualizaTotaisStatus(bicos);
  GravaLeitura(concentrador, true);
  transacao.Commit();
}

void TAutomacao::lerValidarCombustivel(TConcentrador& concentrador) {
  const auto bicos = vBicoDao_->getListBicos("S", concentrador.con_cd_concentrador, true);
  if (bicos.empty()) return;
  EscreveLog("lerValidarCombustivel");
  TLeituraPlacaDao placaDao(*vConexao_);
  TAbastecimentoDao abastecimentoDao(*vConexao_);
  for (const auto& bico : bicos) {
    if (!bico->bic_ds_ultima_placa.empty() || bico->bic_fl_status == "F" || bico->bic_fl_status == "B") continue;
    EscreveLog("Bico:" + bico->bic_ds_referencia + " Status:" + bico->bic_fl_status);
    const auto leitura = placaDao.consultarUltimaPlacaPorZona(bico->bic_cd_zona_camera, kMinutosPlaca);
    if (!leitura || leitura->lpl_ds_placa.empty()) continue;
    EscreveLog("Bico:" + bico->bic_ds_referencia + " Placa:" + leitura->lpl_ds_placa +
               " Data Hora Leitura Placa:" + leitura->lpl_ts_leitura.TextoDataHora());
    if (abastecimentoDao.ExisteAbastecimentoAnterior(bico->bic_ds_referencia, leitura->lpl_ts_leitura)) {
      EscreveLog("Leitura da placa anterior ao ultimo abastecimento do bico");
      continue;
    }
    std::string combustivel;
    try {
      combustivel = consultarDadosCombustivel(*vConexao_, leitura->lpl_ds_placa, kTempoConsultaPlaca);
    } catch (const std::exception& e) {
      // The plate stays without fuel data; the pumps do not wait for the back office.
      EscreveLogErro("Bico:" + bico->bic_ds_referencia + " Placa:" + leitura->lpl_ds_placa +
                     " consulta do combustivel falhou: " + e.what());
      continue;
    }
    EscreveLog("Bico:" + bico->bic_ds_referencia + " Placa:" + leitura->lpl_ds_placa + " Combustivel:" + combustivel);
    if (!combustivel.empty()) vBicoDao_->AtualizaPlacaBico(bico->bic_ds_referencia, leitura->lpl_ds_placa);
  }
}

void TAutomacao::VerificarCombustivelValidos(TConcentrador& concentrador) {
  EscreveLog("Verificar Combustivel Validos");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  const auto linhas = vBicoDao_->ConsultarBicosPlacaProduto(concentrador.con_cd_concentrador);
  for (int i = 0; i < linhas.Rows(); ++i) {
    const std::string placa(linhas.Text(i, "fip_ds_placa"));
    const std::string veiculo(linhas.Text(i, "fip_tipo_luma_dock"));
    const std::string produto(linhas.Text(i, "pro_fl_tipo_combustivel"));
    EscreveLog("Tabela Produtos#13GASOLINA:G|H#13ALCOOL:A|B#13DIESEL:D|E");
    EscreveLog("Placa:" + placa + " Produto Carro:" + veiculo + " Produto lumaDock:" + produto);
    // An unknown fuel, of the vehicle or of the product, never stops a fueling.
    if (veiculo.empty() || produto.empty()) continue;
    if (veiculo.find(produto) != std::string::npos || vBicoDao_->ConsultarPlacaDesbloqueada(placa)) continue;
    EscreveLog("Bloqueia Bico:" + std::string(linhas.Text(i, "bic_ds_referencia")));
    equipamento->AlteraEstadoBico(std::string(linhas.Text(i, "bic_ds_concentrador")),
                                  TEquipamentoModoBomba::ParaAbastecimento);
  }
}

void TAutomacao::ControlarBloqueioBicos(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  for (const auto& bico : vBicoDao_->getListBicosParaDesbloquear(concentrador.con_cd_concentrador)) {
    vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, false);
    equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::HabilitarSensor);
  }
  const auto empresa = TEmpresaDao(*vConexao_).Read(Variante(0));
  for (const auto& bico : vBicoDao_->getListBicosParaBloquear(concentrador.con_cd_concentrador)) {
    vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, true);
    if (empresa->pcx_bl_bloq_bico_qtd_aberto &&
        equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::DesabilitarSensor)) {
      equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::Bloqueia);
    }
  }
}

void TAutomacao::enviarPreset(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  // Only this controller's presets: another controller's wait for its own turn.
  const auto preset = TPresetDao(*vConexao_).getUltimoPreset(concentrador.con_cd_concentrador);
  if (!preset || preset->idpreset <= 0) return;
  const auto funcionario = TFuncionarioDao(*vConexao_).ReadReferencia(preset->matfuncionario);
  const auto bico = vBicoDao_->Read(Variante(preset->codcb));
  if (bico->bic_cd_concentrador != concentrador.con_cd_concentrador) return;
  if (!EstadoAceitaPreset(bico->bic_fl_status)) {
    GravaSituacaoPreset(*vConexao_, preset->idpreset, "N");
    return;
  }
  EscreveLog("Preset Bico:" + bico->bic_ds_concentrador + " Valor:" + Texto15Digitos(preset->valor) +
             " Preco Especial:" + Texto15Digitos(preset->preco_especial));
  if (preset->preco_especial != 0 &&
      !equipamento->AlteraPreco(bico->bic_ds_concentrador, preset->preco_especial, TNivelPreco::PRECO_A).sucesso) {
    return;
  }
  bool enviado = false;
  if (concentrador.getModelo() == TModeloEquipamento::WAYNEFUSION) {
    enviado = equipamento->Preset(bico->bic_ds_concentrador, preset->valor);
  }
  if (!enviado) {
    enviado = equipamento->PresetIdentificado(
        bico->bic_ds_concentrador, preset->valor, funcionario ? funcionario->fup_ds_identfid : std::string(),
        TIdentificadorPreset::Frentista,
        preset->pbb_cd_tipo_preset == 0 ? TTipoPreset::Volume : TTipoPreset::Dinheiro, true);
  }
  if (enviado) GravaSituacaoPreset(*vConexao_, preset->idpreset, "E");
}

}  // namespace korvane
