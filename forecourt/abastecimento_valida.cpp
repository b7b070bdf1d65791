// Validation of a completed fueling, inside the reading cycle's transaction:
// accepted, rejected but kept ("X"), or refused with the kind of problem.
#include <string>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/pedido_reinicio.hpp"
#include "core/textos.hpp"
#include "core/variante.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

// The checks run in order and the first that matches decides. False means refused, with the kind
// in tipoInconsistencia; true covers both an accepted fueling and one marked "X" by rejeita, so
// the return value alone does not tell them apart. A kind can also be set on a true return, by a
// price difference or a totalizer jump.
bool TAbastecimento::Valida(pg::Connection& pConexao, bool pEncerranteFiscal, bool pAceitaAbastecimentoValorZerado,
                            std::int32_t con_cd_limite_descontinuidade) {
  const auto rejeita = [this](const std::string& motivo) {
    abt_ds_erro = motivo;
    abt_fl_imprimiu = "X";
    return true;
  };

  const std::unique_ptr<TAbastecimento> duplicado =
      TAbastecimentoDao(pConexao).ConsultaAbastecimentoPorString(Trim(abt_ds_string_full), abt_cd_concentrador);

  if (BicoDaEstacao().empty()) {
    EscreveLog("NÃO FOI ENCONTRADO NENHUM BICO COM O CODIGO AUTOMAÇÃO:" + abt_ds_codigo_cbc +
               " no concentrador:" + std::to_string(abt_cd_concentrador));
    tipoInconsistencia = TInconsistencias::_tiCodCbNaoConfigurado;
    return false;
  }
  // Completion always leaves the nozzle; a record built otherwise reads it
  // here rather than validating against nothing.
  if (!FBico) FBico = TBicoDao(pConexao).Read(Variante(abt_cd_bico));
  // Read once, before the jump check can change the nozzle, so the checks below all compare
  // against the same previous totalizer.
  const double encerranteAnterior = FBico->bic_vl_encerrante_automacao;

  // Has to come before the zero checks, which would otherwise reject the fueling. With a previous
  // totalizer of 1500, a new one of 1520 and a price of 5.00, a missing volume becomes 20 litres
  // and the amount 100.00, replacing any amount that was reported.
  if (pAceitaAbastecimentoValorZerado && (abt_vl_abastecimento == 0 || abt_vl_volume_abastecido == 0)) {
    if (abt_vl_volume_abastecido == 0) {
      abt_vl_volume_abastecido = abt_vl_encerrante_automacao - encerranteAnterior;
      abt_vl_abastecimento = TruncaCasas(abt_vl_volume_abastecido * abt_vl_preco_unitario, 2);
      if (pEncerranteFiscal) abt_vl_encerrante_final = FBico->bic_vl_encerrante_fiscal + abt_vl_volume_abastecido;
    }
    // Covers a fueling that arrived with its volume but no amount.
    if (abt_vl_abastecimento == 0) {
      abt_vl_abastecimento = TruncaCasas(abt_vl_volume_abastecido * abt_vl_preco_unitario, 2);
    }
    EscreveLog("ABASTECIMENTO VALOR OU QUANTIDADE ZERADA");
    AcrescentaNota("ABASTECIMENTO VALOR OU QUANTIDADE ZERADA. AJUSTE FEITO POIS OPÇÃO ESTA MARCADA");
  }

  // Acted on only after the zero adjustment, so the row kept as a duplicate carries the adjusted
  // values.
  if (duplicado) {
    const std::string id = std::to_string(duplicado->abt_cd_abastecimento);
    EscreveLog("[ABASTECIMENTO DUPLICADO STRING FULL" + id + "]");
    return rejeita("ABASTECIMENTO DUPLICADO STRING FULL; ID" + id);
  }

  if (abt_vl_encerrante_automacao == encerranteAnterior) {
    EscreveLog("[ABASTECIMENTO DUPLICADO; POIS ENCERRANTE E QUANTIDADE IGUAIS A DO ABASTECIMENTO ANTERIOR]");
    return rejeita("ABASTECIMENTO DUPLICADO; POIS ENCERRANTE E QUANTIDADE IGUAIS A DO ABASTECIMENTO ANTERIOR");
  }

  if (abt_vl_encerrante_automacao < 0) {
    EscreveLog("[ENCERRANTE MENOR QUE ZERO]" + abt_ds_string_full);
    return rejeita("ENCERRANTE MENOR QUE ZERO");
  }

  if (abt_vl_encerrante_automacao == 0) {
    EscreveLog("[ENCERRANTE ZERADO]" + abt_ds_string_full);
    return rejeita("ENCERRANTE ZERADO");
  }

  // The rejections above return before this, so they need no open till; whatever gets past them
  // does.
  if (!FCaixa || FCaixa->cai_ds_turno.empty()) {
    // The fueling must not be stored without a till: restart and read it again.
    EscreveLog("Não existe caixa aberto para esse bico.");
    throw PedidoReinicio("TAbastecimento.Valida");
  }

  if (abt_vl_abastecimento == 0 || abt_vl_volume_abastecido == 0 ||
      (abt_vl_abastecimento > 0 && abt_vl_abastecimento < 0.01)) {
    EscreveLog("[ABASTECIMENTO ZERADO]" + abt_ds_string_full);
    return rejeita("ABASTECIMENTO ZERADO");
  }

  // Also catches a volume derived above from a totalizer that went backwards: 1500 to 1400 gives
  // -100 litres.
  if (abt_vl_volume_abastecido < 0) {
    EscreveLog("[ABASTECIMENTO COM QUANTIDADE NEGATIVA]" + abt_ds_string_full);
    return rejeita("ABASTECIMENTO COM QUANTIDADE NEGATIVA");
  }

  if (abt_vl_volume_abastecido > 5000) {
    EscreveLog("[QUANTIDADE SUPERIOR A 1999]" + abt_ds_string_full);
    return rejeita("[ABASTECIMENTO QUANTIDADE SUPERIOR A 4999]");
  }

  if (!Integridade) {
    EscreveLog("[ERRO INTEGRIDADE ABASTECIMENTO]  Bomba:" + abt_cd_bico + " [" + abt_ds_string_full + "]");
    // The driver's own reason, when it gave one, stays with the row.
    return rejeita("[Erro-Integridade Abastecimento!]" + abt_ds_erro);
  }

  // Refused outright: unlike the rejeita cases, neither a reason nor the "X" mark is set.
  if (abt_ds_cod_virgula != abt_ds_cod_virgula_bico) {
    tipoInconsistencia = TInconsistencias::_tiCodVirgulaAlterado;
    EscreveLog("Cod Virgula divergente!");
    return false;
  }

  // Compared as 15-digit texts, so noise beyond that never counts as a change.
  if (abt_vl_preco_cadastro > 0 && Texto15Digitos(abt_vl_preco_cadastro) != Texto15Digitos(abt_vl_preco_unitario)) {
    // A price difference does not stop the fueling. The amount is recomputed at the controller's
    // price: 10 litres at 5.00 give 50.00 even if the registered price is 5.10. A jump found below
    // may replace this kind with its own.
    tipoInconsistencia = TInconsistencias::_tiPrecoDiferentedoCadastro;
    EscreveLog("Preço do Bico diferente do Cadastro!");
    abt_vl_abastecimento = TruncaCasas(abt_vl_volume_abastecido * abt_vl_preco_unitario, 2);
  }

  // Runs last because it can write discontinuity records and a gap fueling, which a rejected
  // fueling must not cause. A previous totalizer of 0 is skipped, since a first reading of 250000
  // would otherwise look like a huge jump.
  if (encerranteAnterior > 0) VerificaSaltoEncerrantes(pConexao, encerranteAnterior, con_cd_limite_descontinuidade);
  return true;
}

}  // namespace korvane
