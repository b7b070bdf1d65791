// Storing fuelings on a real station database, one rolled-back transaction
// per test. The seal is checked against an MD5 computed here, independently
// of the database, over the row's JSON text followed by the key.
#include "forecourt/abastecimento_dao.hpp"

#include <gtest/gtest.h>

#include "testsupport/selo_teste.hpp"
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "forecourt/tests/bico_dao_fixture.hpp"

namespace korvane::testing {
namespace {

// Written to the ini file and used again in SeloEsperado, so both sides of a seal comparison share
// one key.
const std::string kChave = kChaveIntegridadeTeste;


class AbastecimentoDaoTest : public BicoDaoFixture {
 protected:
  // The nozzle and tank rows are written before BEGIN, so they survive a ROLLBACK inside a test
  // with their starting values. What a test does afterwards happens in the open transaction and is
  // undone in TearDown.
  void SetUp() override {
    BicoDaoFixture::SetUp();
    // A skip in the base set-up returns only from that function, so it has to be checked again
    // here before the database is touched.
    if (IsSkipped()) return;
    EscreveIni("[INTEGRIDADE]\r\nCHAVE=" + kChave + "\r\n");
    NovoBico("01", 1);
    Define("01", "codtan", std::string("T1"));
    // The starting totalizer equals the initial totalizer of NovoRegistro, and the last amount of
    // 7 differs from its 50.12, so an update that did or did not happen can be seen.
    Define("01", "ultimoabastecimento", 1000.0);
    Define("01", "bic_vl_encerrante_automacao", 1000.0);
    Define("01", "ultimovalorabastecido", 7.0);
    Define("01", "preco", 5.899);
    conexao_->Execute("INSERT INTO tanques (codtan, qtdeat, vendasturno) VALUES ('T1', 1000, 50)");
    conexao_->Execute("BEGIN");
    dao_ = std::make_unique<TAbastecimentoDao>(*conexao_);
  }
  void TearDown() override {
    // Undone before the base tears down. The check covers a set-up that stopped before there was a
    // connection.
    if (conexao_) conexao_->Execute("ROLLBACK");
    BicoDaoFixture::TearDown();
  }

  // The connection settings of the test database followed by extra.
  void EscreveIni(const std::string& extra) {
    // Starts again from the plain connection settings on each call, so a later call replaces the
    // key section of an earlier one, and an empty extra leaves no key at all.
    db().WriteConnectionIni(home_);
    const auto arquivo = home_.Path() / "Conf" / "PDVService.ini";
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream conteudo;
    conteudo << in.rdbuf();
    // Closed before the same file is written again.
    in.close();
    home_.WriteFile("Conf/PDVService.ini", conteudo.str() + extra);
  }

  // A fueling of nozzle 01 as completion leaves it, with the nozzle as read now.
  std::unique_ptr<TAbastecimento> NovoRegistro(const std::string& imprimiu = "") {
    auto a = std::make_unique<TAbastecimento>();
    // The nozzle is a snapshot taken now; changes a test makes to the nozzle row later are not in
    // it.
    a->SetBico(TBicoDao(*conexao_).Read(Variante(std::string("01"))));
    a->abt_vl_abastecimento = 50.12;
    a->abt_vl_volume_abastecido = 8.5;
    a->abt_vl_preco_unitario = 5.899;
    a->abt_vl_encerrante_inicial = 1000;
    a->abt_vl_encerrante_final = 1008.5;
    // Kept apart from the final totalizer of 1008.5, so a test notices when the two nozzle columns
    // are swapped.
    a->abt_vl_encerrante_automacao = 2008.5;
    a->abt_cd_concentrador = 1;
    a->abt_cd_reg_automacao = 7;
    a->abt_ds_string_full = "01;0050.12;0008.500";
    a->abt_dt_abastecimento = TDateTime::De(2024, 3, 25);
    a->abt_tm_abastecimento = TTime(TDateTime::De(1899, 12, 30, 14, 5, 9));
    a->abt_ts_abastecimento = TDateTime::De(2024, 3, 25, 14, 5, 9);
    a->abt_fl_imprimiu = imprimiu;
    return a;
  }

  // Gives the first cell of the first row as text. No row and a null value get different markers,
  // so a test can tell a missing record from an empty column.
  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    if (r.Rows() == 0) return "<nenhuma>";
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }
  int Contagem(const std::string& tabela) { return std::stoi(Valor("SELECT count(*) FROM " + tabela)); }

  // The row is read back from the table, not taken from the object, so database defaults and
  // rounding are part of the text. Null columns are stripped first. A later change to a stored
  // value without a new seal therefore makes the comparison fail.
  std::string SeloEsperado(int controle) {
    return Md5Hex(Valor("SELECT json_strip_nulls(row_to_json(a))::text FROM abastecimentos a WHERE a.controle = $1",
                        {controle}) +
                  kChave);
  }
  // With no seal this gives "<nenhuma>", which cannot equal an MD5. With several it shows just the
  // first, so tests that care also count the cripto rows.
  std::string SeloGravado(int controle) {
    return Valor("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {controle});
  }

  // Needs no WHERE because the set-up stores a single tank.
  std::string Tanque(const std::string& coluna) { return Valor("SELECT " + coluna + "::text FROM tanques"); }

  std::unique_ptr<TAbastecimentoDao> dao_;
};

// The nozzle and tank rows are changed behind the object's back before storing, to prove that
// incluir writes its own columns and moves the tank relative to what is stored.
TEST_F(AbastecimentoDaoTest, AcceptedFuelingIsSealedAndMovesNozzleTankAndPrintQueue) {
  Define("01", "bic_cd_impressora_disparo", 2);
  auto a = NovoRegistro();
  // A point of sale edits the nozzle after the reading cycle read it.
  Define("01", "preco", 6.111);
  // The object's nozzle still holds the values read earlier; writing the whole nozzle back would
  // undo this change and the new price.
  Define("01", "bic_fl_ativo", std::string("N"));
  // A movement computed from the 1000 litres of the set-up would end at 991.5 and fail below.
  conexao_->Execute("UPDATE tanques SET qtdeat = 900");

  dao_->incluir(*a);

  const int controle = a->abt_cd_abastecimento;
  ASSERT_GT(controle, 0);
  const std::string uuid = Valor("SELECT abt_ds_uuid FROM abastecimentos WHERE controle = $1", {controle});
  // The identifier was left blank, so incluir makes one and puts it in the object as well: 32
  // lowercase hexadecimal characters, no dashes.
  EXPECT_EQ(uuid, a->abt_ds_uuid);
  EXPECT_EQ(uuid.size(), 32u);
  EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef"), std::string::npos) << uuid;
  EXPECT_EQ(SeloGravado(controle), SeloEsperado(controle));
  // The public lookup must return the same seal as the direct query on cripto.
  EXPECT_EQ(dao_->ConsultarMd5(controle), SeloEsperado(controle));
  EXPECT_EQ(Contagem("cripto"), 1);

  // The fueling's totalizers and amount reach the nozzle, while the price and the active flag keep
  // what the point of sale wrote.
  EXPECT_EQ(Coluna("01", "ultimoabastecimento"), "1008.500");
  EXPECT_EQ(Coluna("01", "bic_vl_encerrante_automacao"), "2008.500");
  EXPECT_EQ(Coluna("01", "ultimovalorabastecido"), "50.12");
  EXPECT_EQ(Coluna("01", "preco"), "6.111");
  EXPECT_EQ(Coluna("01", "bic_fl_ativo"), "N");

  // 900 - 8.5 litres gives 891.5, and 50 + 50.12 gives 100.12.
  EXPECT_EQ(Tanque("qtdeat"), "891.500");
  EXPECT_EQ(Tanque("vendasturno"), "100.12");

  const pg::Result pedido = conexao_->Execute(
      "SELECT abi_cd_abastecimento, abi_cd_impressora, abi_bl_impresso, abi_ts_pedido IS NOT NULL "
      "FROM abastecimento_impressora");
  // One request for the nozzle's printer 2, not printed yet and already stamped with its time.
  ASSERT_EQ(pedido.Rows(), 1);
  EXPECT_EQ(pedido.Text(0, 0), std::to_string(controle));
  EXPECT_EQ(pedido.Text(0, 1), "2");
  EXPECT_EQ(pedido.Text(0, 2), "f");
  EXPECT_EQ(pedido.Text(0, 3), "t");
}

// The nozzle has no trigger printer here, unlike the test above. An identifier already set must be
// stored unchanged and be covered by the seal.
TEST_F(AbastecimentoDaoTest, NozzleWithoutTriggerPrinterQueuesNothingAndOwnUuidIsKept) {
  auto a = NovoRegistro();
  a->abt_ds_uuid = "0b5f3c1e4a7d4f6e9a512c8d7e6f1a30";
  dao_->incluir(*a);
  EXPECT_EQ(Contagem("abastecimento_impressora"), 0);
  EXPECT_EQ(Valor("SELECT abt_ds_uuid FROM abastecimentos"), "0b5f3c1e4a7d4f6e9a512c8d7e6f1a30");
  EXPECT_EQ(SeloGravado(a->abt_cd_abastecimento), SeloEsperado(a->abt_cd_abastecimento));
}

TEST_F(AbastecimentoDaoTest, WrapCountedByTheJumpCheckReachesTheNozzle) {
  auto a = NovoRegistro();
  // Set on the object's nozzle alone, never in the table, so the values read back below can only
  // have come through incluir.
  a->Bico()->bic_cd_multiplicador = 1;
  a->Bico()->bic_fl_multiplicador_atualizado = "S";
  dao_->incluir(*a);
  EXPECT_EQ(Coluna("01", "multiplicador"), "1");
  EXPECT_EQ(Coluna("01", "bic_fl_multiplicador_atualizado"), "S");
}

TEST_F(AbastecimentoDaoTest, RejectedFuelingGetsRowAndSealOnly) {
  // A printer is configured so that the empty queue at the end comes from the rejection and not
  // from a missing printer.
  Define("01", "bic_cd_impressora_disparo", 2);
  auto a = NovoRegistro("X");
  dao_->incluir(*a);

  EXPECT_EQ(Contagem("abastecimentos"), 1);
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "X");
  EXPECT_EQ(SeloGravado(a->abt_cd_abastecimento), SeloEsperado(a->abt_cd_abastecimento));
  // Totalizer, last amount, stock and shift sales keep their set-up values: a rejected fueling is
  // recorded but moves nothing.
  EXPECT_EQ(Coluna("01", "ultimoabastecimento"), "1000.000");
  EXPECT_EQ(Coluna("01", "ultimovalorabastecido"), "7.00");
  EXPECT_EQ(Tanque("qtdeat"), "1000.000");
  EXPECT_EQ(Tanque("vendasturno"), "50.00");
  EXPECT_EQ(Contagem("abastecimento_impressora"), 0);
}

TEST_F(AbastecimentoDaoTest, AlterarResealsTheSameSealRow) {
  auto a = NovoRegistro();
  dao_->incluir(*a);
  const int controle = a->abt_cd_abastecimento;
  // The seal row's own key is kept to show that alterar updates that row instead of replacing it.
  const std::string idCripto = Valor("SELECT cri_id_cripto FROM cripto");
  const std::string primeiro = SeloGravado(controle);

  a->abt_cd_funcionario = "00007";
  dao_->alterar(*a);
  const std::string segundo = SeloGravado(controle);
  a->abt_ds_cartao_2 = "1234";
  dao_->alterar(*a);

  // Two edits of different columns must give two new hashes, and the last one must match the row
  // as it now stands.
  EXPECT_NE(primeiro, segundo);
  EXPECT_NE(segundo, SeloGravado(controle));
  EXPECT_EQ(SeloGravado(controle), SeloEsperado(controle));
  EXPECT_EQ(Contagem("cripto"), 1);
  EXPECT_EQ(Valor("SELECT cri_id_cripto FROM cripto"), idCripto);
}

TEST_F(AbastecimentoDaoTest, RollbackLeavesNothing) {
  Define("01", "bic_cd_impressora_disparo", 2);
  auto a = NovoRegistro();
  dao_->incluir(*a);
  // Ends the transaction of the set-up, so the reads below see what was committed before it: no
  // fueling, seal or print request, and the nozzle and tank as first written.
  conexao_->Execute("ROLLBACK");

  EXPECT_EQ(Contagem("abastecimentos"), 0);
  EXPECT_EQ(Contagem("cripto"), 0);
  EXPECT_EQ(Contagem("abastecimento_impressora"), 0);
  EXPECT_EQ(Coluna("01", "ultimoabastecimento"), "1000.000");
  EXPECT_EQ(Tanque("qtdeat"), "1000.000");
  conexao_->Execute("BEGIN");  // for TearDown
}

// The DAO was built while the ini still held a valid key, so these cases also need the key to be
// read when a fueling is stored, not once at construction.
TEST_F(AbastecimentoDaoTest, WithoutValidKeyNothingIsStoredAndTheErrorSaysWhy) {
  // The second case drops the key's first character. The third drops it too and adds a dash, which
  // restores the length, so only the character check can refuse it.
  const struct {
    const char* caso;
    std::string extra;
  } casos[] = {
      {"no section", ""},
      {"51 characters", "[INTEGRIDADE]\r\nCHAVE=" + kChave.substr(1) + "\r\n"},
      {"not letters or digits", "[INTEGRIDADE]\r\nCHAVE=" + kChave.substr(1) + "-\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EscreveIni(c.extra);
    Define("01", "bic_cd_impressora_disparo", 2);
    auto a = NovoRegistro();
    try {
      dao_->incluir(*a);
      ADD_FAILURE() << "incluir sem chave válida não falhou";
    } catch (const std::runtime_error& e) {
      const std::string mensagem = e.what();
      EXPECT_NE(mensagem.find("[INTEGRIDADE] CHAVE"), std::string::npos) << mensagem;
      // The message must name the setting without showing its value: a 20-character piece present
      // in both malformed keys is searched for.
      EXPECT_EQ(mensagem.find(kChave.substr(1, 20)), std::string::npos) << mensagem;
    }
    // The object keeps key 0 and nothing is written. These reads share the test's transaction,
    // which PostgreSQL would refuse to continue after a failed statement.
    EXPECT_EQ(a->abt_cd_abastecimento, 0);
    EXPECT_EQ(Contagem("abastecimentos"), 0);
    EXPECT_EQ(Contagem("cripto"), 0);
    EXPECT_EQ(Contagem("abastecimento_impressora"), 0);
    EXPECT_EQ(Coluna("01", "ultimoabastecimento"), "1000.000");
    EXPECT_EQ(Tanque("qtdeat"), "1000.000");
  }
}

TEST_F(AbastecimentoDaoTest, MaxRegCbcIsPerController) {
  // A controller with no fuelings gives 0, not an error.
  EXPECT_EQ(dao_->ConsultaMaxRegCBC(1), 0);
  auto a = NovoRegistro();
  a->abt_cd_concentrador = 2;
  // Higher than any number used for controller 1, so a query that ignored the controller would
  // return 900 below.
  a->abt_cd_reg_automacao = 900;
  dao_->incluir(*a);
  EXPECT_EQ(dao_->ConsultaMaxRegCBC(1), 0);
  // The highest number is stored in the middle, so neither the first nor the last row gives the
  // right answer by chance.
  for (int reg : {15, 40, 22}) {
    auto b = NovoRegistro();
    b->abt_cd_reg_automacao = reg;
    dao_->incluir(*b);
  }
  EXPECT_EQ(dao_->ConsultaMaxRegCBC(1), 40);
  EXPECT_EQ(dao_->ConsultaMaxRegCBC(2), 900);
}

TEST_F(AbastecimentoDaoTest, DuplicateFoundByTrimmedRawRecord) {
  auto a = NovoRegistro("X");
  // Blanks on both sides of the stored text must not hide the duplicate, nor does the fueling's
  // rejected state.
  a->abt_ds_string_full = "  01;0050.12;0008.500 ";
  dao_->incluir(*a);
  const auto achado = dao_->ConsultaAbastecimentoPorString("01;0050.12;0008.500", 1);
  ASSERT_NE(achado, nullptr);
  EXPECT_EQ(achado->abt_cd_abastecimento, a->abt_cd_abastecimento);
  // One different digit is a different record.
  EXPECT_EQ(dao_->ConsultaAbastecimentoPorString("01;0050.12;0008.501", 1), nullptr);
  // The same record from another controller is another sale.
  EXPECT_EQ(dao_->ConsultaAbastecimentoPorString("01;0050.12;0008.500", 2), nullptr);
}

// Three fuelings share automation record 7 and differ in the table number. The steps depend on
// each other: all are reserved for point of sale 3, one is released by key, then the rest without
// a key.
TEST_F(AbastecimentoDaoTest, ReservationsOfAPointOfSale) {
  auto comMesa = NovoRegistro();
  comMesa->abt_cd_mesa = 4;
  dao_->incluir(*comMesa);
  auto semMesa = NovoRegistro();
  dao_->incluir(*semMesa);
  auto outro = NovoRegistro();
  dao_->incluir(*outro);
  // Every reservation and release leaves each fueling's seal valid.
  const auto selosValidos = [&] {
    for (const auto* a : {comMesa.get(), semMesa.get(), outro.get()}) {
      SCOPED_TRACE(a->abt_cd_abastecimento);
      EXPECT_EQ(SeloGravado(a->abt_cd_abastecimento), SeloEsperado(a->abt_cd_abastecimento));
    }
  };
  ASSERT_TRUE(dao_->ReservarAbastecimento(comMesa->abt_cd_abastecimento, 3));
  ASSERT_TRUE(dao_->ReservarAbastecimento(semMesa->abt_cd_abastecimento, 3));
  ASSERT_TRUE(dao_->ReservarAbastecimento(outro->abt_cd_abastecimento, 3));
  // A key that does not exist is reported as false, not as an error.
  EXPECT_FALSE(dao_->ReservarAbastecimento(999999, 3));
  EXPECT_EQ(dao_->ConsultaAbastecimentoPorRegCBC(7)->abt_cd_abastecimento, 0);  // reserved: not free
  selosValidos();

  // With a key given, the release touches that fueling and leaves semMesa reserved. The column
  // pads the code, hence "3 ".
  EXPECT_TRUE(dao_->LimparAbastecimentosReservados(outro->abt_cd_abastecimento, 3));
  EXPECT_EQ(Valor("SELECT tipo FROM abastecimentos WHERE controle = $1", {semMesa->abt_cd_abastecimento}), "3 ");
  selosValidos();
  // Key 0 means all reservations of the point of sale; number 5 holds none, so nothing changes and
  // the answer is false.
  EXPECT_FALSE(dao_->LimparAbastecimentosReservados(0, 5));
  // The release without a key frees semMesa but passes over comMesa, which has a table number.
  EXPECT_TRUE(dao_->LimparAbastecimentosReservados(0, 3));
  EXPECT_EQ(Valor("SELECT tipo FROM abastecimentos WHERE controle = $1", {comMesa->abt_cd_abastecimento}), "3 ");
  EXPECT_EQ(Valor("SELECT tipo FROM abastecimentos WHERE controle = $1", {semMesa->abt_cd_abastecimento}), "<null>");
  selosValidos();
  EXPECT_EQ(Contagem("cripto"), 3);
  // semMesa and outro both carry record 7 and are both released; the one stored first is expected.
  EXPECT_EQ(dao_->ConsultaAbastecimentoPorRegCBC(7)->abt_cd_abastecimento, semMesa->abt_cd_abastecimento);
  // All three count as pending, including comMesa, which is still reserved.
  EXPECT_EQ(dao_->GetQuantidadeAbastecimentosPendentes(), 3);

  // Without a valid key nothing changes.
  EscreveIni("");
  // The key is checked before the row changes, so the fueling stays free.
  EXPECT_THROW(dao_->ReservarAbastecimento(semMesa->abt_cd_abastecimento, 3), std::runtime_error);
  EXPECT_EQ(Valor("SELECT tipo FROM abastecimentos WHERE controle = $1", {semMesa->abt_cd_abastecimento}), "<null>");
}

// Text that is not a whole number gives an empty object with key 0. The key followed by "x"
// matters most: a parser that stops at the first bad character would find the fueling.
TEST_F(AbastecimentoDaoTest, StatusLookupNeedsAWholeNumber) {
  auto a = NovoRegistro();
  dao_->incluir(*a);
  const std::string controle = std::to_string(a->abt_cd_abastecimento);
  EXPECT_EQ(dao_->ConsultarStatusAbastecimento(controle)->abt_cd_abastecimento, a->abt_cd_abastecimento);
  for (const std::string& texto : std::vector<std::string>{"", "abc", controle + "x", "1.5", "1; drop table abastecimentos"}) {
    EXPECT_EQ(dao_->ConsultarStatusAbastecimento(texto)->abt_cd_abastecimento, 0) << texto;
  }
}

// The stored fueling ended at 14:05:09. One second earlier finds it, the same second does not, so
// the comparison is strict; another nozzle finds nothing.
TEST_F(AbastecimentoDaoTest, LaterFuelingOfTheNozzleExists) {
  auto a = NovoRegistro("X");
  dao_->incluir(*a);
  EXPECT_TRUE(dao_->ExisteAbastecimentoAnterior("01", TDateTime::De(2024, 3, 25, 14, 5, 8)));
  EXPECT_FALSE(dao_->ExisteAbastecimentoAnterior("01", TDateTime::De(2024, 3, 25, 14, 5, 9)));
  EXPECT_FALSE(dao_->ExisteAbastecimentoAnterior("02", TDateTime::De(2024, 3, 25, 14, 5, 8)));
}


// Adds the terminal and the attendant that NovoPreset names. They are inserted inside the
// transaction the base set-up opened, so they go with its rollback.
class FinalizaPresetTest : public AbastecimentoDaoTest {
 protected:
  void SetUp() override {
    AbastecimentoDaoTest::SetUp();
    if (IsSkipped()) return;
    conexao_->Execute("INSERT INTO pdv (idq, codpdv, tipo, pdv) VALUES (1, '001', 'P', 'PDV 001')");
    conexao_->Execute("INSERT INTO funcionarios (matr, nome) VALUES ('00009', 'ANA')");
  }
  // Made by default a little before the fueling of NovoRegistro ended (25/03/2024 14:05:09).
  int NovoPreset(const std::string& bico, const std::string& situacao, int codabastecimento = 0,
                 const std::string& feito = "2024-03-25 14:00:00") {
    // A zero link is stored as null, the state of a preset not linked yet.
    return std::stoi(Valor(
        "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, codabastecimento, "
        "datapreset) VALUES ($1, '001', '00009', '1', 50, $2, NULLIF($3, 0), $4::timestamp) RETURNING idpreset",
        {bico, situacao, codabastecimento, feito}));
  }
  std::string Preset(int id) {
    // Shows state, linked fueling and delivered amount as one text, such as "E/5/-". The nulls are
    // replaced because joining text with a null would make the whole value null.
    return Valor("SELECT situacao || '/' || coalesce(codabastecimento::text, '-') || '/' || "
                 "coalesce(valor_realizado::text, '-') FROM preset_bico_bomba WHERE idpreset = $1",
                 {id});
  }
};

// The fueling is stored first because the preset is linked by its key. Lending the attendant
// changes the fueling row afterwards, so it must be sealed again, in the same cripto row.
TEST_F(FinalizaPresetTest, RunningPresetIsLinkedAndLendsItsAttendant) {
  const int preset = NovoPreset("01", "E");
  auto a = NovoRegistro();
  dao_->incluir(*a);
  a->FinalizaPreset(*conexao_);
  const int controle = a->abt_cd_abastecimento;
  EXPECT_EQ(Preset(preset), "R/" + std::to_string(controle) + "/50.12");
  EXPECT_EQ(Valor("SELECT idfrentista FROM abastecimentos"), "00009");
  EXPECT_EQ(SeloGravado(controle), SeloEsperado(controle));
  EXPECT_EQ(Contagem("cripto"), 1);
}

TEST_F(FinalizaPresetTest, LinkedOrNotRunningPresetIsLeftAlone) {
  // Still running but linked to fueling 5: the lookup finds it, so its attendant is used, while
  // the finishing update refuses a row that already has a link.
  const int vinculado = NovoPreset("01", "E", 5);
  auto a = NovoRegistro();
  dao_->incluir(*a);
  a->FinalizaPreset(*conexao_);
  EXPECT_EQ(Preset(vinculado), "E/5/-");
  EXPECT_EQ(Valor("SELECT idfrentista FROM abastecimentos"), "00009");  // the attendant still comes along

  // In a state other than "E" the lookup no longer finds it, so the second fueling gets no
  // attendant either.
  conexao_->Execute("UPDATE preset_bico_bomba SET situacao = 'C'");
  auto b = NovoRegistro();
  dao_->incluir(*b);
  b->FinalizaPreset(*conexao_);
  EXPECT_EQ(Preset(vinculado), "C/5/-");
  EXPECT_EQ(Valor("SELECT idfrentista FROM abastecimentos WHERE controle = $1", {b->abt_cd_abastecimento}),
            "<null>");
}

// A fueling that ended before the preset was made (it was still in the
// controller's memory) finishes nothing; the controller gives the end to the
// minute, so a preset made within that minute still counts.
TEST_F(FinalizaPresetTest, APresetMadeAfterTheFuelingEndedIsLeftAlone) {
  // The fueling ended at 14:05:09, so the minute's slack reaches 14:06:09 and this preset is one
  // second too late.
  const int depois = NovoPreset("01", "E", 0, "2024-03-25 14:06:10");
  auto a = NovoRegistro();
  dao_->incluir(*a);
  a->FinalizaPreset(*conexao_);
  EXPECT_EQ(Preset(depois), "E/-/-");
  EXPECT_EQ(Valor("SELECT idfrentista FROM abastecimentos"), "<null>");

  // Within the slack by four seconds. The later preset is still running and would come first by
  // date, so this also shows that the time limit is applied before the newest is picked.
  const int noMinuto = NovoPreset("01", "E", 0, "2024-03-25 14:06:05");
  auto b = NovoRegistro();
  dao_->incluir(*b);
  b->FinalizaPreset(*conexao_);
  EXPECT_EQ(Preset(noMinuto), "R/" + std::to_string(b->abt_cd_abastecimento) + "/50.12");
  EXPECT_EQ(Preset(depois), "E/-/-");
}

// A nozzle with a sensor takes the running preset of its sensor, but only
// within its own controller: sensor codes repeat across controllers.
class FinalizaPresetSensorTest : public FinalizaPresetTest, public ::testing::WithParamInterface<int> {};

// The preset is on nozzle 02 and the fueling on nozzle 01, so the sensor code is their one link.
// The parameter puts nozzle 02 on controller 1, where the preset is finished, or on controller 2,
// where it must stay running.
TEST_P(FinalizaPresetSensorTest, NozzleWithSensorTakesThePresetOfItsSensorOnItsController) {
  const int concentrador = GetParam();
  NovoBico("02", concentrador);
  Define("01", "bic_ds_sensor_idf", std::string("S1"));
  Define("02", "bic_ds_sensor_idf", std::string("S1"));
  const int doSensor = NovoPreset("02", "E");
  auto a = NovoRegistro();
  dao_->incluir(*a);
  a->FinalizaPreset(*conexao_);
  const bool mesmo = concentrador == 1;
  EXPECT_EQ(Preset(doSensor), mesmo ? "R/" + std::to_string(a->abt_cd_abastecimento) + "/50.12" : "E/-/-");
  EXPECT_EQ(Valor("SELECT coalesce(idfrentista, '<null>') FROM abastecimentos WHERE controle = $1",
                  {a->abt_cd_abastecimento}),
            mesmo ? "00009" : "<null>");
}

INSTANTIATE_TEST_SUITE_P(Concentradores, FinalizaPresetSensorTest, ::testing::Values(1, 2));

// One free, one reserved and one sold fueling are stored on the same nozzle, so a list that
// forgets a condition returns too many rows.
TEST_F(AbastecimentoDaoTest, PointOfSaleListsShowPendingFreeFuelings) {
  NovoProduto("00001", "GASOLINA");
  Define("01", "codpro", std::string("00001"));
  conexao_->Execute("INSERT INTO funcionarios (matr, nome) VALUES ('00009', 'ANA')");
  auto livre = NovoRegistro();
  livre->abt_cd_funcionario = "00009";
  // A third decimal of 9 makes the two lists differ: the nozzle list shows 8.519 and the lookup by
  // key cuts it to 8.51, where rounding would give 8.52.
  livre->abt_vl_volume_abastecido = 8.519;
  livre->abt_ds_cartao_2 = "C2";
  livre->abt_ds_cartao_preco = "CP";
  dao_->incluir(*livre);
  auto reservado = NovoRegistro();
  // Reserved by setting the code directly, without going through ReservarAbastecimento.
  reservado->abt_fl_tipo = "3";
  dao_->incluir(*reservado);
  auto vendido = NovoRegistro("S");
  dao_->incluir(*vendido);
  const int id = livre->abt_cd_abastecimento;

  const pg::Result doBico = dao_->ConsultarAbastecimentosDoBico("01");
  ASSERT_EQ(doBico.Rows(), 1);
  EXPECT_EQ(doBico.Text(0, "controle"), std::to_string(id));
  EXPECT_EQ(doBico.Text(0, "fun_ds_funcionario"), "ANA");
  EXPECT_EQ(doBico.Text(0, "pro_ds_produto"), "GASOLINA");
  EXPECT_EQ(doBico.Text(0, "litros"), "8.519");
  EXPECT_EQ(doBico.Text(0, "data_hora"), "2024-03-25T14:05:09.090Z");

  const pg::Result porId = dao_->ConsultarAbastecimentosPorId(id);
  ASSERT_EQ(porId.Rows(), 1);
  EXPECT_EQ(porId.Text(0, "litros"), "8.51");
  // A reserved fueling is not returned even when asked for by its own key.
  EXPECT_EQ(dao_->ConsultarAbastecimentosPorId(reservado->abt_cd_abastecimento).Rows(), 0);

  // The raw result and the object list must agree on the single free fueling.
  EXPECT_EQ(dao_->AbastecimentosBaixaAutomatica().Rows(), 1);
  ASSERT_EQ(dao_->ConsultarAbastecimentosBaixaAutomatica().size(), 1u);
  // Blanks around the card code are ignored.
  ASSERT_NE(dao_->ConsultaAbastecimentoPorCartao2(" C2 "), nullptr);
  EXPECT_EQ(dao_->ConsultarAbastecimentosAbertosComCartaoPreco().size(), 1u);
  EXPECT_EQ(dao_->ConsultarAbastecimentosSouTag().size(), 2u);
  EXPECT_EQ(dao_->ConsultarAbastecimentoPendentePrePagoPorUuid(livre->abt_ds_uuid)->abt_cd_abastecimento, id);
  // A row here marks the free fueling as prepaid, which takes it out of the lookup by identifier,
  // now key 0, and lowers the other list from 2 to 1.
  conexao_->Execute("INSERT INTO abastecimento_pre_pago (abp_cd_abastecimento) VALUES ($1)", {id});
  EXPECT_EQ(dao_->ConsultarAbastecimentoPendentePrePagoPorUuid(livre->abt_ds_uuid)->abt_cd_abastecimento, 0);
  EXPECT_EQ(dao_->ConsultarAbastecimentosSouTag().size(), 1u);
}

}  // namespace
}  // namespace korvane::testing
