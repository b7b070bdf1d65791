// Nozzle steps of the reading cycle: states and live values, the camera
// plate, fuelings the vehicle may not take, blocks by pending count, presets.
#include <algorithm>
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
#include "pricing/cartao_preco_dao.hpp"
#include "pricing/funcionario_dao.hpp"
#include "remote/consulta_combustivel.hpp"
#include "service/automacao.hpp"
#include "service/linha_do_passo.hpp"

namespace korvane {
namespace {

constexpr std::int64_t kMinutosAvisoFalha = 15;
// Cycles in which a preset the controller does not take is tried.
constexpr int kTentativasPreset = 3;
// A preset older than this when it would first go to the pump is refused.
constexpr int kMinutosPresetAntigo = 30;
constexpr int kMinutosPlaca = 3;
// Less than this left of the cycle's budget: the lookup waits for the next cycle.
constexpr std::chrono::milliseconds kTempoMinimoConsultaPlaca{500};

bool EstadoAceitaPreset(const std::string& estado) { return estado == "L" || estado == "P" || estado == "B"; }

std::chrono::milliseconds GastoDesde(std::chrono::steady_clock::time_point inicio) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
}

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
  // Nozzles showing what was last written are only checked against their
  // rows, by the gate's statement (PerguntaTrabalho).
  const bool mudou = StatusMudou(concentrador.con_cd_concentrador, bicos);
  if (!mudou) trabalho_.statusAConferir = bicos;
  if (!LeituraAlterada(concentrador, true)) {
    if (mudou) GravaStatus(concentrador.con_cd_concentrador, bicos);  // one statement: its own commit
    return;
  }
  pg::NestedTransaction transacao(*vConexao_);
  if (mudou) GravaStatus(concentrador.con_cd_concentrador, bicos);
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

void TAutomacao::LembraLeituraFalha(const TLeituraPlaca& leitura) {
  // Readings older than the window of the lookup are never offered again.
  std::erase_if(leiturasFalhas_, [&](const auto& item) {
    return MilissegundosEntre(item.second, leitura.lpl_ts_leitura) > 2 * kMinutosPlaca * 60000;
  });
  leiturasFalhas_[leitura.lpl_cd_leitura_placa] = leitura.lpl_ts_leitura;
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
      // A reading whose lookup failed is not asked again, by any nozzle of its zone.
      if (leiturasFalhas_.contains(leitura->lpl_cd_leitura_placa)) return;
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
      // Every pump waits for the lookups: all of one cycle share its budget.
      if (orcamentoPlacas_ < kTempoMinimoConsultaPlaca) {
        EscreveLogRotina("lerValidarCombustivel orcamento", "lerValidarCombustivel - tempo de consulta de placas do "
                                                            "ciclo esgotado; placa consultada no proximo ciclo");
        return;
      }
      std::string combustivel;
      const auto inicio = std::chrono::steady_clock::now();
      try {
        combustivel = consultarDadosCombustivel(*vConexao_, leitura->lpl_ds_placa, orcamentoPlacas_);
        orcamentoPlacas_ -= GastoDesde(inicio);
      } catch (const ConsultaPlacaEmPausa& e) {
        EscreveLogRotina("lerValidarCombustivel pausa", std::string("lerValidarCombustivel - ") + e.what());
        return;
      } catch (const std::exception& e) {
        orcamentoPlacas_ -= GastoDesde(inicio);
        // The plate stays without fuel data; the pumps do not wait for the back office.
        LembraLeituraFalha(*leitura);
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

void TAutomacao::VerificarCombustivelValidos(TConcentrador& concentrador) {
  EscreveLogRotina("Verificar Combustivel Validos " + std::to_string(concentrador.con_cd_concentrador),
                   "Verificar Combustivel Validos");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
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
      const std::string codigo(linhas.Text(i, "bic_ds_concentrador"));
      // A stop that blocks the nozzle is owed its release once that fueling
      // is in: kept before the stop goes out.
      if (equipamento->ParadaBloqueiaBico()) {
        TEstadoTemporarioBico estado = EstadoDoBico(referencia, codigo, concentrador.con_cd_concentrador);
        estado.parada = TDateTime::Agora();
        GravaEstado(estado);
      }
      equipamento->AlteraEstadoBico(codigo, TEquipamentoModoBomba::ParaAbastecimento);
    });
  }
}

void TAutomacao::ControlarBloqueioBicos(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr || !TemTrabalho(&TrabalhoDoTurno::bloqueios)) return;
  const TEmpresa& empresa = EmpresaDoPasso();
  const std::int32_t id = concentrador.con_cd_concentrador;
  for (const auto& bico : vBicoDao_->getListBicosParaDesbloquear(id, empresa.EmSantaCatarina())) {
    // With the link down the release waits: the flag stays and it comes back next cycle.
    if (!equipamento->LinkAtivo()) break;
    ExecutaLinha("Desbloqueia Bico:" + bico->bic_ds_referencia, [&] {
      TEstadoTemporarioBico estado = EstadoDoBico(bico->bic_ds_referencia, bico->bic_ds_concentrador, id);
      if (!TentaAgora(estado, "bloqueio")) return;
      // The block switched the reader off and blocked the nozzle: free it,
      // then switch the reader on again (only the reader, where there is one).
      // The flag follows the pump: a release the controller did not take
      // leaves it set, and the release comes again at its pace.
      const std::string recusada = "Desbloqueia Bico:" + bico->bic_ds_referencia +
                                   " liberação recusada pelo concentrador";
      const bool libera = equipamento->LiberaDesfazBloqueio();
      if (libera && !equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::Libera))
        return TentativaRecusada(estado, "bloqueio", recusada);
      if (!equipamento->AlteraEstadoBico(bico->bic_ds_concentrador, TEquipamentoModoBomba::HabilitarSensor)) {
        if (!libera) return TentativaRecusada(estado, "bloqueio", recusada);
        // Free, its reader still off: the flag says free, as the pump is, so
        // the block step sees the nozzle again should it go over its limit;
        // the reader stays owed to it.
        estado.leitorDesligado = true;
        TentativaRecusada(estado, "leitor", "Desbloqueia Bico:" + bico->bic_ds_referencia +
                                                " leitor nao religado pelo concentrador; continua devido");
        vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, false);
        return;
      }
      if (estado.leitorDesligado || estado.tentativas > 0) {
        estado.leitorDesligado = false;
        TentativaAceita(estado, "bloqueio");
      }
      vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, false);
    });
  }
  for (const auto& bico : vBicoDao_->getListBicosParaBloquear(id, empresa.EmSantaCatarina())) {
    if (!equipamento->LinkAtivo()) break;
    ExecutaLinha("Bloqueia Bico:" + bico->bic_ds_referencia, [&] {
      TEstadoTemporarioBico estado = EstadoDoBico(bico->bic_ds_referencia, bico->bic_ds_concentrador, id);
      if (!TentaAgora(estado, "bloqueio")) return;
      // A block the controller did not take is not written: it comes again at its pace.
      if (empresa.pcx_bl_bloq_bico_qtd_aberto) {
        const std::string& codigo = bico->bic_ds_concentrador;
        // Blocked first, the reader off only then: a refusal never leaves a
        // free pump whose reader is off.
        if (!equipamento->AlteraEstadoBico(codigo, TEquipamentoModoBomba::Bloqueia))
          return TentativaRecusada(estado, "bloqueio",
                                   "Bloqueia Bico:" + bico->bic_ds_referencia + " bloqueio recusado pelo concentrador");
        if (!estado.leitorDesligado && !equipamento->AlteraEstadoBico(codigo, TEquipamentoModoBomba::DesabilitarSensor))
          EscreveLogErroRepetido("Bloqueia leitor " + bico->bic_ds_referencia,
                                 "Bloqueia Bico:" + bico->bic_ds_referencia +
                                     " bloqueado; leitor nao desligado pelo concentrador");
      }
      // A reader left off by an earlier release is the block's own now: the
      // release switches it on.
      if (estado.leitorDesligado || estado.tentativas > 0) {
        estado.leitorDesligado = false;
        TentativaAceita(estado, "bloqueio");
      }
      vBicoDao_->AtualizaBloqueioNumAbast(bico->bic_ds_referencia, true);
    });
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
  if (equipamento == nullptr || !TemTrabalho(&TrabalhoDoTurno::preset)) return;
  // Only this controller's presets: another controller's wait for its own turn.
  TPresetDao presetDao(*vConexao_);
  const auto preset = presetDao.getUltimoPreset(concentrador.con_cd_concentrador);
  if (!preset || preset->idpreset <= 0) return;
  const std::string nome = "Preset " + std::to_string(preset->idpreset);
  std::optional<TEstadoTemporarioBico> estado;
  // Refused for good, kept in the nozzle's row: never sent again, also after a restart.
  const auto recusa = [&](const std::string& motivo) {
    presetDao.MarcaNaoEnviado(preset->idpreset);
    if (!estado) {
      EscreveLogErroRepetido("preset recusado " + std::to_string(preset->idpreset), nome + " recusado: " + motivo);
      return;
    }
    EscreveLogErro(nome + " recusado: " + motivo);
    estado->presetRecusado = std::max(estado->presetRecusado.value_or(0), preset->idpreset);
    if (estado->preset == preset->idpreset) {
      estado->preset.reset();
      estado->encerrantePreset.reset();
      estado->presetAceito = false;
      estado->tentativasPreco = 0;
    }
    GravaEstado(*estado);
  };
  try {
    const auto bico = vBicoDao_->Read(Variante(preset->codcb));
    if (bico->bic_cd_concentrador != concentrador.con_cd_concentrador) return;
    estado = EstadoDoBico(bico->bic_ds_referencia, bico->bic_ds_concentrador, concentrador.con_cd_concentrador);
    if (estado->presetRecusado && preset->idpreset <= *estado->presetRecusado) return;
    if (!EstadoAceitaPreset(bico->bic_fl_status)) {
      presetDao.MarcaNaoEnviado(preset->idpreset);
      return;
    }
    // Another preset than the one the row counts attempts of (or the same
    // one put back to pending by its terminal): its attempts start over.
    if (estado->preset != preset->idpreset || estado->presetAceito) {
      estado->preset = preset->idpreset;
      estado->presetAceito = false;
      estado->encerrantePreset.reset();
      estado->tentativasPreco = 0;
    }
    // A preset that waited too long is no longer what its customer is owed.
    if (estado->tentativasPreco == 0) {
      const auto situacao = presetDao.LeSituacao(preset->idpreset);
      if (situacao && MilissegundosEntre(situacao->datapreset, TDateTime::Agora()) > kMinutosPresetAntigo * 60000)
        return recusa("feito em " + situacao->datapreset.TextoDataHora() + ", ha mais de " +
                      std::to_string(kMinutosPresetAntigo) + " minutos");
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
    // The nozzle's totalizer before the preset: its own fueling starts there.
    const retornoTotaisBico totais = equipamento->LeituraTotaisBico(bico->bic_ds_concentrador);
    if (totais.Encerrante > 0) estado->encerrantePreset = totais.Encerrante;
    ++estado->tentativasPreco;
    if (especial) {
      // Kept before it goes out: a restart finds its way back.
      estado->tipoPreco = "P";
      estado->preco = preset->preco_especial;
      estado->motivo = nome;
      estado->desde = TDateTime::Agora();
      estado->precoConfirmado = estado->voltaPreco = estado->concluiCartao = false;
    }
    GravaEstado(*estado);
    bool enviado = false;
    std::optional<std::string> erro;
    if (!especial ||
        equipamento->AlteraPreco(bico->bic_ds_concentrador, preset->preco_especial, TNivelPreco::PRECO_A).sucesso) {
      try {
        enviado = EnviaPresetAoBico(*equipamento, *preset, *bico, tipo, identificacao);
      } catch (const pg::Error&) {
        throw;
      } catch (const std::exception& e) {
        erro = e.what();
      }
    }
    if (enviado) {
      estado->presetAceito = true;
      estado->precoConfirmado = especial;
      estado->tentativasPreco = 0;
      GravaEstado(*estado);
      // A cancellation made meanwhile at the point of sale stays: the next
      // turn finds the row no longer running and gives the price back.
      presetDao.MarcaEmExecucao(preset->idpreset);
      return;
    }
    // The special price was only for this attempt: the nozzle's normal price
    // goes back at once (also when the special price got no answer).
    if (especial) {
      estado->voltaPreco = true;
      CumprePrecoNormal(*equipamento, *estado);
    }
    if (erro) return recusa(*erro);
    const int falhas = estado->tentativasPreco;
    if (falhas >= kTentativasPreset)
      return recusa("nao aceito pelo concentrador em " + std::to_string(falhas) + " tentativas");
    EscreveLogErro(nome + " nao aceito pelo concentrador (tentativa " + std::to_string(falhas) + "/" +
                   std::to_string(kTentativasPreset) + "); sera tentado no proximo ciclo");
  } catch (const pg::Error&) {
    throw;
  } catch (const std::exception& e) {
    // Bad data in the preset, its nozzle or its attendant: this preset only.
    recusa(e.what());
  }
}

}  // namespace korvane
