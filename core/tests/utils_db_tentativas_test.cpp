// When UtilsDB::getConexao tries again, when it gives up, and how a stop
// request ends its attempts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/tests/conexao_teste.hpp"
#include "core/tests/servidor_pg_falso.hpp"
#include "core/utils_db.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::PgDatabaseTest;
using korvane::testing::ServidorPgFalso;
using korvane::testing::TempKorvaneHome;
using namespace korvane::conexao_teste;

// The two tests that loop over cases look for this text in the whole log once their cases have
// run, so it must not occur there for another reason.
constexpr const char* kSenha = "SegredoXyz9";

// Returns the log lines from index inicio on, so that a case in a loop sees just its own. The
// start is clamped to the log's size: with 5 lines, 3 gives the last two and 9 gives an empty list
// instead of an iterator past the end.
std::vector<std::string> LinhasDesde(size_t inicio) {
  const auto log = LogMessages();
  return {log.begin() + static_cast<std::ptrdiff_t>(std::min(inicio, log.size())), log.end()};
}

class UtilsDbRetryTest : public PgDatabaseTest {
 protected:
  TempKorvaneHome home_;
};

// The server's answer decides, whatever its message says: a server starting
// up with messages in Portuguese is waited for, a server that answered and
// refused the login is not.
TEST_F(UtilsDbRetryTest, RetriesOnlyWhileTheServerIsAwayOrNotAcceptingYet) {
  // 57P03 is PostgreSQL's SQLSTATE for a server that cannot take connections yet.
  ServidorPgFalso iniciando("57P03", "o sistema de banco de dados está iniciando");
  struct Caso {
    std::string nome;
    std::string host;
    std::string base;
    std::string porta;
    std::string usuario;
    bool repete;
  };
  // A host that is an absolute path makes libpq look for a Unix socket in that folder. The ports
  // 1,2 are both in range and so reach an attempt, but libpq refuses two ports for one host
  // without contacting a server, and trying again could not change that.
  const std::vector<Caso> casos = {
      {"socket folder without a server", home_.Path().string(), db().Name(), "5432", db().User(), true},
      {"server starting up", "127.0.0.1", db().Name(), iniciando.Porta(), db().User(), true},
      {"database missing", db().Host(), "nao_existe_" + db().Name(), db().Port(), db().User(), false},
      {"role missing", db().Host(), db().Name(), db().Port(), "nao_existe_usuario", false},
      {"settings libpq cannot use", "127.0.0.1", db().Name(), "1,2", db().User(), false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    RecordedSleeps sleeps;
    // The log grows from case to case, so this marks where the present one begins.
    const size_t inicio = LogMessages().size();
    // Starts as the opposite of what is expected, so the check below proves that the call wrote
    // it.
    bool conectado = true;
    auto c = UtilsDB::getConexao(conectado, caso.host, caso.base, caso.porta, "teste", caso.usuario, kSenha);
    EXPECT_FALSE(conectado);
    const int tentativas = caso.repete ? 10 : 1;
    // A wait follows each failed attempt that may be repeated, the tenth included: 10 attempts
    // record 10 waits of 3000 ms, not 9.
    EXPECT_EQ(sleeps.waits, std::vector<milliseconds>(caso.repete ? 10 : 0, milliseconds(3000)));
    // A failure given up at once leaves that attempt's closed object.
    EXPECT_EQ(c == nullptr, caso.repete);
    if (c) {
      EXPECT_FALSE(c->IsOpen());
    }

    const auto log = LinhasDesde(inicio);
    EXPECT_EQ(CountStartingWith(log, "conexao_banco - Tentativa "), tentativas);
    // Matches count at the start of a line only, so this prefix finds the failure lines and not
    // the ones that begin with conexao_banco.
    EXPECT_EQ(CountStartingWith(log, "Tentativa "), tentativas);
    EXPECT_EQ(CountStartingWith(log, "conexao_banco - Sem nova tentativa: "), caso.repete ? 0 : 1);
    ASSERT_FALSE(log.empty());
    const std::string resumo = RemoveAcentos("Falha ao conectar após " + std::to_string(tentativas) +
                                             (caso.repete ? " tentativas" : " tentativa") + ". Último erro: ");
    EXPECT_EQ(log.back().rfind(resumo, 0), 0u) << log.back();
  }
  EXPECT_EQ(testing::TextoDoLog().find(kSenha), std::string::npos);
}

class StopWhileConnectingTest : public ::testing::Test {
 protected:
  // Sleeper and stop request belong to the process, not to the fixture; left set, they would reach
  // the tests that follow.
  void TearDown() override {
    platform::SetSleeperForTests({});
    platform::ClearStopRequestForTests();
  }
  void PointAt(const std::string& host, const std::string& porta) const {
    home_.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=" + host + "\r\nPORTA=" + porta +
                                               "\r\nSENHA=" + kSenha + "\r\n");
  }
  // The call must end with ConexaoInterrompida, never a connection error.
  static void ExpectInterrupted() {
    // Another exception type is not caught here and fails the test in gtest; ADD_FAILURE lets the
    // caller go on to its log checks.
    try {
      UtilsDB::getConexao("getConexao1");
      ADD_FAILURE() << "no exception";
    } catch (const ConexaoInterrompida& interrupcao) {
      EXPECT_EQ(interrupcao.origem, "getConexao1");
    }
  }
  TempKorvaneHome home_;
};

TEST_F(StopWhileConnectingTest, NoFurtherAttemptNorWaitAfterTheRequest) {
  enum class Quando { BeforeTheFirstAttempt, DuringTheSecondWait, DuringAnAttempt };
  struct Caso {
    const char* nome;
    Quando quando;
    int tentativas;
    int esperas;
  };
  // In the second case the trace is attempt, wait, attempt, wait with the request, then no third
  // attempt: 2 and 2.
  const Caso casos[] = {
      {"before the first attempt", Quando::BeforeTheFirstAttempt, 0, 0},
      {"during the second wait", Quando::DuringTheSecondWait, 2, 2},
      {"while the server has not answered yet", Quando::DuringAnAttempt, 1, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The previous case left its request set, which would end this one before its first attempt.
    platform::ClearStopRequestForTests();
    const size_t inicio = LogMessages().size();
    ClosedPort fechada;
    // A server that hears the login, and the stop request comes before any answer.
    ServidorPgFalso mudo("", "", [] { platform::RequestStop(); });
    std::vector<milliseconds> esperas;
    // Returns at once instead of sleeping. It refers to locals of this pass, so it must be
    // replaced before another wait happens, by the next pass or by TearDown.
    platform::SetSleeperForTests([&](milliseconds d) {
      esperas.push_back(d);
      if (caso.quando == Quando::DuringTheSecondWait && esperas.size() == 2) platform::RequestStop();
    });
    switch (caso.quando) {
      case Quando::BeforeTheFirstAttempt:
        PointAt("127.0.0.1", fechada.Port());
        platform::RequestStop();
        break;
      case Quando::DuringTheSecondWait:
        PointAt("127.0.0.1", fechada.Port());
        break;
      case Quando::DuringAnAttempt:
        PointAt("127.0.0.1", mudo.Porta());
        break;
    }

    ExpectInterrupted();
    EXPECT_EQ(esperas.size(), static_cast<size_t>(caso.esperas));

    const auto log = LinhasDesde(inicio);
    EXPECT_EQ(CountStartingWith(log, "conexao_banco - Tentativa "), caso.tentativas);
    EXPECT_EQ(CountStartingWith(log, "Falha ao conectar"), 0);
    EXPECT_EQ(CountStartingWith(log, "Erro ao conectar"), 0);
    if (caso.quando == Quando::DuringAnAttempt) {
      // Ended by the request, not by the 10 s limit of an attempt.
      EXPECT_EQ(CountStartingWith(log, RemoveAcentos("Tentativa 1 falhou ao conectar: Tentativa de conexão com o "
                                                     "banco de dados interrompida")),
                1);
    }
    ASSERT_FALSE(log.empty());
    // Zero takes the plural: 0 tentativas, 1 tentativa, 2 tentativas.
    const std::string tentativas =
        std::to_string(caso.tentativas) + (caso.tentativas == 1 ? " tentativa" : " tentativas");
    EXPECT_EQ(log.back(), RemoveAcentos("conexao_banco - Tentativas de conexão encerradas por pedido de parada após " +
                                        tentativas + " - getConexao1"));
  }
  EXPECT_EQ(testing::TextoDoLog().find(kSenha), std::string::npos);
}

// Without the file the defaults would reach another database, without the
// seal key: the file is named, where it was looked for, and nothing is tried.
TEST_F(StopWhileConnectingTest, MissingSettingsFileIsNamedAndNoDefaultIsTried) {
  // The folder beside the executable is named before the station's, and neither may hold the file
  // for this test to work.
  const std::string local = (platform::ExecutableFolder() / "Conf" / (NomeAplicativo() + ".ini")).string();
  const std::string estacao = (home_.Path() / "Conf" / "PDVService.ini").string();
  try {
    UtilsDB::getConexao("getConexao1");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao conectar no banco de dados: Arquivo de configuração do banco não "
                                     "encontrado (procurado em " + local + " e " + estacao + ")");
  }
  for (const std::string& linha : LogMessages()) EXPECT_EQ(linha.find("Tentativa"), std::string::npos) << linha;
}

}  // namespace
}  // namespace korvane
