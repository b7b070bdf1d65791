// A Wayne Fusion station with the real program: the interop server's plug-in
// (our fake, which keeps its forecourt in a file both processes share) in the
// folder where the service looks for it. Sales numbered while their fueling
// ran are awaited across a restart even when the file that keeps them was
// lost meanwhile, and read once each when they finish.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "service/tests/estacao_biblioteca_fake.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaFusion : public testing::EstacaoBibliotecaFake {
 protected:
  bool MontaEstacao() {
    // Nozzles 01, 02 and 03 on pumps 1, 2 and 3, hose 1 each; the server
    // reports no decimal code, and neither do the nozzles.
    if (!EstacaoBibliotecaFake::MontaEstacao(
            {FUSION_FAKE_SO, "FusionPlugin.so", "FUSION_FAKE_ESTADO",
             "UPDATE concentrador SET con_ds_modelo = 'WAYNEFUSION', con_ds_protocolo = 'FUSION' "
             "WHERE con_cd_concentrador = 1; "
             "UPDATE bombas SET bic_cd_fusion_bomba = codbom::int, bic_cd_fusion_bico = 1, "
             "bic_cd_fusion_produto = codpro::int, bic_ds_cod_virgula = NULL"}))
      return false;
    servidor_ = &Fake();
    servidor_->Funcao<void (*)()>("FusionFakeReinicia")();
    auto mangueira =
        servidor_->Funcao<void (*)(std::int32_t, std::int32_t, std::int32_t, const char*, const char*)>(
            "FusionFakeMangueira");
    mangueira(1, 1, 1, "0", "5.899");
    mangueira(2, 1, 1, "0", "5.899");
    mangueira(3, 1, 2, "0", "6.099");
    programa_ = &Programa();
    return true;
  }

  // 10 L on the pump's only hose, with the totalizer it reaches.
  void Venda(std::int32_t numero, std::int32_t bomba, const std::string& encerrante) {
    const std::string campos = "0;10;58.99;5.899;" + testing::HaPouco("%Y%m%d") + ";" +
                               testing::HaPouco("%H%M%S") + ";;;" + encerrante;
    servidor_->Funcao<void (*)(std::int32_t, std::int32_t, std::int32_t, const char*)>("FusionFakeVenda")(
        numero, bomba, 1, campos.c_str());
  }
  void EmAndamento(std::int32_t numero, bool andamento) {
    servidor_->Funcao<void (*)(std::int32_t, std::int32_t)>("FusionFakeVendaEmAndamento")(numero, andamento ? 1 : 0);
  }
  std::filesystem::path ArquivoVendas() const { return Home() / "Conf" / "FusionVendas_127_0_0_1.txt"; }
  std::string Vendas() const {
    return std::filesystem::exists(ArquivoVendas()) ? testing::TextoDoArquivo(ArquivoVendas()) : std::string();
  }
  bool Aguarda(std::int32_t numero) const {
    return Vendas().find("pendente " + std::to_string(numero) + " ") != std::string::npos;
  }
  std::string Registros() const {
    return Campo("SELECT string_agg(regcbc::text, ',' ORDER BY regcbc) FROM abastecimentos");
  }

  testing::FakeCarregado* servidor_ = nullptr;
  testing::ProgramaSupervisionado* programa_ = nullptr;
};

TEST_F(PontaAPontaFusion, VendasAguardadasSobrevivemAoArquivoPerdidoEntreDoisInicios) {
  if (!MontaEstacao()) return;
  // Sale 1 done; 2 and 3 numbered while pumps 2 and 3 still deliver; 4 done.
  Venda(1, 1, "10");
  Venda(2, 2, "10");
  EmAndamento(2, true);
  Venda(3, 3, "10");
  EmAndamento(3, true);
  Venda(4, 1, "20");
  programa_->Inicia({});
  ASSERT_TRUE(Ate([&] { return Registros() == "1,4" && Aguarda(2) && Aguarda(3); })) << programa_->Log();

  // Stopped, and the file that keeps 2 and 3 lost: at the next start it is
  // rebuilt from the stored fuelings and the server, and written at once.
  ASSERT_TRUE(programa_->Para()) << programa_->Log();
  std::filesystem::remove(ArquivoVendas());
  programa_->Inicia({});
  ASSERT_TRUE(Ate([&] { return Aguarda(2) && Aguarda(3); })) << programa_->Log();
  EXPECT_NE(Vendas().find("maior 4\n"), std::string::npos) << Vendas();
  // The log is written in batches: the line may land after the file.
  const std::string refeito = "das vendas do Fusion ausente: refeito das vendas gravadas (maior 4)";
  ASSERT_TRUE(Ate([&] { return programa_->ContaNoLog(refeito) > 0; })) << programa_->Log();
  EXPECT_EQ(programa_->ContaNoLog(refeito), 1) << programa_->Log();

  // They finish and are read, once each.
  EmAndamento(2, false);
  EmAndamento(3, false);
  ASSERT_TRUE(Ate([&] { return Registros() == "1,2,3,4"; })) << programa_->Log();

  // Deleted while the station is idle: written again by the next reading.
  std::filesystem::remove(ArquivoVendas());
  ASSERT_TRUE(Ate([&] { return !Vendas().empty(); })) << programa_->Log();
  EXPECT_NE(Vendas().find("maior 4\n"), std::string::npos) << Vendas();
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(programa_->Para()) << programa_->Log();

  EXPECT_EQ(Registros(), "1,2,3,4");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X' OR motivo_erro LIKE '%SALTO%'"), "0")
      << programa_->Log();
  // Sales read late, as the driver expects: no register gap reported.
  EXPECT_EQ(programa_->ContaNoLog("Salto de registro"), 0) << programa_->Log();
}

}  // namespace
}  // namespace korvane
