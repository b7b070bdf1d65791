// The component on each kind of port: a pseudo-terminal as the serial
// printer, a fake `lp` for the print queue, a file, and ports that cannot be
// reached.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/descritor.hpp"
#include "platform/paths.hpp"
#include "pos/impressora_escpos.hpp"
#include "pos/tests/impressora_escpos_teste.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/porta_fechada.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using teste::Bytes;

// Prints through real device paths: a pseudo-terminal, an `lp` script put first on PATH, plain
// files and ports that fail. This helper returns the failure text, after checking that the
// component is inactive, or "(imprimiu)", which matches no expected message. Serial printing
// blocks until its status query is answered, so the terminal tests start the printer's side in a
// thread before they print and join it before they read what it collected. Links made under
// KorvaneHome()/dev are removed again, because a later test would otherwise resolve the same COM
// name through them.
std::string MensagemDeAtivar(const std::string& porta) {
  ImpressoraEscPos p;
  p.TempoLimite = 500ms;
  p.DefinePorta(porta);
  try {
    p.ImprimirDocumento({"x"}, false, true);
  } catch (const std::runtime_error& e) {
    EXPECT_FALSE(p.Ativo());
    return e.what();
  }
  return "(imprimiu)";
}

TEST(PortasEscPos, UnreachablePrinterFailsWithItsPortInTheMessage) {
  const testing::PortaFechada fechada;
  struct Caso {
    std::string porta;
    std::string trecho;
  };
  // Each row is a port and a piece of the reason expected for it. With no link of that name, a COM
  // port stands for the serial device numbered one lower: COM250 is /dev/ttyS249.
  const Caso casos[] = {
      {"127.0.0.1:" + fechada.Porta(), "conexão recusada"},
      {"TCP:127.0.0.1:" + fechada.Porta(), "conexão recusada"},
      {"/dev/usb/lp9", "não encontrado"},
      {"COM250", "/dev/ttyS249"},
      {(platform::KorvaneHome() / "sem_pasta" / "cupom.txt").string(), "não encontrado"},
      {"impressora", "não indica nenhum dispositivo"},
  };
  for (const auto& c : casos) {
    const std::string m = MensagemDeAtivar(c.porta);
    // The port appears quoted exactly as it was configured, so the user can find the setting that
    // is wrong.
    EXPECT_NE(m.find("\"" + c.porta + "\""), std::string::npos) << m;
    EXPECT_NE(m.find(c.trecho), std::string::npos) << m;
  }
  // An empty port has no text to quote and gets a message of its own.
  EXPECT_NE(MensagemDeAtivar("").find("não foi informada"), std::string::npos);
}

TEST(PortasEscPos, ComponentLogGetsTheFailure) {
  const auto log = platform::KorvaneHome() / "impressora.log";
  ImpressoraEscPos p;
  p.ArqLOG = log.string();
  p.DefinePorta("/dev/usb/lp9");
  // The caller gets the exception and the log gets the entry as well; neither replaces the other.
  EXPECT_THROW(p.Ativar(), std::runtime_error);
  const std::string texto = testing::TextoDoArquivo(log);
  EXPECT_NE(texto.find("/dev/usb/lp9"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Erro ao ativar"), std::string::npos) << texto;
}

// A pseudo-terminal pair; the component gets the terminal side as "COM7".
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int mestre = -1, terminal = -1;
    // ASSERT ends the set-up here on failure, before the two -1 values could be wrapped as
    // descriptors.
    ASSERT_EQ(::openpty(&mestre, &terminal, nullptr, nullptr, nullptr), 0);
    mestre_ = std::make_unique<platform::Descritor>(mestre);
    // Held for the whole test: the speed and modes are read from it after printing, and on Linux a
    // read on the other side fails once nobody has the terminal side open.
    terminal_ = std::make_unique<platform::Descritor>(terminal);
    std::filesystem::create_directories(platform::KorvaneHome() / "dev");
    // A COM name is looked up as a link in this folder. create_symlink throws if the name exists,
    // so TearDown has to remove it for the next test.
    std::filesystem::create_symlink(::ttyname(terminal), platform::KorvaneHome() / "dev" / "COM7");
  }
  void TearDown() override { std::filesystem::remove(platform::KorvaneHome() / "dev" / "COM7"); }

  // What reaches the other side until it ends with fim.
  std::string LeAte(const std::string& fim) {
    std::string lido;
    // Bytes arrive in pieces of any size, so the end of the collected text is compared after each
    // read. The size test comes first because the subtraction would wrap around on a shorter text.
    while (lido.size() < fim.size() || lido.compare(lido.size() - fim.size(), fim.size(), fim) != 0) {
      pollfd p{mestre_->Valor(), POLLIN, 0};
      // Five seconds of silence end the wait and return what has come so far; the caller's
      // comparison then fails instead of the test hanging.
      if (::poll(&p, 1, 5000) <= 0) break;
      char buffer[512];
      const ssize_t n = ::read(mestre_->Valor(), buffer, sizeof buffer);
      if (n <= 0) break;
      lido.append(buffer, static_cast<std::size_t>(n));
    }
    return lido;
  }

  // A printer on the line for one document: what came up to the status
  // query after it, answered "ready" when responde.
  std::thread Impressora(std::string& lido, bool responde = true) {
    // lido is captured by reference and written from the thread: it has to outlive the thread, and
    // may be read only after join.
    return std::thread([this, &lido, responde] {
      lido = LeAte(teste::kConfirmacao);
      // Answers only a complete query. After a time-out in LeAte nothing is written, and the
      // component runs into its own time limit.
      if (responde && lido.ends_with(teste::kConfirmacao)) (void)::write(mestre_->Valor(), "\x12", 1);
    });
  }

  std::unique_ptr<platform::Descritor> mestre_;
  std::unique_ptr<platform::Descritor> terminal_;
};

TEST_F(TerminalTest, SerialPrintGoesOutRawAtTheConfiguredSpeed) {
  ImpressoraEscPos p;
  p.DefineModelo(ModeloImpressoraPos::EscPosEpson);
  p.DefinePorta("COM7");
  p.DefineBaud(19200);
  p.ControlePorta = true;
  p.LinhasEntreCupons = 1;
  std::string lido;
  std::thread impressora = Impressora(lido);
  p.ImprimirDocumento({"Olá", "fim"}, false, true);
  impressora.join();
  // "á" is A0 in CP850. Of the two line feeds after "fim", one ends the line and one is
  // LinhasEntreCupons.
  EXPECT_EQ(lido, Bytes("1B 40 1B 74 02") + "Ol" + Bytes("A0") + "\nfim\n\n" + Bytes("1D 56 01") +
                      teste::kConfirmacao);
  termios modo{};
  // Terminal settings belong to the device, not to a descriptor, so the test's own descriptor
  // shows what the component set through its own.
  ASSERT_EQ(::tcgetattr(terminal_->Valor(), &modo), 0);
  EXPECT_EQ(::cfgetospeed(&modo), B19200);
  EXPECT_EQ(modo.c_oflag & OPOST, 0u);  // LF not turned into CR LF
  EXPECT_EQ(modo.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
}

TEST_F(TerminalTest, DeviceNameWorksAsWellAsTheComName) {
  ImpressoraEscPos p;
  // The real device path, which does not go through the COM7 link.
  p.DefinePorta(::ttyname(terminal_->Valor()));
  p.DefineBaud(115200);
  p.LinhasEntreCupons = 0;
  std::string lido;
  std::thread impressora = Impressora(lido);
  p.ImprimirDocumento({"x"}, false, false);
  impressora.join();
  // No cut asked for and no feed lines, so the status query follows the text directly.
  EXPECT_EQ(lido, Bytes("1B 40 1B 74 02") + "x\n" + teste::kConfirmacao);
  termios modo{};
  ASSERT_EQ(::tcgetattr(terminal_->Valor(), &modo), 0);
  EXPECT_EQ(::cfgetospeed(&modo), B115200);
}

TEST_F(TerminalTest, StatusIsAskedAndAnsweredOverTheSerialLine) {
  ImpressoraEscPos p;
  p.DefinePorta("COM7");
  p.TempoLimite = 300ms;
  EXPECT_EQ(p.LerStatusImpressora(), ConjuntoStatus{StatusImpressora::ErroLeitura});  // nobody answers
  // Without this the query would stay in the terminal's buffer, and the thread below would answer
  // it before the component asks again, putting queries and answers out of step.
  LeAte("\x10\x04\x01");  // the unanswered query
  // A printer on the line: paper near its end, cover open.
  std::thread impressora([this] {
    // The first answer reports nothing, 16 to the second query is the open cover, and 1E to the
    // third is paper near its end.
    const std::pair<std::string, char> trocas[] = {
        {Bytes("10 04 01"), '\x12'}, {Bytes("10 04 02"), '\x16'}, {Bytes("10 04 04"), '\x1E'}};
    for (const auto& [pedido, resposta] : trocas) {
      // Any other text ends the thread without an answer, so the component reports a read error
      // and the comparison below fails.
      if (LeAte(pedido) != pedido) return;
      (void)::write(mestre_->Valor(), &resposta, 1);
    }
  });
  const ConjuntoStatus s = p.LerStatusImpressora();
  impressora.join();
  EXPECT_EQ(s, (ConjuntoStatus{StatusImpressora::PoucoPapel, StatusImpressora::TampaAberta}));
}

TEST_F(TerminalTest, SerialDocumentCountsAsPrintedOnlyOnTheAnswerAfterIt) {
  ImpressoraEscPos p;
  p.DefinePorta("COM7");
  p.TempoLimite = 100ms;
  p.LinhasEntreCupons = 0;
  std::string lido;
  std::thread mudo = Impressora(lido, false);
  try {
    p.ImprimirDocumento({"sem resposta"}, false, false);
    // ADD_FAILURE goes on, where FAIL would return from the test with the thread still unjoined,
    // and destroying a joinable thread ends the whole program.
    ADD_FAILURE() << "a serial document nobody confirmed counts as printed";
  } catch (const std::runtime_error& e) {
    // The wording separates a ticket that was sent but not confirmed, and so may be on paper, from
    // one that never left.
    EXPECT_NE(std::string(e.what()).find("enviado, não confirmado"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("COM7"), std::string::npos) << e.what();
  }
  mudo.join();
  EXPECT_TRUE(lido.ends_with("sem resposta\n" + teste::kConfirmacao)) << "asked after the last byte";

  // The same component prints again after the failure with no new set-up; returning without an
  // exception means the answer was accepted.
  std::thread responde = Impressora(lido);
  p.ImprimirDocumento({"com resposta"}, false, false);
  responde.join();
}

// A fake `lp` first on PATH, recording its arguments and its input.
class FilaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = platform::KorvaneHome() / "fila";
    std::filesystem::create_directories(pasta_);
    const auto programa = pasta_ / "lp";
    // Each argument goes on a line of its own, so a name with spaces can be told from several
    // arguments. With LP_FALHA set, the script prints that text on the error output and exits with
    // 1.
    std::ofstream(programa) << "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (pasta_ / "argumentos").string() + "'\n"
                               "cat > '" + (pasta_ / "entrada").string() + "'\n"
                               "if [ -n \"$LP_FALHA\" ]; then echo \"$LP_FALHA\" >&2; exit 1; fi\n";
    // Without the execute permission the search through PATH would pass over this file and go on
    // to a real `lp`.
    std::filesystem::permissions(programa, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied, because setenv may invalidate the pointer getenv gave; an unset PATH becomes an
    // empty text.
    pathAnterior_ = path ? path : "";
    ::setenv("PATH", (pasta_.string() + ":" + pathAnterior_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", pathAnterior_.c_str(), 1);
    ::unsetenv("LP_FALHA");
  }

  std::filesystem::path pasta_;
  std::string pathAnterior_;
};

TEST_F(FilaTest, RawQueueGetsTheDocumentThroughLpWithoutAShell) {
  ImpressoraEscPos p;
  p.DefineModelo(ModeloImpressoraPos::EscPosEpson);
  p.LinhasEntreCupons = 0;
  // A name full of shell syntax: a shell would run the touch and create "injetado", while a direct
  // call hands it over as one plain argument.
  const std::string fila = "cupom; touch '" + (pasta_ / "injetado").string() + "'";
  p.DefinePorta("RAW:" + fila);
  // A queue has no way back, so the status is a read error; this does not prevent the print that
  // follows.
  EXPECT_EQ(p.LerStatusImpressora(), ConjuntoStatus{StatusImpressora::ErroLeitura});
  p.ImprimirDocumento({"linha"}, false, true);
  EXPECT_EQ(testing::TextoDoArquivo(pasta_ / "argumentos"), "-d\n" + fila + "\n-o\nraw\n");
  // Unlike the serial and network ports, the queue gets no status query after the document.
  EXPECT_EQ(testing::TextoDoArquivo(pasta_ / "entrada"), Bytes("1B 40 1B 74 02") + "linha\n" + Bytes("1D 56 01"));
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "injetado"));
}

TEST_F(FilaTest, QueueRefusalIsAnErrorWithLpsWords) {
  ::setenv("LP_FALHA", "lp: fila inexistente", 1);
  ImpressoraEscPos p;
  p.DefinePorta("RAW:cozinha");
  try {
    p.ImprimirDocumento({"x"}, false, false);
    ADD_FAILURE() << "printed";
  } catch (const std::runtime_error& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("RAW:cozinha"), std::string::npos) << m;
    // What lp wrote on its error output has to reach the caller, since it is the only explanation
    // of the refusal.
    EXPECT_NE(m.find("lp: fila inexistente"), std::string::npos) << m;
  }
}

TEST(PortasEscPos, FilePortAppendsEachDocument) {
  const auto arquivo = platform::KorvaneHome() / "cupons" / "cupom.prn";
  std::filesystem::create_directories(arquivo.parent_path());
  for (const char* texto : {"um", "dois"}) {
    // A new component for each text, so the second opening of the file is tested too: it must not
    // empty what the first one wrote.
    ImpressoraEscPos p;
    p.LinhasEntreCupons = 0;
    p.DefinePorta(arquivo.string());
    p.ArqLOG = (platform::KorvaneHome() / "cupons" / "componente.log").string();
    EXPECT_EQ(p.TipoDispositivoPorta(), TipoDispositivo::Arquivo);
    p.ImprimirDocumento({texto}, false, false);
  }
  const std::string inicio = Bytes("1B 40 1B 74 02");
  // No status query between the documents: on a file it would only be stray bytes, and printing
  // succeeds without confirmation.
  EXPECT_EQ(testing::TextoDoArquivo(arquivo), inicio + "um\n" + inicio + "dois\n");
  // Nothing can come back from a file: the log says the ticket is unconfirmed.
  EXPECT_NE(testing::TextoDoArquivo(platform::KorvaneHome() / "cupons" / "componente.log")
                .find("que nao confirma a impressao"),
            std::string::npos);
}

TEST(PortasEscPos, ComPortWhoseDeviceHasGoneIsAnErrorNamingIt) {
  // The installer's link to a USB adapter that was unplugged.
  const auto ligacao = platform::KorvaneHome() / "dev" / "COM1";
  std::filesystem::create_directories(ligacao.parent_path());
  // A link may be created to a target that doesn't exist, which is what an unplugged adapter
  // leaves behind.
  std::filesystem::create_symlink("/dev/ttyUSB-que-sumiu", ligacao);
  const std::string m = MensagemDeAtivar("COM1");
  std::filesystem::remove(ligacao);
  EXPECT_NE(m.find("\"COM1\" (" + ligacao.string() + ")"), std::string::npos) << m;
  // A link that is present but broken must not fall back to the numbered device, /dev/ttyS0 for
  // COM1, or the ticket could go to some other machine.
  EXPECT_EQ(m.find("ttyS"), std::string::npos) << m;
}

}  // namespace
}  // namespace korvane
