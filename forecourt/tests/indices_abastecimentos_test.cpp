// The start routine of the fueling road's indexes on a real station
// database: what it builds, that a second start changes nothing, that an
// index left invalid is built again, and that no failure stops the start or
// leaves the shared connection changed.
#include "forecourt/indices_abastecimentos.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

// The advisory lock the routine holds while it works (a protocol between
// processes, so the test spells it out).
constexpr int kClasseTrava = 0x494E4458;
// Second half of the two-integer lock key. Both halves must equal what the routine asks for,
// otherwise the lock test below would hold an unrelated lock and the routine would go ahead and
// build.
constexpr int kTrava = 1;

// Keeps the order in which IndicesAbastecimentos() lists the indexes. The tests compare whole
// vectors with criados and falhas, so the routine has to report in that same order.
std::vector<std::string> Nomes() {
  std::vector<std::string> nomes;
  for (const auto& indice : IndicesAbastecimentos()) nomes.emplace_back(indice.nome);
  return nomes;
}

class IndicesAbastecimentosTest : public EstacaoDatabaseTest {
 protected:
  // What the catalogue says about one index. The defaults describe an index that does not exist;
  // the oid is what tells an untouched index from one dropped and built again under the same name.
  struct Estado {
    bool existe = false;
    bool valido = false;
    std::string oid;
    std::string tabela;
  };

  // to_regclass gives null for an unknown name instead of raising an error, so a missing index
  // yields no row and the default state. A plain table of that name has no pg_index row either and
  // also reads as missing.
  Estado EstadoDe(const std::string& nome) {
    const pg::Result r = conexao_->Execute(
        "SELECT i.indisvalid, i.indexrelid::oid::text, i.indrelid::regclass::text FROM pg_index i "
        "WHERE i.indexrelid = to_regclass($1)",
        {nome});
    if (r.Rows() == 0) return {};
    return {true, r.Text(0, 0) == "t", std::string(r.Text(0, 1)), std::string(r.Text(0, 2))};
  }

  // The table is checked as well as the validity, so an index with the right name on the wrong
  // table does not pass.
  void TodosValidos(const std::string& momento) {
    for (const auto& indice : IndicesAbastecimentos()) {
      const Estado e = EstadoDe(std::string(indice.nome));
      EXPECT_TRUE(e.existe && e.valido) << momento << ": " << indice.nome;
      EXPECT_EQ(e.tabela, indice.tabela) << indice.nome;
    }
  }

  std::string Valor(const std::string& sql) { return std::string(conexao_->Execute(sql).Text(0, 0)); }

  // The shared connection as the routine must leave it.
  void ConexaoIntacta(const std::string& lockTimeout) {
    // The advisory lock belongs to the session and would outlive a commit, so it is counted in
    // pg_locks for this backend instead of being inferred from the transaction state.
    EXPECT_FALSE(conexao_->InTransaction());
    EXPECT_EQ(Valor("SHOW lock_timeout"), lockTimeout);
    EXPECT_EQ(Valor("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"), "0");
  }

  // rfind with position 0 tests for a prefix. The anchoring matters: "Indice x" must not also
  // count the failure lines, which start with "ERRO->Indice x".
  static int LinhasComecandoCom(const std::string& inicio) {
    const auto linhas = MensagensDoLog();
    return static_cast<int>(
        std::count_if(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.rfind(inicio, 0) == 0; }));
  }

  TempKorvaneHome home_;
};

TEST_F(IndicesAbastecimentosTest, BuildsTheMissingOnesOnceAndASecondStartChangesNothing) {
  // A value other than the default, so a routine that merely reset the timeout to "0" instead of
  // putting the caller's setting back would fail ConexaoIntacta.
  conexao_->Execute("SET lock_timeout = '7s'");
  const ResultadoIndices primeiro = CriaIndicesAbastecimentos(*conexao_);
  EXPECT_EQ(primeiro.criados, Nomes());
  EXPECT_TRUE(primeiro.recriados.empty());
  EXPECT_TRUE(primeiro.falhas.empty());
  EXPECT_FALSE(primeiro.outroProcesso);
  TodosValidos("primeiro inicio");
  ConexaoIntacta("7s");

  // Dropping and building an index gives it a new oid, so equal oids after the second start show
  // that it was left in place.
  std::vector<std::string> oids;
  for (const auto& nome : Nomes()) oids.push_back(EstadoDe(nome).oid);

  const ResultadoIndices segundo = CriaIndicesAbastecimentos(*conexao_);
  EXPECT_TRUE(segundo.criados.empty());
  EXPECT_TRUE(segundo.recriados.empty());
  EXPECT_TRUE(segundo.falhas.empty());
  ConexaoIntacta("7s");
  for (std::size_t i = 0; i < oids.size(); ++i) EXPECT_EQ(EstadoDe(Nomes()[i]).oid, oids[i]) << Nomes()[i];

  // Counted after both starts: one line per index means the second start reported no build.
  for (const auto& nome : Nomes()) EXPECT_EQ(LinhasComecandoCom("Indice " + nome + " criado em "), 1) << nome;
  EXPECT_EQ(LinhasComecandoCom("ERRO->"), 0) << TextoDoLog();
}

TEST_F(IndicesAbastecimentosTest, EachIndexLeftInvalidIsDroppedAndBuiltAgain) {
  ASSERT_TRUE(CriaIndicesAbastecimentos(*conexao_).falhas.empty());
  for (const auto& nome : Nomes()) {
    SCOPED_TRACE(nome);
    const std::string antes = EstadoDe(nome).oid;
    // Sets by hand the flag that an interrupted concurrent build leaves behind. Writing to the
    // catalogue directly needs a superuser connection.
    conexao_->Execute("UPDATE pg_index SET indisvalid = false WHERE indexrelid = to_regclass($1)", {nome});
    ASSERT_FALSE(EstadoDe(nome).valido);

    const ResultadoIndices r = CriaIndicesAbastecimentos(*conexao_);
    // A rebuilt index is reported in both lists, as dropped and as created. The others are valid
    // at this point, so neither list may name them.
    EXPECT_EQ(r.recriados, std::vector<std::string>{nome});
    EXPECT_EQ(r.criados, std::vector<std::string>{nome});
    EXPECT_TRUE(r.falhas.empty());
    const Estado depois = EstadoDe(nome);
    EXPECT_TRUE(depois.valido);
    EXPECT_NE(depois.oid, antes);
    EXPECT_EQ(LinhasComecandoCom("Indice " + nome + " invalido (construcao interrompida) - sera recriado"), 1);
  }
  TodosValidos("fim");
  ConexaoIntacta("0");
}

TEST_F(IndicesAbastecimentosTest, AnOldTransactionElsewhereLeavesTheBuildForALaterTry) {
  // A point of sale that left a transaction open: a concurrent build waits
  // for its snapshot.
  auto pdv = db().Connect();
  // Under this isolation level the snapshot taken by the first query lasts until the transaction
  // ends. BEGIN alone takes none, so the SELECT that follows is needed to make the build wait.
  pdv->Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
  pdv->Execute("SELECT count(*) FROM pdv");

  // The short limit ends the wait quickly. falhas names the whole list although one build was
  // attempted: the first timed out and the rest were put off.
  const ResultadoIndices bloqueado = CriaIndicesAbastecimentos(*conexao_, {.esperaMaxima = 300ms});
  EXPECT_TRUE(bloqueado.criados.empty());
  EXPECT_EQ(bloqueado.falhas, Nomes());
  ConexaoIntacta("0");
  const std::string primeiro = Nomes().front();
  // A concurrent build commits its catalogue entry before it waits, so giving up leaves the index
  // present but invalid.
  const Estado interrompido = EstadoDe(primeiro);
  EXPECT_TRUE(interrompido.existe && !interrompido.valido);
  EXPECT_EQ(LinhasComecandoCom("ERRO->Indice " + primeiro + " nao criado: "), 1) << TextoDoLog();
  EXPECT_EQ(LinhasComecandoCom("ERRO->Demais indices ficam para uma proxima tentativa"), 1);
  for (std::size_t i = 1; i < Nomes().size(); ++i) EXPECT_FALSE(EstadoDe(Nomes()[i]).existe) << Nomes()[i];

  pdv->Execute("COMMIT");
  // The retry finds the first index invalid and the others absent, so recriados has one name while
  // criados has the full list.
  const ResultadoIndices seguinte = CriaIndicesAbastecimentos(*conexao_, {.esperaMaxima = 300ms});
  EXPECT_EQ(seguinte.recriados, std::vector<std::string>{primeiro});
  EXPECT_EQ(seguinte.criados, Nomes());
  EXPECT_TRUE(seguinte.falhas.empty());
  TodosValidos("depois do commit");
}

TEST_F(IndicesAbastecimentosTest, InsideATransactionNothingIsBuilt) {
  conexao_->Execute("BEGIN");
  const ResultadoIndices r = CriaIndicesAbastecimentos(*conexao_);
  // The routine must not end a transaction it did not open: the caller's is still running when it
  // returns.
  EXPECT_TRUE(conexao_->InTransaction());
  conexao_->Execute("ROLLBACK");
  EXPECT_TRUE(r.criados.empty());
  EXPECT_EQ(r.falhas, Nomes());
  for (const auto& nome : Nomes()) EXPECT_FALSE(EstadoDe(nome).existe) << nome;
  EXPECT_EQ(LinhasComecandoCom("ERRO->Indices nao verificados: a conexao esta dentro de uma transacao"), 1);
}

TEST_F(IndicesAbastecimentosTest, WhileAnotherProcessBuildsThemThisStartLeavesThemAlone) {
  // A second session is required, because a session that already holds an advisory lock is granted
  // it again.
  auto outro = db().Connect();
  outro->Execute("SELECT pg_advisory_lock($1::int, $2::int)", {kClasseTrava, kTrava});
  const ResultadoIndices r = CriaIndicesAbastecimentos(*conexao_);
  EXPECT_TRUE(r.outroProcesso);
  EXPECT_TRUE(r.criados.empty());
  EXPECT_TRUE(r.falhas.empty());
  for (const auto& nome : Nomes()) EXPECT_FALSE(EstadoDe(nome).existe) << nome;
  ConexaoIntacta("0");

  outro->Execute("SELECT pg_advisory_unlock($1::int, $2::int)", {kClasseTrava, kTrava});
  EXPECT_EQ(CriaIndicesAbastecimentos(*conexao_).criados, Nomes());
}

TEST_F(IndicesAbastecimentosTest, OneIndexThatCannotBeBuiltDoesNotStopTheOthers) {
  // A station without the card-price table, and a table that took the name
  // of an index.
  conexao_->Execute("DROP TABLE alteracao_preco_cartao");
  conexao_->Execute("CREATE TABLE idx_fechacaixa_abertos (x integer)");

  const ResultadoIndices r = CriaIndicesAbastecimentos(*conexao_);
  // In listing order, not in the order in which the obstacles were set up above.
  const std::vector<std::string> falhas{"idx_fechacaixa_abertos", "idx_alteracao_preco_cartao_processo"};
  EXPECT_EQ(r.falhas, falhas);
  // Expected builds are derived from the list, so an index added later is covered without changing
  // this test.
  std::vector<std::string> outros;
  for (const auto& nome : Nomes()) {
    if (std::find(falhas.begin(), falhas.end(), nome) == falhas.end()) outros.push_back(nome);
  }
  EXPECT_EQ(r.criados, outros);
  for (const auto& nome : outros) EXPECT_TRUE(EstadoDe(nome).valido) << nome;
  ConexaoIntacta("0");
  EXPECT_EQ(LinhasComecandoCom("ERRO->Indice idx_fechacaixa_abertos nao criado: ja existe outra relacao com esse nome"),
            1)
      << TextoDoLog();
  EXPECT_EQ(LinhasComecandoCom("ERRO->Indice idx_alteracao_preco_cartao_processo nao criado: "), 1);
}

}  // namespace
}  // namespace korvane::testing
