// Tanks against a real station database: the stock and shift-sales movement
// of a fueling (also under a concurrent writer), the pending litres and the
// LMC product description.
#include "forecourt/tanque_dao.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

// Each test seeds its rows through conexao_, runs TTanqueDao on that same connection and reads the
// stored columns back. Balances are compared as text, so the expected strings carry the column's
// scale: 1000 less 10.125 must read "989.875", and 100 litres read "100.000".
class TanqueTest : public testing::EstacaoDatabaseTest {
 protected:
  // An empty optional goes in as an explicit null, because the insert names every column. A test
  // can therefore tell a null balance from a stored zero.
  void NovoTanque(const std::string& codtan, std::optional<double> volume, std::optional<double> vendas,
                  std::optional<std::string> produtoLmc = std::nullopt) {
    conexao_->Execute("INSERT INTO tanques (codtan, qtdeat, vendasturno, prl_ds_produto_lmc) VALUES ($1, $2, $3, $4)",
                      {codtan, Opcional(volume), Opcional(vendas), produtoLmc ? pg::Value(*produtoLmc) : pg::Value()});
  }

  // QTDEAT and VENDASTURNO as text ("<null>" for null).
  std::pair<std::string, std::string> Saldo(const std::string& codtan) {
    // The row count is not checked before row 0 is read, so the tank must exist.
    const pg::Result r = conexao_->Execute("SELECT qtdeat, vendasturno FROM tanques WHERE codtan = $1", {codtan});
    auto texto = [&](int coluna) {
      return r.IsNull(0, coluna) ? std::string("<null>") : std::string(r.Text(0, coluna));
    };
    return {texto(0), texto(1)};
  }

  // Its CONTROLE.
  int NovoAbastecimento(const std::string& tanque, double litros, std::optional<std::string> imprimiu) {
    // The imprimiu value decides whether a fueling still counts as pending: null does, while "S"
    // and "X" do not.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO abastecimentos (tanque, litros, imprimiu) VALUES ($1, $2, $3) RETURNING controle",
        {tanque, litros, imprimiu ? pg::Value(*imprimiu) : pg::Value()});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Log messages, time stamps cut off.
  static std::vector<std::string> LinhasLog() {
    std::ifstream in(CaminhoArquivoLog(), std::ios::binary);
    std::vector<std::string> linhas;
    for (std::string linha; std::getline(in, linha);) {
      // Binary mode leaves the carriage return of a CRLF line ending in place, so it is dropped
      // here to let messages compare equal.
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      // The first 24 characters are the time stamp. A line no longer than that is kept whole, so
      // it still shows up when a failed test prints the log.
      linhas.push_back(linha.size() > 24 ? linha.substr(24) : linha);
    }
    return linhas;
  }

  static pg::Value Opcional(std::optional<double> v) { return v ? pg::Value(*v) : pg::Value(); }

  testing::TempKorvaneHome home_;
};

TEST_F(TanqueTest, EstoqueEVendasMudamRelativosAoGravado) {
  struct Caso {
    std::string codtan;
    std::optional<double> volume, vendas;
    double litros, valor;
    std::string volumeFinal, vendasFinal;
  };
  const Caso casos[] = {
      {"01", 1000, 200.5, 10.125, 55.75, "989.875", "256.25"},
      {"02", 5, 0, 10, 30, "-5.000", "30.00"},      // no floor under zero
      {"03", std::nullopt, std::nullopt, 2, 3, "-2.000", "3.00"},  // null counts as 0
      {"04", 0, 0, 0, 0, "0.000", "0.00"},          // zero is written as 0, never null
      {"A'1", 50, 1, 1, 1, "49.000", "2.00"},
  };
  // All tanks exist before the first update, so an update that reached beyond its own tank would
  // spoil the starting balance of a later case.
  for (const Caso& c : casos) NovoTanque(c.codtan, c.volume, c.vendas);
  TTanqueDao dao(*conexao_);
  for (const Caso& c : casos) {
    EXPECT_TRUE(dao.AtualizaEstoqueVendas(c.codtan, c.litros, c.valor)) << c.codtan;
    EXPECT_EQ(Saldo(c.codtan), std::make_pair(c.volumeFinal, c.vendasFinal)) << c.codtan;
  }
}

TEST_F(TanqueTest, TanqueInexistenteRegistradoNoLogENaoAlteraNada) {
  NovoTanque("01", 100, 10);
  TTanqueDao dao(*conexao_);
  // A missing tank is reported by a false return and a log line, not by an exception.
  EXPECT_FALSE(dao.AtualizaEstoqueVendas("99", 5, 25));
  EXPECT_EQ(Saldo("01"), std::make_pair(std::string("100.000"), std::string("10.00")));
  const std::vector<std::string> log = LinhasLog();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "ERRO->Tanque '99' nao encontrado: estoque e vendas do turno nao atualizados"),
            log.end())
      << ::testing::PrintToString(log);
}

// The fueling's transaction holds the row while another program updates the
// same tank from its own connection: the second update waits and then applies
// on top of the first, so neither is lost.
TEST_F(TanqueTest, AtualizacaoConcorrenteDeOutraConexaoNaoSePerde) {
  NovoTanque("01", 1000, 100);
  auto outra = db().Connect();
  // The second connection will be stuck inside its update, so a third one is needed to watch it.
  auto observador = db().Connect();
  // The backend id must be fetched now, since this connection is busy once the second update
  // starts.
  const std::string pidOutra(outra->Execute("SELECT pg_backend_pid()").Text(0, 0));

  // The open transaction keeps the row lock after the update returns. Without it the first update
  // would commit at once and the second would have nothing to wait for.
  pg::Transaction transacao(*conexao_);
  TTanqueDao dao(*conexao_);
  ASSERT_TRUE(dao.AtualizaEstoqueVendas("01", 10, 50));

  // The update blocks until the commit below, so it needs its own thread.
  auto segunda = std::async(std::launch::async, [&] {
    TTanqueDao daoOutra(*outra);
    return daoOutra.AtualizaEstoqueVendas("01", 20, 80);
  });
  // Wait until the second connection is blocked on the row (deadline only
  // against a hang).
  bool bloqueada = false;
  for (const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !bloqueada && std::chrono::steady_clock::now() < limite;) {
    bloqueada = observador
                    ->Execute("SELECT count(*) FROM pg_stat_activity WHERE pid = $1::int AND wait_event_type = 'Lock'",
                              {pidOutra})
                    .Text(0, 0) == "1";
    if (!bloqueada) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // This must not be an ASSERT: returning here would destroy the future first, and its destructor
  // waits for a thread still blocked by the open transaction.
  EXPECT_TRUE(bloqueada);
  transacao.Commit();

  ASSERT_EQ(segunda.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(segunda.get());
  // Both movements count: 1000 - 10 - 20 = 970 and 100 + 50 + 80 = 230. Writing back a balance
  // read before the commit would leave 980 and 180.
  EXPECT_EQ(Saldo("01"), std::make_pair(std::string("970.000"), std::string("230.00")));
}

TEST_F(TanqueTest, ReadEAlterarGenericos) {
  NovoTanque("01", 12.5, 3.25);
  TTanqueDao dao(*conexao_);
  const auto tanque = dao.Read(Variante(std::string("01")));
  EXPECT_EQ(tanque->tan_ds_referencia, "01");
  EXPECT_DOUBLE_EQ(tanque->tan_vl_volume, 12.5);
  EXPECT_DOUBLE_EQ(tanque->tan_vl_vendas_turno, 3.25);

  // Reading an unknown key gives an object with empty and zero fields, not a null pointer, so
  // callers tell it apart by the empty reference.
  const auto ausente = dao.Read(Variante(std::string("99")));
  EXPECT_EQ(ausente->tan_ds_referencia, "");
  EXPECT_EQ(ausente->tan_vl_volume, 0);
  EXPECT_EQ(ausente->tan_vl_vendas_turno, 0);

  tanque->tan_vl_volume = 0;
  tanque->tan_vl_vendas_turno = 0;
  // The generic update has to write zeros too, and not treat them as fields left unset.
  EXPECT_TRUE(dao.alterar(*tanque));
  EXPECT_EQ(Saldo("01"), std::make_pair(std::string("0.000"), std::string("0.00")));
}

TEST_F(TanqueTest, LitrosPendentesNoPdv) {
  // It also keeps c1 - 1 above zero. Were c1 the first key, c1 - 1 would be 0, which means no
  // limit, and that case would expect the wrong sum.
  NovoAbastecimento("02", 30, std::nullopt);  // a key before every fueling of tank 01
  const int c1 = NovoAbastecimento("01", 10, std::nullopt);
  NovoAbastecimento("01", 100, "S");  // sold
  NovoAbastecimento("01", 7, "X");    // rejected
  const int c2 = NovoAbastecimento("01", 20.5, std::nullopt);
  NovoAbastecimento("01", 4.25, std::nullopt);
  NovoAbastecimento("03", 9, "S");

  struct Caso {
    std::string tanque;
    int ate;
    double litros;
  };
  // The limit is a key and is inclusive; zero or a negative number means no limit. For tank 01 the
  // pending litres are 10 + 20.5 + 4.25 = 34.75, up to c2 they are 30.5, and just before c1
  // nothing is left.
  const Caso casos[] = {
      {"01", 0, 34.75}, {"01", -1, 34.75}, {"01", c1, 10}, {"01", c1 - 1, 0}, {"01", c2, 30.5},
      {"02", 0, 30},    {"03", 0, 0},      {"99", 0, 0},
  };
  TTanqueDao dao(*conexao_);
  for (const Caso& c : casos) {
    EXPECT_DOUBLE_EQ(dao.getAbastecimentosAbertos(c.tanque, c.ate), c.litros) << c.tanque << " ate " << c.ate;
  }
}

TEST_F(TanqueTest, DescricaoProdutoLmcDoTanqueDoBico) {
  NovoTanque("01", 0, 0, "GASOLINA COMUM");
  NovoTanque("02", 0, 0);
  conexao_->Execute(
      "INSERT INTO produtos (codpro, nompro) VALUES ('1', 'GASOLINA'), ('2', 'ETANOL'), ('3', 'DIESEL')");
  // The nozzle is the only link between product and tank: product 1 reaches tank 01 through nozzle
  // 01. Product 3 has no nozzle and product 9 does not exist, and both give an empty text just
  // like a tank without a description.
  conexao_->Execute("INSERT INTO bombas (codbom, codpro, codtan) VALUES ('01', '1', '01'), ('02', '2', '02')");
  TTanqueDao dao(*conexao_);
  EXPECT_EQ(dao.getDescricaoProdutoLMC("1"), "GASOLINA COMUM");
  EXPECT_EQ(dao.getDescricaoProdutoLMC("2"), "");  // the tank has none
  EXPECT_EQ(dao.getDescricaoProdutoLMC("3"), "");  // on no nozzle
  EXPECT_EQ(dao.getDescricaoProdutoLMC("9"), "");
}

}  // namespace
}  // namespace korvane
