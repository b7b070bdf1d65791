/*
 * Keeps in memory how long a card, or a controller's whole card list, is left alone after a
 * failure. Failures pass through Falha, which counts them or starts the wait; questions pass
 * through Vale, which honours a wait only while its key is unchanged, so a new digest or another
 * set of pending employees is tried at once. Success erases the entry, and both count and logging
 * start afresh.
 */
#include "service/cartoes_adiados.hpp"

#include "core/log.hpp"

namespace korvane {

// A refusal waits at once. Unanswered tries count up: the first two return false, the third starts
// the ten minutes and zeroes the count. proxima outlives its wait, so a later wait under the same
// key returns false and is not announced again.
bool CartoesAdiados::Falha(Espera& espera, const std::string& chave, bool recusada) {
  if (espera.chave != chave) espera = Espera{chave};
  const bool jaEsperou = espera.proxima != platform::SystemTime{};
  espera.semResposta = recusada ? 0 : espera.semResposta + 1;
  if (!recusada && espera.semResposta < kSemRespostaSeguidas) return false;
  espera.proxima = platform::Now() + kEspera;
  espera.semResposta = 0;
  return !jaEsperou;
}

bool CartoesAdiados::Vale(const Espera& espera, const std::string& chave) {
  return espera.chave == chave && platform::Now() < espera.proxima;
}

bool CartoesAdiados::Adiado(std::int32_t concentrador, const TFuncionario& funcionario) const {
  const auto espera = funcionarios_.find({concentrador, funcionario.fun_cd_funcionario});
  return espera != funcionarios_.end() && Vale(espera->second, funcionario.fun_ds_md5);
}

void CartoesAdiados::Falhou(std::int32_t concentrador, const TFuncionario& funcionario, bool recusado,
                            const std::string& motivo) {
  auto& espera = funcionarios_[{concentrador, funcionario.fun_cd_funcionario}];
  const bool primeira = Falha(espera, funcionario.fun_ds_md5, recusado);
  const std::string cartao =
      "Cartao " + funcionario.fup_ds_identfid + " do funcionario " + funcionario.fun_ds_referencia + ": " + motivo;
  // Without a wait the failure was a silence, and only the first of a run is logged: at a count of
  // 2 nothing is written.
  if (Vale(espera, funcionario.fun_ds_md5)) {
    if (primeira)
      EscreveLogErro(cartao + "; tentado de novo a cada " + std::to_string(kEspera.count()) + " minutos");
  } else if (espera.semResposta == 1) {
    EscreveLogErro(cartao + "; tentado de novo no proximo ciclo");
  }
}

void CartoesAdiados::Adia(std::int32_t concentrador, const TFuncionario& funcionario, const std::string& motivo) {
  Falhou(concentrador, funcionario, true, motivo);
}

void CartoesAdiados::Concluido(std::int32_t concentrador, const TFuncionario& funcionario) {
  funcionarios_.erase({concentrador, funcionario.fun_cd_funcionario});
}

bool CartoesAdiados::ListaAdiada(std::int32_t concentrador, const std::string& pendentes) const {
  const auto espera = listas_.find(concentrador);
  return espera != listas_.end() && Vale(espera->second, pendentes);
}

void CartoesAdiados::ListaInterrompida(std::int32_t concentrador, const std::string& pendentes,
                                       std::optional<bool> recusada, const std::string& motivo) {
  auto& espera = listas_[concentrador];
  // With recusada empty Falha is not called, so that interruption neither counts nor starts a
  // wait.
  const bool primeira = recusada && Falha(espera, pendentes, *recusada);
  if (!Vale(espera, pendentes))
    EscreveLogErro(motivo + " - cartões sincronizados no próximo ciclo");
  else if (primeira)
    EscreveLogErro(motivo + " - lista de cartões lida de novo em " + std::to_string(kEspera.count()) +
                   " minutos, ou antes se um funcionário mudar");
}

void CartoesAdiados::ListaLida(std::int32_t concentrador) { listas_.erase(concentrador); }

}  // namespace korvane
