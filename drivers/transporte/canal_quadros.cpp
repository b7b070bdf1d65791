/*
 * Runs command exchanges with one controller over TCP or a serial port and decides when that link
 * is lost. Conectar must come first, since it sets the protocol that sending and reading follow.
 * Each exchange waits out any settling time, drops late bytes, writes the frame, collects the
 * reply and then judges the link by whether anything arrived. The exchanges share the silence
 * counter, the settling time and the completion test without a lock, so calls on one channel must
 * not overlap.
 */
#include "drivers/transporte/canal_quadros.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <typeinfo>
#include <utility>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "platform/clock.hpp"
#include "platform/type_name.hpp"

namespace korvane {

namespace {

using Relogio = std::chrono::steady_clock;

// A TCP reply is never longer than a few frames; this only bounds garbage.
constexpr std::size_t kMaximoTcp = 4096;
// Limits the sending of one frame over TCP; the time allowed for the reply is counted separately.
constexpr std::chrono::milliseconds kLimiteEnvio{2000};
// A controller that refused a reconnection is not asked again before this.
constexpr std::chrono::seconds kIntervaloReconexao{10};

// Atomic because it is shared by the whole process. An exchange reads it both when waiting and
// when judging a silence, so a change halfway can mix the two behaviours.
std::atomic<bool> gEsperasFixas{false};

// Because typeid is applied to the reference, the log shows the class that was thrown and not
// std::exception.
void LogErro(const std::exception& erro) {
  EscreveLog(platform::TypeName(typeid(erro)) + " Erro: " + erro.what());
}

// The whole text must be a number: "2001" gives 2001, while an empty text, "20x", a trailing blank
// or a value too large for int throws.
int PortaTcp(const std::string& porta) {
  int numero = 0;
  const auto r = std::from_chars(porta.data(), porta.data() + porta.size(), numero);
  if (porta.empty() || r.ec != std::errc() || r.ptr != porta.data() + porta.size())
    throw ErroConversao("'" + porta + "' não é um valor inteiro válido");
  return numero;
}

// Reads until the reply is complete, the link ends, maximo characters have
// come, or prazo has passed. What had already arrived is taken first.
template <class Link, class Completa>
std::string LeAteCompleta(Link& link, std::size_t maximo, std::chrono::milliseconds prazo, Completa completa) {
  std::string resposta;
  const auto fim = Relogio::now() + prazo;
  if (!link.Le(resposta, maximo, std::chrono::milliseconds(0))) return resposta;
  while (!completa(resposta) && resposta.size() < maximo) {
    // Recomputed on each pass so that a reply arriving in pieces cannot stretch the deadline. Less
    // than one millisecond left truncates to 0 and ends the read.
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now());
    if (falta.count() <= 0) break;
    if (!link.Le(resposta, maximo, falta)) break;
  }
  return resposta;
}

}  // namespace

CanalCompanytec::CanalCompanytec() : CanalCompanytec(Configuracao{}) {}

CanalCompanytec::CanalCompanytec(Configuracao configuracao) : configuracao_(std::move(configuracao)) {}

CanalCompanytec::~CanalCompanytec() { Desconectar(); }

bool CanalCompanytec::Conectar(TEquipamentoProtocolo protocolo, const std::string& porta, const std::string& ip) {
  // Recorded before the attempt, so the protocol stays set even when the opening fails.
  protocolo_ = protocolo;
  protocoloDefinido_ = true;
  switch (protocolo) {
    case TEquipamentoProtocolo::TCP:
      return ConectarTcp(porta, ip);
    case TEquipamentoProtocolo::Serial:
      return ConectarSerial(porta);
  }
  return false;
}

bool CanalCompanytec::ConectarTcp(const std::string& porta, const std::string& ip) {
  Desconectar();
  // Outside the try on purpose of the contract: a bad port text reaches the caller as
  // ErroConversao, with the old link already closed.
  const int numero = PortaTcp(porta);
  try {
    socket_.Conectar(ip, numero, configuracao_.limiteConexao);
  } catch (const std::exception& erro) {
    LogErro(erro);
    return false;
  }
  // Kept only after a successful connection. A non-zero portaTcp_ is what allows EnviaTcp to
  // connect again by itself.
  ipTcp_ = ip;
  portaTcp_ = numero;
  return true;
}

bool CanalCompanytec::ConectarSerial(const std::string& porta) {
  Desconectar();
  try {
    porta_.Abrir("COM" + porta);
  } catch (const std::exception& erro) {
    LogErro(erro);
    return false;
  }
  return true;
}

// Clearing portaTcp_ also turns off the automatic TCP reconnection, so after this only Conectar
// opens the link.
void CanalCompanytec::Desconectar() {
  porta_.Fechar();
  socket_.Desconectar();
  portaTcp_ = 0;
  trocasSemResposta_ = 0;
}

bool CanalCompanytec::Conectado() const {
  if (!protocoloDefinido_) return false;
  return protocolo_ == TEquipamentoProtocolo::TCP ? socket_.Conectada() : porta_.Aberta();
}

// The test set for the current exchange wins over the configured one, and the search for ")" is
// used only when neither exists.
bool CanalCompanytec::Completa(std::string_view resposta) const {
  if (completaDaTroca_) return completaDaTroca_(resposta);
  if (configuracao_.respostaCompleta) return configuracao_.respostaCompleta(resposta);
  return resposta.find(')') != std::string_view::npos;
}

void CanalCompanytec::DefineEsperasFixas(bool fixas) { gEsperasFixas = fixas; }

bool CanalCompanytec::EsperasFixas() { return gEsperasFixas; }

std::string CanalCompanytec::LinhaEnvio(const std::string& comando, const std::string& quadro) const {
  return "Envio ->" + TextoParaLog(configuracao_.logSemParenteses ? comando : quadro);
}

// Logs directly, for frames without a reply; EnviarComando builds its own frame because its lines
// go through logTrocas_.
std::string CanalCompanytec::Quadro(const std::string& comando, bool envolver) const {
  std::string quadro = envolver ? "(" + comando + ")" : comando;
  EscreveLog(LinhaEnvio(comando, quadro));
  return quadro;
}

std::string CanalCompanytec::EnviarComando(const std::string& comando, int espera, bool envolver) {
  const std::string quadro = envolver ? "(" + comando + ")" : comando;
  logTrocas_.Envio(LinhaEnvio(comando, quadro));
  // A negative espera counts as 0. With espera 300 the pause is 400 ms: the normal read may take
  // up to 800 ms, while the fixed mode sleeps 400 and then reads for up to 400.
  const std::chrono::milliseconds pausa(std::max(espera, 0) + 100);
  // Without a value the frame was never sent; an empty text means it was sent and nothing came
  // back. Only the second may count as silence of the controller.
  std::optional<std::string> resposta;
  if (Envia(quadro)) {
    if (EsperasFixas()) {
      platform::SleepFor(pausa);
      resposta = Le(pausa);
    } else {
      resposta = Le(2 * pausa);
    }
  }
  logTrocas_.Retorno(resposta.value_or(std::string()),
                     "Retorno <-" + TextoParaLog(resposta.value_or(std::string())));
  if (!resposta) return {};
  ContaResposta(quadro, *resposta);
  return std::move(*resposta);
}

std::string CanalCompanytec::EnviarComandoAte(const std::string& comando, int espera,
                                             std::function<bool(std::string_view)> completa, bool envolver) {
  completaDaTroca_ = std::move(completa);
  // Clears the test on every way out, exceptions included, so that it cannot decide the end of a
  // later reply.
  struct Fim {
    std::function<bool(std::string_view)>& completa;
    ~Fim() { completa = nullptr; }
  } fim{completaDaTroca_};
  return EnviarComando(comando, espera, envolver);
}

bool CanalCompanytec::EnviarSemResposta(const std::string& comando, bool envolver) {
  if (!Envia(Quadro(comando, envolver))) return false;
  // Counted from the moment the send returned, and only for a frame that was handed over.
  livreEm_ = Relogio::now() + kAssentamento;
  return true;
}

void CanalCompanytec::AguardaAssentamento() {
  if (livreEm_ == Relogio::time_point{}) return;
  // Once per frame without answer, 0 when its time has passed meanwhile.
  const auto falta = std::chrono::ceil<std::chrono::milliseconds>(livreEm_ - Relogio::now());
  livreEm_ = {};
  platform::SleepFor(std::max(falta, std::chrono::milliseconds::zero()));
}

// Any byte counts as an answer, even a partial frame. Silence is judged by a status read when one
// is configured, otherwise by counting: the first two silent exchanges are tolerated and the third
// closes the link.
void CanalCompanytec::ContaResposta(const std::string& quadro, const std::string& resposta) {
  if (!resposta.empty()) {
    ++respostasRecebidas_;
    trocasSemResposta_ = 0;
    return;
  }
  // The fixed waits of before read a reply to "&I" too, and judged the link
  // as before.
  if (!configuracao_.leituraStatus.empty() && !EsperasFixas()) {
    SemResposta(quadro);
    return;
  }
  if (++trocasSemResposta_ < kTrocasSemResposta) return;
  EscreveLog("Concentrador sem resposta em " + std::to_string(kTrocasSemResposta) +
             " trocas seguidas - conexão perdida");
  Desconectar();
}

// The status read is itself an exchange and comes back here when it is silent too; lendoStatus_
// stops it from sending another one without end.
void CanalCompanytec::SemResposta(const std::string& quadro) {
  EscreveLogErro("Comando sem resposta: " + TextoParaLog(quadro));
  // The status read's own silence is judged by the exchange that sent it.
  if (lendoStatus_) return;
  lendoStatus_ = true;
  const std::string status = EnviarComando(configuracao_.leituraStatus, 300, true);
  lendoStatus_ = false;
  // A link that already dropped is left as it is. Calling Desconectar would erase the TCP address
  // and prevent the reconnection at the next exchange.
  if (!status.empty() || !Conectado()) return;
  EscreveLog("Concentrador sem resposta ao comando e a leitura de status - conexão perdida");
  Desconectar();
}

void CanalCompanytec::AtrasadosDescartados(std::size_t quantos) {
  if (quantos == 0) return;
  EscreveLog("Descartados " + std::to_string(quantos) + " caracteres de resposta atrasada");
  // Late, but the controller is there.
  trocasSemResposta_ = 0;
}

bool CanalCompanytec::Envia(const std::string& quadro) {
  if (!protocoloDefinido_) return false;
  // Must come before the buffers are cleared, because on the serial port that clearing could
  // discard a previous frame still leaving.
  AguardaAssentamento();
  return protocolo_ == TEquipamentoProtocolo::TCP ? EnviaTcp(quadro) : EnviaSerial(quadro);
}

bool CanalCompanytec::EnviaTcp(const std::string& quadro) {
  // A late answer to an earlier command must not pass for this one's.
  AtrasadosDescartados(socket_.Descarta());

  if (!socket_.Conectada()) {
    // Port 0 means there is no address to return to. After a refusal at 12:00:00, sends fail at
    // once until 12:00:10 instead of each waiting for the connection limit.
    if (portaTcp_ == 0 || platform::Now() < proximaReconexao_) return false;
    EscreveLog("Reconectando em " + ipTcp_ + ":" + std::to_string(portaTcp_));
    try {
      socket_.Conectar(ipTcp_, portaTcp_, configuracao_.limiteConexao);
    } catch (const std::exception& erro) {
      LogErro(erro);
      proximaReconexao_ = platform::Now() + kIntervaloReconexao;
      return false;
    }
  }

  try {
    socket_.Envia(quadro, kLimiteEnvio);
  } catch (const std::exception& erro) {
    LogErro(erro);
    return false;
  }
  return true;
}

bool CanalCompanytec::EnviaSerial(const std::string& quadro) {
  // Unlike TCP, a closed serial port is not opened again here; the caller has to use Conectar.
  if (!porta_.Aberta()) {
    EscreveLog("Porta serial não está aberta");
    return false;
  }
  try {
    AtrasadosDescartados(porta_.LimpaBuffers());
    porta_.Escreve(quadro);
  } catch (const std::exception& erro) {
    FalhaSerial(erro.what());
    return false;
  }
  return true;
}

std::string CanalCompanytec::Le(std::chrono::milliseconds prazo) {
  const auto completa = [this](std::string_view r) { return Completa(r); };
  if (protocolo_ == TEquipamentoProtocolo::TCP) return LeAteCompleta(socket_, kMaximoTcp, prazo, completa);
  std::string resposta = LeAteCompleta(porta_, configuracao_.maximoSerial, prazo, completa);
  // A port found closed after the read failed during it. The failure is logged, and what had
  // arrived before it is still returned.
  if (!porta_.Aberta()) FalhaSerial(porta_.Falha());
  return resposta;
}

void CanalCompanytec::FalhaSerial(const std::string& motivo) {
  // Closed, the cycle sees the link down and opens the port again, maybe on
  // a new device behind the same name.
  porta_.Fechar();
  EscreveLogErro(motivo + " - porta fechada");
}

void CanalCompanytec::AtualizaHoraConcentrador() {
  const PartesDataHora agora = TDateTime::DeInstante(platform::Now()).Partes();
  char comando[16];
  // Day 5 at 14:07 gives "&H051407". The remainders keep each field to two digits, so the text
  // always fits the buffer.
  std::snprintf(comando, sizeof comando, "&H%02d%02d%02d", agora.dia % 100, agora.hora % 100, agora.minuto % 100);
  const std::string resposta = EnviarComando(comando, 1000, true);
  EscreveLog("AtualizaHoraConcentrador -> " + TextoParaLog(resposta));
}

}  // namespace korvane
