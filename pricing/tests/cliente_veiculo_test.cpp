// The vehicle record's own rules: released limits, the week days it may
// fuel on (by the injectable clock) and the flags with their companions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "platform/clock.hpp"
#include "pricing/cartao_limite_empenho.hpp"
#include "pricing/cliente_veiculo.hpp"

namespace korvane::teste {
namespace {

// A negative limit reads as 0 and any other value comes back unchanged: -5 and -0.01 give 0, while
// 12.5 stays 12.5. The small -0.01 shows that the cut is at zero itself and not at a rounded
// value.
TEST(ClienteVeiculoTest, ReleasedLimitsAreNeverNegative) {
  struct Caso {
    double limite;
    double liberado;
  };
  for (const Caso& caso : std::vector<Caso>{{-5, 0}, {0, 0}, {12.5, 12.5}, {-0.01, 0}}) {
    TClienteVeiculo veiculo;
    veiculo.clv_vl_limite_gasto_reais = caso.limite;
    veiculo.clv_vl_limite_gasto_litros = caso.limite;
    EXPECT_DOUBLE_EQ(veiculo.getLimiteLiberadoValor(), caso.liberado) << caso.limite;
    EXPECT_DOUBLE_EQ(veiculo.getLimiteLiberadoLitro(), caso.liberado) << caso.limite;
  }
  // Each getter reads its own limit.
  TClienteVeiculo veiculo;
  // The loop gave both limits the same number, so getters that read each other's field would pass
  // there. 7 and 3 tell them apart.
  veiculo.clv_vl_limite_gasto_reais = 7;
  veiculo.clv_vl_limite_gasto_litros = 3;
  EXPECT_DOUBLE_EQ(veiculo.getLimiteLiberadoValor(), 7);
  EXPECT_DOUBLE_EQ(veiculo.getLimiteLiberadoLitro(), 3);
}

// The clock override is shared state outside the fixture, so TearDown hands it an empty function.
// Otherwise a day fixed here would leak into tests that run later.
class DiasSemanaTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetNowForTests({}); }
  // 3 March 2024 was a Sunday; dia 1 = Sunday ... 7 = Saturday, late in the
  // evening so a day-boundary slip would show.
  static void Hoje(int dia) {
    // Day 0 would be 2 March, so dia 4 gives 6 March 2024, a Wednesday. The lambda copies dia
    // because the clock calls it after Hoje has returned.
    platform::SetNowForTests([dia] { return TDateTime::De(2024, 3, 2 + dia, 23, 30).Instante(); });
  }
};

TEST_F(DiasSemanaTest, AllowedDaysFollowTheLocalWeekDay) {
  struct Caso {
    std::string dias;
    int hoje;
    bool liberado;
  };
  // Empty text means no restriction, so days 1, 4 and 7 pass. Any other text must contain today's
  // digit: "246" allows day 4 and refuses day 3. Other characters are skipped, so "x1-" still
  // allows day 1, but text with no digit, such as "ab", counts as a restriction that no day meets.
  const std::vector<Caso> casos = {
      {"", 1, true},     {"", 4, true},     {"", 7, true},      {"246", 2, true},  {"246", 4, true},
      {"246", 6, true},  {"246", 1, false}, {"246", 3, false},  {"246", 7, false}, {"7", 7, true},
      {"7", 1, false},   {"1", 1, true},    {"x1-", 1, true},   {"ab", 5, false},  {"1234567", 5, true},
  };
  for (const Caso& caso : casos) {
    // The check takes no day as an argument and asks the clock, so the day must be set before the
    // call.
    Hoje(caso.hoje);
    TClienteVeiculo veiculo;
    veiculo.clv_ds_dias_abastecimento = caso.dias;
    EXPECT_EQ(veiculo.VerificaLiberadoDiasSemana(), caso.liberado) << "'" << caso.dias << "' day " << caso.hoje;
  }
}

TEST_F(DiasSemanaTest, WeekDayHoldsAcrossYearsAndCenturies) {
  // Known days far from the base date: 1 January 2000 a Saturday, 29
  // February 2028 a Tuesday, 31 December 1999 a Friday.
  struct Caso {
    int ano, mes, dia;
    std::string digito;
  };
  // Each text holds a single digit, so a week day that is off by one fails the row. The time is
  // 00:05, just after midnight, which catches a slip to the day before, while Hoje's 23:30 catches
  // one to the day after.
  for (const Caso& caso : std::vector<Caso>{{2000, 1, 1, "7"}, {2028, 2, 29, "3"}, {1999, 12, 31, "6"}}) {
    platform::SetNowForTests([caso] { return TDateTime::De(caso.ano, caso.mes, caso.dia, 0, 5).Instante(); });
    TClienteVeiculo veiculo;
    veiculo.clv_ds_dias_abastecimento = caso.digito;
    EXPECT_TRUE(veiculo.VerificaLiberadoDiasSemana()) << caso.ano << "-" << caso.mes << "-" << caso.dia;
  }
}

TEST(ClienteVeiculoTest, FlagsSetTheirCompanions) {
  using Setter = void (TClienteVeiculo::*)(std::string);
  using Leitor = const std::string& (TClienteVeiculo::*)() const;
  // Member pointers describe one flag: its setter, the getter of its text and the bool that
  // follows it. A new flag needs just one more row to get the same checks.
  struct Flag {
    const char* nome;
    Setter setter;
    Leitor texto;
    bool TClienteVeiculo::*companheiro;
  };
  const std::vector<Flag> flags = {
      {"clv_fl_limite_litros", &TClienteVeiculo::SetClv_fl_limite_litros, &TClienteVeiculo::clv_fl_limite_litros,
       &TClienteVeiculo::UsaLimiteLitros},
      {"clv_fl_limite_reais", &TClienteVeiculo::SetClv_fl_limite_reais, &TClienteVeiculo::clv_fl_limite_reais,
       &TClienteVeiculo::UsaLimiteReais},
      {"clv_fl_exige_motorista", &TClienteVeiculo::SetClv_fl_exige_motorista,
       &TClienteVeiculo::clv_fl_exige_motorista, &TClienteVeiculo::ExigeMotorista},
      {"clv_fl_cartao_coringa", &TClienteVeiculo::SetClv_fl_cartao_coringa, &TClienteVeiculo::clv_fl_cartao_coringa,
       &TClienteVeiculo::CartaoCoringa},
      {"clv_fl_validakm", &TClienteVeiculo::SetClv_fl_validakm, &TClienteVeiculo::clv_fl_validakm,
       &TClienteVeiculo::ValidaKm},
  };
  struct Valor {
    std::string texto;
    bool sim;
  };
  // Exactly "S" means yes. Small letters, a leading blank or a doubled letter give false, yet the
  // text itself is kept as it was given.
  const std::vector<Valor> valores = {{"S", true}, {"N", false}, {"", false}, {"s", false}, {" S", false},
                                      {"SS", false}};
  for (const Flag& flag : flags) {
    for (const Valor& valor : valores) {
      TClienteVeiculo veiculo;
      veiculo.*flag.companheiro = !valor.sim;  // the setter overrides a stale companion
      (veiculo.*flag.setter)(valor.texto);
      EXPECT_EQ((veiculo.*flag.texto)(), valor.texto) << flag.nome;
      EXPECT_EQ(veiculo.*flag.companheiro, valor.sim) << flag.nome << " '" << valor.texto << "'";
    }
    // Through the mapping (row reader and JSON alike), and setting the
    // companion directly leaves the text alone.
    auto veiculo = TClienteVeiculo::create(std::string("{\"") + flag.nome + "\":\"S\"}");
    // The JSON names the text property alone, so a true companion shows that create goes through
    // the setter instead of writing the field.
    EXPECT_TRUE((*veiculo).*flag.companheiro) << flag.nome;
    (*veiculo).*flag.companheiro = false;
    // The link runs one way, from text to companion. Code that changes the bool by hand leaves "S"
    // in the text.
    EXPECT_EQ(((*veiculo).*flag.texto)(), "S") << flag.nome;
  }
}

TEST(ClienteVeiculoTest, CompanionsAreNotColumns) {
  const Mapeamento& mapa = TClienteVeiculo::MapaClasse();
  EXPECT_EQ(mapa.Tabela(), "agregado");
  EXPECT_EQ(mapa.PrimeiraChave(), "clv_cd_cliente_veiculo");
  EXPECT_EQ(mapa.Referencia(), "agregado");
  // The companions can be looked up in the map by name, but have no column. ASSERT_NE ends the
  // test before a null p could be read.
  for (const char* companheiro : {"UsaLimiteLitros", "UsaLimiteReais", "ExigeMotorista", "CartaoCoringa", "ValidaKm"}) {
    const Propriedade* p = mapa.Busca(companheiro);
    ASSERT_NE(p, nullptr) << companheiro;
    EXPECT_FALSE(p->Mapeada()) << companheiro;
  }
  std::vector<std::string> colunas;
  for (const Propriedade& p : mapa.Propriedades()) {
    // Mapeada is tested first because an unmapped property may have no first column to take.
    if (p.Mapeada()) colunas.push_back(p.Colunas().front());
  }
  // The comparison covers order as well as content, so adding, removing or moving a mapped
  // property means changing this list too.
  const std::vector<std::string> esperadas = {
      "clv_cd_cliente_veiculo", "agregado",           "cartao",
      "nome",                   "km",                 "codcf",
      "km_troca_oleo",          "clv_vl_limite_gasto_reais", "clv_vl_limite_gasto_litros",
      "clv_fl_limite_litros",   "clv_fl_limite_reais", "clv_fl_exige_motorista",
      "cvc_cd_cliente_centro_custo", "limitecredito", "clv_vl_limite_litros",
      "clv_fl_cartao_coringa",  "clv_dt_oleo_trocado", "clv_fl_validakm",
      "clv_ds_dias_abastecimento", "clv_cd_capacidade_tanque"};
  EXPECT_EQ(colunas, esperadas);
  EXPECT_TRUE(TCartaoLimiteEmpenho::MapaClasse().Tabela().empty());
}

}  // namespace
}  // namespace korvane::teste
