#pragma once
// A real station database and a simulated Companytec controller on loopback
// TCP, for tests of the reading cycle's fueling step run in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/log_rotina.hpp"
#include "core/parametros.hpp"
#include "drivers/transporte/canal_quadros.hpp"
#include "platform/clock.hpp"
#include "service/automacao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane {

inline std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  std::size_t n = 0;
  for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}

class AutomacaoAbastecimentoTest : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    // Repeated lines are said once per key and process: each test starts afresh.
    ReiniciaLogRotina();
    identidade_ = GetMachineGuid();
    if (identidade_.empty()) GTEST_SKIP() << "sem /etc/machine-id nesta maquina";
    EscreveIni(true);
    conexao_ = db().Connect();
    testing::CarregaEsquemaEstacao(*conexao_);
    // The driver's pauses and the price retries are recorded, not waited;
    // the settle after an "&I" (the rest of it, before the link's next
    // frame; at most kAssentamento, recorded as that) waits instead for the
    // controller to have taken it, as the real pause lets it.
    platform::SetSleeperForTests([this](std::chrono::milliseconds d) {
      const bool assentamento = d <= CanalCompanytec::kAssentamento;
      esperas_.push_back(assentamento ? CanalCompanytec::kAssentamento : d);
      if (assentamento && simulador_)
        simulador_->Simulador().EsperaQuadros("(&I)", ++incrementos_, std::chrono::seconds(10));
    });

    simulador_ = std::make_unique<testing::SimuladorCompanytecTeste>();
    ASSERT_EQ(Comando("bico 04 encerrante=1000"), "ok");
    MontaPosto();
  }
  void TearDown() override {
    platform::SetSleeperForTests({});
    PgDatabaseTest::TearDown();
  }

  // The connection settings, with or without the integrity key.
  void EscreveIni(bool comChave) { db().WriteConnectionIni(home_, comChave ? testing::kSecaoIntegridadeTeste : ""); }

  // One controller bound to this machine, nozzle 01 (code 04) of product 1
  // at 5,49 on tank T1, the forecourt point of sale 001 with today's open
  // till, trigger printer 3 and a responsible employee.
  void MontaPosto() {
    conexao_->Execute(
        "INSERT INTO concentrador (con_cd_concentrador, con_fl_usa_rede, con_ds_ip, con_cd_porta_tcp, "
        "con_ds_modelo, con_ds_protocolo, con_ds_mac, con_cd_limite_descontinuidade, con_bl_atualizar_horario, "
        "con_bl_ler_status) VALUES (1, 'S', '127.0.0.1', $1, 'CBC06', 'IDENTFID2', $2, 2000, false, false)",
        {simulador_->Porta(), identidade_});
    conexao_->Execute("INSERT INTO produtos (codpro, nompro, tpcombustivel, valvenda) VALUES ('1', 'GASOLINA', 'G', 5.49)");
    conexao_->Execute("INSERT INTO tanques (codtan, qtdeat, vendasturno) VALUES ('T1', 5000, 0)");
    conexao_->Execute("INSERT INTO pdv (idq, codpdv, tipo, pdv) VALUES (1, '001', 'P', 'PISTA')");
    conexao_->Execute("INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv) VALUES ('1', $1::date, 'N', '001')",
                      {TDateTime::Agora().TextoIsoData()});
    conexao_->Execute("INSERT INTO funcionarios (idq, nome, matr) VALUES (5, 'RESPONSAVEL', '007')");
    InsereBico("01", "04");
    conexao_->Execute(
        "UPDATE bombas SET bic_cd_impressora_disparo = 3, bic_cd_funcionario_responsavel = 5 WHERE codbom = '01'");
  }

  void InsereBico(const std::string& codbom, const std::string& codcb, const std::string& codVirgula = "3E") {
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, codpro, codpdv, codtan, ilha, bic_cd_concentrador, bic_fl_ativo, "
        "bic_fl_status, preco, ultimoabastecimento, bic_vl_encerrante_automacao, bic_ds_cod_virgula) "
        "VALUES ($1, $2, '1', '001', 'T1', 1, 1, 'S', 'L', 5.49, 1000, 1000, $3)",
        {codbom, codcb, codVirgula});
  }

  std::string Comando(const std::string& linha) { return simulador_->Comando(linha); }
  // Queues a finished fueling; its register number.
  int Abastece(const std::string& linha) {
    const std::string resposta = Comando("abastecimento " + linha);
    EXPECT_EQ(resposta.rfind("ok ", 0), 0u) << resposta;
    return resposta.size() > 3 ? std::stoi(resposta.substr(3)) : -1;
  }

  // A reading cycle object whose controller is connected (the first cycle
  // only connects).
  std::unique_ptr<TAutomacao> AutomacaoConectada() {
    auto automacao = std::make_unique<TAutomacao>();
    automacao->ProcessoLeitura();
    EXPECT_TRUE(automacao->Concentradores().at(0)->Conectado);
    return automacao;
  }

  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const auto r = conexao_->Execute(sql, params);
    return r.Rows() == 0 || r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }
  int Fuelings() { return std::stoi(Valor("SELECT count(*) FROM abastecimentos")); }

  // Nozzle 01 ready for presets: the attendant's identification card, as an
  // identified preset needs it, and its price read back already (the
  // read-back step sends nothing of its own).
  void ProntoParaPreset() {
    conexao_->Execute("UPDATE funcionarios SET cartaoidentfid = '0000000000000007' WHERE matr = '007'");
    conexao_->Execute("UPDATE bombas SET bic_vl_preco_automacao = 5.49");
  }
  // A preset of 50 at nozzle 01 by attendant 007.
  int Preset(double precoEspecial, const std::string& datapreset = "localtimestamp",
             const std::string& situacao = "P") {
    return std::stoi(Valor(
        "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, preco_especial, "
        "pbb_cd_tipo_preset, datapreset) VALUES ('01', '001', '007', '1', 50, $2, $1, 1, " +
            datapreset + ") RETURNING idpreset",
        {precoEspecial, situacao}));
  }
  std::string Situacao(int preset) { return Valor("SELECT situacao FROM preset_bico_bomba WHERE idpreset = $1", {preset}); }
  std::string UltimoReg() { return Valor("SELECT con_cd_ultimo_reg FROM concentrador"); }

  std::size_t Quadros(const std::string& quadro) {
    const auto quadros = simulador_->Simulador().Quadros();
    return static_cast<std::size_t>(std::count(quadros.begin(), quadros.end(), quadro));
  }
  std::size_t QuadrosIniciados(const std::string& inicio) {
    std::size_t n = 0;
    for (const auto& q : simulador_->Simulador().Quadros()) n += q.rfind(inicio, 0) == 0 ? 1 : 0;
    return n;
  }
  std::size_t Ponteiro() {
    // The last "&I" of a cycle may be followed by no frame (whose settle
    // would wait for it): give it a moment to reach the controller.
    auto& controlador = simulador_->Simulador();
    if (!controlador.EsperaQuadros("(&I)", incrementos_ + 1, std::chrono::milliseconds(0)))
      controlador.EsperaQuadros("(&I)", incrementos_ + 1, std::chrono::milliseconds(20));
    return controlador.Ponteiro();
  }
  std::int64_t PrecoA(const std::string& bico) { return simulador_->Simulador().Bico(bico)->precos[0]; }
  std::size_t Esperas(std::chrono::milliseconds d) {
    return static_cast<std::size_t>(std::count(esperas_.begin(), esperas_.end(), d));
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;
  std::unique_ptr<testing::SimuladorCompanytecTeste> simulador_;
  std::string identidade_;
  std::vector<std::chrono::milliseconds> esperas_;
  std::uint64_t incrementos_ = 0;
};

}  // namespace korvane
