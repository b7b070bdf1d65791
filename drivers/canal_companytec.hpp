#pragma once
// The link of one Companytec (or Horustech) controller: its serial port and
// its TCP socket, the opening of the connection and the exchange of one frame
// (send, wait, read). Each driver owns one; nothing here is shared between
// controllers.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/conexao_tcp.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/porta_serial.hpp"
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
  };

  // Exchanges in a row without any reply after which the controller counts
  // as gone: a controller that accepted the link and went quiet would
  // otherwise look connected for ever.
  static constexpr int kTrocasSemResposta = 3;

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
  // (logging how many), sends the frame, sleeps espera + 100 ms
  // (platform::SleepFor), then reads until the reply is complete or a
  // further espera + 100 ms have passed, and logs "Retorno <-" + reply.
  // Returns what was read: empty when the controller did not answer or the
  // link is closed; a partial frame when the link dropped or the deadline
  // passed mid-frame. Never throws for link failures.
  // A serial port that fails is closed (logged once); a TCP peer that closed
  // is connected again once at the next exchange. After kTrocasSemResposta
  // sent frames in a row got nothing back (late bytes of an earlier exchange
  // count as an answer) the link is closed and stays closed until Conectar.
  std::string EnviarComando(const std::string& comando, int espera, bool envolver);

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
  // The reply, or none when the frame could not be sent.
  std::optional<std::string> TrocaTcp(const std::string& quadro, std::chrono::milliseconds espera);
  std::optional<std::string> TrocaSerial(const std::string& quadro, std::chrono::milliseconds espera);
  void AtrasadosDescartados(std::size_t quantos);
  void FalhaSerial(const std::string& motivo);
  void ContaResposta(const std::string& resposta);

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
  std::uint64_t respostasRecebidas_ = 0;
};

}  // namespace korvane
