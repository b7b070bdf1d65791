/*
 * Writes POS, till and configuration rows straight into the station database over the connection
 * of the base fixture, so a test can lay out its starting state in a few calls. The helpers return
 * nothing, and a test refers to its rows by the numbers and codes it passed in.
 */
#pragma once
// A fresh station database with helpers to lay out POS, tills and
// configuration keys for the POS tests.
#include <memory>
#include <optional>
#include <string>

#include "platform/pg_connection.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"

namespace korvane::teste {

using Opcional = std::optional<std::string>;

class EstacaoPosTest : public korvane::testing::EstacaoDatabaseTest {
 protected:
  void InserePdv(int idq, const std::string& codpdv, const std::string& tipo = "P") {
    conexao_->Execute("INSERT INTO pdv (idq, codpdv, tipo, pdv) VALUES ($1, $2, $3, $4)",
                      {idq, codpdv, tipo, "PDV " + codpdv});
  }

  // A till; returns nothing, its number is the one given.
  void InsereCaixa(int numero, const std::string& codpdv, const std::string& dia, const std::string& fechado,
                   int turno = 1, const std::string& matricula = "") {
    // idq is set apart from the till number (till 7 gets idq 1007), so code that mixes up the two
    // columns fails a test. An empty matricula is stored as null.
    conexao_->Execute(
        "INSERT INTO fechacaixa (cai_cd_caixa, idq, codpdv, dtmov, turno, cai_cd_turno, fechado, matricula) "
        "VALUES ($1, $2, $3, $4::date, $5, $6, $7, $8)",
        {numero, numero + 1000, codpdv, dia, std::to_string(turno) + "º TURNO", turno, fechado,
         matricula.empty() ? pg::Value() : pg::Value(matricula)});
  }

  void InsereChave(const std::string& codpdv, const std::string& grupo, const std::string& chave, Opcional valor,
                   Opcional padrao = std::nullopt) {
    // Without a value the column becomes null, while an empty string is stored as such, so tests
    // can set up both cases.
    conexao_->Execute(
        "INSERT INTO configpista (codpdv, grupo, chave_configuracao, valor_configuracao, valor_padrao) "
        "VALUES ($1, $2, $3, $4, $5)",
        {codpdv, grupo, chave, valor ? pg::Value(*valor) : pg::Value(), padrao ? pg::Value(*padrao) : pg::Value()});
  }

};

}  // namespace korvane::teste
