/*
 * Checks how the exceptions of a service run reach the table sistema_exception, directly or by way
 * of record files. The first tests need no database: a record written as an INSERT must read back
 * equal, and text of any other form is refused. The others run the manager on a test database,
 * where RegistrarExceptionLOG writes a file under LOG/PDV and GravarExceptionLOGs later stores its
 * record and removes the file. Both ways need the run code that ServicoIniciar puts into
 * Aplicacao, so a test has to start the service before it can record anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/data_hora.hpp"
#include "service/registro_exception_sql.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using namespace testing::gerenciamento;
using testing::TextoDoArquivo;
namespace fs = std::filesystem;

// The fixed start of each statement, up to the opening parenthesis; tests append the code and the
// seven texts. The reader takes this form only, so changing it in the writer would make record
// files already on disk unreadable.
const std::string kInicio =
    "insert into sistema_exception (sie_cd_registro, sie_ts_evento, sie_ds_tipo, sie_ds_classe, sie_ds_unit, "
    "sie_ds_formulario, sie_ds_componente, sie_ds_descricao) values (";

// Repeats a whole string, since std::string(n, c) can repeat only a single byte: Repete("€", 200)
// is 200 characters in 600 bytes.
std::string Repete(const std::string& texto, int vezes) {
  std::string r;
  for (int i = 0; i < vezes; ++i) r += texto;
  return r;
}

// ---- the statement text, without a database ----

TEST(TextoSqlException, EveryRecordReadsBackAsItWasWritten) {
  // The values follow the column order: code, time, type, class, unit, form, component,
  // description. 2147483647 is the largest code a 32-bit int can hold.
  const std::vector<RegistroException> registros = {
      {1, "2024-03-05 07:08:09", "Erro", "EErroTeste", "", "", "", "falha"},
      {7, "2024-12-31 23:59:59", "", "", "", "", "", ""},
      // Quotes, separators and closing parentheses inside the values are only text.
      {42, "2024-03-05 07:08:09", "t'", "'", "', '", "')", "'); drop table sistema_registro; --",
       "d'Oeste ''dois''\nlinha 2\r sozinho\n"},
      {2147483647, "2024-03-05 07:08:09", "Erro", "Classeção€", "ü", "ß", "😀", "descrição"},
  };
  for (const auto& r : registros) {
    const std::string texto = TextoSqlException(r);
    SCOPED_TRACE(texto);
    // A single line end of either kind may follow the statement, and it must not become part of
    // the record.
    for (const std::string fim : {"", "\r\n", "\n"}) {
      const auto lido = LeSqlException(texto + fim);
      ASSERT_TRUE(lido.has_value()) << "fim " << fim.size();
      EXPECT_EQ(*lido, r);
    }
  }
}

TEST(TextoSqlException, WritesTheInsertWithQuotesDoubled) {
  // Only the quote is changed, by doubling it; the line break goes into the statement as it is, so
  // one record can span several lines of its file.
  const RegistroException r{3, "2024-03-05 07:08:09", "Erro", "E'A", "u", "f", "c", "it's\nok"};
  EXPECT_EQ(TextoSqlException(r),
            kInicio + "3, '2024-03-05 07:08:09', 'Erro', 'E''A', 'u', 'f', 'c', 'it''s\nok')");
}

TEST(LeSqlException, RefusesAnythingButTheWritersOwnForm) {
  const std::string valido = kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')";
  // The starting text has to be valid, or the refusals below would prove nothing about the one
  // change each case makes.
  ASSERT_TRUE(LeSqlException(valido).has_value());
  // Each case departs from the valid text in one respect. The NUL is added as a string of length
  // 1, because a NUL inside a literal would end the text there and the rest would never reach the
  // reader.
  const std::vector<std::pair<const char*, std::string>> casos = {
      {"empty", ""},
      {"another statement", "drop table sistema_registro"},
      {"another table",
       "insert into sistema_registro (sre_cd_registro, sre_ts_inicio, sre_ds_ip, sre_ds_nomeip, sre_ds_app, "
       "sre_bl_aplicacao, sre_ds_versao) values (9, '2024-03-05 07:08:09', '', '', '', False, '')"},
      {"second statement", valido + "; drop table sistema_registro"},
      {"second statement after the line end", valido + "\ndrop table sistema_registro"},
      {"two line ends", valido + "\r\n\r\n"},
      {"blank after", valido + " "},
      {"letter case", "INSERT" + valido.substr(6)},
      {"no closing parenthesis", valido.substr(0, valido.size() - 1)},
      {"unterminated text", kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd)"},
      {"six texts", kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '')"},
      {"eight texts", kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd', 'x')"},
      {"expression for a text", kInicio + "1, '2024-03-05 07:08:09', (select 'x'), 'E', '', '', '', 'd')"},
      {"separator without blank", kInicio + "1,'2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')"},
      {"code not a number", kInicio + "x, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')"},
      {"negative code", kInicio + "-1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')"},
      {"code expression", kInicio + "1+1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')"},
      {"code too large", kInicio + "99999999999, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')"},
      {"quoted code", kInicio + "'1', '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')"},
      {"time of another form", kInicio + "1, 'now', 'Erro', 'E', '', '', '', 'd')"},
      {"time without seconds", kInicio + "1, '2024-03-05 07:08', 'Erro', 'E', '', '', '', 'd')"},
      {"NUL in the description", kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd" +
                                     std::string(1, '\0') + "resto')"},
      {"NUL in the class", kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E" + std::string(1, '\0') +
                               "', '', '', '', 'd')"},
  };
  for (const auto& [caso, texto] : casos) {
    EXPECT_FALSE(LeSqlException(texto).has_value()) << caso;
  }
}

// Names are limited to 200 characters, not bytes, and the limit must not split a UTF-8 sequence.
// In the last case 199 letters "a" are followed by "ção": the ç is character 200 and stays with
// both its bytes, while "ão" goes. A cut at 200 bytes would leave half of the ç.
TEST(MontaRegistroException, NamesAreCutOnCharacterBoundariesAndLineBreaksFollowTheRule) {
  struct Caso {
    const char* nome;
    std::string entrada;
    std::string nomeCortado;
  };
  const std::vector<Caso> casos = {
      {"250 ascii", std::string(250, 'a'), std::string(200, 'a')},
      {"exactly 200", std::string(200, 'b'), std::string(200, 'b')},
      {"two-byte letters", Repete("ç", 250), Repete("ç", 200)},
      {"three-byte sign", Repete("€", 201), Repete("€", 200)},
      {"four-byte sign", Repete("😀", 300), Repete("😀", 200)},
      {"a multi-byte letter across the cut", std::string(199, 'a') + "ção", std::string(199, 'a') + "ç"},
  };
  // The 45 ms are there to be dropped: the event text below ends at the seconds.
  const TDateTime evento = TDateTime::De(2024, 3, 5, 7, 8, 9, 45);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = MontaRegistroException(5, evento, "Erro", "d", c.entrada, c.entrada, c.entrada, c.entrada);
    EXPECT_EQ(r.classe, c.nomeCortado);
    EXPECT_EQ(r.unit, c.nomeCortado);
    EXPECT_EQ(r.formulario, c.nomeCortado);
    EXPECT_EQ(r.componente, c.nomeCortado);
  }

  // Only the pair CR LF becomes a blank; a CR or LF alone stays. In "um\r\r\ndois\n\r" the first
  // CR is kept, the pair after it turns into one blank, and the final LF CR is in the wrong order
  // to count as a pair.
  const std::vector<std::pair<std::string, std::string>> descricoes = {
      {"um\r\ndois\r\ntres", "um dois tres"},
      {"um\ndois", "um\ndois"},
      {"um\rdois", "um\rdois"},
      {"um\r\r\ndois\n\r", "um\r dois\n\r"},
  };
  for (const auto& [entrada, gravada] : descricoes) {
    const auto r = MontaRegistroException(5, evento, "Erro", entrada, "", "", "", "");
    EXPECT_EQ(r.descricao, gravada);
    EXPECT_EQ(r.evento, "2024-03-05 07:08:09");
    EXPECT_EQ(r.codigoRegistro, 5);
  }
}

// ---- the manager on a database ----

class RegistroExceptionTest : public SistemaGerenciamentoTest {
 protected:
  fs::path Pasta() const { return home_.Path() / "LOG" / "PDV"; }

  // A folder that does not exist sets the error code instead of throwing and so counts as empty.
  // The names are sorted because a directory is read in no fixed order.
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> nomes;
    std::error_code erro;
    for (fs::directory_iterator it(Pasta(), erro), fim; !erro && it != fim; it.increment(erro)) {
      nomes.push_back(it->path().filename().string());
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // A started service: the run has a code.
  std::unique_ptr<TSistemaGerenciamento> Iniciado() {
    // The schema has to be there before the service starts. The checks use EXPECT, as ASSERT
    // cannot be used in a function that returns a value.
    CarregaEsquema();
    auto gerenciamento = Novo();
    EXPECT_TRUE(gerenciamento->ServicoIniciar(false));
    EXPECT_TRUE(gerenciamento->RegistraException());
    return gerenciamento;
  }

  // Ordered by the table's own code, so rows can be compared with the order of recording. Columns
  // 0 to 7 are the run code, time, type, class, unit, form, component and description.
  pg::Result Excecoes() {
    return Consulta(
        "select sie_cd_registro, sie_ts_evento::text, sie_ds_tipo, sie_ds_classe, sie_ds_unit, sie_ds_formulario, "
        "sie_ds_componente, sie_ds_descricao from sistema_exception order by sie_cd_exception");
  }
  int ContaExcecoes() { return Excecoes().Rows(); }
};

TEST_F(RegistroExceptionTest, RecordFileReplaysIntoOneRowWithQuotesAndLineBreaksAndGoes) {
  auto gerenciamento = Iniciado();
  const int codigo = Aplicacao->CodigoRegistroSistema;
  ASSERT_GT(codigo, 0);
  // Moved only by milliseconds: the file name shows them as 045, while the stored time leaves them
  // out.
  Relogio(Instante(7, 8, 9) + 45ms);

  EXPECT_TRUE(gerenciamento->RegistrarExceptionLOG("Erro", "falha 'x'\nlinha 2\r\nfim", "EErroTeste", "", "", ""));

  ASSERT_EQ(Arquivos(), std::vector<std::string>{"LogRegSis_20240305_070809045.log"});
  EXPECT_EQ(TextoDoArquivo(Pasta() / "LogRegSis_20240305_070809045.log"),
            kInicio + std::to_string(codigo) +
                ", '2024-03-05 07:08:09', 'Erro', 'EErroTeste', '', '', '', 'falha ''x''\nlinha 2 fim')\r\n");
  // Recording wrote only the file; the table stays untouched until the replay.
  EXPECT_EQ(ContaExcecoes(), 0);

  gerenciamento->GravarExceptionLOGs();

  EXPECT_TRUE(Arquivos().empty());
  const pg::Result r = Excecoes();
  ASSERT_EQ(r.Rows(), 1);
  const std::vector<std::string> esperado{std::to_string(codigo), "2024-03-05 07:08:09", "Erro", "EErroTeste", "",
                                          "", "", "falha 'x'\nlinha 2 fim"};
  for (int coluna = 0; coluna < 8; ++coluna) EXPECT_EQ(r.Text(0, coluna), esperado[coluna]) << coluna;
  EXPECT_TRUE(gerenciamento->RegistraException());
}

TEST_F(RegistroExceptionTest, WithoutARunCodeNothingIsRecorded) {
  CarregaEsquema();
  struct Caso {
    const char* nome;
    bool iniciar;
  };
  // The second case starts properly and then loses its code, so the code has to be looked at for
  // each record, not only at the start.
  for (const Caso& c : {Caso{"never started", false}, Caso{"run code lost after the start", true}}) {
    SCOPED_TRACE(c.nome);
    auto gerenciamento = Novo();
    if (c.iniciar) {
      ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
      Aplicacao->CodigoRegistroSistema = 0;
    }

    EXPECT_FALSE(gerenciamento->RegistrarExceptionLOG("Erro", "falha", "E", "", "", ""));
    // Returns nothing, so only the empty folder and table below can show that it recorded nothing.
    gerenciamento->RegistrarException("Erro", "falha", "E", "", "", "");

    EXPECT_TRUE(Arquivos().empty());
    EXPECT_EQ(ContaExcecoes(), 0);
    gerenciamento->GravarExceptionLOGs();
    EXPECT_FALSE(gerenciamento->RegistraException());
  }
}

// The pinned clock gives all three records the same millisecond. The first takes the plain name
// and the others get _1 and _2, so no record overwrites another.
TEST_F(RegistroExceptionTest, RecordsOfTheSameInstantGetFilesOfTheirOwnAndAllAreReplayed) {
  auto gerenciamento = Iniciado();
  for (const char* descricao : {"um", "dois", "tres"}) {
    EXPECT_TRUE(gerenciamento->RegistrarExceptionLOG("Erro", descricao, "E", "", "", ""));
  }

  // Also the sorted order of the names, as "." sorts before "_".
  const std::vector<std::string> esperado{"LogRegSis_20240305_070809000.log", "LogRegSis_20240305_070809000_1.log",
                                          "LogRegSis_20240305_070809000_2.log"};
  ASSERT_EQ(Arquivos(), esperado);
  EXPECT_NE(TextoDoArquivo(Pasta() / esperado[0]).find("'um')"), std::string::npos);
  EXPECT_NE(TextoDoArquivo(Pasta() / esperado[2]).find("'tres')"), std::string::npos);

  gerenciamento->GravarExceptionLOGs();

  EXPECT_TRUE(Arquivos().empty());
  const pg::Result r = Excecoes();
  ASSERT_EQ(r.Rows(), 3);
  // The rows keep the order in which the records were made, although their times are equal.
  EXPECT_EQ(r.Text(0, 7), "um");
  EXPECT_EQ(r.Text(1, 7), "dois");
  EXPECT_EQ(r.Text(2, 7), "tres");
}

TEST_F(RegistroExceptionTest, LongNamesAreStoredCutToTheColumnOnCharacterBoundaries) {
  auto gerenciamento = Iniciado();
  const std::string classe(250, 'C');
  const std::string unit = std::string(199, 'u') + "ção";
  const std::string formulario = Repete("€", 260);

  EXPECT_TRUE(gerenciamento->RegistrarExceptionLOG("Erro", "d", classe, unit, formulario, ""));
  gerenciamento->GravarExceptionLOGs();

  // Read from the table, not the file: the names went through the INSERT text and back without
  // losing the cut or breaking a character.
  const pg::Result r = Excecoes();
  ASSERT_EQ(r.Rows(), 1);
  EXPECT_EQ(r.Text(0, 3), std::string(200, 'C'));
  EXPECT_EQ(r.Text(0, 4), std::string(199, 'u') + "ç");
  EXPECT_EQ(r.Text(0, 5), Repete("€", 200));
  EXPECT_TRUE(Arquivos().empty());
}

TEST_F(RegistroExceptionTest, ReplayLeavesForeignFilesInPlaceAndRunsNothingFromThem) {
  auto gerenciamento = Iniciado();
  const std::string valido = kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd')";
  // All four names look like record files, so only their content can give them away. The third
  // starts with a complete valid statement, which shows that a good beginning is not enough.
  const std::vector<std::pair<std::string, std::string>> estranhos = {
      {"LogRegSis_evil.log", "drop table sistema_registro"},
      {"LogRegSis_outra.log",
       "insert into sistema_registro (sre_cd_registro, sre_ts_inicio) values (99, '2024-03-05 07:08:09')"},
      {"LogRegSis_extra.log", valido + "; drop table sistema_registro"},
      // Its description would be stored cut at the NUL.
      {"LogRegSis_nul.log", kInicio + "1, '2024-03-05 07:08:09', 'Erro', 'E', '', '', '', 'd" + std::string(1, '\0') +
                                "resto')"},
  };
  for (const auto& [nome, texto] : estranhos) home_.WriteFile("LOG/PDV/" + nome, texto);
  // Outside the name pattern: not a record file at all, whatever it holds.
  home_.WriteFile("LOG/PDV/outro.log", valido);
  // A genuine record beside them is still stored.
  EXPECT_TRUE(gerenciamento->RegistrarExceptionLOG("Erro", "genuino", "E", "", "", ""));

  // The refused files must not stop the pass: the genuine record beside them is stored and its
  // file removed.
  gerenciamento->GravarExceptionLOGs();

  EXPECT_EQ(Arquivos(),
            (std::vector<std::string>{"LogRegSis_evil.log", "LogRegSis_extra.log", "LogRegSis_nul.log",
                                      "LogRegSis_outra.log", "outro.log"}));
  for (const auto& [nome, texto] : estranhos) {
    EXPECT_EQ(TextoDoArquivo(Pasta() / nome), texto);
  }
  // The run table still exists and holds just the run started here, so neither a DROP nor the
  // INSERT of run 99 was carried out.
  EXPECT_EQ(Registros(), 1);
  const pg::Result r = Excecoes();
  ASSERT_EQ(r.Rows(), 1);
  EXPECT_EQ(r.Text(0, 7), "genuino");

  const auto log = Log();
  for (const auto& [nome, texto] : estranhos) {
    EXPECT_TRUE(TemLinha(log, "GravarExceptionLOGs - arquivo recusado: " + nome)) << nome;
  }
  // Four and not five: outro.log is passed over without a line, as its name does not make it a
  // record file.
  EXPECT_EQ(ComecandoCom(log, "GravarExceptionLOGs - arquivo recusado: "), 4);
}

TEST_F(RegistroExceptionTest, ARecordWhoseInsertFailsKeepsItsFileForTheNextReplay) {
  auto gerenciamento = Iniciado();
  EXPECT_TRUE(gerenciamento->RegistrarExceptionLOG("Erro", "guardado", "E", "", "", ""));
  // Makes PostgreSQL reject every new row; NOT VALID only skips the check of rows already there.
  Consulta("alter table sistema_exception add constraint recusa check (false) not valid");

  gerenciamento->GravarExceptionLOGs();

  EXPECT_EQ(Arquivos(), std::vector<std::string>{"LogRegSis_20240305_070809000.log"});
  EXPECT_EQ(ComecandoCom(Log(), "GravarExceptionLOGs - falha ao gravar LogRegSis_20240305_070809000.log: "), 1);
  // A failed insert does not switch recording off for the rest of the run.
  EXPECT_TRUE(gerenciamento->RegistraException());

  Consulta("alter table sistema_exception drop constraint recusa");
  gerenciamento->GravarExceptionLOGs();

  EXPECT_TRUE(Arquivos().empty());
  const pg::Result r = Excecoes();
  ASSERT_EQ(r.Rows(), 1);
  EXPECT_EQ(r.Text(0, 7), "guardado");
}

TEST_F(RegistroExceptionTest, DirectRecordBindsItsValuesAndSwallowsErrors) {
  auto gerenciamento = Iniciado();
  // Pasted into a statement, this text would close the literal and add a DROP; bound as a value it
  // is only text.
  const std::string descricao = "d'Oeste'); drop table sistema_registro; --\r\nfim";

  Consulta("alter table sistema_exception add constraint recusa check (false) not valid");
  // This insert is rejected by the constraint. The call has no result, and an exception leaving it
  // would fail the test here.
  gerenciamento->RegistrarException("Erro", descricao, "EClasse", "u", "f", "c");
  EXPECT_TRUE(gerenciamento->RegistraException());
  Consulta("alter table sistema_exception drop constraint recusa");

  gerenciamento->RegistrarException("Erro", descricao, "EClasse", "u", "f", "c");

  EXPECT_TRUE(gerenciamento->RegistraException());
  // The direct way never falls back to a file: the rejected record is gone, and the single row
  // below comes from the second call.
  EXPECT_TRUE(Arquivos().empty());
  EXPECT_EQ(Registros(), 1);
  const pg::Result r = Excecoes();
  ASSERT_EQ(r.Rows(), 1);
  // The CR LF of the description is stored as one blank here too, the same rule as for record
  // files.
  const std::vector<std::string> esperado{std::to_string(Aplicacao->CodigoRegistroSistema),
                                          "2024-03-05 07:08:09",
                                          "Erro",
                                          "EClasse",
                                          "u",
                                          "f",
                                          "c",
                                          "d'Oeste'); drop table sistema_registro; -- fim"};
  for (int coluna = 0; coluna < 8; ++coluna) EXPECT_EQ(r.Text(0, coluna), esperado[coluna]) << coluna;
}

}  // namespace
}  // namespace korvane
