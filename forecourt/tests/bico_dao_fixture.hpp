#pragma once
// A station database with two controllers and helpers that write nozzles,
// products and fuelings straight into the tables, as the other programs of
// the suite would.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forecourt/bico_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

class BicoDaoFixture : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2)");
  }

  // An active nozzle whose controller code is its reference.
  void NovoBico(const std::string& codbom, std::optional<int> concentrador) {
    conexao_->Execute("INSERT INTO bombas (codbom, codcb, bic_cd_concentrador) VALUES ($1, $1, $2)",
                      {codbom, concentrador ? pg::Value(*concentrador) : pg::Value()});
  }

  // One column of a nozzle; the column name is the test's own literal.
  void Define(const std::string& codbom, const std::string& coluna, const pg::Value& valor) {
    conexao_->Execute("UPDATE bombas SET " + coluna + " = $2 WHERE codbom = $1", {codbom, valor});
  }

  // One column of a nozzle as text ("" for null).
  std::string Coluna(const std::string& codbom, const std::string& coluna) {
    const pg::Result r = conexao_->Execute("SELECT " + coluna + "::text FROM bombas WHERE codbom = $1", {codbom});
    return r.Rows() == 0 ? std::string("<sem linha>") : std::string(r.Text(0, 0));
  }
  bool ColunaNula(const std::string& codbom, const std::string& coluna) {
    return conexao_->Execute("SELECT " + coluna + " FROM bombas WHERE codbom = $1", {codbom}).IsNull(0, 0);
  }

  void NovoProduto(const std::string& codpro, const std::string& nome, const std::string& tipoCombustivel = "",
                   double tabela = 0, double precoC = 0) {
    conexao_->Execute(
        "INSERT INTO produtos (codpro, nompro, tpcombustivel, valvenda, pun_vl_tabela_preco, pun_vl_preco_venda_c) "
        "VALUES ($1, $2, NULLIF($3, ''), 5.5, $4, $5)",
        {codpro, nome, tipoCombustivel, tabela, precoC});
  }

  void Empresa(const std::string& uf) { conexao_->Execute("INSERT INTO empresa (idq, estado) VALUES (1, $1)", {uf}); }

  struct Abastecimento {
    std::string bomba{};
    std::optional<double> total = 10;
    std::optional<std::string> imprimiu{};  // null: pending at the point of sale
    int minutosAtras = 0;                   // age by the database's clock
    std::string codpro{};
    std::optional<std::string> codpdv{};
    std::optional<std::string> idfrentista{};
    std::optional<std::string> tipo{};
    std::optional<std::string> data{};  // "YYYY-MM-DD"
    std::optional<double> ei{};
    std::optional<double> encerrante{};
    std::optional<int> descontinuidade{};
  };

  static pg::Value Opcional(const std::optional<std::string>& v) { return v ? pg::Value(*v) : pg::Value(); }
  static pg::Value Opcional(const std::optional<double>& v) { return v ? pg::Value(*v) : pg::Value(); }
  static pg::Value Opcional(const std::optional<int>& v) { return v ? pg::Value(*v) : pg::Value(); }

  // Its CONTROLE.
  int NovoAbastecimento(const Abastecimento& a) {
    const pg::Result r = conexao_->Execute(
        "INSERT INTO abastecimentos (bomba, total, imprimiu, abt_ts_abastecimento, codpro, codpdv, idfrentista, "
        "tipo, data, ei, encerrante, aba_cd_id_descontinuidade) "
        "VALUES ($1, $2, $3, localtimestamp - make_interval(mins => $4), NULLIF($5, ''), $6, $7, $8, $9::date, "
        "$10, $11, $12) RETURNING controle",
        {a.bomba, Opcional(a.total), Opcional(a.imprimiu), a.minutosAtras, a.codpro, Opcional(a.codpdv),
         Opcional(a.idfrentista), Opcional(a.tipo), Opcional(a.data), Opcional(a.ei), Opcional(a.encerrante),
         Opcional(a.descontinuidade)});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Sold at the point of sale: no longer pending.
  void Vende(int controle) {
    conexao_->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE controle = $1", {controle});
  }

  static std::vector<std::string> Codigos(const ListaBicos& lista) {
    std::vector<std::string> codigos;
    for (const auto& bico : lista) codigos.push_back(bico->bic_ds_referencia);
    return codigos;
  }

  // One column of every row of a result, as text ("<null>" for null).
  static std::vector<std::string> ColunaDe(const pg::Result& r, const std::string& coluna) {
    std::vector<std::string> valores;
    for (int linha = 0; linha < r.Rows(); ++linha) {
      valores.push_back(r.IsNull(linha, coluna) ? std::string("<null>") : std::string(r.Text(linha, coluna)));
    }
    return valores;
  }

  TempKorvaneHome home_;
};

}  // namespace korvane::testing
