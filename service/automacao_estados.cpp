// Nozzle steps of the reading cycle: states and live values, the camera
// plate, fuelings the vehicle may not take, blocks by pending count, presets.
#include <chrono>
#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "core/utils_db.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/leitura_placa_dao.hpp"
#include "forecourt/preset_dao.hpp"
#include "pricing/funcionario_dao.hpp"
#include "remote/consulta_combustivel.hpp"
#include "service/automacao.hpp"
#include "service/linha_do_passo.hpp"

namespace korvane {
namespace {

constexpr std::int64_t kMinutosAvisoFalha = 15;
constexpr int kMinutosPlaca = 3;
// Inside the cycle every pump waits for the lookup: a short time-out, no retries.
constexpr std::chrono::milliseconds kTempoConsultaPlaca{3000};

bool EstadoAceitaPreset(const std::string& estado) { return estado == "L" || estado == "P" || estado == "B"; }

void LimpaPlaca(Conexao& conexao, const std::string& bico) {
  UtilsDB::ExecutarSqlDireto("UPDATE bombas SET bic_ds_ultima_placa = NULL WHERE codbom = $1", conexao, true,
                             {bico});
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

void TAutomacao::LimpaPlacasDeAbastecimentosEncerrados(const ListaBicos& bicos) {
  TAbastecimentoDao abastecimentoDao(*vConexao_);
  for (const auto& bico : bicos) {
    // The entry stays after the plate is gone: its reading is not attached again.
    const auto placa = placas_.find(bico->bic_ds_referencia);
    if (bico->bic_ds_ultima_placa.empty() || placa == placas_.end()) continue;
    if (bico->bic_fl_status == "A") {
      placa->second.abastecendo = true;
      continue;
    }
    // Back from "A", or its fueling already stored: the next vehicle gets its own plate.
    if (placa->second.abastecendo ||
        abastecimentoDao.ExisteAbastecimentoAnterior(bico->bic_ds_referencia, placa->second.leitura)) {
      EscreveLog("Bico:" + bico->bic_ds_referencia + " Placa:" + bico->bic_ds_ultima_placa +
                 " abastecimento encerrado - placa retirada do bico");
      LimpaPlaca(*vConexao_, bico->bic_ds_referencia);
      bico->bic_ds_ultima_placa.clear();
    }
  }
}

void TAutomacao::lerValidarCombustivel(TConcentrador& concentrador) {
  if (!TemTrabalho(&TrabalhoDoTurno::placas)) return;
  const auto bicos = vBicoDao_->getListBicos("S", concentrador.con_cd_concentrador, true);
  if (bicos.empty()) return;
  EscreveLog("lerValidarCombustivel");
  LimpaPlacasDeAbastecimentosEncerrados(bicos);
  TLeituraPlacaDao placaDao(*vConexao_);
  TAbastecimentoDao abastecimentoDao(*vConexao_);
  for (const auto& bico : bicos) {
    if (!bico->bic_ds_ultima_placa.empty() || bico->bic_fl_status == "F" || bico->bic_fl_status == "B") continue;
    ExecutaLinha("lerValidarCombustivel Bico:" + bico->bic_ds_referencia, [&] {
      EscreveLog("Bico:" + bico->bic_ds_referencia + " Status:" + bico->bic_fl_status);
      const auto leitura = placaDao.consultarUltimaPlacaPorZona(bico->bic_cd_zona_camera, kMinutosPlaca);
      if (!leitura || leitura->lpl_ds_placa.empty()) return;
      // A reading already spent on an earlier fueling of this nozzle.
      if (const auto usada = placas_.find(bico->bic_ds_referencia);
          usada != placas_.end() && !(usada->second.leitura < leitura->lpl_ts_leitura))
        return;
      EscreveLog("Bico:" + bico->bic_ds_referencia + " Placa:" + leitura->lpl_ds_placa +
                 " Data Hora Leitura Placa:" + leitura->lpl_ts_leitura.TextoDataHora());
      if (abastecimentoDao.ExisteAbastecimentoAnterior(bico->bic_ds_referencia, leitura->lpl_ts_leitura)) {
        EscreveLog("Leitura da placa anterior ao ultimo abastecimento do bico");
        return;
      }
      std::string combustivel;
      try {
        combustivel = consultarDadosCombustivel(*vConexao_, leitura->lpl_ds_placa, kTempoConsultaPlaca);
      } catch (const std::exception& e) {
        // The plate stays without fuel data; the pumps do not wait for the back office.
        EscreveLogErro("Bico:" + bico->bic_ds_referencia + " Placa:" + leitura->lpl_ds_placa +
                       " consulta do combustivel falhou: " + e.what());
        return;
      }
      EscreveLog("Bico:" + bico->bic_ds_referencia + " Placa:" + leitura->lpl_ds_placa +
                 " Combustivel:" + combustivel);
      if (combustivel.empty()) return;
      vBicoDao_->AtualizaPlacaBico(bico->bic_ds_referencia, leitura->lpl_ds_placa);
      placas_[bico->bic_ds_referencia] = PlacaDoBico{leitura->lpl_ts_leitura, bico->bic_fl_status == "A"};
    });
  }
}

void TAutomacao::LiberaBicosParados(IEquipamento& equipamento, std::int32_t concentrador) {
  TAbastecimentoDao abastecimentoDao(*vConexao_);
  for (const auto& bico : equipamento.GetBicos()) {
    if (!bico || bico->bic_cd_concentrador != concentrador) continue;
    const auto parado = bicosParados_.find(bico->bic_ds_referencia);
    if (parado == bicosParados_.end()) continue;
    ExecutaLinha("Libera Bico:" + bico->bic_ds_referencia, [&] {
      // The stopped fueling ends when the controller hands it over.
      if (!abastecimentoDao.ExisteAbastecimentoAnterior(bico->bic_ds_referencia, parado->second)) return;
      // A block for pending fuelings stays until they are settled.
      if (!vBicoDao_->Read(Variante(bico->bic_ds_referencia))->bic_bl_bloq_num_abast &&
          !equipamento.AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::Libera)) {
        EscreveLogErro("Libera Bico:" + bico->bic_ds_referencia + " recusado pelo concentrador");
        return;
      }
      EscreveLog("Libera Bico:" + bico->bic_ds_referencia + " - abastecimento parado encerrado");
      bicosParados_.erase(parado);
    });
  }
}

void TAutomacao::VerificarCombustivelValidos(TConcentrador& concentrador) {
  EscreveLogRotina("Verificar Combustivel Validos " + std::to_string(concentrador.con_cd_concentrador),
                   "Verificar Combustivel Validos");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  LiberaBicosParados(*equipamento, concentrador.con_cd_concentrador);
  if (!TemTrabalho(&TrabalhoDoTurno::combustivel)) return;
  const auto linhas = vBicoDao_->ConsultarBicosPlacaProduto(concentrador.con_cd_concentrador);
  for (int i = 0; i < linhas.Rows(); ++i) {
    const std::string referencia(linhas.Text(i, "bic_ds_referencia"));
    ExecutaLinha("Verificar Combustivel Bico:" + referencia, [&] {
      const std::string placa(linhas.Text(i, "fip_ds_placa"));
      const std::string veiculo(linhas.Text(i, "fip_tipo_luma_dock"));
      const std::string produto(linhas.Text(i, "pro_fl_tipo_combustivel"));
      EscreveLog("Tabela Produtos#13GASOLINA:G|H#13ALCOOL:A|B#13DIESEL:D|E");
      EscreveLog("Placa:" + placa + " Produto Carro:" + veiculo + " Produto lumaDock:" + produto);
      // An unknown fuel, of the vehicle or of the product, never stops a fueling.
      if (veiculo.empty() || produto.empty()) return;
      if (veiculo.find(produto) != std::string::npos || vBicoDao_->ConsultarPlacaDesbloqueada(placa)) return;
      EscreveLog("Bloqueia Bico:" + referencia);
      const TDateTime parada = TDateTime::Agora();
      equipamento->AlteraEstadoBico(std::string(linhas.Text(i, "bic_ds_concentrador")),
                                    TEquipamentoModoBomba::ParaAbastecimento);
      if (equipamento->ParadaBloqueiaBico()) bicosParados_.emplace(referencia, parada);
    });
  }
}

void TAutomacao::ControlarBloqueioBicos(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr || !TemTrabalho(&TrabalhoDoTurno::bloqueios)) return;
  const TEmpresa& empresa = EmpresaDoPasso();
  for (const auto& bico :
       vBicoDao_->getListBicosParaDesbloquear(concentrador.con_cd_concentrador, empresa.EmSantaCatarina())) {
    // With the link down the release waits: the flag stays and it comes back next cycle.
    if (!equipamento->LinkAtivo()) break;
    ExecutaLinha("Desbloqueia Bico:" + bico->bic_ds_referencia, [&] {
      // The block switched the reader off and blocked the nozzle: free it,
      // then switch the reader on again (only the reader, where there is one).
      // The flag follows the pump: a release the controller did not take
      // leaves it set, and the release comes again next cycle.
      const bool libera = equipamento->LiberaDesfazBloqueio();
      if (libera && !equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::Libera)) {
        EscreveLogErro("Desbloqueia Bico:" + bico->bic_ds_referencia + " liberação recusada pelo concentrador");
        return;
      }
      if (!equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::HabilitarSensor) &&
          !libera) {
        EscreveLogErro("Desbloqueia Bico:" + bico->bic_ds_referencia + " liberação recusada pelo concentrador");
        return;
      }
      vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, false);
    });
  }
  for (const auto& bico :
       vBicoDao_->getListBicosParaBloquear(concentrador.con_cd_concentrador, empresa.EmSantaCatarina())) {
    if (!equipamento->LinkAtivo()) break;
    ExecutaLinha("Bloqueia Bico:" + bico->bic_ds_referencia, [&] {
      // A block the controller did not take is not written: it comes again next cycle.
      if (empresa.pcx_bl_bloq_bico_qtd_aberto &&
          !(equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::DesabilitarSensor) &&
            equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::Bloqueia))) {
        EscreveLogErro("Bloqueia Bico:" + bico->bic_ds_referencia + " bloqueio recusado pelo concentrador");
        return;
      }
      vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, true);
    });
  }
}

void TAutomacao::DevolvePrecosNormais(IEquipamento& equipamento, std::int32_t concentrador) {
  for (auto it = precosEspeciaisNaBomba_.begin(); it != precosEspeciaisNaBomba_.end();) {
    const auto bico = vBicoDao_->Read(Variante(*it));
    if (bico->bic_cd_concentrador != concentrador) {
      ++it;
      continue;
    }
    if (equipamento.AlteraPreco(bico->bic_ds_concentrador, bico->bic_vl_preco, TNivelPreco::PRECO_A).sucesso) {
      EscreveLog("Preco normal " + Texto15Digitos(bico->bic_vl_preco) + " de volta ao bico " +
                 bico->bic_ds_concentrador);
      it = precosEspeciaisNaBomba_.erase(it);
    } else {
      EscreveLogErro("Preco normal do bico " + bico->bic_ds_concentrador +
                     " recusado pelo concentrador; sera tentado no proximo ciclo");
      ++it;
    }
  }
}

bool TAutomacao::EnviaPresetAoBico(IEquipamento& equipamento, const TPreset& preset, const TBico& bico,
                                   TTipoPreset tipo, const std::string& identificacao) {
  if (equipamento.FormaPreset() == TFormaPreset::Dinheiro)
    return equipamento.Preset(bico.bic_ds_concentrador, preset.valor);
  return equipamento.PresetIdentificado(bico.bic_ds_concentrador, preset.valor, identificacao,
                                        TIdentificadorPreset::Frentista, tipo, true);
}

void TAutomacao::enviarPreset(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  DevolvePrecosNormais(*equipamento, concentrador.con_cd_concentrador);
  if (!TemTrabalho(&TrabalhoDoTurno::preset)) return;
  // Only this controller's presets: another controller's wait for its own turn.
  TPresetDao presetDao(*vConexao_);
  const auto preset = presetDao.getUltimoPreset(concentrador.con_cd_concentrador);
  if (!preset || preset->idpreset <= 0 || presetsRecusados_.count(preset->idpreset) > 0) return;
  const std::string nome = "Preset " + std::to_string(preset->idpreset);
  const auto recusa = [&](const std::string& motivo) {
    EscreveLogErro(nome + " recusado: " + motivo);
    presetsRecusados_.insert(preset->idpreset);
    presetDao.MarcaNaoEnviado(preset->idpreset);
  };
  try {
    const auto bico = vBicoDao_->Read(Variante(preset->codcb));
    if (bico->bic_cd_concentrador != concentrador.con_cd_concentrador) return;
    if (!EstadoAceitaPreset(bico->bic_fl_status)) {
      presetDao.MarcaNaoEnviado(preset->idpreset);
      return;
    }
    const TTipoPreset tipo = preset->pbb_cd_tipo_preset == 0 ? TTipoPreset::Volume : TTipoPreset::Dinheiro;
    switch (equipamento->FormaPreset()) {
      case TFormaPreset::Nenhuma:
        return recusa("o concentrador nao aceita preset");
      case TFormaPreset::Dinheiro:
        if (tipo == TTipoPreset::Volume) return recusa("o concentrador aceita so preset em dinheiro, nao por volume");
        break;
      case TFormaPreset::Identificado:
        break;
    }
    const auto funcionario = TFuncionarioDao(*vConexao_).ReadReferencia(preset->matfuncionario);
    const std::string identificacao = funcionario ? funcionario->fup_ds_identfid : std::string();
    EscreveLog("Preset Bico:" + bico->bic_ds_concentrador + " Valor:" + Texto15Digitos(preset->valor) +
               " Preco Especial:" + Texto15Digitos(preset->preco_especial));
    const bool especial = preset->preco_especial != 0;
    if (especial &&
        !equipamento->AlteraPreco(bico->bic_ds_concentrador, preset->preco_especial, TNivelPreco::PRECO_A).sucesso) {
      return;
    }
    bool enviado = false;
    std::optional<std::string> erro;
    try {
      enviado = EnviaPresetAoBico(*equipamento, *preset, *bico, tipo, identificacao);
    } catch (const pg::Error&) {
      throw;
    } catch (const std::exception& e) {
      erro = e.what();
    }
    if (!enviado && especial) {
      // The special price was only for this preset.
      precosEspeciaisNaBomba_.insert(bico->bic_ds_referencia);
      DevolvePrecosNormais(*equipamento, concentrador.con_cd_concentrador);
    }
    if (erro) return recusa(*erro);
    // A cancellation made meanwhile at the point of sale stays.
    if (enviado) presetDao.MarcaEmExecucao(preset->idpreset);
  } catch (const pg::Error&) {
    throw;
  } catch (const std::exception& e) {
    // Bad data in the preset, its nozzle or its attendant: this preset only.
    recusa(e.what());
  }
}

}  // namespace korvane
