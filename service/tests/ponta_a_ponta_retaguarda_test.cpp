// The real program against a back office that stalls or answers with hostile
// replies while camera plates wait for their fuel: the reading cycle keeps
// its pace, the log keeps its lines and the plate cache its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "core/texto_externo.hpp"
#include "service/tests/estacao_ponta_a_ponta.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/retaguarda_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaRetaguarda : public EstacaoPontaAPonta {
 protected:
  // Every turn of the controller starts with a fueling read ("&A").
  bool EsperaCiclos(int ciclos, std::chrono::seconds limite) {
    const int base = LeiturasDeAbastecimento();
    return Ate([&] { return LeiturasDeAbastecimento() >= base + ciclos; }, limite);
  }

  // Each of the three nozzles gets a camera zone of its own with a plate just read.
  void PlacasNosTresBicos(const std::string (&placas)[3]) {
    auto conexao = Conecta();
    for (int zona = 1; zona <= 3; ++zona) {
      const std::string bico = "0" + std::to_string(zona);
      conexao->Execute(
          "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
          "zoc_cd_final_x) VALUES ($1, 'ILHA', 'CAMERA', 0, 100)",
          {zona});
      conexao->Execute("UPDATE bombas SET bic_cd_zona_camera = $1 WHERE codbom = $2", {zona, bico});
      conexao->Execute(
          "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) VALUES ($1, localtimestamp, $2)",
          {placas[zona - 1], zona});
    }
  }
  // Eight nozzles of the controller in camera zone 1 (the sample three and
  // five more), with one plate just read there.
  void OitoBicosNaZona(const std::string& placa) {
    auto conexao = Conecta();
    const char* codigos[] = {"07", "08", "09", "0A", "0B"};
    for (int i = 0; i < 5; ++i) {
      conexao->Execute(
          "INSERT INTO bombas (codbom, codpro, codpdv, codtan, codcb, ilha, ultimoabastecimento, "
          "bic_vl_encerrante_automacao, preco, bic_fl_gera_multiplicador, bic_fl_ativo, bic_fl_abastecimento_manual, "
          "multiplicador, bic_bl_bloq_num_abast, bic_cd_concentrador, bic_ds_cod_virgula, bic_fl_tabela_preco, "
          "bic_cd_max_abastecimentos, bic_fl_integracaoweb) "
          "VALUES ($1, '00001', '001', '01', $2, 1, 0, 0, 5.899, 'N', 'S', 'N', 0, false, 1, '3E', 'A', 0, 'N')",
          {"0" + std::to_string(i + 4), std::string(codigos[i])});
      Comando("bico " + std::string(codigos[i]) + " cv=3E preco=5.899 preco1=5.899 preco2=5.899");
    }
    conexao->Execute(
        "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
        "zoc_cd_final_x) VALUES (1, 'ILHA', 'CAMERA', 0, 100)");
    conexao->Execute("UPDATE bombas SET bic_cd_zona_camera = 1 WHERE bic_cd_concentrador = 1");
    conexao->Execute(
        "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) VALUES ($1, localtimestamp, 1)",
        {placa});
  }
  std::size_t Consultas() {
    std::size_t n = 0;
    for (const auto& r : retaguarda_->Requisicoes()) n += r.caminho.rfind("/PLACA_FIPE/", 0) == 0 ? 1 : 0;
    return n;
  }

};

TEST_F(PontaAPontaRetaguarda, ConsultaDePlacaCaladaCustaUmOrcamentoEDepoisPausa) {
  if (!MontaEstacao()) return;
  AbreRetaguarda();
  const std::string placas[3] = {"CAL1A11", "CAL2B22", "CAL3C33"};
  for (const auto& placa : placas) {
    testing::RespostaRoteirizada calada = testing::Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})");
    calada.atraso = 120s;  // cut short when the server goes
    retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placa, calada);
  }
  PlacasNosTresBicos(placas);
  IniciaServico();

  ASSERT_TRUE(Ate([&] { return Consultas() >= 1; })) << Diagnostico();
  // The failed lookup cost its cycle about 3 s; the next cycles ask nothing
  // and keep their pace (one lookup per nozzle and cycle would be 9 s each).
  ASSERT_TRUE(EsperaCiclos(8, 40s)) << Diagnostico();
  EXPECT_EQ(Consultas(), 1u) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_ds_ultima_placa IS NOT NULL"), "0");
  EXPECT_NE(Programa().Log().find("consulta de placa falhou"), std::string::npos) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// An answer without the fuel, slow or at once, fails the lookup as silence
// does: the reading is not asked again by the other nozzles of its zone and
// the lookups pause, so every cycle after the first keeps its pace.
struct RecusaDaPlaca {
  const char* nome;
  int status;
  const char* corpo;
  const char* codigoErro;  // X-Lumadock-Erro-Codigo, or none
  std::chrono::milliseconds atraso;
  const char* motivo;      // in the log line of the failed lookup
};

class PontaAPontaRecusaDaPlaca : public PontaAPontaRetaguarda,
                                 public ::testing::WithParamInterface<RecusaDaPlaca> {};

TEST_P(PontaAPontaRecusaDaPlaca, FalhaUmaVezPorLeituraEOsCiclosSeguemNoRitmo) {
  if (!MontaEstacao()) return;
  AbreRetaguarda();
  const RecusaDaPlaca& caso = GetParam();
  testing::RespostaRoteirizada recusa = testing::Json(caso.status, caso.corpo);
  if (caso.codigoErro != nullptr) recusa.cabecalhos.emplace_back("X-Lumadock-Erro-Codigo", caso.codigoErro);
  recusa.atraso = caso.atraso;
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/REC1A23", recusa);
  OitoBicosNaZona("REC1A23");
  IniciaServico();

  ASSERT_TRUE(Ate([&] { return Programa().Log().find("consulta do combustivel falhou") != std::string::npos; }))
      << Diagnostico();
  // One lookup per nozzle and cycle would be 8 of them a cycle (2 of the
  // slow ones, their whole budget, making each cycle almost 4 s).
  ASSERT_TRUE(EsperaCiclos(6, 40s)) << Diagnostico();
  EXPECT_EQ(Consultas(), 1u) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_ds_ultima_placa IS NOT NULL"), "0");
  EXPECT_EQ(Campo("SELECT count(*) FROM fipe"), "0");
  const std::string log = Programa().Log();
  EXPECT_NE(log.find(std::string("consulta da placa recusada pela retaguarda: ") + caso.motivo), std::string::npos)
      << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, PontaAPontaRecusaDaPlaca,
    ::testing::Values(
        RecusaDaPlaca{"NaoEncontrada", 404, R"({"RET":1,"DET":"placa nao encontrada"})", nullptr, 1400ms, "HTTP 404"},
        RecusaDaPlaca{"ErroComCodigo", 500, R"({"RET":1,"DET":"falha"})", "17", 1400ms,
                      "HTTP 500, codigo de erro 17"},
        RecusaDaPlaca{"Ret1", 200, R"({"RET":1,"DET":"placa nao encontrada"})", nullptr, 1400ms, "HTTP 200, RET 1"},
        RecusaDaPlaca{"NaoEncontradaNaHora", 404, "", nullptr, 0ms, "HTTP 404"}),
    [](const ::testing::TestParamInfo<RecusaDaPlaca>& info) { return std::string(info.param.nome); });

TEST_F(PontaAPontaRetaguarda, RespostasHostisDaPlacaNaoForjamLinhasNemGuardamMegabytes) {
  if (!MontaEstacao()) return;
  AbreRetaguarda();
  // The refused one last: a failed lookup pauses those after it.
  const std::string placas[3] = {"FOR1A11", "GRA2B22", "LAR3C33"};
  // A MiB of distinct keys: refused unread.
  std::string larga = "{";
  for (int i = 0; larga.size() < (std::size_t{1} << 20); ++i) larga += "\"k" + std::to_string(i) + "\":0,";
  larga.back() = '}';
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placas[2], testing::Json(200, larga));
  // Forged log lines and tokens in the fuel, the model and beside them.
  retaguarda_->RespondeSempre(
      "GET", "/PLACA_FIPE/" + placas[0],
      testing::Json(200, R"({"RET":0,"TOK_TX_REFRESH_TOKEN":"segredo-um","OBJ":{"PFI_DS_COMBUSTIVEL":)"
                         R"("Gasolina\r\n2026-01-01 00:00:00.000 ERRO->linha forjada","PFI_DS_MARCA_MODELO":)"
                         R"("X\n2026-01-01 00:00:00.000 outra forjada","ACCESS_TOKEN":"segredo-dois"}})"));
  // A megabyte in the model: the lookup (in debug builds slow to parse) fits
  // its cycle's budget even on a busy machine.
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placas[1],
                              testing::Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel","PFI_DS_MARCA_MODELO":")" +
                                                     std::string(1 << 20, 'M') + R"("}})"));
  PlacasNosTresBicos(placas);
  IniciaServico();

  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT count(*) FROM fipe") == "2" && Programa().Log().find("membros") != std::string::npos;
  })) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(3, 60s)) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM fipe WHERE fip_ds_placa = $1", {placas[2]}), "0");
  EXPECT_EQ(Campo("SELECT max(length(fip_js_dados)) < 1024 AND max(length(fip_ds_modelo)) <= 200 FROM fipe"), "t");
  EXPECT_EQ(Campo("SELECT bic_ds_ultima_placa FROM bombas WHERE codbom = '02'"), placas[1]);

  const std::string log = Programa().Log();
  EXPECT_EQ(log.find("\n2026-01-01 00:00:00.000"), std::string::npos) << Diagnostico();
  EXPECT_NE(log.find("Gasolina\\x0D\\x0A2026-01-01"), std::string::npos) << Diagnostico();
  EXPECT_EQ(log.find("segredo-um"), std::string::npos);
  EXPECT_EQ(log.find("segredo-dois"), std::string::npos);
  EXPECT_NE(log.find("membros"), std::string::npos) << Diagnostico();
  EXPECT_LT(testing::MaiorLinha(log), 8u * kLimiteTextoExterno);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}


// Tokens the back office granted, echoed back in members and texts that are
// not named like a token: the token reply's own message, a registration
// refusal, a plate reply and a question. None reaches the log.
TEST_F(PontaAPontaRetaguarda, TokenEcoadoFicaForaDoLogPeloValor) {
  if (!MontaEstacao()) return;
  AbreRetaguarda();
  const std::string refresh = "refresco-secreto-1";
  const std::string acesso = "acesso-secreto-2";
  retaguarda_->RespondeSempre(
      "POST", "/KORVANE_PDV/TOKEN_PDV",
      testing::Json(200, R"({"TOK_CD_REDE":5,"TOK_CD_UNIDADE_NEGOCIO":1,"TOK_CD_USUARIO":1,"TOK_CD_PERFIL":2,)"
                         R"("TOK_CD_PERFIL_SERVIDOR":104,"TOK_CD_BANCO_DADOS":7,"TOK_TX_REFRESH_TOKEN":")" +
                             refresh + R"(","MEN":"sessao )" + refresh + R"( aberta"})"));
  retaguarda_->RespondeSempre("POST", "/access_token",
                              testing::Json(200, R"({"access_token":")" + acesso + R"(","expires_in":3600})"));
  retaguarda_->RespondeSempre("POST", "/KORVANE_PDV/REGISTRO_SISTEMA_DISPOSITIVO",
                              testing::Json(200, R"({"RET":1,"DET":"token )" + acesso + R"( recusado"})"));
  // The question, unanswered in the service, fails its lookup: the third
  // plate waits for the pause and is never asked here.
  const std::string placas[3] = {"ECO1A11", "PER2B22", "NAO3C33"};
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placas[0],
                              testing::Json(200, R"({"RET":0,"ECO":")" + acesso + " " + refresh +
                                                     R"(","OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"));
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placas[1],
                              testing::Json(200, R"({"RET":0,"TAG":"CONFIRMA","PER":"Confirma o token )" + acesso +
                                                     R"(?"})"));
  PlacasNosTresBicos(placas);
  IniciaServico();

  const auto visto = [&](const std::string& trecho) { return Programa().Log().find(trecho) != std::string::npos; };
  ASSERT_TRUE(Ate([&] {
    return visto("retaguarda nao aceitou o registro") && visto("Confirma o token") && visto("PFI_DS_COMBUSTIVEL");
  })) << Diagnostico();
  const std::string log = Programa().Log();
  EXPECT_EQ(log.find(refresh), std::string::npos) << Diagnostico();
  EXPECT_EQ(log.find(acesso), std::string::npos) << Diagnostico();
  EXPECT_NE(log.find("sessao *** aberta"), std::string::npos) << Diagnostico();
  EXPECT_NE(log.find("token *** recusado"), std::string::npos) << Diagnostico();
  EXPECT_NE(log.find("Confirma o token ***?"), std::string::npos) << Diagnostico();
  EXPECT_NE(log.find(R"("ECO":"*** ***")"), std::string::npos) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

}  // namespace
}  // namespace korvane
