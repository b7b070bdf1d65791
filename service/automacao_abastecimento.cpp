// The fueling step of the reading cycle: one finished fueling per controller
// and turn goes from the controller into the station database, sealed, and
// only then does the controller's pointer move on.
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <string>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "core/pedido_reinicio.hpp"
#include "core/textos.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "pos/caixa_dao.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "pricing/funcionario_dao.hpp"
#include "service/automacao.hpp"

namespace korvane {
namespace {

constexpr const char* kOrigemReinicio = "TAutomacao.lerAbastecimentos";

// "0.000" with the system's decimal comma.
std::string TresCasas(double valor) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.3f", valor);
  std::string resultado(texto);
  for (char& c : resultado)
    if (c == '.') c = kFormatoSistema.separadorDecimal;
  return resultado;
}

std::string Registro(const TAbastecimento& abastecimento) {
  return "REGCBC " + std::to_string(abastecimento.abt_cd_reg_automacao);
}

// Reads of the same record that may fail before it is kept as rejected.
constexpr int kLeiturasAteRejeitar = 3;
// Widths of the columns that keep a record nobody could read.
constexpr int kTamanhoStringFull = 400;
constexpr int kTamanhoMotivo = 200;

// The register the controller gives after ultimo: the counter has four
// digits and starts again at 0000 after 9999.
bool RegistroSeguinte(std::int32_t ultimo, std::int32_t lido) {
  return lido == ultimo + 1 || (ultimo == 9999 && lido == 0);
}

// A record that holds neither volume nor money.
bool SemEntrega(const TAbastecimento& abastecimento) {
  return abastecimento.abt_vl_quantidade_cbc == 0 && abastecimento.abt_vl_abastecimento == 0;
}

// con_cd_ultimo_reg inside the fueling's transaction, so the stored register
// and the fueling commit together.
void GravaUltimoRegistro(Conexao& conexao, const TConcentrador& concentrador, std::int32_t registro) {
  UtilsDB::ExecutarSqlDireto("UPDATE concentrador SET con_cd_ultimo_reg = $1 WHERE con_cd_concentrador = $2", conexao,
                             false, {registro, concentrador.con_cd_concentrador});
}

// A refusal of the server itself; a session lost or ended is none, and ends
// the cycle as before.
bool RecusaDoBanco(const pg::Error& erro) {
  const std::string& estado = erro.SqlState();
  return !estado.empty() && !estado.starts_with("08") && !estado.starts_with("57");
}

std::string ChaveRecusa(const TConcentrador& concentrador) {
  return "abastecimento recusado " + std::to_string(concentrador.con_cd_concentrador);
}

// Names the controller, the nozzle, the register and what the database said.
std::string TextoRecusa(const TConcentrador& concentrador, const TAbastecimento& abastecimento,
                        const pg::Error& erro) {
  std::string texto = "Abastecimento recusado pelo banco de dados - concentrador " +
                      std::to_string(concentrador.con_cd_concentrador) + ", bico " + abastecimento.abt_cd_bico +
                      " (codigo " + abastecimento.abt_ds_codigo_cbc + "), " + Registro(abastecimento) + ": " +
                      erro.what() + " [SQLSTATE " + erro.SqlState() + "]";
  const pg::Error::Diagnostics& d = erro.Diag();
  if (!d.constraint.empty()) texto += " [restricao " + d.constraint + "]";
  if (!d.column.empty()) texto += " [coluna " + d.column + "]";
  if (!d.table.empty()) texto += " [tabela " + d.table + "]";
  if (!d.context.empty()) texto += " [contexto " + d.context + "]";
  return texto + " - o abastecimento fica no concentrador ate ser aceito";
}

// Ended now, so what follows does not run inside a failed transaction.
void AbandonaTransacao(Conexao& conexao) {
  try {
    conexao.Rollback();
  } catch (const std::exception&) {
    // A lost session has already ended the transaction on the server.
  }
}

// Any other failure while storing: before the preset it ends the cycle (the
// transaction is gone with the guard); from the preset on it only undoes the
// fueling, which is read again. Called from a handler: it rethrows.
bool FalhaAoGravar(Conexao& conexao, const TAbastecimento& abastecimento, const std::exception& erro,
                   bool protegido) {
  if (!protegido) {
    EscreveLogErro("Erro ao gravar abastecimento (" + Registro(abastecimento) + "): " + erro.what());
    throw;
  }
  EscreveLogErro("Abastecimento desfeito (" + Registro(abastecimento) + "): " + erro.what());
  AbandonaTransacao(conexao);
  return false;
}

// Validation refused the fueling: the decimal-code and unknown-code cases
// end in a restart request; the transaction is rolled back on the way out.
void TrataRecusado(Conexao& conexao, TBicoDao& bicoDao, TConcentrador& concentrador, IEquipamento& equipamento,
                   TAbastecimento& abastecimento, pg::Transaction& transacao) {
  switch (abastecimento.tipoInconsistencia) {
    case TInconsistencias::_tiCodVirgulaAlterado: {
      // Only the decimal code is written: the rest of the nozzle row belongs
      // to the point of sale and may have changed since completion read it.
      TBico& bico = *abastecimento.Bico();
      bico.bic_ds_cod_virgula = abastecimento.abt_ds_cod_virgula;
      UtilsDB::ExecutarSqlDireto("UPDATE bombas SET bic_ds_cod_virgula = $1 WHERE codbom = $2", conexao, true,
                                 {bico.bic_ds_cod_virgula, bico.bic_ds_referencia});
      transacao.Commit();
      EscreveLog("COD VIRGULA ALTERADO.");
      equipamento.updateBicos(bicoDao.getListBicos("S", concentrador.con_cd_concentrador, false));
      equipamento.AlteraPreco(abastecimento.abt_ds_codigo_cbc, abastecimento.abt_vl_preco_cadastro,
                              TNivelPreco::PRECO_A);
      throw PedidoReinicio(kOrigemReinicio);
    }
    case TInconsistencias::_tiCodCbNaoConfigurado:
      if (concentrador.con_bl_descartar_abast_bico) {
        EscreveLog(
            "MEMORIA INCREMENTADA POIS ESTA HABILITADA A OPÇÃO DE DESCARTAR ABASTECIMENTOS DE BICOS NÃO "
            "CADASTRADOS.");
        equipamento.IncrementarPonteiroAbastecimento(abastecimento);
      }
      throw PedidoReinicio(kOrigemReinicio);
    default:
      break;
  }
}

}  // namespace

bool TAutomacao::LeituraBloqueada(TConcentrador& concentrador) {
  if (concentrador.con_bl_leitura_abast_bloq) EscreveLog("Leitura de Abastecimento Bloqueada pelo PDV.");
  if (concentrador.con_bl_verificar_data_caixa) {
    const auto caixa = TCaixaDao(*vConexao_).getUltimoCaixaAbertoDePista();
    if (caixa->cai_cd_caixa_referencia > 0) {
      const bool outroDia =
          std::floor(TDateTime::Agora().Dias()) != std::floor(caixa->cai_dt_movimento.Dias());
      concentrador.con_bl_leitura_abast_bloq_caixa = outroDia;
      if (outroDia) EscreveLog("Leitura de Abastecimento Bloqueada pelo PDV.");
    }
  }
  return concentrador.con_bl_leitura_abast_bloq || concentrador.con_bl_leitura_abast_bloq_caixa;
}

void TAutomacao::lerAbastecimentos(TConcentrador& concentrador) {
  if (!chaveIntegridade_) return;
  if (LeituraBloqueada(concentrador)) return;
  EscreveLogRotina("lerAbastecimentos " + std::to_string(concentrador.con_cd_concentrador), "lerAbastecimentos");

  if (concentrador.con_cd_ultimo_reg == 0) {
    // 0 also names register 0000, after 9999: when that is the newest stored
    // fueling, the highest register stored (9999) is not the last one.
    const UltimoGravado& ultimo = UltimoDoConcentrador(concentrador.con_cd_concentrador);
    if (!ultimo.registro || *ultimo.registro != 0)
      concentrador.con_cd_ultimo_reg =
          TAbastecimentoDao(*vConexao_).ConsultaMaxRegCBC(concentrador.con_cd_concentrador);
  }

  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  equipamento->DefineConsultaRegistros([this, id = concentrador.con_cd_concentrador](std::int32_t quantos) {
    return TAbastecimentoDao(*vConexao_).ConsultaRegistrosMaisAltos(id, quantos);
  });
  std::unique_ptr<TAbastecimento> abastecimento;
  try {
    abastecimento = equipamento->LerAbastecimento(concentrador.con_cd_ultimo_reg);
  } catch (const ErroRegistroAbastecimento& erro) {
    FalhaDeRegistro(concentrador, *equipamento, erro.Registro(), erro.NumeroRegistro(), erro.what());
    return;
  }
  if (!abastecimento) return;
  abastecimento->abt_cd_concentrador = concentrador.con_cd_concentrador;

  const UltimoGravado& ultimo = UltimoDoConcentrador(concentrador.con_cd_concentrador);
  if (ultimo.existe && Trim(ultimo.stringFull) == Trim(abastecimento->abt_ds_string_full)) {
    ConfirmaJaGravado(*equipamento, concentrador, *abastecimento);
    return;
  }
  if (equipamento->NumeraRegistros() && ultimo.registro &&
      !RegistroSeguinte(*ultimo.registro, abastecimento->abt_cd_reg_automacao))
    EscreveLogErro("Salto de registro no concentrador " + std::to_string(concentrador.con_cd_concentrador) +
                   ": ultimo gravado " + std::to_string(*ultimo.registro) + ", lido " +
                   std::to_string(abastecimento->abt_cd_reg_automacao));

  // The driver read the record, so it is readable: whatever fails from here
  // on (the station's rows, the database) is no fault of the record, which
  // stays in the controller until it can be stored.
  abastecimento->PreencheAbastecimento(*vConexao_, false);
  if (abastecimento->abt_cd_bico.empty() && SemEntrega(*abastecimento)) {
    // Nothing was delivered: an unknown nozzle code here is no reason to
    // restart, and the record would stand in front of the next ones.
    EscreveLogErro("Registro sem volume e sem valor de bico nao cadastrado ('" + abastecimento->abt_ds_codigo_cbc +
                   "') guardado como rejeitado: " + abastecimento->abt_ds_string_full);
    GuardaRegistroRejeitado(concentrador, *equipamento, abastecimento->abt_ds_string_full,
                            abastecimento->abt_cd_reg_automacao,
                            "REGISTRO SEM VOLUME E SEM VALOR; BICO NAO CADASTRADO '" +
                                abastecimento->abt_ds_codigo_cbc + "' " + abastecimento->abt_ds_erro);
    return;
  }
  const bool gravado = GravaAbastecimento(concentrador, *equipamento, *abastecimento);

  if (gravado) {
    falhas_.erase(concentrador.con_cd_concentrador);
    LembraGravado(concentrador.con_cd_concentrador, abastecimento->abt_cd_reg_automacao,
                  abastecimento->abt_ds_string_full);
    concentrador.con_cd_ultimo_reg = abastecimento->abt_cd_reg_automacao;
    try {
      equipamento->IncrementarPonteiroAbastecimento(*abastecimento);
    } catch (const std::exception& e) {
      // Stored already: the next reading recognises it and moves the pointer then.
      EscreveLogErro("Erro ao incrementar o ponteiro (" + Registro(*abastecimento) + "): " + e.what());
    }
  }

  // A sale at another price than the nozzle's normal one (a card, a preset's
  // special price): the normal price goes back before the next customer,
  // whether or not the card step counts the nozzle among its own.
  if (abastecimento->tipoInconsistencia == TInconsistencias::_tiPrecoDiferentedoCadastro) {
    const bool devolvido = concentrador.con_bl_usa_cartao_preco &&
                           voltarPrecoNormalCartao(concentrador, abastecimento->abt_ds_codigo_cbc,
                                                   abastecimento->abt_cd_cliente);
    if (!devolvido && abastecimento->Bico() != nullptr && !abastecimento->Bico()->bic_ds_referencia.empty())
      VoltaPrecoNormal(*equipamento, abastecimento->Bico()->bic_ds_referencia, abastecimento->abt_ds_codigo_cbc,
                       concentrador.con_cd_concentrador, false);
  }
}

bool TAutomacao::GravaAbastecimento(TConcentrador& concentrador, IEquipamento& equipamento,
                                    TAbastecimento& abastecimento) {
  const std::string chaveRecusa = ChaveRecusa(concentrador);
  // From the preset on, a failure only undoes the fueling: it is read again.
  bool protegido = false;
  try {
    pg::Transaction transacao(*vConexao_);
    UtilsDB::CommitDuravel(*vConexao_);
    if (!abastecimento.Valida(*vConexao_, concentrador.con_bl_encerrante_fiscal,
                              concentrador.con_bl_abst_valor_zerado, concentrador.con_cd_limite_descontinuidade)) {
      TrataRecusado(*vConexao_, *vBicoDao_, concentrador, equipamento, abastecimento, transacao);
      return false;  // rolled back by the guard
    }
    if (Trim(abastecimento.abt_cd_funcionario).empty() && abastecimento.Bico() != nullptr &&
        abastecimento.Bico()->bic_cd_funcionario_responsavel > 0) {
      const auto funcionario =
          TFuncionarioDao(*vConexao_).Read(Variante(abastecimento.Bico()->bic_cd_funcionario_responsavel));
      abastecimento.DefineFrentista(funcionario->fun_ds_referencia);
    }
    TAbastecimentoDao(*vConexao_).incluir(abastecimento, false, "");
    GravaUltimoRegistro(*vConexao_, concentrador, abastecimento.abt_cd_reg_automacao);
    protegido = true;
    abastecimento.FinalizaPreset(*vConexao_);
    transacao.Commit();
  } catch (const pg::Error& e) {
    // The station's database refused the sale (a trigger, a constraint, a
    // value): it stays in the controller, and only this step waits for it.
    if (RecusaDoBanco(e)) {
      AbandonaTransacao(*vConexao_);
      EscreveLogRotina(chaveRecusa, "ERRO->" + TextoRecusa(concentrador, abastecimento, e));
      return false;
    }
    return FalhaAoGravar(*vConexao_, abastecimento, e, protegido);
  } catch (const std::exception& e) {
    return FalhaAoGravar(*vConexao_, abastecimento, e, protegido);
  }
  EsqueceLogRotina(chaveRecusa);
  return true;
}

TAutomacao::UltimoGravado& TAutomacao::UltimoDoConcentrador(std::int32_t concentrador) {
  const auto achado = ultimos_.find(concentrador);
  if (achado != ultimos_.end()) return achado->second;
  // Read once: from then on this process is the controller's only reader.
  UltimoGravado ultimo;
  const pg::Result r = vConexao_->Execute(
      "SELECT regcbc, string_full FROM abastecimentos WHERE abt_cd_concentrador = $1 ORDER BY controle DESC LIMIT 1",
      {concentrador});
  if (r.Rows() > 0) {
    ultimo.existe = true;
    if (!r.IsNull(0, 0)) ultimo.registro = static_cast<std::int32_t>(std::stol(std::string(r.Text(0, 0))));
    if (!r.IsNull(0, 1)) ultimo.stringFull = std::string(r.Text(0, 1));
  }
  return ultimos_[concentrador] = std::move(ultimo);
}

void TAutomacao::LembraGravado(std::int32_t concentrador, std::optional<std::int32_t> registro,
                               const std::string& stringFull) {
  ultimos_[concentrador] = UltimoGravado{true, registro, stringFull};
}

void TAutomacao::ConfirmaJaGravado(IEquipamento& equipamento, TConcentrador& concentrador,
                                   const TAbastecimento& lido) {
  // A late reply can show a stored record once more while the pointer has
  // already moved on; only the same record read afresh proves it has not.
  std::unique_ptr<TAbastecimento> releitura;
  try {
    releitura = equipamento.LerAbastecimento(concentrador.con_cd_ultimo_reg);
  } catch (const ErroRegistroAbastecimento& erro) {
    EscreveLogErro(std::string("Releitura do abastecimento ja gravado falhou: ") + erro.what());
  }
  if (!releitura || Trim(releitura->abt_ds_string_full) != Trim(lido.abt_ds_string_full)) {
    EscreveLog("Abastecimento ja gravado (" + Registro(lido) + ") nao confirmado na releitura - ponteiro mantido");
    return;
  }
  EscreveLog("Abastecimento ja gravado (" + Registro(lido) + ") - ponteiro incrementado");
  concentrador.con_cd_ultimo_reg = lido.abt_cd_reg_automacao;
  equipamento.IncrementarPonteiroAbastecimento(lido);
}

void TAutomacao::FalhaDeRegistro(TConcentrador& concentrador, IEquipamento& equipamento, const std::string& bruto,
                                 std::optional<std::int32_t> registro, const std::string& motivo) {
  FalhaRegistro& falha = falhas_[concentrador.con_cd_concentrador];
  if (falha.bruto != bruto) falha = FalhaRegistro{bruto, 0};
  ++falha.leituras;
  EscreveLogErro("Abastecimento nao gravado (leitura " + std::to_string(falha.leituras) + "/" +
                 std::to_string(kLeiturasAteRejeitar) + "): " + motivo + " - registro " + bruto);
  if (falha.leituras < kLeiturasAteRejeitar) return;  // read again in the next cycle
  GuardaRegistroIlegivel(concentrador, equipamento, bruto, registro, motivo);
}

void TAutomacao::GuardaRegistroIlegivel(TConcentrador& concentrador, IEquipamento& equipamento,
                                        const std::string& bruto, std::optional<std::int32_t> registro,
                                        const std::string& motivo) {
  GuardaRegistroRejeitado(concentrador, equipamento, bruto, registro,
                          "REGISTRO NAO CONVERTIDO APOS " + std::to_string(kLeiturasAteRejeitar) + " LEITURAS: " +
                              motivo);
  EscreveLogErro("Registro de abastecimento guardado como rejeitado (X) apos " +
                 std::to_string(kLeiturasAteRejeitar) + " leituras: " + PrimeirosCaracteres(bruto, kTamanhoStringFull));
}

void TAutomacao::GuardaRegistroRejeitado(TConcentrador& concentrador, IEquipamento& equipamento,
                                         const std::string& bruto, std::optional<std::int32_t> registro,
                                         const std::string& erro) {
  TAbastecimento rejeitado;
  rejeitado.abt_cd_concentrador = concentrador.con_cd_concentrador;
  rejeitado.abt_ds_string_full = PrimeirosCaracteres(bruto, kTamanhoStringFull);
  rejeitado.abt_cd_reg_automacao = registro.value_or(0);
  rejeitado.abt_fl_imprimiu = "X";
  rejeitado.abt_ds_erro = PrimeirosCaracteres(erro, kTamanhoMotivo);
  const TDateTime agora = TDateTime::Agora();
  const PartesDataHora p = agora.Partes();
  rejeitado.abt_dt_abastecimento = TDateTime::De(p.ano, p.mes, p.dia);
  rejeitado.abt_tm_abastecimento = TTime(agora.Dias() - rejeitado.abt_dt_abastecimento.Dias());
  rejeitado.abt_ts_abastecimento = agora;

  {
    pg::Transaction transacao(*vConexao_);
    UtilsDB::CommitDuravel(*vConexao_);
    TAbastecimentoDao(*vConexao_).incluir(rejeitado, false, "");
    if (registro) GravaUltimoRegistro(*vConexao_, concentrador, *registro);
    transacao.Commit();
  }
  falhas_.erase(concentrador.con_cd_concentrador);
  LembraGravado(concentrador.con_cd_concentrador, registro, rejeitado.abt_ds_string_full);
  if (registro) concentrador.con_cd_ultimo_reg = *registro;
  equipamento.IncrementarPonteiroAbastecimento(rejeitado);
}

bool TAutomacao::voltarPrecoNormalCartao(TConcentrador& concentrador, const std::string& pCodigoConcentrador,
                                         const std::string& pCodigoCliente) {
  TCartaoPrecoDao cartaoPrecoDao(*vConexao_);
  const ListaCartaoPreco lista =
      cartaoPrecoDao.getListBicoPrecoNormal(pCodigoConcentrador, pCodigoCliente, concentrador.con_cd_concentrador);
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return false;
  bool doBico = false;
  std::set<std::string> enviados;
  for (const auto& item : lista) {
    // A nozzle listed by both branches goes once.
    if (!enviados.insert(item->bic_ds_referencia).second) continue;
    doBico = doBico || item->crp_ds_codigo_concentrador == pCodigoConcentrador;
    EscreveLog("Bico:" + item->bic_ds_referencia + " Codigo Concentrador:" + item->crp_ds_codigo_concentrador +
               "Preço:" + TresCasas(item->crp_vl_preco_calculado));
    // One attempt in this turn; a refused return stays pending for the next cycles.
    VoltaPrecoNormal(*equipamento, item->bic_ds_referencia, item->crp_ds_codigo_concentrador,
                     concentrador.con_cd_concentrador, true);
  }
  return doBico;
}

}  // namespace korvane
