// The fueling step of the reading cycle: one finished fueling per controller
// and turn goes from the controller into the station database, sealed, and
// only then does the controller's pointer move on.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "core/log.hpp"
#include "core/pedido_reinicio.hpp"
#include "core/textos.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "platform/clock.hpp"
#include "pos/caixa_dao.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "pricing/funcionario_dao.hpp"
#include "service/automacao.hpp"

namespace korvane {
namespace {

constexpr const char* kOrigemReinicio = "TAutomacao.lerAbastecimentos";
constexpr int kTentativasPrecoCartao = 6;
constexpr std::chrono::milliseconds kEsperaEntreTentativas{1000};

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

// The fueling was committed earlier while the controller's pointer did not
// move (the process ended between commit and increment, or the increment was
// lost with the link): it is the register last committed for the controller
// and a stored fueling of the controller carries the same raw record.
bool JaGravado(Conexao& conexao, const TConcentrador& concentrador, const TAbastecimento& abastecimento) {
  if (abastecimento.abt_cd_reg_automacao <= 0 ||
      abastecimento.abt_cd_reg_automacao != concentrador.con_cd_ultimo_reg)
    return false;
  const pg::Result r = conexao.Execute(
      "SELECT 1 FROM abastecimentos WHERE abt_cd_concentrador = $1 AND regcbc = $2 "
      "AND trim(string_full) = trim($3) LIMIT 1",
      {concentrador.con_cd_concentrador, abastecimento.abt_cd_reg_automacao, abastecimento.abt_ds_string_full});
  return r.Rows() > 0;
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
  if (LeituraBloqueada(concentrador)) return;
  EscreveLog("lerAbastecimentos");

  TAbastecimentoDao abastecimentoDao(*vConexao_);
  if (concentrador.con_cd_ultimo_reg == 0)
    concentrador.con_cd_ultimo_reg = abastecimentoDao.ConsultaMaxRegCBC(concentrador.con_cd_concentrador);

  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  const std::unique_ptr<TAbastecimento> abastecimento =
      equipamento->LerAbastecimento(concentrador.con_cd_ultimo_reg);
  if (!abastecimento) return;
  abastecimento->abt_cd_concentrador = concentrador.con_cd_concentrador;

  if (JaGravado(*vConexao_, concentrador, *abastecimento)) {
    EscreveLog("Abastecimento ja gravado (" + Registro(*abastecimento) + ") - ponteiro incrementado");
    equipamento->IncrementarPonteiroAbastecimento(*abastecimento);
    return;
  }

  abastecimento->PreencheAbastecimento(*vConexao_, false);

  bool gravado = false;
  {
    pg::Transaction transacao(*vConexao_);
    if (!abastecimento->Valida(*vConexao_, concentrador.con_bl_encerrante_fiscal,
                               concentrador.con_bl_abst_valor_zerado,
                               concentrador.con_cd_limite_descontinuidade)) {
      TrataRecusado(*vConexao_, *vBicoDao_, concentrador, *equipamento, *abastecimento, transacao);
      return;  // rolled back by the guard
    }

    if (Trim(abastecimento->abt_cd_funcionario).empty() && abastecimento->Bico() != nullptr &&
        abastecimento->Bico()->bic_cd_funcionario_responsavel > 0) {
      const auto funcionario =
          TFuncionarioDao(*vConexao_).Read(Variante(abastecimento->Bico()->bic_cd_funcionario_responsavel));
      abastecimento->abt_cd_funcionario = funcionario->fun_ds_referencia;
    }

    // A failure here leaves the controller as it is: the guard rolls back and
    // the same fueling is read again.
    try {
      abastecimentoDao.incluir(*abastecimento, false, "");
      UtilsDB::ExecutarSqlDireto("UPDATE concentrador SET con_cd_ultimo_reg = $1 WHERE con_cd_concentrador = $2",
                                 *vConexao_, false,
                                 {abastecimento->abt_cd_reg_automacao, concentrador.con_cd_concentrador});
    } catch (const std::exception& e) {
      EscreveLogErro("Erro ao gravar abastecimento (" + Registro(*abastecimento) + "): " + e.what());
      throw;
    }

    try {
      abastecimento->FinalizaPreset(*vConexao_);
      transacao.Commit();
      gravado = true;
    } catch (const std::exception& e) {
      EscreveLogErro("Abastecimento desfeito (" + Registro(*abastecimento) + "): " + e.what());
      // Ended now, so what follows does not run inside a failed transaction.
      try {
        vConexao_->Rollback();
      } catch (const std::exception&) {
        // A lost session has already ended the transaction on the server.
      }
    }
  }

  if (gravado) {
    concentrador.con_cd_ultimo_reg = abastecimento->abt_cd_reg_automacao;
    try {
      equipamento->IncrementarPonteiroAbastecimento(*abastecimento);
    } catch (const std::exception& e) {
      // Stored already: the next reading recognises it and moves the pointer then.
      EscreveLogErro("Erro ao incrementar o ponteiro (" + Registro(*abastecimento) + "): " + e.what());
    }
  }

  if (abastecimento->tipoInconsistencia == TInconsistencias::_tiPrecoDiferentedoCadastro) {
    if (concentrador.con_bl_usa_cartao_preco) {
      voltarPrecoNormalCartao(concentrador, abastecimento->abt_ds_codigo_cbc, abastecimento->abt_cd_cliente);
    } else {
      equipamento->AlteraPreco(abastecimento->abt_ds_codigo_cbc, abastecimento->abt_vl_preco_cadastro,
                               TNivelPreco::PRECO_A);
    }
  }
}

void TAutomacao::voltarPrecoNormalCartao(TConcentrador& concentrador, const std::string& pCodigoConcentrador,
                                         const std::string& pCodigoCliente) {
  TCartaoPrecoDao cartaoPrecoDao(*vConexao_);
  const ListaCartaoPreco lista =
      cartaoPrecoDao.getListBicoPrecoNormal(pCodigoConcentrador, pCodigoCliente, concentrador.con_cd_concentrador);
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  for (const auto& item : lista) {
    EscreveLog("Bico:" + item->bic_ds_referencia + " Codigo Concentrador:" + item->crp_ds_codigo_concentrador +
               "Preço:" + TresCasas(item->crp_vl_preco_calculado));
    for (int tentativa = 1; tentativa <= kTentativasPrecoCartao; ++tentativa) {
      if (equipamento->AlteraPreco(item->crp_ds_codigo_concentrador, item->crp_vl_preco_calculado,
                                   TNivelPreco::PRECO_A)
              .sucesso) {
        cartaoPrecoDao.ConfirmaVoltaDoPreco(item->crp_ds_codigo_concentrador, concentrador.con_cd_concentrador);
        break;
      }
      if (tentativa == kTentativasPrecoCartao) break;
      platform::SleepFor(kEsperaEntreTentativas);
      EscreveLog("Retentar Troca " + std::to_string(tentativa) + "/" + std::to_string(kTentativasPrecoCartao - 1));
    }
  }
}

}  // namespace korvane
