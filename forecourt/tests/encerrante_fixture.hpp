/*
 * Prepares the database state for the totalizer tests and reads it back without going through the
 * classes under test. The writers take small structs with defaults, so a test names just the
 * values that matter to it. Rows come back as maps from column name to raw text, which keeps null
 * apart from empty and decimals exactly as stored. A till, nozzle or row must be written before
 * the call that is meant to find it.
 */
#pragma once
// A station database with helpers that write points of sale, tills, nozzles,
// products and till totalizer rows straight into the tables, as the point of
// sale programs would, and read rows back as text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pos/caixa.hpp"
#include "pos/caixa_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

class EncerranteFixture : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    // NovoBico refers to controller 1 unless told otherwise, so the controllers are written before
    // any test adds a nozzle.
    conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2)");
  }

  // tipo "P": a forecourt point of sale.
  void NovoPdv(const std::string& codpdv, const std::string& tipo) {
    conexao_->Execute("INSERT INTO pdv (codpdv, tipo) VALUES ($1, $2)", {codpdv, tipo});
  }

  // A till with that CAI_CD_CAIXA; fechado "N" open, "S" closed.
  std::unique_ptr<TCaixa> NovoCaixa(int caiCdCaixa, const std::string& codpdv, const std::string& fechado = "N",
                                    const std::string& turno = "1º TURNO", const std::string& dtmov = "2024-03-05") {
    conexao_->Execute(
        "INSERT INTO fechacaixa (cai_cd_caixa, codpdv, fechado, turno, dtmov) VALUES ($1, $2, $3, $4, $5::date)",
        {caiCdCaixa, codpdv, fechado, turno, dtmov});
    // Read back through the DAO, so a test passes the till operations the same kind of object the
    // program would load. Tests that need just the row ignore the result.
    return TCaixaDao(*conexao_).readReferencia(caiCdCaixa);
  }

  struct Bico {
    std::string codbom{};
    std::string codpro = "GC";
    std::string codpdv = "001";
    std::string codtan = "T1";
    int ilha = 1;
    double totalizador = 0;  // ULTIMOABASTECIMENTO
    std::string ativo = "S";
    int concentrador = 1;
    int multiplicador = 0;
    int filial = 0;
  };
  void NovoBico(const Bico& b) {
    // The first parameter is used twice: the nozzle code also becomes its controller code, codcb.
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, codpro, codpdv, codtan, ilha, ultimoabastecimento, bic_fl_ativo, "
        "bic_cd_concentrador, multiplicador, filial) VALUES ($1, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
        {b.codbom, b.codpro, b.codpdv, b.codtan, b.ilha, b.totalizador, b.ativo, b.concentrador, b.multiplicador,
         b.filial});
  }

  void NovoProduto(const std::string& codpro, double valvenda, double custo, const std::string& codlmc) {
    conexao_->Execute("INSERT INTO produtos (codpro, nompro, valvenda, custo, codlmc) VALUES ($1, $1, $2, $3, $4)",
                      {codpro, valvenda, custo, codlmc});
  }

  // The defaults describe an open row with zero readings. Setting alteraPreco to "A" makes it a
  // closed one.
  struct Linha {
    int caixa = 0;
    std::string codbom{};
    std::string codpdv = "001";
    double abertura = 0;
    double fechamento = 0;
    std::string alteraPreco{};  // empty: open
    int descontinuidade = 0;
    double pcusto = 0;
  };
  // Its CONTROLE.
  int NovaLinha(const Linha& l) {
    // NULLIF stores an empty mark as null, which is what the lookups take as open. Price 1 and
    // product 'GC' are fixed, so a price written later by the code under test stands out.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO fechabomba (enc_cd_caixa, codbom, codpdv, encltsa, enclts, altera_preco, "
        "fec_cd_id_descontinuidade, pcusto, preco, codpro) "
        "VALUES ($1, $2, $3, $4, $5, NULLIF($6, ''), $7, $8, 1, 'GC') RETURNING controle",
        {l.caixa, l.codbom, l.codpdv, l.abertura, l.fechamento, l.alteraPreco, l.descontinuidade, l.pcusto});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Every column of the row as text ("<null>" for null).
  std::map<std::string, std::string> LinhaPorControle(int controle) {
    return Colunas(conexao_->Execute("SELECT * FROM fechabomba WHERE controle = $1", {controle}), 0);
  }

  // Every row of the nozzle, by CONTROLE.
  std::vector<std::map<std::string, std::string>> LinhasDoBico(const std::string& codbom) {
    // New rows take higher numbers, so this order is also the order of creation and tests can
    // address rows by index.
    const pg::Result r =
        conexao_->Execute("SELECT * FROM fechabomba WHERE codbom = $1 ORDER BY controle", {codbom});
    std::vector<std::map<std::string, std::string>> linhas;
    for (int i = 0; i < r.Rows(); ++i) linhas.push_back(Colunas(r, i));
    return linhas;
  }

  int ContaLinhas(const std::string& where = "true") {
    // The condition is pasted into the statement as it is, so text values in it need their own
    // quotes, as in codbom = '06'. Without an argument it counts the whole table.
    return std::stoi(std::string(conexao_->Execute("SELECT count(*) FROM fechabomba WHERE " + where).Text(0, 0)));
  }

  static std::map<std::string, std::string> Colunas(const pg::Result& r, int linha) {
    std::map<std::string, std::string> colunas;
    // A missing row gives an empty map instead of an error. Callers using at() then throw, and
    // those using [] get an empty text.
    if (linha >= r.Rows()) return colunas;
    for (int c = 0; c < r.Columns(); ++c) {
      // The marker keeps a null column distinct from one holding an empty text, which several
      // tests depend on.
      colunas[std::string(r.ColumnName(c))] = r.IsNull(linha, c) ? std::string("<null>") : std::string(r.Text(linha, c));
    }
    return colunas;
  }

  TempKorvaneHome home_;
};

}  // namespace korvane::testing
