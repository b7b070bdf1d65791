/*
 * Carries out the driver operations through vl_: a call's result code goes through Verifica, and
 * the text that comes back is parsed by the VL record helpers. A fueling takes two steps that must
 * keep their order: LerAbastecimento reads the head of the memory without removing it, and
 * IncrementarPonteiroAbastecimento erases it once it is stored. Erasing first would lose the
 * record if storing failed. The nozzles come from the list given to the constructor, and LerStatus
 * writes its results back into them.
 */
#include "drivers/vltech/vltech.hpp"

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/vltech/registro_vltech.hpp"
#include "drivers/vltech/retorno_vl.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

TVLTECH::TVLTECH(std::shared_ptr<ListaBicos> pBicos) : EquipamentoBase(std::move(pBicos)) {}

// The count and the verdict are separate: code 4 raises respostas_, but what the caller gets is
// whatever VerificaRetornoVL decides. Codes other than 0 and 4 leave the count as it was.
bool TVLTECH::Verifica(vlone::Int32 codigo) {
  // An empty fueling memory is an answer too: the controller was reached.
  if (codigo == 0 || codigo == 4) ++respostas_;
  return VerificaRetornoVL(codigo);
}

bool TVLTECH::Conectar(TModeloEquipamento, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull, const std::string&,
                       const std::string&) {
  if (pTipoProtocolo == TEquipamentoProtocolo::TCP) {
    EscreveLog("Protocolo em rede não habilitada para esse modelo");
    return false;
  }
  // The answer is used directly, not through Verifica: here non-zero means success, the reverse of
  // the other exports.
  linkAtivo_ = vl_.AbrePorta();
  return linkAtivo_;
}

// The export takes no record number, so it acts on whatever is at the head. Call it once per
// record read; a second call would reach the next fueling.
bool TVLTECH::ApagaAbastecimento() { return Verifica(vl_.ApagaAbastMem()); }

std::unique_ptr<TAbastecimento> TVLTECH::LerAbastecimento(int) {
  std::string registro;
  if (!Verifica(vl_.LerDadosAbast(registro))) return nullptr;
  // Logged before any decision, so a record that is discarded below still leaves its text in the
  // log.
  EscreveLog(TextoSeguro(registro));
  const std::int32_t estado = EstadoRegistroVL(registro);
  const auto motivo = MotivoEstadoVL(estado);

  if (BicoRegistroVL(registro) > kMaiorBicoVL) {
    // No nozzle of the station can take it, and it would hold the head of
    // the memory for good.
    if (motivo) EscreveLog(*motivo);
    // The result is not needed here: if the erase fails, the record is still at the head and the
    // next reading comes back to it.
    ApagaAbastecimento();
    return nullptr;
  }

  auto abastecimento = MontaAbastecimentoVL(registro);
  // A state without a known reason still leaves a trace: if 9 had none, the note would be
  // "[Registro com estado 9]". The note is appended, so one already set while the record was built
  // is kept.
  if (estado != 0) {
    // Kept as a rejected fueling: the controller's reason goes with it.
    const std::string porque = motivo.value_or("Registro com estado " + std::to_string(estado));
    EscreveLog(porque);
    abastecimento->Integridade = false;
    abastecimento->abt_ds_erro += "[" + porque + "]";
  }
  return abastecimento;
}

bool TVLTECH::IncrementarPonteiroAbastecimento(const TAbastecimento&) { return ApagaAbastecimento(); }

std::string TVLTECH::LerStatus() {
  std::string texto;
  if (!Verifica(vl_.AllStatus(texto))) return {};
  EscreveLog(TextoSeguro(texto));
  // Two passes: the raw states are first placed on the nozzles the answer names, then the loop
  // below turns them into letters, in list order. Null entries add no letter.
  for (const auto& entrada : LeStatusVL(texto))
    if (TBico* bico = BicoPorCodigo(entrada.codigo)) bico->bic_fl_status = entrada.estado;

  std::string letras;
  for (auto& bico : GetBicos()) {
    if (!bico) continue;
    bico->bic_fl_status = LetraStatusVL(bico->bic_fl_status);
    letras += bico->bic_fl_status;
  }
  return letras;
}

bool TVLTECH::Preset(const std::string&, double) {
  NaoImplementado("Preset não suportado por essa automação");
  return false;
}

bool TVLTECH::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  vlone::Int32 bloqueio = 0;
  switch (pModo) {
    case TEquipamentoModoBomba::Libera:
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      bloqueio = 0;
      break;
    case TEquipamentoModoBomba::Bloqueia:
    case TEquipamentoModoBomba::ParaAbastecimento:
      bloqueio = 1;
      break;
    case TEquipamentoModoBomba::DesabilitarSensor:
    case TEquipamentoModoBomba::HabilitarSensor:
      // Returns before the library is called, so false here does not mean that the controller
      // refused.
      return false;
  }
  return Verifica(vl_.BicoModoBloqueio(NumeroBicoVL(pBicCdCodigoConcentrador), bloqueio));
}

retornoTotaisBico TVLTECH::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  std::string texto;
  if (!Verifica(vl_.LerDadosAtuais(texto, NumeroBicoVL(pBicCdCodigoConcentrador)))) return {};
  return LeTotaisVL(texto, pBicCdCodigoConcentrador);
}

std::string TVLTECH::getCodVirgulaBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  return bico != nullptr ? bico->bic_ds_cod_virgula : std::string();
}

retornoTrocaPreco TVLTECH::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco, TNivelPreco) {
  retornoTrocaPreco retorno;
  const std::string codVirgula = getCodVirgulaBico(pBicCdCodigoConcentrador);
  // Empty covers both an unknown nozzle and one without a decimal code. Without the code the price
  // cannot be turned into digits, so nothing is sent.
  if (codVirgula.empty()) {
    EscreveLog("Cod Virgula  bico " + pBicCdCodigoConcentrador + " não configurado");
    return retorno;
  }
  const std::int32_t bico = NumeroBicoVL(pBicCdCodigoConcentrador);
  const auto digitos = DigitosPrecoVL(pPreco, codVirgula);
  if (!digitos) {
    EscreveLogErro("Troca de preço do bico " + pBicCdCodigoConcentrador + " recusada: preço " +
                   Texto15Digitos(pPreco) + " não cabe em 4 dígitos com o código de vírgula " + codVirgula);
    return retorno;
  }
  // Rebuilt from the digits, not from pPreco, so it shows what the controller is given. It is
  // filled before the call and stays filled when the change fails; only sucesso tells the outcome.
  retorno.precoFormatado = PrecoDosDigitosVL(*digitos, codVirgula);
  retorno.sucesso = Verifica(vl_.MudarPrecoBomba(bico, *digitos));
  return retorno;
}

bool TVLTECH::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para VLTECH");
  return false;
}

bool TVLTECH::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("ExcluirCartaoIdentificacao não implementado para esse equipamento");
  return false;
}

ListaCartoesIdentificacao TVLTECH::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("ConsultarListaCartoesIdentificacao não implementado para esse equipamento");
  return {};
}

}  // namespace korvane
