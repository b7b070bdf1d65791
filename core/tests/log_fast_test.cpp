/*
 * Exercises the queued log writer through EscreveLog, with the pinned clock and recorded sleeps of
 * the base fixture. A test starts the writer with IniciaLogRapido, writes lines either queued or,
 * with a true last argument, straight through to the file, and reads the log and its archives
 * back. The cases cover starting, a failed start, lines queued just before the end, rotation by
 * size, failed rotation and idle sleeping. The base TearDown stops a writer the test left running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "core/fast_logger.hpp"
#include "core/log.hpp"
#include "core/tests/log_test_support.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uintmax_t kDezMiB = 10'485'760;
// The UTF-8 byte order mark, which opens the log that a rotation starts.
const std::string kBom = "\xEF\xBB\xBF";

class LogRapidoTest : public LogTest {
 protected:
  void SetUp() override {
    // The base SetUp sets LogRapido to false, so it has to run before the flag is raised.
    LogTest::SetUp();
    LogRapido = true;
  }
  static std::string Linha(const std::string& texto) { return std::string(kCarimboFixo) + " " + texto + "\r\n"; }
};

TEST_F(LogRapidoTest, WriteNowPutsTheLineInTheFileBeforeReturning) {
  IniciaLogRapido();
  IniciaLogRapido();  // once only
  ASSERT_NE(FastLoggerAtual(), nullptr);

  EXPECT_FALSE(EscreveLog("   ", true, "", true));
  // With the fast writer the result is false even for a line that is written, so the file is what
  // proves it.
  EXPECT_FALSE(EscreveLog("ação agora", true, "", true));

  // A log the fast writer creates starts with its own path.
  EXPECT_EQ(LeArquivo(Log()), Log().string() + "\r\n" + Linha("acao agora"));
}

TEST_F(LogRapidoTest, StartFailureReachesTheCallerAndLinesStillGoDirect) {
  CriaArquivoComTamanho(Log().parent_path(), "um arquivo no lugar da pasta", 28);
  EXPECT_THROW(IniciaLogRapido(), std::runtime_error);
  EXPECT_EQ(FastLoggerAtual(), nullptr);
  EXPECT_FALSE(EscreveLog("sem lugar"));  // the direct way goes on without it

  // Takes the blocking file away so that the direct way can create the folder.
  std::filesystem::remove(Log().parent_path());
  EXPECT_TRUE(EscreveLog("direta"));
  // The log says first that a line was lost.
  const std::string conteudo = LeArquivo(Log());
  EXPECT_EQ(conteudo.rfind(std::string(kCarimboFixo) + " ERRO->Desde " + kCarimboFixo + " o log \"", 0), 0u)
      << conteudo;
  EXPECT_TRUE(conteudo.ends_with("linhas desse intervalo perdidas\r\n" + Linha("direta"))) << conteudo;
}

TEST_F(LogRapidoTest, LinesLoggedJustBeforeTheEndAreWritten) {
  IniciaLogRapido();
  std::string esperado = Log().string() + "\r\n";
  std::vector<std::thread> escritores;
  for (int t = 0; t < 4; ++t) {
    escritores.emplace_back([t] {
      for (int i = 0; i < 250; ++i) EscreveLog("t" + std::to_string(t) + " " + std::to_string(i));
    });
  }
  // Joining first makes "ultima" the last line queued, which the check at the end relies on.
  for (auto& escritor : escritores) escritor.join();
  EscreveLog("ultima");
  FinalizaLogRapido();

  const std::string conteudo = LeArquivo(Log());
  for (int t = 0; t < 4; ++t) {
    std::size_t anterior = 0;
    for (int i = 0; i < 250; ++i) {
      // Searches for the whole line with stamp and line end, so "t0 1" isn't found inside "t0 10".
      const auto pos = conteudo.find(Linha("t" + std::to_string(t) + " " + std::to_string(i)));
      ASSERT_NE(pos, std::string::npos) << t << " " << i;
      EXPECT_GE(pos, anterior);  // each thread's lines keep their order
      anterior = pos;
    }
  }
  EXPECT_TRUE(conteudo.ends_with(Linha("ultima")));

  // With the fast writer gone, lines go the direct way.
  EXPECT_EQ(FastLoggerAtual(), nullptr);
  EXPECT_TRUE(EscreveLog("depois do fim"));
  EXPECT_TRUE(LeArquivo(Log()).ends_with(Linha("ultima") + Linha("depois do fim")));
}

TEST_F(LogRapidoTest, RotationArchivesEverythingAndRestartsWithBom) {
  // Ten bytes under the limit: the 31-byte line "antes" brings the file to 10,485,781, and the
  // rotation follows that write, so "depois" goes into the new log.
  CriaArquivoComTamanho(Log(), "marca\r\n", kDezMiB - 10);
  IniciaLogRapido();

  EXPECT_FALSE(EscreveLog("antes", true, "", true));
  EXPECT_FALSE(EscreveLog("depois", true, "", true));

  EXPECT_EQ(LeArquivo(Log()), kBom + Linha("depois"));
  EXPECT_FALSE(std::filesystem::exists(Temporario()));
  const auto entradas = LeZip(Arquivo(0));
  ASSERT_EQ(entradas.size(), 1u);
  const std::string& antigo = entradas[0].conteudo;
  EXPECT_EQ(antigo.size(), kDezMiB - 10 + Linha("antes").size());
  EXPECT_TRUE(antigo.starts_with("marca\r\n"));
  EXPECT_TRUE(antigo.ends_with(Linha("antes")));
  // The rotation asks for one pause of 3 seconds; the test sleeper records it without waiting.
  EXPECT_EQ(Esperas(), std::vector<std::chrono::milliseconds>{3000ms});
}

TEST_F(LogRapidoTest, FailedRotationKeepsAppendingAndRetriesAMinuteLater) {
  auto gravador = std::make_shared<NotificadorGravador>();
  DefineNotificador(gravador);
  CriaArquivoComTamanho(Log(), "marca\r\n", kDezMiB);
  const auto bloqueio = Temporario() / "bloqueio";
  CriaArquivoComTamanho(bloqueio, "x", 1);
  IniciaLogRapido();

  EscreveLog("antes", true, "", true);
  ASSERT_EQ(gravador->Mensagens().size(), 1u);
  EXPECT_TRUE(gravador->Mensagens()[0].starts_with(" Erro: ")) << gravador->Mensagens()[0];
  EXPECT_FALSE(std::filesystem::exists(Arquivo(0)));

  // Within the minute no new attempt: no second report, no second wait.
  Avanca(59s);
  EscreveLog("durante", true, "", true);
  EXPECT_EQ(gravador->Mensagens().size(), 1u);
  EXPECT_EQ(Esperas().size(), 1u);
  std::string conteudo = LeArquivo(Log());
  EXPECT_EQ(conteudo.size(), kDezMiB + Linha("antes").size() + Linha("durante").size());
  EXPECT_TRUE(conteudo.starts_with("marca\r\n"));

  // Once the folder is fixed, the next attempt archives every line.
  std::filesystem::remove_all(Temporario());
  // 59 s plus 2 s is 61 s after the failed attempt, past the one-minute pause.
  Avanca(2s);
  EscreveLog("retomada", true, "", true);
  EXPECT_EQ(gravador->Mensagens().size(), 1u);
  // The rotation comes after the write, so "retomada" goes into the archive and the new log holds
  // just the mark.
  EXPECT_EQ(LeArquivo(Log()), kBom);
  conteudo = LeZip(Arquivo(0)).at(0).conteudo;
  EXPECT_EQ(conteudo.size(),
            kDezMiB + Linha("antes").size() + Linha("durante").size() + Linha("retomada").size());
  // Avanca moved the clock, so the later lines carry their own stamps and kCarimboFixo doesn't fit
  // them.
  const auto linhaEm = [](std::chrono::seconds depois, const std::string& texto) {
    return log_internal::CarimboDeTempo(InstanteFixo() + depois) + " " + texto + "\r\n";
  };
  EXPECT_TRUE(conteudo.ends_with(Linha("antes") + linhaEm(59s, "durante") + linhaEm(61s, "retomada")));
}

TEST_F(LogRapidoTest, FailedRotationReportedThroughTheLogDoesNotBlock) {
  // The default notifier writes the report to the log from inside the rotation.
  CriaArquivoComTamanho(Log(), "marca\r\n", kDezMiB);
  CriaArquivoComTamanho(Temporario() / "bloqueio", "x", 1);
  IniciaLogRapido();

  EscreveLog("antes", true, "", true);
  // The clock hasn't moved since the failure, so no new rotation is tried and this line ends the
  // file.
  EscreveLog("depois", true, "", true);

  const std::string conteudo = LeArquivo(Log());
  // Cuts off the initial 10 MiB, leaving what was appended.
  const std::string fim = conteudo.substr(kDezMiB);
  EXPECT_TRUE(fim.starts_with(Linha("antes") + std::string(kCarimboFixo) + " Mensagem:  Erro: ")) << fim;
  EXPECT_TRUE(fim.ends_with(Linha("depois"))) << fim;
}

TEST_F(LogRapidoTest, TheWriterSleepsWhileIdleAndAQueuedBatchWakesItOnce) {
  IniciaLogRapido();
  const auto escritor = FastLoggerAtual();
  ASSERT_NE(escritor, nullptr);
  // Nothing queued: the thread never wakes (it used to every 50 ms).
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(escritor->Despertares(), 0u);

  // A burst reaches the file by itself, the lines of the interval in one batch.
  for (int i = 0; i < 20; ++i) EscreveLog("linha " + std::to_string(i));
  // Uses the real steady clock, as the pinned one would not reach a deadline.
  const auto limite = std::chrono::steady_clock::now() + 10s;
  while (!LeArquivo(Log()).ends_with(Linha("linha 19")) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(LeArquivo(Log()).ends_with(Linha("linha 18") + Linha("linha 19")));
  const auto despertares = escritor->Despertares();
  EXPECT_GE(despertares, 1u);
  EXPECT_LE(despertares, 2u);  // a slow machine may split the burst at the deadline

  // Once the queue is empty the count must stand still again.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(escritor->Despertares(), despertares);
}

}  // namespace
}  // namespace korvane::testing
