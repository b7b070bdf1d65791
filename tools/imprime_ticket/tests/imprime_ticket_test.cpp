// imprime-ticket as a user runs it: its exit status and message say whether
// the ticket was printed, written to a report, or neither.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/descritor.hpp"
#include "platform/processes.hpp"
#include "pos/tests/estacao_impressao.hpp"
#include "testsupport/impressora_rede_teste.hpp"
#include "testsupport/porta_fechada.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Runs the real executable against the test database, with a home folder of its own for the
// connection settings, the reports and the device links.
class ImprimeTicketTest : public teste::EstacaoImpressaoTest {
 protected:
  void SetUp() override {
    teste::EstacaoImpressaoTest::SetUp();
    // A skip in the base SetUp returns from that function alone; without this check the lines
    // below would go on without a database.
    if (IsSkipped()) return;
    db().WriteConnectionIni(home_);
    InsereAbastecimento(41, 7);
  }

  // Adds the program in front and --ini at the end. Do not end the list with an option that lacks
  // its value: it would take "--ini" as that value, and the path would be left over as a second
  // bare word.
  platform::ProgramRun Executa(std::vector<std::string> argumentos) {
    argumentos.insert(argumentos.begin(), IMPRIME_TICKET_EXE);
    argumentos.insert(argumentos.end(), {"--ini", (home_.Path() / "Conf" / "PDVService.ini").string()});
    return platform::RunProgramWithInput(argumentos, "", std::chrono::seconds(60));
  }

  // Empty when the folder does not exist or when Relatorios is a plain file, so callers can count
  // without checking first.
  std::vector<fs::path> Relatorios() const {
    std::vector<fs::path> arquivos;
    const fs::path pasta = home_.Path() / "Relatorios";
    if (fs::is_directory(pasta))
      for (const auto& e : fs::directory_iterator(pasta)) arquivos.push_back(e.path());
    return arquivos;
  }
};

TEST_F(ImprimeTicketTest, PrintedOnAPrinterThatTookIt) {
  testing::ImpressoraRedeTeste impressora;
  const auto r = Executa({"41", "--porta", "TCP:" + impressora.Endereco(), "--modelo", "EPSON"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("impresso em TCP:" + impressora.Endereco()), std::string::npos) << r.output;
  // The program has ended, but the printer may still be reading; waiting for the connection to
  // close comes before looking at what was received.
  ASSERT_TRUE(impressora.AguardaFechamento());
  EXPECT_NE(impressora.Recebido().find("COMANDA DE ABASTECIMENTO"), std::string::npos);
}

// Both failures must end in exit code 1 with the port named: one printer refuses the connection,
// the other resets it once the ticket's text arrives.
TEST_F(ImprimeTicketTest, NotPrintedWhenThePrinterIsUnreachableOrDoesNotTakeTheTicket) {
  const testing::PortaFechada fechada;
  testing::ImpressoraRedeTeste reinicia;
  reinicia.ReiniciaAoReceber("COMANDA");
  for (const std::string porta : {"TCP:127.0.0.1:" + fechada.Porta(), "TCP:" + reinicia.Endereco()}) {
    const auto r = Executa({"41", "--porta", porta});
    EXPECT_EQ(r.status, 1) << porta << "\n" << r.output;
    EXPECT_NE(r.output.find("Ticket não impresso em " + porta), std::string::npos) << r.output;
    // The final dot matters. The failure message also contains "impresso em" and the port but goes
    // on with a semicolon; the success message ends with the dot.
    EXPECT_EQ(r.output.find("impresso em " + porta + "."), std::string::npos) << r.output;
  }

  // Without a port, the nozzle's trigger printer; there is none.
  const auto r = Executa({"41"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("não tem impressora de disparo"), std::string::npos) << r.output;
}

// A serial printer on a pseudo-terminal, reached as "COM7": it records what
// comes and, when it answers, says "ready" to the status query after the
// ticket.
class ImpressoraSerialTeste {
 public:
  // Makes the pseudo-terminal, links its terminal side as COM7 in the home's dev folder, and
  // starts the reading thread last, when the descriptors it uses are ready.
  ImpressoraSerialTeste(const fs::path& home, bool responde) : ligacao_(home / "dev" / "COM7"), responde_(responde) {
    int mestre = -1, terminal = -1;
    if (::openpty(&mestre, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    mestre_ = std::make_unique<platform::Descritor>(mestre);
    terminal_ = std::make_unique<platform::Descritor>(terminal);
    fs::create_directories(ligacao_.parent_path());
    fs::create_symlink(::ttyname(terminal), ligacao_);
    thread_ = std::thread([this] { Atende(); });
  }
  // The thread is stopped and joined first, because it still uses the descriptors, and a
  // std::thread destroyed while joinable ends the process. Removing the link lets another printer
  // take the name COM7.
  ~ImpressoraSerialTeste() {
    parar_ = true;
    thread_.join();
    fs::remove(ligacao_);
  }
  // Returns a copy made under the lock, since Atende may be appending at that moment.
  std::string Recebido() const {
    std::lock_guard trava(trava_);
    return recebido_;
  }

 private:
  void Atende() {
    while (!parar_) {
      pollfd p{mestre_->Valor(), POLLIN, 0};
      // The 50 ms limit lets the loop look at parar_ again when nothing arrives, so the destructor
      // does not wait on a silent line.
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::read(mestre_->Valor(), buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard trava(trava_);
      recebido_.append(buffer, static_cast<std::size_t>(n));
      // Compared with the end of everything received so far, not with the last read alone, so a
      // query split between two reads is still recognised. The query must be the last thing
      // received to get its answer.
      if (responde_ && recebido_.ends_with(std::string("\x10\x04\x01", 3))) (void)::write(mestre_->Valor(), "\x12", 1);
    }
  }

  fs::path ligacao_;
  bool responde_;
  // The terminal side is kept open here too. On Linux, reading the master fails once the last
  // terminal descriptor closes, which would happen before the program opens the port and after it
  // leaves.
  std::unique_ptr<platform::Descritor> mestre_, terminal_;
  mutable std::mutex trava_;
  std::string recebido_;
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

// The two runs differ just in whether the printer answers, so the answer alone decides between
// exit codes 0 and 1.
TEST_F(ImprimeTicketTest, SerialPrinterPrintsOnlyWhenItAnswersAfterTheTicket) {
  {
    // The inner block ends this printer's life before the next is made; creating the second COM7
    // link while the first exists would throw.
    ImpressoraSerialTeste impressora(home_.Path(), true);
    const auto r = Executa({"41", "--porta", "COM7"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("impresso em COM7."), std::string::npos) << r.output;
    EXPECT_NE(impressora.Recebido().find("COMANDA DE ABASTECIMENTO"), std::string::npos);
  }
  ImpressoraSerialTeste muda(home_.Path(), false);
  const auto r = Executa({"41", "--porta", "COM7"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Ticket não impresso em COM7"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("confirmado pela impressora"), std::string::npos) << r.output;
  // The text did arrive, so bytes accepted by the port are not enough to call a ticket printed.
  EXPECT_NE(muda.Recebido().find("COMANDA DE ABASTECIMENTO"), std::string::npos);
}

// The link exists but its target does not. The message must name the link, and the absence of
// "ttyS" shows that no standard serial device was tried in its place.
TEST_F(ImprimeTicketTest, PortWhoseDeviceHasGoneIsAnErrorNamingIt) {
  const fs::path ligacao = home_.Path() / "dev" / "COM1";
  fs::create_directories(ligacao.parent_path());
  fs::create_symlink("/dev/ttyUSB-que-sumiu", ligacao);
  const auto r = Executa({"41", "--porta", "COM1"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(ligacao.string()), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("ttyS"), std::string::npos) << r.output;
}

TEST_F(ImprimeTicketTest, SemImpressaoWritesAReportWithoutAnyPrinter) {
  const auto r = Executa({"41", "SEM_IMPRESSAO"});
  EXPECT_EQ(r.status, 0) << r.output;
  const auto arquivos = Relatorios();
  // Asserted, not expected, because arquivos[0] is read next.
  ASSERT_EQ(arquivos.size(), 1u) << r.output;
  EXPECT_NE(r.output.find("gravado em " + arquivos[0].string()), std::string::npos) << r.output;
  EXPECT_NE(Arquivo(arquivos[0]).find("COMANDA DE ABASTECIMENTO"), std::string::npos);
}

// Besides the blocked folder, a closed port is given: the run must fail over the report, showing
// that SEM_IMPRESSAO wins over --porta.
TEST_F(ImprimeTicketTest, SemImpressaoFailsWhenTheReportCannotBeWritten) {
  home_.WriteFile("Relatorios", "");  // a plain file where the folder should be
  const testing::PortaFechada fechada;
  const auto r = Executa({"41", "SEM_IMPRESSAO", "--porta", "TCP:127.0.0.1:" + fechada.Porta()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("não gravado"), std::string::npos) << r.output;
  // The failure text reads "não gravado:", so "gravado em" can come just from the success message.
  EXPECT_EQ(r.output.find("gravado em"), std::string::npos) << r.output;
}

TEST_F(ImprimeTicketTest, ColumnsAreBoundToPrinterWidths) {
  struct Caso {
    std::string colunas;
    int status;
  };
  // The values next to both limits, one far too large, a negative one and plain text, which is
  // read as -1 and fails the same range check.
  const std::vector<Caso> casos = {
      {"19", 2}, {"201", 2}, {"100000000", 2}, {"-5", 2}, {"abc", 2}, {"20", 0}, {"200", 0},
  };
  for (const auto& c : casos) {
    const auto r = Executa({"41", "--colunas", c.colunas, "SEM_IMPRESSAO"});
    EXPECT_EQ(r.status, c.status) << c.colunas << "\n" << r.output;
    if (c.status == 2) EXPECT_NE(r.output.find("de 20 a 200 colunas"), std::string::npos) << r.output;
  }
  // The widest ticket is 200 columns wide.
  for (const auto& arquivo : Relatorios())
    if (Arquivo(arquivo).find(std::string(200, '-') + "\n") != std::string::npos) return;
  // Reached when no report matched. The 20-column run leaves a report too, and the folder is
  // listed in no fixed order, so the loop above looks through them until one has a rule of 200
  // dashes.
  ADD_FAILURE() << "no report 200 columns wide";
}

// Asked for, the usage is no error; a wrong word is.
TEST(ImprimeTicketUso, HelpExitsZeroAndAnUnknownOptionTwo) {
  struct Caso {
    std::vector<std::string> argumentos;
    int status;
  };
  // "--help" wins even after a fueling. "--ajuda" starts with '-', so it is not taken for a
  // fueling, and an empty command line names none.
  const std::vector<Caso> casos = {{{"--help"}, 0}, {{"41", "--help"}, 0}, {{"--ajuda"}, 2}, {{}, 2}};
  for (const auto& c : casos) {
    std::vector<std::string> argv{IMPRIME_TICKET_EXE};
    argv.insert(argv.end(), c.argumentos.begin(), c.argumentos.end());
    const auto r = platform::RunProgramWithInput(argv, "", std::chrono::seconds(30));
    EXPECT_EQ(r.status, c.status) << r.output;
    // The usage goes to standard output for help and to standard error for a mistake; r.output is
    // searched for it in both cases.
    EXPECT_NE(r.output.find("uso: imprime-ticket ABASTECIMENTO"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace korvane
