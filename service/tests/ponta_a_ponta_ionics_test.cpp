// An Ionics APE3 station with the real program: the vendor's library (our
// fake, which keeps the controller's queue of fuelings in a file both
// processes share) where the service looks for it. A record at the head of
// the queue that holds no fueling is kept as rejected with its reason and
// dropped, so the real fuelings behind it are stored, each exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "drivers/tests/chamadas_fake.hpp"
#include "service/tests/estacao_biblioteca_fake.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaIonics : public testing::EstacaoBibliotecaFake {
 protected:
  bool MontaEstacao() {
    // Serial only: the library opens its own port. The nozzles' codes 04-06
    // are the codes in the records; no decimal code, as the library gives none.
    if (!EstacaoBibliotecaFake::MontaEstacao(
            {IONICS_FAKE_SO, "IonicsAPE3.so", "IONICS_FAKE_ESTADO",
             "UPDATE concentrador SET con_ds_modelo = 'IONICS', con_ds_protocolo = 'IONICS', con_fl_usa_rede = 'N', "
             "con_cd_porta_serial = 3, con_bl_ler_status = false WHERE con_cd_concentrador = 1; "
             "UPDATE bombas SET bic_ds_cod_virgula = NULL"}))
      return false;
    Fake().Funcao<void (*)()>("IonicsFakeReinicia")();
    return true;
  }

  void Enfileira(const char* bico, double volume, double valor, double preco, double encerrante) {
    const std::string dataHora = testing::HaPouco("%d/%m/%Y %H:%M:%S");
    Fake().Funcao<void (*)(const char*, double, double, double, double, double, const char*, const char*,
                           const char*)>("IonicsFakeEnfileiraAbastecimento")(bico, volume, valor, preco, 0, encerrante,
                                                                             dataHora.c_str(), "", "");
  }
  std::int32_t Pendentes() { return Fake().Funcao<std::int32_t (*)()>("IonicsFakePendentes")(); }
  long Removidos() {
    std::size_t vistas = 0;
    const auto chamadas =
        testing::NovasChamadas(Fake().Funcao<std::int32_t (*)(char*, std::int32_t)>("IonicsFakeChamadas"), vistas);
    return std::count(chamadas.begin(), chamadas.end(), "IncrementaPonteiro()");
  }
};

TEST_F(PontaAPontaIonics, RegistroSemAbastecimentoNaFrenteNaoEscondeOsSeguintes) {
  if (!MontaEstacao()) return;
  // The library answered it with code 0: no volume, no money, no price.
  Enfileira("04", 0, 0, 0, 100);
  Enfileira("04", 10.5, 61.94, 5.899, 110.5);
  Enfileira("05", 12.75, 75.21, 5.899, 212.75);
  Enfileira("06", 6, 36.59, 6.099, 306);
  Programa().Inicia({});
  ASSERT_TRUE(Ate([&] { return Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "4"; }))
      << Programa().Log();
  // A few more cycles: nothing read twice, nothing more dropped.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(Campo("SELECT string_agg(codcb || ':' || qtdecbc || ':' || coalesce(imprimiu, '-'), ' ' "
                  "ORDER BY controle) FROM abastecimentos"),
            "04:0.000:X 04:10.500:- 05:12.750:- 06:6.000:-");
  EXPECT_EQ(Campo("SELECT motivo_erro FROM abastecimentos WHERE imprimiu = 'X'"), "ABASTECIMENTO ZERADO");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos a WHERE NOT EXISTS "
                  "(SELECT 1 FROM cripto c WHERE c.cri_id_registro = a.controle)"),
            "0");
  EXPECT_EQ(Removidos(), 4);
  EXPECT_TRUE(Programa().Para()) << Programa().Log();
}

TEST_F(PontaAPontaIonics, RegistroZeradoSemBicoENegativoNaoReiniciamNemPassamComoBons) {
  if (!MontaEstacao()) return;
  // All zero, no nozzle code; then a volume below zero with money and price
  // that look right; then a fueling.
  Enfileira("", 0, 0, 0, 0);
  Enfileira("04", -5, 29.5, 5.9, 95);
  Enfileira("04", 10.5, 61.94, 5.899, 110.5);
  Programa().Inicia({});
  ASSERT_TRUE(Ate([&] { return Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "3"; }))
      << Programa().Log();
  EXPECT_EQ(Campo("SELECT string_agg(qtdecbc || ':' || coalesce(imprimiu, '-'), ' ' ORDER BY controle) "
                  "FROM abastecimentos"),
            "0.000:X -5.000:X 10.500:-");
  EXPECT_NE(Campo("SELECT motivo_erro FROM abastecimentos WHERE qtdecbc < 0"), "");
  EXPECT_NE(Campo("SELECT motivo_erro FROM abastecimentos WHERE qtdecbc < 0").find("Volume negativo na biblioteca: -5"),
            std::string::npos);
  EXPECT_TRUE(Programa().Para()) << Programa().Log();
  const std::string log = Programa().Log();
  EXPECT_EQ(log.find("Reinicia Processo"), std::string::npos) << log;
  EXPECT_EQ(log.find("Salto de registro"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane
