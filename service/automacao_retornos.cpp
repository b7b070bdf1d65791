// Ways back: what the service put on a pump that is not its normal state is
// kept in the nozzle's temporary-state row, written before the command goes
// out; each controller turn begins by carrying out what those rows still
// owe, paced, and never gives a way back up.
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/estado_temporario_bico_dao.hpp"
#include "forecourt/preset_dao.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "service/automacao.hpp"
#include "service/linha_do_passo.hpp"
#include "service/ritmo_tentativas.hpp"

namespace korvane {
namespace {

// Names one kind of failure for the repeated-error log, as in "retorno 2 7 preco" for controller
// 2, nozzle 7. TentativaRecusada and TentativaAceita must build the same text, or an accepted
// command would not clear the error logged for it.
std::string ChaveLog(const TEstadoTemporarioBico& estado, const std::string& comando) {
  return "retorno " + std::to_string(estado.concentrador) + " " + estado.bico + " " + comando;
}

// The preset the pump took is over: sold (its row "R"), cancelled at the
// point of sale (changed or removed) or anything but running.
bool PresetEncerrado(TPresetDao& presetDao, const TEstadoTemporarioBico& estado) {
  // A preset the pump has not accepted is not judged here, so its mark stays even when its row is
  // gone.
  if (!estado.preset || !estado.presetAceito) return false;
  const auto situacao = presetDao.LeSituacao(*estado.preset);
  return !situacao || situacao->situacao != "E";
}

// A card price not taken yet whose read is past the controller's return time.
bool CartaoVencido(const TEstadoTemporarioBico& estado, std::int32_t minutosRetorno, TDateTime agora) {
  if (estado.tipoPreco != "C" || estado.precoConfirmado || estado.voltaPreco || !estado.desde) return false;
  // The limit itself counts as expired: with 3 minutes, a read 180000 ms old is past due. Widening
  // before the multiplication keeps large settings from overflowing 32 bits, which 35792 minutes
  // already would.
  return MilissegundosEntre(*estado.desde, agora) >= static_cast<std::int64_t>(minutosRetorno) * 60000;
}

}  // namespace

// Works on a copy: nothing reaches the database until GravaEstado. A nozzle without a row gets a
// fresh state, and the caller's code and controller replace the stored ones because the command
// goes out with them.
TEstadoTemporarioBico TAutomacao::EstadoDoBico(const std::string& bico, const std::string& codigo,
                                               std::int32_t concentrador) {
  auto estado = TEstadoTemporarioBicoDao(*vConexao_).Le(bico);
  if (!estado) {
    estado.emplace();
    estado->bico = bico;
  }
  estado->codigo = codigo;
  estado->concentrador = concentrador;
  return *estado;
}

void TAutomacao::GravaEstado(const TEstadoTemporarioBico& estado) { TEstadoTemporarioBicoDao(*vConexao_).Grava(estado); }

// A true answer uses up this nozzle's attempt at that command for the turn, so ask only when the
// command is about to be sent. The pacing is checked first; an attempt that is not due yet leaves
// the turn's slot free.
bool TAutomacao::TentaAgora(const TEstadoTemporarioBico& estado, const std::string& comando) {
  if (!TentativaDevida(estado, TDateTime::Agora())) return false;
  return tentadosNoTurno_.insert(estado.bico + " " + comando).second;
}

// The caller leaves its owed mark set, so the row written here still asks for the command in a
// later turn. The failure is noted before the write so that it is saved too.
void TAutomacao::TentativaRecusada(TEstadoTemporarioBico& estado, const std::string& comando,
                                   const std::string& texto) {
  AnotaTentativaFalha(estado, TDateTime::Agora());
  GravaEstado(estado);
  EscreveLogErroRepetido(ChaveLog(estado, comando), texto);
}

// Call it after clearing the mark of what was carried out: the state is saved as it stands, and a
// mark still set would have the command sent again.
void TAutomacao::TentativaAceita(TEstadoTemporarioBico& estado, const std::string& comando) {
  AnotaTentativaAceita(estado);
  GravaEstado(estado);
  EsqueceLogRotina(ChaveLog(estado, comando));
}

// Records the debt and tries to settle it at once. An earlier request to conclude the card is
// kept: stored true and called with false, it stays true.
bool TAutomacao::VoltaPrecoNormal(IEquipamento& equipamento, const std::string& bico, const std::string& codigo,
                                  std::int32_t concentrador, bool concluiCartao) {
  TEstadoTemporarioBico estado = EstadoDoBico(bico, codigo, concentrador);
  estado.voltaPreco = true;
  estado.concluiCartao = estado.concluiCartao || concluiCartao;
  return CumprePrecoNormal(equipamento, estado);
}

// True only when the controller took the price in this call. False covers an attempt not due, an
// unknown price and a refusal alike; in each of them voltaPreco remains in the row and
// CumpreRetornos comes back to it.
bool TAutomacao::CumprePrecoNormal(IEquipamento& equipamento, TEstadoTemporarioBico& estado) {
  // Owed from now on, whatever happens to this attempt.
  GravaEstado(estado);
  if (!TentaAgora(estado, "preco")) return false;
  const double preco = vBicoDao_->PrecoNormal(estado.bico);
  if (preco <= 0) {
    TentativaRecusada(estado, "preco", "Preco normal do bico " + estado.bico + " desconhecido - nada enviado");
    return false;
  }
  if (!equipamento.AlteraPreco(estado.codigo, preco, TNivelPreco::PRECO_A).sucesso) {
    TentativaRecusada(estado, "preco",
                      "Preco normal do bico " + estado.codigo + " recusado pelo concentrador; continua devido");
    return false;
  }
  EscreveLog("Preco normal " + Texto15Digitos(preco) + " de volta ao bico " + estado.codigo);
  // Taken before PrecoNormalDeVolta works on the state, so the card's confirmation below depends
  // on what was owed and not on what that call leaves in the field.
  const bool concluiCartao = estado.concluiCartao;
  estado.PrecoNormalDeVolta();
  TentativaAceita(estado, "preco");
  vBicoDao_->AtualizaPrecoAutomacao(estado.bico, preco);
  if (concluiCartao) TCartaoPrecoDao(*vConexao_).ConfirmaVoltaDoPreco(estado.codigo, estado.concentrador);
  return true;
}

// For each nozzle, first decides what has ended, then sends what is owed, so a preset found over
// gets its price command in the same turn. Without equipment nothing is read or changed, and the
// debts stay in their rows.
void TAutomacao::CumpreRetornos(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  auto estados = TEstadoTemporarioBicoDao(*vConexao_).DoConcentrador(concentrador.con_cd_concentrador);
  if (estados.empty()) return;
  TPresetDao presetDao(*vConexao_);
  TAbastecimentoDao abastecimentoDao(*vConexao_);
  const TDateTime agora = TDateTime::Agora();
  for (auto& estado : estados) {
    ExecutaLinha("Retorno Bico:" + estado.bico, [&] {
      // The nozzle's code as the controller's list has it now.
      for (const auto& bico : equipamento->GetBicos())
        if (bico && bico->bic_ds_referencia == estado.bico) estado.codigo = bico->bic_ds_concentrador;

      // True while the state holds a change no step has saved. Steps that write the row themselves
      // set it back to false, which avoids a second write of the same state.
      bool mudou = false;
      if (PresetEncerrado(presetDao, estado)) {
        EscreveLog("Preset " + std::to_string(*estado.preset) + " do bico " + estado.bico +
                   " encerrado - preco especial devolvido");
        // Only a price that came with the preset is given back here; under any other tipoPreco the
        // preset's marks are cleared and the price is left alone.
        if (estado.tipoPreco == "P") estado.voltaPreco = true;
        estado.preset.reset();
        estado.presetAceito = false;
        estado.encerrantePreset.reset();
        mudou = true;
      }
      if (CartaoVencido(estado, concentrador.con_cd_tempo_retorno, agora)) {
        EscreveLog("Preco de cartao do bico " + estado.codigo + " nao aceito dentro do tempo de retorno - "
                   "preco normal devolvido");
        estado.voltaPreco = true;
        mudou = true;
      }
      if (estado.voltaPreco) {
        CumprePrecoNormal(*equipamento, estado);
        // Holds even when the price was not sent, since CumprePrecoNormal writes the row before
        // its first check, including the preset marks cleared above.
        mudou = false;
      }
      // TentaAgora comes last in the condition, so a nozzle whose reader is not off never uses up
      // an attempt.
      if (estado.leitorDesligado && TentaAgora(estado, "leitor")) {
        if (equipamento->ReligaLeitor(estado.codigo)) {
          EscreveLog("Leitor do bico " + estado.bico + " religado");
          estado.leitorDesligado = false;
          TentativaAceita(estado, "leitor");
        } else {
          TentativaRecusada(estado, "leitor",
                            "Leitor do bico " + estado.bico + " nao religado pelo concentrador; continua devido");
        }
        mudou = false;
      }
      // Stopped for the wrong fuel: free once that fueling is in, unless a
      // block for pending fuelings holds it.
      if (estado.parada && abastecimentoDao.ExisteAbastecimentoAnterior(estado.bico, *estado.parada)) {
        // Under a block the stop is forgotten without any command, because freeing the nozzle
        // would undo the block. Otherwise parada stays until the controller accepts the release.
        if (vBicoDao_->Read(Variante(estado.bico))->bic_bl_bloq_num_abast) {
          estado.parada.reset();
          mudou = true;
        } else if (TentaAgora(estado, "parada")) {
          if (equipamento->AlteraEstadoBico(estado.codigo, TEquipamentoModoBomba::Libera)) {
            EscreveLog("Libera Bico:" + estado.bico + " - abastecimento parado encerrado");
            estado.parada.reset();
            TentativaAceita(estado, "parada");
          } else {
            TentativaRecusada(estado, "parada", "Libera Bico:" + estado.bico + " recusado pelo concentrador");
          }
          mudou = false;
        }
      }
      // Reached with a change when, for instance, a preset ended whose price was not its own and
      // no command was tried.
      if (mudou) GravaEstado(estado);
    });
  }
}

}  // namespace korvane
