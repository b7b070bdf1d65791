// Card-price processes on a real station database: opening one with the
// generic insert, the open processes of a card read earlier than a new read,
// and the refresh of their event time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pricing/alteracao_preco_cartao.hpp"
#include "pricing/alteracao_preco_cartao_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// The fixed day is 25 March 2024, so stored rows read back with that date and the cases differ in
// the time of day alone.
TDateTime Hora(int hora, int minuto, int segundo, int milissegundo = 0) {
  return TDateTime::De(2024, 3, 25, hora, minuto, segundo, milissegundo);
}

class AlteracaoPrecoCartaoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp ends only that method, so this one has to return by itself
    // before it dereferences conexao_.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TAlteracaoPrecoCartaoDao>(*conexao_);
  }

  // The defaults describe one open process, and a test names only what differs. Designated
  // initializers must follow the declaration order, so moving a field here can stop the calls to
  // Abre from compiling.
  struct Processo {
    std::string cartao = "1234567890123456";
    std::string sensor = "A1";
    int concentrador = 1;
    bool concluido = false;
    TDateTime evento = Hora(10, 0, 0);
    std::string codigo = "01";
  };
  // Opened as the card step opens it; its key.
  int Abre(const Processo& p) {
    TAlteracaoPrecoCartao processo;
    processo.apc_ts_evento = p.evento;
    processo.apc_ds_sensor = p.sensor;
    processo.apc_ds_cartao = p.cartao;
    processo.apc_ds_cod_concentrador = p.codigo;
    processo.apc_vl_preco_alterado = 5.479;
    processo.apc_bl_processo_concluido = p.concluido;
    processo.apc_cd_concentrador = p.concentrador;
    processo.apc_fl_nivel_preco = "B";
    // incluir writes the generated key back into the record, and that key is what the caller gets.
    // An ASSERT cannot stand here because the method returns a value; after a failure the test
    // goes on.
    EXPECT_TRUE(dao_->incluir(processo));
    return processo.apc_cd_alteracao_preco_cartao;
  }

  // Sorted by key, so the comparisons say nothing about the order in which the DAO lists the
  // processes. Expected keys must be sorted as well.
  std::vector<int> Chaves(const ListaAlteracoesPrecoCartao& lista) {
    std::vector<int> chaves;
    for (const auto& p : lista) chaves.push_back(p->apc_cd_alteracao_preco_cartao);
    std::sort(chaves.begin(), chaves.end());
    return chaves;
  }

  std::vector<int> Anteriores(TDateTime leitura, const std::string& sensor = "A1",
                              const std::string& cartao = "1234567890123456", int concentrador = 1) {
    return Chaves(dao_->getCartaoProcessoAbertoDataMenor(sensor, cartao, leitura, concentrador));
  }

  // Reads the row with plain SQL, so what the DAO wrote is not checked through the DAO's own
  // reading. concat_ws leaves out null columns, so an unexpected null shortens the text and the
  // comparison fails.
  std::string Linha(int chave) {
    const pg::Result r = conexao_->Execute(
        "SELECT concat_ws('|', apc_ts_evento, apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
        "apc_bl_processo_concluido, apc_vl_preco_alterado, apc_cd_concentrador, apc_fl_nivel_preco) "
        "FROM alteracao_preco_cartao WHERE apc_cd_alteracao_preco_cartao = $1",
        {chave});
    return r.Rows() == 0 ? std::string("<nenhuma>") : std::string(r.Text(0, 0));
  }

  TempKorvaneHome home_;
  std::unique_ptr<TAlteracaoPrecoCartaoDao> dao_;
};

// currval belongs to the database session: it has to be asked on the connection the DAO inserts
// with, and before the next Abre moves the sequence on.
TEST_F(AlteracaoPrecoCartaoTest, IncluirTomaAChaveDaSequenciaEGravaOSegundoInteiro) {
  const int chave = Abre({.evento = Hora(10, 0, 0, 700)});
  EXPECT_EQ(std::to_string(chave),
            std::string(conexao_->Execute(
                "SELECT currval('alteracao_preco_cartao_apc_cd_alteracao_preco_cartao_seq')").Text(0, 0)));
  // 10:00:00.700 is cut to 10:00:00; rounding would have given 10:00:01.
  EXPECT_EQ(Linha(chave), "2024-03-25 10:00:00|A1|01|1234567890123456|f|5.479|1|B");
  EXPECT_GT(Abre({}), chave);
}

TEST_F(AlteracaoPrecoCartaoTest, ListaSoOsAbertosDoCartaoLeitorEControladorAntesDaLeitura) {
  // Seven processes are stored. Four of them miss exactly one condition each (open, card, sensor,
  // controller) and are otherwise old enough to be listed by a read at 10:00:00.
  const int dezHoras = Abre({.evento = Hora(10, 0, 0, 700)});  // the read itself, stored to the second
  const int antes = Abre({.evento = Hora(9, 59, 59)});
  Abre({.concluido = true, .evento = Hora(9, 0, 0)});
  Abre({.cartao = "OUTRO", .evento = Hora(9, 0, 0)});
  Abre({.sensor = "B2", .evento = Hora(9, 0, 0)});
  Abre({.concentrador = 2, .evento = Hora(9, 0, 0)});
  Abre({.evento = Hora(10, 0, 1)});

  struct Caso {
    const char* nome;
    TDateTime leitura;
    std::vector<int> esperados;
  };
  // The read is cut to the second before it is compared. At 10:00:00.700 the process stored as
  // 10:00:00 is not earlier and stays out; with the milliseconds kept, a read would find the
  // process it opened itself. At 10:00:01 it is earlier and joins the one of 9:59:59.
  const Caso casos[] = {
      {"o mesmo segundo nao e anterior", Hora(10, 0, 0), {antes}},
      {"milissegundos da leitura nao contam", Hora(10, 0, 0, 700), {antes}},
      {"milissegundos da leitura nao contam, fim do segundo", Hora(10, 0, 0, 999), {antes}},
      {"segundo seguinte", Hora(10, 0, 1), {dezHoras, antes}},
      {"antes de todos", Hora(9, 0, 0), {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::vector<int> esperados = caso.esperados;
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(Anteriores(caso.leitura), esperados);
  }
  EXPECT_TRUE(Anteriores(Hora(12, 0, 0), "A1", "SEM PROCESSO").empty());

  // Checks that the listed object carries the stored columns and not just the key.
  const auto lista = dao_->getCartaoProcessoAbertoDataMenor("A1", "1234567890123456", Hora(10, 0, 0), 1);
  ASSERT_EQ(lista.size(), 1u);
  const TAlteracaoPrecoCartao& p = *lista[0];
  EXPECT_EQ(p.apc_ts_evento, Hora(9, 59, 59));
  EXPECT_EQ(p.apc_ds_sensor, "A1");
  EXPECT_EQ(p.apc_ds_cod_concentrador, "01");
  EXPECT_EQ(p.apc_ds_cartao, "1234567890123456");
  EXPECT_FALSE(p.apc_bl_processo_concluido);
  EXPECT_DOUBLE_EQ(p.apc_vl_preco_alterado, 5.479);
  EXPECT_EQ(p.apc_cd_concentrador, 1);
  EXPECT_EQ(p.apc_fl_nivel_preco, "B");
}

// A quote is an ordinary character of a sensor or card code, so the form with doubled quotes is a
// different card and finds nothing.
TEST_F(AlteracaoPrecoCartaoTest, AspasNosCodigosValemLiteralmente) {
  const int chave = Abre({.cartao = "O'BRIEN'", .sensor = "'1"});
  EXPECT_EQ(Anteriores(Hora(11, 0, 0), "'1", "O'BRIEN'"), std::vector<int>{chave});
  EXPECT_TRUE(Anteriores(Hora(11, 0, 0), "'1", "O''BRIEN''").empty());
  EXPECT_TRUE(Anteriores(Hora(11, 0, 0), "' OR ''='", "O'BRIEN'").empty());
}

TEST_F(AlteracaoPrecoCartaoTest, AtualizaEventoSoAvancaEOutrasColunasFicam) {
  struct Caso {
    const char* nome;
    TDateTime leitura;
    const char* evento;
  };
  const Caso casos[] = {
      {"leitura posterior", Hora(10, 5, 0, 400), "2024-03-25 10:05:00"},
      {"mesmo segundo", Hora(10, 0, 0, 900), "2024-03-25 10:00:00"},
      {"leitura anterior", Hora(9, 0, 0), "2024-03-25 10:00:00"},
  };
  // Rows of earlier cases stay in the table; they do not disturb because each case looks at its
  // two new keys only. The second process is equal in every column but the key, which shows that
  // the update goes by key.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int chave = Abre({.evento = Hora(10, 0, 0)});
    const int outra = Abre({.evento = Hora(10, 0, 0)});
    dao_->AtualizaEvento(chave, caso.leitura);
    EXPECT_EQ(Linha(chave), std::string(caso.evento) + "|A1|01|1234567890123456|f|5.479|1|B");
    EXPECT_EQ(Linha(outra), "2024-03-25 10:00:00|A1|01|1234567890123456|f|5.479|1|B");
  }
}

}  // namespace
}  // namespace korvane::teste
