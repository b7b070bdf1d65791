#pragma once
// The link of one Companytec (or Horustech) controller: its serial port and
// its TCP socket, the opening of the connection and the exchange of one frame
// (send, read until the reply is complete). Each driver owns one; nothing
// here is shared between controllers but the switch back to fixed waits.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "drivers/equipamento.hpp"
#include "drivers/transporte/conexao_tcp.hpp"
#include "drivers/transporte/log_trocas.hpp"
#include "drivers/transporte/porta_serial.hpp"
#include "platform/clock.hpp"

namespace korvane {

class CanalCompanytec {
 public:
  struct Configuracao {
    // Most characters read per reply from a serial port: 130 for the
    // identification driver, 89 for the CBC04 and Horustech drivers.
    std::size_t maximoSerial = 130;
    // The CBC04 logs the command without its parentheses.
    bool logSemParenteses = false;
    // Longest wait for a TCP connection to be made.
    std::chrono::milliseconds limiteConexao{5000};
    // When a reply is complete; the read stops there instead of waiting for
    // its deadline. Empty: the reply holds a ")" (Companytec frames).
    std::function<bool(std::string_view)> respostaCompleta;
    // The status read ("&S") sent after an exchange that got no answer: a
    // command without answer fails that command alone, and the link is lost
    // only when this read goes unanswered too. Empty: the link is lost after
    // kTrocasSemResposta exchanges in a row without answer (so also while
    // EsperasFixas holds).
    std::string leituraStatus;
  };

  // Exchanges in a row without any reply after which the controller counts
  // as gone: a controller that accepted the link and went quiet would
  // otherwise look connected for ever.
  static constexpr int kTrocasSemResposta = 3;

  // How long after a frame the controller never answers ("&I") the link
  // takes its next command: the frame leaves in about 4 ms at 9600 baud,
  // and the flush before the next command would throw away what had not
  // left yet. Only this link waits; the cycle serves other controllers
  // meanwhile (LivreEm).
  static constexpr std::chrono::milliseconds kAssentamento{50};

  // The waits of before, for comparisons only: each exchange sleeps espera +
  // 100 ms before reading, and the drivers wait for (and read) a reply to
  // "&I". Process-wide; off unless set.
  static void DefineEsperasFixas(bool fixas);
  static bool EsperasFixas();

  CanalCompanytec();
  explicit CanalCompanytec(Configuracao configuracao);
  ~CanalCompanytec();
  CanalCompanytec(const CanalCompanytec&) = delete;
  CanalCompanytec& operator=(const CanalCompanytec&) = delete;

  // Opens the link (closing what was open first). TCP: porta is the TCP port
  // as decimal text (a text that is not a number throws ErroConversao), ip the
  // address. Serial: the port "COM" + porta, 9600 8N1, DTR on, RTS off; ip is
  // not used. An opening failure logs "<class> Erro: <message>" and gives
  // false. The driver logs its own "... Conectar" line before and sets the
  // clock after (AtualizaHoraConcentrador) when its flag is on.
  bool Conectar(TEquipamentoProtocolo protocolo, const std::string& porta, const std::string& ip);
  // Closes the port and the socket.
  void Desconectar();
  bool Conectado() const;
  TEquipamentoProtocolo Protocolo() const { return protocolo_; }

  // One exchange. The frame is "(" + comando + ")" when envolver is set, else
  // comando as given. Logs "Envio ->" + frame (or + comando with
  // logSemParenteses), throws away whatever stale bytes wait on the link
  // (logging how many), sends the frame and reads until the reply is
  // complete or 2 x (espera + 100 ms) have passed since it left (what the
  // fixed sleep and the read after it allowed together), then logs
  // "Retorno <-" + reply. With EsperasFixas it sleeps espera + 100 ms
  // (platform::SleepFor) first and reads for as long again.
  // Returns what was read: empty when the controller did not answer or the
  // link is closed; a partial frame when the link dropped or the deadline
  // passed mid-frame. Never throws for link failures.
  // A serial port that fails is closed (logged once); a TCP peer that closed
  // is connected again once at the next exchange. A frame that got nothing
  // back is logged and, with leituraStatus, followed by that status read:
  // when it gets nothing either the link is closed. Without leituraStatus,
  // after kTrocasSemResposta sent frames in a row got nothing back (late
  // bytes of an earlier exchange count as an answer). A closed link stays
  // closed until Conectar.
  std::string EnviarComando(const std::string& comando, int espera, bool envolver);
  // The same exchange (wrapped unless envolver is false), with completa
  // telling when this one reply is whole (a record read by its length, not by
  // a ")" its data may hold).
  std::string EnviarComandoAte(const std::string& comando, int espera,
                               std::function<bool(std::string_view)> completa, bool envolver = true);

  // A frame the controller takes without answering: logged, sent as
  // EnviarComando sends it (stale bytes thrown away first) and nothing read;
  // the next frame on this link leaves no sooner than kAssentamento after
  // it (what is left of that wait goes through platform::SleepFor before
  // that frame), and an answer that comes anyway is thrown away before it.
  // Not counted for the link loss nor in RespostasRecebidas. True when the
  // frame was handed to the link.
  bool EnviarSemResposta(const std::string& comando, bool envolver);
  // The earliest moment the link takes its next frame without waiting; in
  // the past when it takes one at once.
  std::chrono::steady_clock::time_point LivreEm() const { return livreEm_; }

  // Exchanges answered with at least one byte since this channel was made.
  std::uint64_t RespostasRecebidas() const { return respostasRecebidas_; }

  // Companytec clock: "&H" + day, hour, minute (two digits each, local time
  // through platform::Now), wrapped, no checksum, wait 1000; logs
  // "AtualizaHoraConcentrador -> " + reply. The reply is not examined.
  void AtualizaHoraConcentrador();

 private:
  bool ConectarTcp(const std::string& porta, const std::string& ip);
  bool ConectarSerial(const std::string& porta);
  bool Completa(std::string_view resposta) const;
  // The frame for comando, logged as sent.
  std::string Quadro(const std::string& comando, bool envolver) const;
  std::string LinhaEnvio(const std::string& comando, const std::string& quadro) const;
  // Throws away late bytes and sends; false when the frame could not be
  // handed to the link.
  bool Envia(const std::string& quadro);
  // What is left of the settling time after a frame without answer.
  void AguardaAssentamento();
  bool EnviaTcp(const std::string& quadro);
  bool EnviaSerial(const std::string& quadro);
  // What arrives until the reply is complete or prazo has passed.
  std::string Le(std::chrono::milliseconds prazo);
  void AtrasadosDescartados(std::size_t quantos);
  void FalhaSerial(const std::string& motivo);
  void ContaResposta(const std::string& quadro, const std::string& resposta);
  // An exchange got no answer: logged with its frame; the status read then
  // decides whether the controller is still there.
  void SemResposta(const std::string& quadro);

  Configuracao configuracao_;
  TEquipamentoProtocolo protocolo_ = TEquipamentoProtocolo::Serial;
  bool protocoloDefinido_ = false;
  PortaSerial porta_;
  ConexaoTcp socket_;
  // Where the TCP link was made, so that a dropped link can be made again.
  std::string ipTcp_;
  int portaTcp_ = 0;
  platform::SystemTime proximaReconexao_{};
  int trocasSemResposta_ = 0;
  bool lendoStatus_ = false;
  std::uint64_t respostasRecebidas_ = 0;
  std::chrono::steady_clock::time_point livreEm_{};
  LogTrocas logTrocas_;
  // Set for one exchange by EnviarComandoAte.
  std::function<bool(std::string_view)> completaDaTroca_;
};

}  // namespace korvane
