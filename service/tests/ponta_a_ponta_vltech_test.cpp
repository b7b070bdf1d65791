// A VL Tech station with the real program: the vendor's library (our fake,
// which keeps the controller's fueling memory in a file both processes
// share) where the service looks for it. Records queued in the controller's
// memory are stored sealed exactly once and erased there one by one; a record
// the controller flags as inconsistent is kept as a rejected fueling with the
// controller's reason, never erased unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "drivers/tests/chamadas_fake.hpp"
#include "service/tests/estacao_biblioteca_fake.hpp"
#include "tools/vltech_fake/registro_vl_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::CamposRegistroVL;
using testing::RegistroVL;

class PontaAPontaVltech : public testing::EstacaoBibliotecaFake {
 protected:
  bool MontaEstacao() {
    // Serial only: the library opens its own port. Nozzle codes 04-06 are
    // the nozzle numbers in the records; prices with three decimals.
    if (!EstacaoBibliotecaFake::MontaEstacao(
            {VLTECH_FAKE_SO, "VLOne.so", "VLONE_FAKE_ESTADO",
             "UPDATE concentrador SET con_ds_modelo = 'VLTECH', con_ds_protocolo = 'VLTECH', con_fl_usa_rede = 'N', "
             "con_cd_porta_serial = 3, con_bl_ler_status = false WHERE con_cd_concentrador = 1; "
             "UPDATE bombas SET bic_ds_cod_virgula = 'P3'"}))
      return false;
    Fake().Funcao<void (*)()>("VlFakeReinicia")();
    return true;
  }

  void Enfileira(const CamposRegistroVL& campos) {
    CamposRegistroVL c = campos;
    c.dataHora = testing::HaPouco("%d/%m/%y %H:%M:%S");
    const std::string registro = RegistroVL(c);
    Fake().Funcao<void (*)(const char*, std::int32_t)>("VlFakeEnfileiraAbastecimento")(
        registro.data(), static_cast<std::int32_t>(registro.size()));
  }
  std::int32_t Pendentes() { return Fake().Funcao<std::int32_t (*)()>("VlFakeAbastecimentosPendentes")(); }
  long Apagados() {
    std::size_t vistas = 0;
    const auto chamadas =
        testing::NovasChamadas(Fake().Funcao<std::int32_t (*)(char*, std::int32_t)>("VlFakeChamadas"), vistas);
    return std::count(chamadas.begin(), chamadas.end(), "VL_ApagaAbastMem");
  }
};

CamposRegistroVL Registro(std::string bico, std::string registro, std::string valor, std::string volume,
                          std::string preco, std::string encerrante, std::string estado = "00") {
  CamposRegistroVL c;
  c.bico = std::move(bico);
  c.registro = std::move(registro);
  c.valor = std::move(valor);
  c.volume = std::move(volume);
  c.preco = std::move(preco);
  c.encerrante = std::move(encerrante);
  c.estado = std::move(estado);
  return c;
}

TEST_F(PontaAPontaVltech, MemoriaGravadaUmaVezEInconsistenteGuardadaComMotivo) {
  if (!MontaEstacao()) return;
  Enfileira(Registro("04", "101", "00006194", "00010500", "5899", "0000100000"));
  Enfileira(Registro("05", "102", "00007521", "00012750", "5899", "0000200000"));
  Enfileira(Registro("06", "103", "00003659", "00006000", "6099", "0000300000"));
  // Final totalizer below the initial one, as the controller flags it.
  Enfileira(Registro("04", "104", "00001180", "00002000", "5899", "0000050000", "03"));
  Programa().Inicia({});
  ASSERT_TRUE(Ate([&] { return Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "4"; }))
      << Programa().Log();
  // A few more cycles: nothing read twice, nothing more erased.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(Campo("SELECT string_agg(regcbc || ':' || codcb || ':' || qtdecbc || ':' || coalesce(imprimiu, '-'), ' ' "
                  "ORDER BY regcbc) FROM abastecimentos"),
            "101:04:10.500:- 102:05:12.750:- 103:06:6.000:- 104:04:2.000:X");
  EXPECT_EQ(Campo("SELECT motivo_erro FROM abastecimentos WHERE regcbc = 104"),
            "[Erro-Integridade Abastecimento!][Enc. Final < Inicial]");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos a WHERE NOT EXISTS "
                  "(SELECT 1 FROM cripto c WHERE c.cri_id_registro = a.controle)"),
            "0");
  EXPECT_EQ(Apagados(), 4);
  EXPECT_TRUE(Programa().Para()) << Programa().Log();
}

}  // namespace
}  // namespace korvane
