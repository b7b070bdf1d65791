// Presets and wrong-fuel stops over the vendor-library families, with the real
// drivers and the fakes loaded through the production path: each family's
// preset reaches its library through the operation it carries out, a preset a
// family cannot carry out is refused once, and a nozzle whose stop blocks it
// is freed once the stopped fueling was stored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "platform/clock.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

struct Familia {
  const char* nome;
  const char* fake;        // the fake as built
  const char* biblioteca;  // its name in INTERFACE/
  const char* prefixo;     // of the fake's control exports
  const char* controlador; // SQL that turns controller 1 into this family
  // The call that carries a money preset of 30 to nozzle 01; none when the
  // family carries out no preset.
  const char* presetDinheiro;
  // Where a stop blocks the nozzle: the stop and the release of nozzle 01.
  const char* parada = nullptr;
  const char* libera = nullptr;
};

const Familia kFamilias[] = {
    {"Ionics", IONICS_FAKE_SO, "IonicsAPE3.so", "Ionics",
     "UPDATE concentrador SET con_ds_protocolo = 'IONICS', con_ds_modelo = 'IONICS', con_fl_usa_rede = 'N', "
     "con_cd_porta_serial = 3",
     "PresetBico(04;0;", "TravaLiberaBico(04;0)", "TravaLiberaBico(04;1)"},
    {"ControlTech", CONTROLTECH_FAKE_SO, "ControlTech32.so", "Ct",
     "UPDATE concentrador SET con_ds_protocolo = 'CTECH', con_ds_modelo = 'CTECH', con_fl_usa_rede = 'N', "
     "con_cd_porta_serial = 3",
     "PresetValor(4,0003000)"},
    {"Hiro", HIRO_FAKE_SO, "HiroPlugin.so", "Hiro",
     "UPDATE concentrador SET con_ds_protocolo = 'HIRO', con_ds_modelo = 'HIRO'", "SetValorAbastecimento 4 ", "BloquearBico 4",
     "DesbloquearBico 4"},
    {"Fusion", FUSION_FAKE_SO, "FusionPlugin.so", "Fusion",
     "UPDATE concentrador SET con_ds_protocolo = 'FUSION', con_ds_modelo = 'WAYNEFUSION'; "
     "UPDATE bombas SET bic_cd_fusion_bomba = 3, bic_cd_fusion_bico = 2, bic_cd_fusion_produto = 5",
     "presetPump 3 MONEY 30 2 ", nullptr, nullptr},
    {"VlTech", VLTECH_FAKE_SO, "VLOne.so", "Vl",
     "UPDATE concentrador SET con_ds_protocolo = 'VLTECH', con_ds_modelo = 'VLTECH', con_fl_usa_rede = 'N', "
     "con_cd_porta_serial = 3; UPDATE bombas SET bic_ds_cod_virgula = 'P3'",
     nullptr, "VL_BicoModoBloqueio 4 1", "VL_BicoModoBloqueio 4 0"},
};

class AutomacaoFamiliasTest : public AutomacaoAbastecimentoTest, public ::testing::WithParamInterface<Familia> {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const Familia& familia = GetParam();
    const auto destino = home_.Path() / "INTERFACE" / familia.biblioteca;
    std::filesystem::create_directories(destino.parent_path());
    std::filesystem::copy_file(familia.fake, destino);
    // The same copy the program loads: one controller for both.
    fake_ = BibliotecaFornecedor::Abre(destino);
    ASSERT_TRUE(fake_);
    void (*reinicia)() = nullptr;
    ASSERT_TRUE(fake_->Liga(reinicia, (std::string(familia.prefixo) + "FakeReinicia").c_str()));
    ASSERT_TRUE(fake_->Liga(chamadas_, (std::string(familia.prefixo) + "FakeChamadas").c_str()));
    reinicia();
    if (std::string(familia.nome) == "Ionics") {
      void (*define)(const char*, std::uint8_t, double, double) = nullptr;
      ASSERT_TRUE(fake_->Liga(define, "IonicsFakeDefineBico"));
      define("04", 0, 1000, 5.49);
    } else if (std::string(familia.nome) == "Hiro") {
      void (*define)(std::int32_t, std::int32_t, const char*, double) = nullptr;
      ASSERT_TRUE(fake_->Liga(define, "HiroFakeDefineBico"));
      define(4, 'L', "1000", 5.49);
    } else if (std::string(familia.nome) == "Fusion") {
      void (*mangueira)(std::int32_t, std::int32_t, std::int32_t, const char*, const char*) = nullptr;
      ASSERT_TRUE(fake_->Liga(mangueira, "FusionFakeMangueira"));
      mangueira(3, 2, 5, "1000", "5.49");
    }
    conexao_->Execute(familia.controlador);
    conexao_->Execute("INSERT INTO funcionarios (nome, matr, cartaoidentfid, inativo) VALUES ('F', '00007', "
                      "'0000000000004321', 'N')");
  }

  // The fake's calls so far, one a line.
  std::vector<std::string> Chamadas() const {
    std::string texto(static_cast<std::size_t>(chamadas_(nullptr, 0)) + 1, '\0');
    chamadas_(texto.data(), static_cast<std::int32_t>(texto.size()));
    std::vector<std::string> linhas;
    std::istringstream entrada(texto.c_str());
    for (std::string linha; std::getline(entrada, linha);) linhas.push_back(linha);
    return linhas;
  }
  std::size_t ChamadasIniciadas(const std::string& inicio) const {
    std::size_t n = 0;
    for (const auto& c : Chamadas()) n += c.rfind(inicio, 0) == 0 ? 1 : 0;
    return n;
  }
  // A preset of 30 on nozzle 01: money (tipo 1) or volume (tipo 0).
  int NovoPreset(int tipo) {
    return std::stoi(Valor(
        "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, pbb_cd_tipo_preset) "
        "VALUES ('01', '001', '00007', '1', 30, 'P', $1) RETURNING idpreset",
        {tipo}));
  }
  std::string Todas() {
    std::string texto;
    for (const auto& c : Chamadas()) texto += c + "\n";
    return texto;
  }

  std::optional<BibliotecaFornecedor> fake_;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
};

TEST_P(AutomacaoFamiliasTest, PresetChegaPelaOperacaoDaFamiliaOuEhRecusadoUmaVez) {
  const Familia& familia = GetParam();
  auto automacao = AutomacaoConectada();
  const int dinheiro = NovoPreset(1);
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  if (familia.presetDinheiro != nullptr) {
    EXPECT_EQ(Situacao(dinheiro), "E");
    EXPECT_EQ(ChamadasIniciadas(familia.presetDinheiro), 1u) << Todas();
  } else {
    // Refused once and for good: not sent, not retried.
    EXPECT_EQ(Situacao(dinheiro), "N");
    EXPECT_EQ(Todas().find("Preset"), std::string::npos) << Todas();
  }

  // A volume preset: a family whose preset is money refuses it; never sent as money.
  const auto antes = Chamadas().size();
  const int volume = NovoPreset(0);
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Situacao(volume), "N");
  for (std::size_t i = antes; i < Chamadas().size(); ++i) {
    EXPECT_EQ(Chamadas()[i].find("Preset"), std::string::npos) << Chamadas()[i];
    EXPECT_EQ(Chamadas()[i].find("presetPump"), std::string::npos) << Chamadas()[i];
    EXPECT_EQ(Chamadas()[i].find("SetValorAbastecimento"), std::string::npos) << Chamadas()[i];
  }
}

std::string NomeFamilia(const ::testing::TestParamInfo<Familia>& info) { return info.param.nome; }

INSTANTIATE_TEST_SUITE_P(Familias, AutomacaoFamiliasTest, ::testing::ValuesIn(kFamilias), NomeFamilia);

// A stop for the wrong fuel that leaves the nozzle blocked: freed once the
// stopped fueling was stored, not before, and once.
class AutomacaoParadaTest : public AutomacaoFamiliasTest {};

TEST_P(AutomacaoParadaTest, BicoParadoPorCombustivelErradoEhLiberadoDepoisDoAbastecimento) {
  const Familia& familia = GetParam();
  auto automacao = AutomacaoConectada();
  // A diesel car's plate at the gasoline nozzle, delivering.
  conexao_->Execute("INSERT INTO fipe (fip_ds_placa, fip_js_dados, fip_ds_combustivel) VALUES ('ABC1D23', '{}', 'Diesel')");
  conexao_->Execute(
      "UPDATE bombas SET bic_ds_ultima_placa = 'ABC1D23', bic_bl_validar_produto = true, bic_vl_valor_andamento = 5 "
      "WHERE codbom = '01'");
  automacao->ProcessoLeitura();
  EXPECT_EQ(ChamadasIniciadas(familia.parada), 1u) << Todas();
  conexao_->Execute("UPDATE bombas SET bic_ds_ultima_placa = NULL, bic_vl_valor_andamento = 0 WHERE codbom = '01'");
  automacao->ProcessoLeitura();
  EXPECT_EQ(ChamadasIniciadas(familia.libera), 0u) << Todas();

  // The stopped fueling stored: the next vehicle may fuel.
  conexao_->Execute(
      "INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp + interval '1 minute')");
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  EXPECT_EQ(ChamadasIniciadas(familia.libera), 1u) << Todas();
}

INSTANTIATE_TEST_SUITE_P(Familias, AutomacaoParadaTest,
                         ::testing::Values(kFamilias[0], kFamilias[2], kFamilias[4]), NomeFamilia);

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Two ControlTech controllers in one process: the library keeps a single
// connection, so the second is refused; it is not tried (nor logged) again
// every cycle, only after an hour.
class AutomacaoControlTechDoisTest : public AutomacaoAbastecimentoTest {
 protected:
  void TearDown() override {
    platform::SetNowForTests({});
    AutomacaoAbastecimentoTest::TearDown();
  }
};

TEST_F(AutomacaoControlTechDoisTest, SegundoConcentradorRecusadoUmaVezPorHora) {
  const auto destino = home_.Path() / "INTERFACE" / "ControlTech32.so";
  std::filesystem::create_directories(destino.parent_path());
  std::filesystem::copy_file(CONTROLTECH_FAKE_SO, destino);
  conexao_->Execute(kFamilias[1].controlador);
  conexao_->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_fl_usa_rede, con_cd_porta_serial, con_ds_modelo, "
      "con_ds_protocolo, con_ds_mac, con_cd_limite_descontinuidade, con_bl_atualizar_horario, con_bl_ler_status) "
      "VALUES (2, 'N', 4, 'CTECH', 'CTECH', $1, 2000, false, false)",
      {identidade_});
  auto agora = platform::Now();
  platform::SetNowForTests([&agora] { return agora; });

  TAutomacao automacao;
  const auto recusas = [] {
    return Ocorrencias(testing::TextoDoLog(), "ControlTech32 mantem uma so ligacao por processo");
  };
  // A minute of cycles, one a second.
  for (int ciclo = 0; ciclo < 60; ++ciclo) {
    automacao.ProcessoLeitura();
    agora += std::chrono::seconds(1);
  }
  const std::string log = testing::TextoDoLog();
  EXPECT_EQ(recusas(), 1U) << log;
  EXPECT_EQ(Ocorrencias(log, "Equipamento Nao Conectado"), 1U) << log;
  EXPECT_EQ(Ocorrencias(log, "Conectar Equipamento"), 2U) << log;
  EXPECT_TRUE(automacao.Concentradores().at(0)->Conectado);
  EXPECT_FALSE(automacao.Concentradores().at(1)->Conectado);

  // An hour on, while it stays configured, it is tried and said once more.
  agora += std::chrono::hours(1);
  for (int ciclo = 0; ciclo < 5; ++ciclo) {
    automacao.ProcessoLeitura();
    agora += std::chrono::seconds(1);
  }
  EXPECT_EQ(recusas(), 2U) << testing::TextoDoLog();
}

}  // namespace
}  // namespace korvane
