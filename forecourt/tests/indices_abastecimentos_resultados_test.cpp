// The road's lookups on stored fuelings answer the same through the indexes
// as through reading the table: the duplicate check (trimmed record, first
// stored), the controller's highest register and its newest fueling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/indices_abastecimentos.hpp"
#include "testsupport/esquema_estacao.hpp"

namespace korvane::testing {
namespace {

// The reading cycle's read of a controller's newest fueling
// (service/automacao_abastecimento.cpp).
const std::string kUltimoDoConcentrador =
    "SELECT regcbc, string_full FROM abastecimentos WHERE abt_cd_concentrador = $1 ORDER BY controle DESC LIMIT 1";

// Asks the same questions of the same rows twice, first with the schema alone and then with the
// fueling indexes in place, and compares both rounds with one list of expected texts. The helpers
// turn each answer into a string, with "nenhum" for no row, so that Confere can match questions
// and answers by position. The order of steps matters: the round without indexes must come before
// they are built, and sequential scans are turned off and the plans checked before the second
// round.
class ResultadosIndicesTest : public EstacaoDatabaseTest {
 protected:
  struct Caso {
    std::string pergunta;
    std::string esperado;
  };

  std::string PorString(const std::string& texto, int concentrador = 1) {
    const auto achado = TAbastecimentoDao(*conexao_).ConsultaAbastecimentoPorString(texto, concentrador);
    return achado ? std::to_string(achado->abt_cd_abastecimento) : "nenhum";
  }
  std::string MaxRegCbc(int concentrador) {
    return std::to_string(TAbastecimentoDao(*conexao_).ConsultaMaxRegCBC(concentrador));
  }
  std::string Ultimo(int concentrador) {
    const pg::Result r = conexao_->Execute(kUltimoDoConcentrador, {concentrador});
    if (r.Rows() == 0) return "nenhum";
    // A null column is written as "null", which keeps a newest fueling without a register apart
    // from a controller without fuelings. Row 4 gives "null [(A2SEMREG)]".
    return (r.IsNull(0, 0) ? std::string("null") : std::string(r.Text(0, 0))) + " [" +
           (r.IsNull(0, 1) ? std::string("null") : std::string(r.Text(0, 1))) + "]";
  }

  void Confere(const std::vector<Caso>& casos, const std::vector<std::string>& respostas, const std::string& como) {
    // Stops before the loop when a question was added without its answer, as the loop indexes both
    // lists together.
    ASSERT_EQ(casos.size(), respostas.size());
    for (std::size_t i = 0; i < casos.size(); ++i)
      EXPECT_EQ(respostas[i], casos[i].esperado) << como << ": " << casos[i].pergunta;
  }

  // Searches the text plan for the index name with a blank on each side, so a longer name that
  // merely contains it does not match.
  bool PlanoUsa(const std::string& sql, const pg::Params& params, const std::string& indice) {
    const pg::Result r = conexao_->Execute("EXPLAIN " + sql, params);
    for (int i = 0; i < r.Rows(); ++i)
      if (std::string(r.Text(i, 0)).find(" " + indice + " ") != std::string::npos) return true;
    return false;
  }
};

TEST_F(ResultadosIndicesTest, TheLookupsAnswerTheSameWithAndWithoutTheIndexes) {
  // Controller 3 gets no fuelings and controller 4 just one with a null register, two different
  // ways of having no highest register.
  conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2), (3), (4)");

  // A lambda, so that the lookups run when it is called. Its order must be that of casosVazio.
  const auto vazio = [this] {
    return std::vector<std::string>{PorString("(A2DUP)"), PorString(""), MaxRegCbc(1), Ultimo(1)};
  };
  const std::vector<Caso> casosVazio{{"duplicado sem abastecimentos", "nenhum"},
                                     {"registro vazio sem abastecimentos", "nenhum"},
                                     {"maior registro sem abastecimentos", "0"},
                                     {"ultimo sem abastecimentos", "nenhum"}};
  Confere(casosVazio, vazio(), "sem indices");

  // Controle 1 to 8 in this order. Only blanks are trimmed, as the server's
  // trim() does: a tab stays part of the record.
  conexao_->Execute(
      "INSERT INTO abastecimentos (controle, abt_cd_concentrador, regcbc, string_full) VALUES "
      "(1, 1, 17, '  (A2DUP)  '), (2, 2, 9999, '(A2DUP)'), (3, 1, 9998, '(A2OUTRO)'), (4, 1, NULL, '(A2SEMREG)'), "
      "(5, 2, 42, E'(A2DUP)\\t'), (6, 4, NULL, '(A2SO NULO)'), (7, 2, 5, '   '), (8, 2, 6, NULL)");
  // Called once before and once after the indexes are built, so both rounds ask exactly the same.
  // Its order must be that of casos.
  const auto cheio = [this] {
    return std::vector<std::string>{PorString("(A2DUP)"),
                                    PorString("   (A2DUP)"),
                                    PorString("(A2DUP)\t", 2),
                                    PorString("(A2DUP)", 2),
                                    PorString("(A2DUP)", 3),
                                    PorString("(A2NADA)"),
                                    PorString("", 2),
                                    PorString(" ", 2),
                                    PorString("(A2OUTRO) "),
                                    MaxRegCbc(1),
                                    MaxRegCbc(2),
                                    MaxRegCbc(3),
                                    MaxRegCbc(4),
                                    Ultimo(1),
                                    Ultimo(2),
                                    Ultimo(3)};
  };
  // The numbers are the ids of the rows above. An empty text on controller 2 finds row 7, whose
  // three blanks trim to nothing, and not row 8, since a null equals nothing. The newest of
  // controller 2 is row 8 by id, hence "6 [null]", although its highest register is 9999.
  const std::vector<Caso> casos{
      {"duplicado: o primeiro gravado, aparado", "1"},
      {"duplicado com brancos na leitura", "1"},
      {"tab nao e aparado", "5"},
      {"o mesmo registro de outro concentrador", "2"},
      {"concentrador que nao gravou o registro", "nenhum"},
      {"nao gravado", "nenhum"},
      {"registro vazio", "7"},
      {"registro so de brancos", "7"},
      {"outro registro", "3"},
      {"maior registro do concentrador 1 com outros presentes", "9998"},
      {"maior registro do concentrador 2", "9999"},
      {"concentrador sem abastecimentos entre outros", "0"},
      {"concentrador so com registros nulos", "0"},
      {"ultimo do concentrador 1", "null [(A2SEMREG)]"},
      {"ultimo do concentrador 2", "6 [null]"},
      {"ultimo de concentrador sem abastecimentos", "nenhum"},
  };
  Confere(casos, cheio(), "sem indices");

  // On tables this small only the indexes may be used, or nothing is compared.
  ASSERT_TRUE(CriaIndicesAbastecimentos(*conexao_).falhas.empty());
  // Gives the planner statistics for the eight rows before the plans are checked.
  conexao_->Execute("ANALYZE abastecimentos");
  // This makes sequential scans very costly to the planner but does not forbid them, so the plans
  // are still checked below. It lasts for the session, which the lookups share.
  conexao_->Execute("SET enable_seqscan = off");
  ASSERT_TRUE(
      PlanoUsa("SELECT a.* FROM abastecimentos a WHERE trim(a.string_full) = trim($1) AND a.abt_cd_concentrador = $2 "
               "ORDER BY a.controle LIMIT 1",
               {"(A2DUP)", 1}, "idx_abastecimentos_string_full_trim"));
  // The highest register can be read from the end of this index. Null registers do not count
  // towards a maximum, so controller 4 must still answer 0.
  ASSERT_TRUE(PlanoUsa("SELECT COALESCE(MAX(a.regcbc), 0) FROM abastecimentos a WHERE a.abt_cd_concentrador = $1", {1},
                       "idx_abastecimentos_concentrador_regcbc"));
  // The expected list is the one used without indexes, so a difference here comes from the way the
  // rows are reached.
  Confere(casos, cheio(), "com indices");
}

// Covers a new station, where the indexes exist before the first fueling and a lookup finds them
// empty.
TEST_F(ResultadosIndicesTest, AnEmptyTableAnswersTheSameWithTheIndexes) {
  conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1)");
  ASSERT_TRUE(CriaIndicesAbastecimentos(*conexao_).falhas.empty());
  conexao_->Execute("SET enable_seqscan = off");
  EXPECT_EQ(PorString("(A2DUP)"), "nenhum");
  EXPECT_EQ(PorString(""), "nenhum");
  // MAX over no rows is null, and the query's COALESCE turns it into 0.
  EXPECT_EQ(MaxRegCbc(1), "0");
  EXPECT_EQ(Ultimo(1), "nenhum");
}

}  // namespace
}  // namespace korvane::testing
