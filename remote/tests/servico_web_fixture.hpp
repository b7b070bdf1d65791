#pragma once
// The process-wide web-service objects against a loopback back office and a
// test database holding the company row: a fresh set for every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "remote/servico_web.hpp"
#include "remote/tests/conexao_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

inline const std::string kRespostaToken =
    R"({"TOK_CD_REDE":5,"TOK_CD_UNIDADE_NEGOCIO":"12","TOK_CD_USUARIO":1,"TOK_CD_PERFIL":2,)"
    R"("TOK_CD_PERFIL_SERVIDOR":50,"TOK_CD_BANCO_DADOS":7,"TOK_TX_REFRESH_TOKEN":"refresh-secreto"})";

class ServicoWebTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    db().WriteConnectionIni(home_);
    conexao_->Execute("INSERT INTO empresa (idq, razao_social) VALUES (12, 'POSTO TESTE')");
    EscreveIp("");
    RedefineServicoWebParaTestes();
  }
  void TearDown() override { RedefineServicoWebParaTestes(); }

  // Ip.ini pointing the remote service at the loopback back office, plus extra keys.
  void EscreveIp(const std::string& extras) {
    home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_PRODUCAO=" + servidor_.Url() + "\n" + extras);
  }
  // The shared connection with its waits recorded instead of slept.
  TJsonConnection& Conexao() {
    TJsonConnection& conexao = getJsonConnection();
    conexao.DefineEspera([this](std::chrono::milliseconds e) { esperas_.push_back(e.count()); });
    return conexao;
  }
  void RespondeToken(const std::string& corpo = kRespostaToken) {
    servidor_.RespondeSempre("POST", "/KORVANE_PDV/TOKEN_PDV", Json(200, corpo));
    servidor_.RespondeSempre("POST", "/access_token", Json(200, R"({"access_token":"acesso-secreto","expires_in":600})"));
  }

  TempKorvaneHome home_;
  RetaguardaTeste servidor_;
  std::vector<long long> esperas_;
};

}  // namespace korvane::testing
