// The link to a Companytec controller against the simulated controller, over
// loopback TCP and over a pseudo-terminal opened as "COM7".
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/companytec/quadro_companytec.hpp"
#include "drivers/transporte/canal_quadros.hpp"
#include "platform/clock.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::SimuladorCompanytecTeste;

constexpr auto kLimite = 10s;  // only to notice a hang

// The text is 51 characters long: 6 for "(SLLLL", 44 for the F positions and 1 for the closing
// parenthesis. Tests below depend on that length, both for the count of discarded characters and
// for the 25 and 20 character prefixes, so changing the status means changing them too.
std::string StatusEsperado() {
  // Nozzles 04 to 07 take status positions 1 to 4.
  return "(SLLLL" + std::string(44, 'F') + ")";
}

// A port on loopback where nobody listens.
int PortaFechada() {
  // The socket is bound but never put into listen, and it is closed before the number is returned,
  // so a connection to that port is refused. The port is only free, not reserved: another process
  // could take it before the test connects.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed structure leaves the port at 0, which makes bind pick a free one; getsockname then
  // tells which.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // getsockname reads this as the size of the buffer and overwrites it with the size of the
  // address, so it can't be a constant.
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Waits made through the platform sleeper are recorded instead of slept, so a test can prove that
// an exchange ended on its reply and not on a pause. Each test also gets its own home directory,
// where the serial tests place their devices.
class TransporteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds a pointer to this fixture, so it must be taken out again in TearDown,
    // before the vector it writes to is destroyed.
    platform::SetSleeperForTests([this](std::chrono::milliseconds d) { esperas_.push_back(d); });
  }
  void TearDown() override {
    platform::SetSleeperForTests({});
    // Only the clock test replaces the time, but clearing it here keeps its fixed instant out of
    // the tests that follow, even when that test stops at a failed assertion.
    platform::SetNowForTests({});
  }

  korvane::testing::TempKorvaneHome home_;
  std::vector<std::chrono::milliseconds> esperas_;
};

TEST_F(TransporteTest, TcpExchangeSendsTheFrameAndLogsBothWays) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));
  EXPECT_TRUE(canal.Conectado());

  EXPECT_EQ(canal.EnviarComando("&S", 300, true), StatusEsperado());
  // The preset goes through MontaChecksum first, and the channel adds only the parentheses around
  // the result, as the list of received frames below shows.
  const std::string preset = MontaChecksum("&P04005000", false);
  EXPECT_EQ(canal.EnviarComando(preset, 1000, true), "(P04)");

  EXPECT_TRUE(esperas_.empty());  // the replies ended the exchanges
  const auto quadros = simulador.Simulador().Quadros();
  // Comparing the whole list also proves that nothing else was sent, neither by connecting nor as
  // a repeat of a command.
  EXPECT_EQ(quadros, (std::vector<std::string>{"(&S)", "(" + preset + ")"}));
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("Envio ->(&S)"), std::string::npos);
  EXPECT_NE(log.find("Retorno <-" + StatusEsperado()), std::string::npos);
}

TEST_F(TransporteTest, UnwrappedAndCbc04LogForms) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec::Configuracao cbc04;
  cbc04.maximoSerial = 89;
  cbc04.logSemParenteses = true;
  CanalCompanytec canal(cbc04);
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));
  EXPECT_EQ(canal.EnviarComando("&V", 500, true), "(0)");
  // With false as the last argument the text goes out as given, so the caller brings its own
  // parentheses. The log shows them even with logSemParenteses set, because that setting only
  // affects frames the channel wrapped itself.
  EXPECT_EQ(canal.EnviarComando("(&V)", 500, false), "(0)");
  const std::string log = testing::TextoDoLog();
  // The line end is part of the search: it proves that no closing parenthesis follows the command.
  EXPECT_NE(log.find("Envio ->&V\r\n"), std::string::npos);
  EXPECT_NE(log.find("Envio ->(&V)\r\n"), std::string::npos);
}

TEST_F(TransporteTest, LateTcpReplyIsNotTakenAsTheNextCommands) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));

  simulador.Comando("atraso 1500");
  // A second argument of 0 doesn't mean no waiting, since other exchanges here get their reply
  // with it. It only makes the deadline short enough to pass before the delayed answer comes.
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), "");  // gave up after its deadline
  simulador.Comando("atraso 0");
  // Without this wait the next command could go out before the late status arrives, and the test
  // would pass or fail by timing.
  ASSERT_TRUE(simulador.Simulador().EsperaRespostasEnviadas(1, kLimite));  // the late status is on the wire

  // The late status starts with a parenthesis and ends with one, so it would pass for a complete
  // answer to this command if it were not discarded before sending.
  EXPECT_EQ(canal.EnviarComando("&V", 0, true), "(0)");
  EXPECT_NE(testing::TextoDoLog().find("Descartados 51 caracteres de resposta atrasada"), std::string::npos);
}

TEST_F(TransporteTest, GarbageIsReturnedAsReceivedAndTheLinkGoesOn) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));

  simulador.Comando("lixo");
  const std::string lixo = canal.EnviarComando("&S", 0, true);
  // With no closing parenthesis nothing marks the end of the reply, so the exchange hands over
  // what it has received once its deadline passes.
  EXPECT_EQ(lixo.find(')'), std::string::npos);
  EXPECT_FALSE(lixo.empty());
  // Control characters never reach the log as such.
  const std::string log = testing::TextoDoLog();
  // The double backslash looks for the four visible characters \x01 in the log, while the next
  // check looks for a real escape byte.
  EXPECT_NE(log.find("Retorno <-(\\x01#&*"), std::string::npos);
  EXPECT_EQ(log.find('\x1b'), std::string::npos);

  // Each "lixo" command spoils one reply only: the first &S gets the given text and the second
  // gets the normal status on the same connection.
  simulador.Comando("lixo (12)");
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), "(12)");
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), StatusEsperado());
}

TEST_F(TransporteTest, LinkDroppedMidFrameGivesThePartAndReconnectsAtTheNextExchange) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));

  simulador.Comando("corta");
  // The steady clock is not touched by the replaced sleeper or by changes of the system time, so
  // this measures the real duration.
  const auto inicio = std::chrono::steady_clock::now();
  // The 60 second wait is far above the 10 second limit checked next, so a channel that ignored
  // the closed connection would be noticed.
  const std::string parte = canal.EnviarComando("&S", 60000, true);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, kLimite) << "waited for the whole deadline";
  // The simulator cuts the 51 character status after 25, and the part already received is returned
  // rather than thrown away.
  EXPECT_EQ(parte, StatusEsperado().substr(0, 25));
  EXPECT_FALSE(canal.Conectado());

  // Conectar is not called again: the exchange itself finds the link down and reopens it with the
  // address and port of the first connection.
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), StatusEsperado());
  EXPECT_TRUE(canal.Conectado());
  EXPECT_NE(testing::TextoDoLog().find("Reconectando em 127.0.0.1:" + simulador.PortaTexto()), std::string::npos);
}

TEST_F(TransporteTest, SilentControllerGivesAnEmptyReply) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));
  simulador.Comando("mudo");
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), "");
  // The reply is logged even when it is empty, with the line end right after the arrow.
  EXPECT_NE(testing::TextoDoLog().find("Retorno <-\r\n"), std::string::npos);
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), StatusEsperado());
}

TEST_F(TransporteTest, TcpConnectionFailuresAreLoggedAndFalse) {
  CanalCompanytec::Configuracao rapida;
  // A short connection limit keeps the unanswered address below from slowing the test down.
  rapida.limiteConexao = 300ms;
  CanalCompanytec canal(rapida);
  EXPECT_FALSE(canal.Conectar(TEquipamentoProtocolo::TCP, std::to_string(PortaFechada()), "127.0.0.1"));
  EXPECT_FALSE(canal.Conectado());
  // An address nobody answers: refused, unreachable or timed out, never a hang.
  EXPECT_FALSE(canal.Conectar(TEquipamentoProtocolo::TCP, "2001", "192.0.2.1"));
  // The .invalid ending is reserved and never resolves, so this covers a failed name lookup, which
  // also gives false and not an exception.
  EXPECT_FALSE(canal.Conectar(TEquipamentoProtocolo::TCP, "2001", "nome-que-nao-existe.invalid"));
  EXPECT_NE(testing::TextoDoLog().find("korvane::ErroConexaoTcp Erro: "), std::string::npos);

  // Nothing to talk to: an empty reply, no error.
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), "");
}

// Bad port text throws, unlike a failed connection, which returns false. The whole text must be a
// number: "2001x" is not read as 2001, nor "20 01" as 20 or 2001.
TEST_F(TransporteTest, TcpPortTextThatIsNotANumberRaises) {
  CanalCompanytec canal;
  for (const char* porta : {"", "abc", "20 01", "2001x"})
    EXPECT_THROW(canal.Conectar(TEquipamentoProtocolo::TCP, porta, "127.0.0.1"), ErroConversao) << porta;
}

TEST_F(TransporteTest, ClockIsSetWithDayHourAndMinute) {
  SimuladorCompanytecTeste simulador;
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 14;
  local.tm_hour = 15;
  local.tm_min = 23;
  // A value of -1 lets mktime work out daylight saving. The fields are local time, so the instant
  // reads back as 15:23 in whatever time zone the test runs.
  local.tm_isdst = -1;
  const auto instante = std::chrono::system_clock::from_time_t(std::mktime(&local));
  platform::SetNowForTests([instante] { return instante; });

  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));
  canal.AtualizaHoraConcentrador();
  // Two digits each for day 14, hour 15 and minute 23; month, year and seconds are not sent.
  EXPECT_EQ(simulador.Simulador().UltimoRelogio(), "141523");
  EXPECT_TRUE(esperas_.empty());
  EXPECT_NE(testing::TextoDoLog().find("AtualizaHoraConcentrador -> (H)"), std::string::npos);
}

TEST_F(TransporteTest, SimulatedFuelingRecordsPassTheRecordCheck) {
  SimuladorCompanytecTeste simulador;
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::TCP, simulador.PortaTexto(), "127.0.0.1"));
  ASSERT_EQ(simulador.Comando("abastecimento 04 3,86 1 duracao=28 cartao=1234 cartao2=99 km=12345"), "ok 1");
  // The form of the command selects the record layout: plain &A gives the CBC04 size, &A with a
  // checksum the one card size, and &A2 with a checksum the two card size.
  const std::pair<std::string, std::size_t> casos[] = {
      {"&A", kTamanhoRegistroCBC04},
      {MontaChecksum("&A", false), kTamanhoRegistroUmCartao},
      {MontaChecksum("&A2", false), kTamanhoRegistroDoisCartoes},
  };
  // One fueling serves these three reads and the one after the loop, because reading a record does
  // not remove it from the simulator.
  for (const auto& [comando, tamanho] : casos) {
    const std::string registro = canal.EnviarComando(comando, 300, true);
    EXPECT_TRUE(ConfereRegistro(registro, tamanho)) << registro;
  }
  const std::string cbc04 = canal.EnviarComando("&A", 300, true);
  // The amount 3,86 travels as 386 hundredths, padded with zeros to six digits.
  EXPECT_EQ(Coluna(cbc04, 2, 6), "000386");
  EXPECT_EQ(DuracaoRegistro(Coluna(cbc04, 20, 4)), "00:00:28");
}

TEST_F(TransporteTest, SerialPortNameMapsToTheLinkOrTheDevice) {
  EXPECT_EQ(CaminhoPortaSerial("COM7"), "/dev/ttyS6");
  EXPECT_EQ(CaminhoPortaSerial("COM1"), "/dev/ttyS0");
  // COM numbers start at 1 and ttyS numbers at 0, so COM7 becomes ttyS6. COM0 has no counterpart
  // and COMx no number, so both fall back to the dev directory of the home.
  EXPECT_EQ(CaminhoPortaSerial("COM0"), home_.Path() / "dev" / "COM0");
  EXPECT_EQ(CaminhoPortaSerial("COMx"), home_.Path() / "dev" / "COMx");
  // An entry in the home's dev directory wins over the system device; the same name gave ttyS6
  // before this file existed.
  home_.WriteFile("dev/COM7", "");
  EXPECT_EQ(CaminhoPortaSerial("COM7"), home_.Path() / "dev" / "COM7");
}

TEST_F(TransporteTest, SerialExchangeOverAPseudoTerminal) {
  SimuladorCompanytecTeste simulador(SimuladorCompanytecTeste::Modo::Pty, home_.Path() / "dev" / "COM7");
  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::Serial, "7", ""));
  EXPECT_EQ(canal.EnviarComando("&S", 300, true), StatusEsperado());
  const std::string preset = MontaChecksum("&P05005000", false);
  EXPECT_EQ(canal.EnviarComando(preset, 1000, true), "(P05)");
  EXPECT_TRUE(esperas_.empty());

  // A late answer is flushed with the buffers before the next frame.
  simulador.Comando("atraso 1500");
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), "");
  simulador.Comando("atraso 0");
  // The count covers the whole test: the status, the preset answer and now the late status make
  // three.
  ASSERT_TRUE(simulador.Simulador().EsperaRespostasEnviadas(3, kLimite));
  EXPECT_EQ(canal.EnviarComando("&V", 0, true), "(0)");

  // Reopening the same port works (the simulator keeps its side open).
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::Serial, "7", ""));
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), StatusEsperado());
}

TEST_F(TransporteTest, SerialReadStopsAtTheConfiguredMaximum) {
  SimuladorCompanytecTeste simulador(SimuladorCompanytecTeste::Modo::Pty, home_.Path() / "dev" / "COM3");
  CanalCompanytec::Configuracao curta;
  curta.maximoSerial = 20;
  CanalCompanytec canal(curta);
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::Serial, "3", ""));
  // The read ends at 20 characters without waiting for the closing parenthesis, which would be the
  // 51st.
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), StatusEsperado().substr(0, 20));
}

TEST_F(TransporteTest, MissingSerialPortIsFalseAndExchangesGiveNothing) {
  CanalCompanytec canal;
  // An ordinary file exists and can be opened but is no terminal, so this reaches a different
  // error from that of a missing device.
  home_.WriteFile("dev/COM9", "not a terminal");
  EXPECT_FALSE(canal.Conectar(TEquipamentoProtocolo::Serial, "9", ""));
  EXPECT_FALSE(canal.Conectar(TEquipamentoProtocolo::Serial, "x", ""));
  EXPECT_NE(testing::TextoDoLog().find("korvane::ErroPortaSerial Erro: "), std::string::npos);
  // A port whose device is gone is named with the reason in the system's language.
  std::filesystem::create_symlink(home_.Path() / "dev" / "ausente", home_.Path() / "dev" / "COM8");
  // The link points to nothing, yet the path in the home is still the one chosen and named in the
  // message, not the ttyS device.
  EXPECT_FALSE(canal.Conectar(TEquipamentoProtocolo::Serial, "8", ""));
  const std::string log = testing::TextoDoLog();
  // The test log is written without accents.
  EXPECT_NE(log.find("Nao foi possivel abrir a porta COM8 (" + (home_.Path() / "dev" / "COM8").string() +
                     "): dispositivo ou arquivo nao encontrado"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("A porta COM9 (" + (home_.Path() / "dev" / "COM9").string() + ") nao e uma porta serial"),
            std::string::npos)
      << log;
  // These are the system's own English messages for the two failures above; finding one would mean
  // that an untranslated text got through.
  EXPECT_EQ(log.find("No such file"), std::string::npos);
  EXPECT_EQ(log.find("Inappropriate ioctl"), std::string::npos);
  EXPECT_EQ(canal.EnviarComando("&S", 300, true), "");
  EXPECT_NE(testing::TextoDoLog().find("Porta serial nao esta aberta"), std::string::npos);
}

}  // namespace
}  // namespace korvane
