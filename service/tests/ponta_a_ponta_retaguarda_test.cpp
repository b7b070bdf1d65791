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
  // Megabytes in the model.
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placas[1],
                              testing::Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel","PFI_DS_MARCA_MODELO":")" +
                                                     std::string(3 << 20, 'M') + R"("}})"));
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

}  // namespace
}  // namespace korvane
