// Integrity seals of fuelings on a real station database: the seal is checked
// against an MD5 computed here, independently of the database, over the row's
// JSON text followed by the key.
#include "pos/cripto_dao.hpp"

#include <gtest/gtest.h>

#include "testsupport/selo_teste.hpp"
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/chave_integridade.hpp"
#include "core/log.hpp"
#include "pos/tests/estacao_pos.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

const std::string kChave = testing::kChaveIntegridadeTeste;
// Another well-formed key of 52 ASCII letters and digits, so a different seal comes from the key
// itself and not from a refusal of its format.
const std::string kOutraChave = "Zz9yXx8wVv7uTt6sRr5qPp4oNn3mLl2kKj1iIh0gGf9eEd8dCc7b";


// Gives each test a DAO that shares the fixture's connection with the test's own SQL. Because both
// run in one session, a test sees what the DAO wrote before any commit, and one Begin or Rollback
// covers the fueling and its seal together.
class CriptoTest : public teste::EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so this check is what stops
    // the code below from dereferencing conexao_.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TCriptoDao>(*conexao_);
  }

  // A fueling row as the store leaves it: several columns null.
  int InsereAbastecimento(const std::string& bomba = "01") {
    // idfrentista is null on purpose: the tests need a member that is missing from the JSON and
    // can appear later. RETURNING hands back the number the database assigned.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO abastecimentos (total, pu, litros, bomba, codpro, data, hora, regcbc, idfrentista, "
        "abt_ds_uuid, abt_ts_abastecimento) "
        "VALUES (50.00, 5.899, 8.476, $1, '00001', '2024-03-25', '14:05:09', 123, NULL, "
        "'0b5f3c1e-4a7d-4f6e-9a51-2c8d7e6f1a30', '2024-03-25 14:05:09') RETURNING controle",
        {bomba});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // The row's text exactly as the database renders it, and the seal made here.
  std::string JsonDaLinha(int controle) {
    // The text is rendered by the server and must be kept byte for byte. Rebuilding it in C++
    // could change number formats, spacing or member order, and with them the hash.
    const pg::Result r = conexao_->Execute(
        "SELECT json_strip_nulls(row_to_json(a))::text FROM abastecimentos a WHERE a.controle = $1", {controle});
    return std::string(r.Text(0, 0));
  }
  // The key follows the JSON directly, with no separator. The row is read again on each call, so
  // call this after the change under test, not before it.
  std::string SeloEsperado(int controle, const std::string& chave = kChave) {
    return testing::Md5Hex(JsonDaLinha(controle) + chave);
  }

  // Reads the first column of the first row and turns a missing row and a null into two different
  // markers, so a comparison tells them apart. Callers that leave out a WHERE rely on the table
  // holding a single row.
  std::string Campo(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    if (r.Rows() == 0) return "<nenhuma>";
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  // Built with the fixture object, hence already in place when SetUp runs. The key test writes its
  // ini file through it.
  korvane::testing::TempKorvaneHome home_;
  std::unique_ptr<TCriptoDao> dao_;
};

TEST_F(CriptoTest, AFuelingIsSealedWithTheMd5OfItsRowWithoutNullsAndTheKey) {
  const int controle = InsereAbastecimento();
  // Before sealing, the lookup still returns an object that can be dereferenced, with zero ids and
  // an empty hash, so "not sealed" is recognised by its contents.
  const auto vazio = dao_->ConsultarPorIdRegistro(controle);
  EXPECT_EQ(vazio->cri_id_cripto, 0);
  EXPECT_EQ(vazio->cri_id_registro, 0);
  EXPECT_EQ(vazio->cri_ds_md5, "");

  const std::string json = JsonDaLinha(controle);
  EXPECT_EQ(json.find("idfrentista"), std::string::npos) << json;  // null members are left out
  EXPECT_NE(json.find("\"abt_ds_uuid\":\"0b5f3c1e-4a7d-4f6e-9a51-2c8d7e6f1a30\""), std::string::npos) << json;

  const std::string selo = dao_->GravaSelo(controle, kChave);
  EXPECT_EQ(selo, testing::Md5Hex(json + kChave));
  // An MD5 has 16 bytes, written as two hexadecimal digits each.
  EXPECT_EQ(selo.size(), 32u);
  EXPECT_EQ(Campo("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {controle}), selo);

  const auto cripto = dao_->ConsultarPorIdRegistro(controle);
  EXPECT_EQ(cripto->cri_id_cripto, 1);  // from cripto_cri_id_cripto_seq
  EXPECT_EQ(cripto->cri_id_registro, controle);
  EXPECT_EQ(cripto->cri_ds_md5, selo);

  // The same row gives the same seal; another key another one.
  EXPECT_EQ(dao_->CalculaSelo(controle, kChave), selo);
  EXPECT_EQ(dao_->CalculaSelo(controle, kOutraChave), SeloEsperado(controle, kOutraChave));
  EXPECT_NE(dao_->CalculaSelo(controle, kOutraChave), selo);
  // Only one fueling exists here, so the next number has no row. Calculating a seal for it gives
  // an empty string, whereas GravaSelo throws in the same situation.
  EXPECT_EQ(dao_->CalculaSelo(controle + 1, kChave), "");

  // A second fueling gets a row of its own.
  const int segundo = InsereAbastecimento("02");
  EXPECT_EQ(dao_->GravaSelo(segundo, kChave), SeloEsperado(segundo));
  EXPECT_EQ(dao_->ConsultarPorIdRegistro(segundo)->cri_id_cripto, 2);
  // Sealing the second fueling must leave the first one's stored seal as it was.
  EXPECT_EQ(Campo("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {controle}), selo);
}

TEST_F(CriptoTest, ResealingRewritesTheSameRowAfterAnyChangeOfTheFueling) {
  const int controle = InsereAbastecimento();
  const std::string primeiro = dao_->GravaSelo(controle, kChave);
  // Kept to show that a reseal updates the row in place: deleting and inserting again would give
  // another id.
  const std::string id = Campo("SELECT cri_id_cripto FROM cripto WHERE cri_id_registro = $1", {controle});

  struct Mudanca {
    const char* sql;
  };
  const Mudanca mudancas[] = {
      {"UPDATE abastecimentos SET idfrentista = '0007' WHERE controle = $1"},  // a null column gets a value
      {"UPDATE abastecimentos SET litros = 8.477 WHERE controle = $1"},
      {"UPDATE abastecimentos SET idfrentista = NULL WHERE controle = $1"},  // and loses it again
  };
  std::string anterior = primeiro;
  // The changes add up, and each round starts from the seal the previous one left in anterior.
  // After the third round idfrentista is null again but litros is still 8.477, so one more update
  // restores the first content.
  for (const auto& mudanca : mudancas) {
    SCOPED_TRACE(mudanca.sql);
    conexao_->Execute(mudanca.sql, {controle});
    // Changed behind the store's back: the stored seal no longer matches.
    EXPECT_NE(dao_->CalculaSelo(controle, kChave), anterior);
    // Changing the fueling alone does not touch the stored seal; it stays stale until GravaSelo
    // runs.
    EXPECT_EQ(Campo("SELECT cri_ds_md5 FROM cripto"), anterior);

    const std::string selo = dao_->GravaSelo(controle, kChave);
    EXPECT_EQ(selo, SeloEsperado(controle));
    EXPECT_EQ(Campo("SELECT count(*) FROM cripto"), "1");
    EXPECT_EQ(Campo("SELECT cri_id_cripto FROM cripto WHERE cri_id_registro = $1", {controle}), id);
    EXPECT_EQ(Campo("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {controle}), selo);
    anterior = selo;
  }
  // Back to the first content (the null member gone again): back to the first seal.
  conexao_->Execute("UPDATE abastecimentos SET litros = 8.476 WHERE controle = $1", {controle});
  EXPECT_EQ(dao_->GravaSelo(controle, kChave), primeiro);
  // Four reseals have run by now and the sequence still stands at 1. An INSERT with ON CONFLICT
  // would have drawn a number each time, even when it ended as an update.
  EXPECT_EQ(Campo("SELECT last_value FROM cripto_cri_id_cripto_seq"), "1");
}

// The seal is written inside the caller's open transaction. If GravaSelo committed by itself, or
// used another connection, a row would survive the rollback.
TEST_F(CriptoTest, ASealBelongsToTheTransactionOfItsFueling) {
  conexao_->Begin();
  const int controle = InsereAbastecimento();
  dao_->GravaSelo(controle, kChave);
  conexao_->Rollback();
  EXPECT_EQ(Campo("SELECT count(*) FROM cripto"), "0");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "0");
}

TEST_F(CriptoTest, NoSealIsWrittenWithoutAValidKeyOrForAMissingFueling) {
  const int controle = InsereAbastecimento();
  // In order: empty, one character short, one too many, the right length with a quote, and the
  // right length with a non-ASCII letter. In UTF-8 that last key takes 53 bytes for its 52
  // characters.
  const std::string chaves[] = {"", kChave.substr(0, 51), kChave + "X", kChave.substr(0, 51) + "'",
                                kChave.substr(0, 51) + "é"};
  for (const auto& chave : chaves) {
    // The trace names the failing case by the key's length in bytes.
    SCOPED_TRACE(chave.size());
    try {
      dao_->GravaSelo(controle, chave);
      ADD_FAILURE() << "sem exceção";
    } catch (const std::runtime_error& e) {
      // Comparing the whole message also proves that it does not quote the rejected key.
      EXPECT_EQ(std::string(e.what()), "Chave de integridade inválida: a chave tem 52 caracteres, só letras ASCII (A-Z, a-z) e dígitos (0-9)");
    }
  }
  // Here the key is valid, so the exception comes from the missing fueling.
  EXPECT_THROW(dao_->GravaSelo(controle + 1, kChave), std::runtime_error);
  EXPECT_EQ(Campo("SELECT count(*) FROM cripto"), "0");
}

TEST_F(CriptoTest, TheKeyNeverReachesTheLog) {
  home_.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=localhost\r\n[INTEGRIDADE]\r\nCHAVE=" + kChave + "\r\n");
  const auto chave = LeChaveIntegridade();
  ASSERT_TRUE(chave.has_value());

  const int controle = InsereAbastecimento();
  // The first call inserts the seal and the second updates it, so both kinds of statement pass
  // through the log before it is searched.
  dao_->GravaSelo(controle, *chave);  // insert
  conexao_->Execute("UPDATE abastecimentos SET idfrentista = '0007' WHERE controle = $1", {controle});
  const std::string selo = dao_->GravaSelo(controle, *chave);  // update
  // A failing statement on the way must not carry it either.
  EXPECT_THROW(dao_->GravaSelo(controle + 1, *chave), std::runtime_error);

  const std::string log = testing::TextoDoLog();
  // These two are fatal assertions because an empty log would let the searches for the key below
  // pass without proving anything.
  ASSERT_NE(log.find("SQL-INSERT: "), std::string::npos) << log;  // the writes were logged
  ASSERT_NE(log.find("SQL-UPDATE: "), std::string::npos) << log;
  // The seal itself may appear in the log; the key it was made with may not.
  EXPECT_NE(log.find(selo), std::string::npos) << log;
  EXPECT_EQ(log.find(kChave), std::string::npos) << log;
  // Searching for the first 16 characters also catches a key that was cut short or split when
  // logged.
  EXPECT_EQ(log.find(kChave.substr(0, 16)), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane
