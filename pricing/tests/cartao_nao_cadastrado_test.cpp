// Unregistered card reads on a real station database: the stored record as
// the card step writes it, and the earlier reads of a card at one reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pricing/cartao_nao_cadastrado.hpp"
#include "pricing/cartao_nao_cadastrado_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

TDateTime Hora(int hora, int minuto, int segundo, int milissegundo = 0) {
  return TDateTime::De(2024, 3, 25, hora, minuto, segundo, milissegundo);
}

class CartaoNaoCadastradoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // The base SetUp may have skipped the test, and the DAO needs the connection it sets up.
    if (IsSkipped()) return;
    dao_ = std::make_unique<pricing::TCartaoNaoCadastradoDao>(*conexao_);
  }

  // A read as the driver reports it.
  struct Leitura {
    std::string Sensor;
    std::string Cartao;
    TDateTime DataHora;
  };
  // Stored as the card step stores a driver's read; its key.
  int Grava(const Leitura& lido, int concentrador = 1) {
    // The controller is not part of the driver's read, so it comes as a separate argument. The key
    // returned is the one incluir puts into the record.
    pricing::TCartaoNaoCadastrado registro;
    registro.cnc_ts_evento = lido.DataHora;
    registro.cnc_ds_sensor = lido.Sensor;
    registro.cnc_ds_cartao = lido.Cartao;
    registro.cnc_cd_concentrador = concentrador;
    EXPECT_TRUE(dao_->incluir(registro));
    return registro.cnc_cd_cartao_nao_cadastrado;
  }

  // The brackets around the sensor make stray blanks in the stored text visible, which a bare
  // column between separators would hide less clearly.
  std::string Linha(int chave) {
    const pg::Result r = conexao_->Execute(
        "SELECT concat_ws('|', cnc_ts_evento, '[' || cnc_ds_sensor::text || ']', cnc_ds_cartao, cnc_cd_concentrador) "
        "FROM cartao_nao_cadastrado WHERE cnc_cd_cartao_nao_cadastrado = $1",
        {chave});
    return r.Rows() == 0 ? std::string("<nenhuma>") : std::string(r.Text(0, 0));
  }

  // Collects the keys and sorts them, so the order of the DAO's list is not part of what is
  // checked.
  std::vector<int> Anteriores(const std::string& sensor, const std::string& cartao, TDateTime leitura,
                              int concentrador = 1) {
    std::vector<int> chaves;
    for (const auto& r : dao_->getCartaoProcessoAbertoDataMenor(sensor, cartao, leitura, concentrador)) {
      chaves.push_back(r->cnc_cd_cartao_nao_cadastrado);
    }
    std::sort(chaves.begin(), chaves.end());
    return chaves;
  }

  TempKorvaneHome home_;
  std::unique_ptr<pricing::TCartaoNaoCadastradoDao> dao_;
};

// Nothing is merged: the same read stored for another controller becomes a second row with a
// higher key. The 250 milliseconds are dropped, so 14:05:09.250 reads back as 14:05:09.
TEST_F(CartaoNaoCadastradoTest, CadaLeituraViraUmaLinhaComAChaveDaSequencia) {
  const Leitura lido{"A1", "0123456789ABCDEF", Hora(14, 5, 9, 250)};
  const int primeira = Grava(lido);
  // currval answers for this session's last use of the sequence, so it must be asked on the same
  // connection and before the second Grava.
  EXPECT_EQ(std::to_string(primeira),
            std::string(conexao_->Execute(
                "SELECT currval('cartao_nao_cadastrado_cnc_cd_cartao_nao_cadastrado_seq')").Text(0, 0)));
  EXPECT_EQ(Linha(primeira), "2024-03-25 14:05:09|[A1]|0123456789ABCDEF|1");

  const int segunda = Grava(lido, 2);
  EXPECT_GT(segunda, primeira);
  EXPECT_EQ(Linha(segunda), "2024-03-25 14:05:09|[A1]|0123456789ABCDEF|2");
}

TEST_F(CartaoNaoCadastradoTest, LeiturasAnterioresDoCartaoNoLeitorEControlador) {
  const std::string cartao = "0123456789ABCDEF";
  // Only this row and the next match sensor A1, the card and controller 1. The three after them
  // differ in one of these each, and the last has its own sensor and card with quotes.
  const int dez = Grava({"A1", cartao, Hora(10, 0, 0, 600)});  // stored to the second
  const int antes = Grava({"A1", cartao, Hora(9, 30, 0)});
  Grava({"B2", cartao, Hora(9, 0, 0)});
  Grava({"A1", "OUTRO", Hora(9, 0, 0)});
  Grava({"A1", cartao, Hora(9, 0, 0)}, 2);
  const int aspas = Grava({"'1", "O'BRIEN", Hora(9, 0, 0)});

  struct Caso {
    const char* nome;
    std::string sensor;
    std::string cartao;
    TDateTime leitura;
    std::vector<int> esperados;
  };
  // Earlier means an earlier whole second. The read at 10:00:00.600 counts as 10:00:00 and does
  // not find its own row; at 10:00:01 it does. At 9:30:00 nothing is found, because the row of
  // 9:30:00 is equal and not earlier.
  const Caso casos[] = {
      {"mesmo segundo nao e anterior", "A1", cartao, Hora(10, 0, 0), {antes}},
      {"milissegundos da leitura nao contam", "A1", cartao, Hora(10, 0, 0, 600), {antes}},
      {"segundo seguinte", "A1", cartao, Hora(10, 0, 1), {dez, antes}},
      {"nada antes", "A1", cartao, Hora(9, 30, 0), {}},
      {"aspas literais", "'1", "O'BRIEN", Hora(12, 0, 0), {aspas}},
      {"aspas dobradas nao sao a mesma", "'1", "O''BRIEN", Hora(12, 0, 0), {}},
  };
  // The expected keys are sorted as Anteriores sorts its own; otherwise {dez, antes} would depend
  // on the order in which the rows were stored.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::vector<int> esperados = caso.esperados;
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(Anteriores(caso.sensor, caso.cartao, caso.leitura), esperados);
  }

  // With one row expected, its fields can be checked one by one; the ASSERT on the size keeps
  // lista[0] from being read on an empty list.
  const auto lista = dao_->getCartaoProcessoAbertoDataMenor("A1", cartao, Hora(10, 0, 0), 1);
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]->cnc_ts_evento, Hora(9, 30, 0));
  EXPECT_EQ(lista[0]->cnc_ds_sensor, "A1");
  EXPECT_EQ(lista[0]->cnc_ds_cartao, cartao);
  EXPECT_EQ(lista[0]->cnc_cd_concentrador, 1);
}

}  // namespace
}  // namespace korvane::teste
