/*
 * Joins each frame's line with its answer's line and decides whether the pair is written or only
 * counted. envio_ and adiado_ carry the exchange from Envio to Retorno, so the calls must come in
 * pairs, in that order.
 */
#include "drivers/transporte/log_trocas.hpp"

#include <chrono>

#include "core/data_hora.hpp"
#include "core/log.hpp"

namespace korvane {
namespace {

constexpr std::chrono::seconds kIntervalo{60};

}  // namespace

void LogTrocas::Envio(const std::string& linha) {
  envio_ = linha;
  adiado_ = trocas_.count(linha) > 0;
  if (!adiado_) EscreveLog(linha);
}

void LogTrocas::Retorno(const std::string& resposta, const std::string& linha) {
  const platform::SystemTime agora = platform::Now();
  const bool adiado = adiado_;
  adiado_ = false;
  auto it = trocas_.find(envio_);
  if (adiado && it != trocas_.end()) {
    Troca& troca = it->second;
    // A clock set back counts as a minute gone by.
    const bool recente = agora >= troca.escrita && agora - troca.escrita < kIntervalo;
    if (!resposta.empty() && troca.retorno == linha) {
      if (recente) {
        // Written at second 0 and repeated every second, the pair reaches vezes = 60 at second 59;
        // the repeat at second 60 writes "60 vezes" and the count restarts at 1.
        ++troca.vezes;
        return;
      }
      EscreveLog(envio_);
      EscreveLog(linha + " (" + std::to_string(troca.vezes) + " vezes desde " +
                 TDateTime::DeInstante(troca.escrita).TextoHora() + ")");
    } else {
      EscreveLog(envio_);
      EscreveLog(linha);
    }
  } else {
    EscreveLog(linha);
  }
  if (resposta.empty()) {
    // Forgotten, so the next Envio of this frame is written at once.
    if (it != trocas_.end()) trocas_.erase(it);
    return;
  }
  if (it == trocas_.end()) {
    if (trocas_.size() >= kMaximoQuadros) trocas_.clear();
    it = trocas_.emplace(envio_, Troca{}).first;
  }
  it->second.retorno = linha;
  it->second.escrita = agora;
  it->second.vezes = 1;
}

}  // namespace korvane
