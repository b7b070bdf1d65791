// One clock with the real program: the service's host (and the controller,
// set to it) in one time zone, the station's database in another. Every time
// the program stores or compares is this host's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaRelogio : public EstacaoPontaAPonta {
 protected:
  // The test process (and so the simulated controller and the program it
  // starts) in this zone; the station's database in UTC.
  void FusoDoHost(const std::string& fuso) {
    if (const char* tz = std::getenv("TZ")) anterior_ = tz;
    setenv("TZ", fuso.c_str(), 1);
    tzset();
    trocado_ = true;
  }
  void BancoEmUtc() { AjusteDoBanco("TimeZone", "UTC"); }
  void TearDown() override {
    EstacaoPontaAPonta::TearDown();
    if (!trocado_) return;
    if (anterior_)
      setenv("TZ", anterior_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static std::string Data(std::time_t instante, bool utc) {
    std::tm partes{};
    if (utc)
      gmtime_r(&instante, &partes);
    else
      localtime_r(&instante, &partes);
    char texto[16];
    std::strftime(texto, sizeof texto, "%Y-%m-%d", &partes);
    return texto;
  }

 private:
  std::optional<std::string> anterior_;
  bool trocado_ = false;
};

// The host four hours behind the database: a card price read now is not yet
// five minutes old, whatever the database's clock says.
TEST_F(PontaAPontaRelogio, ACardPriceKeepsItsMinutesWithTheHostBehindTheDatabase) {
  FusoDoHost("America/Manaus");
  if (!MontaEstacao()) return;
  BancoEmUtc();
  const std::string cartao = "0000000000012345";
  CartaoPreco(cartao, "5.500", 5);
  IniciaServico();
  Comando("cartao le " + cartao + " 01");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM alteracao_preco_cartao") == "1"; })) << Diagnostico();
  // A few cycles, each with its time-out check.
  const int leituras = LeiturasDeAbastecimento();
  ASSERT_TRUE(Ate([&] { return LeiturasDeAbastecimento() >= leituras + 3; })) << Diagnostico();

  EXPECT_EQ(Campo("SELECT apc_bl_processo_concluido FROM alteracao_preco_cartao"), "f") << Diagnostico();
  EXPECT_EQ(Controlador().Simulador().Bico("04")->precos[0], 5500);
}

// A sale of the host's day is the host's day's, also while the database's
// zone is already (or still) in another date.
TEST_F(PontaAPontaRelogio, TheFiscalDateIsTheHostsDay) {
  // A zone whose date differs from UTC's now, an hour or more from its turn.
  const std::time_t agora = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&agora, &utc);
  FusoDoHost(utc.tm_hour < 11 ? "Etc/GMT+12" : "Etc/GMT-14");
  ASSERT_NE(Data(agora, false), Data(agora, true));
  if (!MontaEstacao()) return;
  BancoEmUtc();
  Abastece("04 10 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  const std::string hoje = Data(std::time(nullptr), false);
  EXPECT_EQ(Campo("SELECT datafiscal::date::text || ' ' || data::date::text || ' ' || "
                  "abt_ts_abastecimento::date::text FROM abastecimentos"),
            hoje + " " + hoje + " " + hoje)
      << Diagnostico();
}

}  // namespace
}  // namespace korvane
