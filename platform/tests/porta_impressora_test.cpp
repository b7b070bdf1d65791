// Printer ports: what a port text names, and the time limits of writes to a
// printer that takes nothing.
#include "platform/porta_impressora.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/descritor.hpp"
#include "platform/paths.hpp"
#include "platform/terminal_serial.hpp"

namespace korvane::platform {
namespace {

using namespace std::chrono_literals;

// Each row gives a port text and the four parts expected back: kind, place, TCP port and the
// original text.
TEST(PortaImpressora, AddressPartsOfPortTexts) {
  struct Caso {
    const char* porta;
    TipoPortaImpressora tipo;
    std::string local;
    int portaTcp;
  };
  using T = TipoPortaImpressora;
  // A TCP text without a port number gets 9100, and the brackets around an IPv6 address are
  // dropped, so "[fe80::1]:9100" gives fe80::1 and 9100. A host with a port needs no "TCP:" in
  // front. A com name comes back in capitals, and the kinds other than TCP carry port 0.
  const Caso casos[] = {
      {"TCP:10.0.0.5", T::Tcp, "10.0.0.5", 9100},
      {"TCP:10.0.0.5:9101", T::Tcp, "10.0.0.5", 9101},
      {"impressora.local:515", T::Tcp, "impressora.local", 515},
      {"TCP:[::1]", T::Tcp, "::1", 9100},
      {"[fe80::1]:9100", T::Tcp, "fe80::1", 9100},
      {"RAW:Fila Cozinha", T::Raw, "Fila Cozinha", 0},
      {"com4", T::Serial, "COM4", 0},
      {"/dev/ttyUSB1", T::Serial, "/dev/ttyUSB1", 0},
      {"/dev/usb/lp0", T::Arquivo, "/dev/usb/lp0", 0},
      {"cupons/cupom.txt", T::Arquivo, "cupons/cupom.txt", 0},
  };
  for (const auto& c : casos) {
    const EnderecoImpressora e = InterpretaPortaImpressora(c.porta);
    EXPECT_EQ(e.tipo, c.tipo) << c.porta;
    EXPECT_EQ(e.local, c.local) << c.porta;
    EXPECT_EQ(e.portaTcp, c.portaTcp) << c.porta;
    // The text is kept as it was given: "com4" stays in small letters here although local is
    // "COM4".
    EXPECT_EQ(e.texto, c.porta);
  }
  // The station's Windows folder lands under KORVANE_HOME.
  const EnderecoImpressora w = InterpretaPortaImpressora("C:\\KORVANE\\cupom.prn");
  EXPECT_EQ(w.tipo, T::Arquivo);
  EXPECT_EQ(w.local, (KorvaneHome() / "cupom.prn").string());
}

TEST(PortaImpressora, ComNamesAStationLinkOrTheSerialDevice) {
  // COM ports count from 1 and ttyS devices from 0, hence COM3 and ttyS2. This check must come
  // before the link is made, since an existing link takes precedence.
  EXPECT_EQ(CaminhoPortaCom("COM3"), "/dev/ttyS2");
  const auto ligacao = KorvaneHome() / "dev" / "COM3";
  std::filesystem::create_directories(ligacao.parent_path());
  std::filesystem::create_symlink("/dev/null", ligacao);
  // The link's own path is returned, not the /dev/null it points to.
  EXPECT_EQ(CaminhoPortaCom("COM3"), ligacao.string());
  std::filesystem::remove(ligacao);
}

// A listener that never accepts, with a small receive buffer: its
// connections take a few bytes and then nothing.
class OuvinteSurdo {
 public:
  OuvinteSurdo() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Set before listen, because on Linux the connections of a listener inherit the buffer size it
    // had by then.
    const int pequeno = 4096;
    (void)::setsockopt(fd_.Valor(), SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
    // The port stays 0, so the kernel picks a free one at bind; getsockname then reads it back
    // into e.
    sockaddr_in e{};
    e.sin_family = AF_INET;
    e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t t = sizeof e;
    if (::bind(fd_.Valor(), reinterpret_cast<sockaddr*>(&e), sizeof e) != 0 || ::listen(fd_.Valor(), 1) != 0 ||
        ::getsockname(fd_.Valor(), reinterpret_cast<sockaddr*>(&e), &t) != 0)
      throw std::runtime_error("listen");
    porta_ = ntohs(e.sin_port);
  }
  int Porta() const { return porta_; }

 private:
  Descritor fd_;
  int porta_ = 0;
};

TEST(PortaImpressora, PrinterThatTakesNothingFailsTheWriteAtTheLimit) {
  const OpcoesPortaImpressora opcoes{.baud = 9600, .controleLinhas = false, .tempoLimite = 200ms};
  const std::string documento(32 << 20, 'x');  // more than any socket or terminal buffer

  // Must stay alive while tcp writes. The kernel completes the connection from the listen backlog,
  // so opening succeeds although nobody calls accept, and only the write runs into the limit.
  const OuvinteSurdo surdo;
  const std::string rede = "127.0.0.1:" + std::to_string(surdo.Porta());
  auto tcp = AbrePortaImpressora(InterpretaPortaImpressora(rede), opcoes);
  try {
    tcp->Escreve(documento);
    ADD_FAILURE() << "write did not stop";
  } catch (const ErroPortaImpressora& e) {
    // The message must tell both the cause and the port text as it was configured.
    EXPECT_NE(std::string(e.what()).find("Tempo esgotado"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(rede), std::string::npos) << e.what();
  }
  // The failed port stays failed.
  EXPECT_THROW(tcp->Escreve("y"), ErroPortaImpressora);

  int mestre = -1, terminal = -1;
  ASSERT_EQ(::openpty(&mestre, &terminal, nullptr, nullptr, nullptr), 0);
  const Descritor m(mestre), t(terminal);  // nobody reads the master
  // The port opens the terminal again by its name. With the master held open but never read, the
  // terminal's buffer fills up and the write has to give up.
  auto serial = AbrePortaImpressora(InterpretaPortaImpressora(::ttyname(terminal)), opcoes);
  EXPECT_THROW(serial->Escreve(documento), ErroPortaImpressora);
}

TEST(PortaImpressora, SpeedWithoutAConstantIsSetAsWell) {
  int mestre = -1, terminal = -1;
  ASSERT_EQ(::openpty(&mestre, &terminal, nullptr, nullptr, nullptr), 0);
  const Descritor m(mestre), t(terminal);
  // termios has no B14400 constant, so this speed cannot be chosen from the usual B values.
  const OpcoesPortaImpressora opcoes{.baud = 14400, .controleLinhas = true, .tempoLimite = 200ms};
  auto porta = AbrePortaImpressora(InterpretaPortaImpressora(::ttyname(terminal)), opcoes);
  EXPECT_NO_THROW(porta->Escreve("ok"));
  // A speed of 49 is refused while the port is being opened, before any write.
  const OpcoesPortaImpressora invalida{.baud = 49, .controleLinhas = false, .tempoLimite = 200ms};
  EXPECT_THROW(AbrePortaImpressora(InterpretaPortaImpressora(::ttyname(terminal)), invalida), ErroPortaImpressora);
}

}  // namespace
}  // namespace korvane::platform
