// The run-time class registry on its own: entry with the base class, lookup
// by name, a second entry, and a name another class already holds.
#include "data/registro_classes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/tests/entidades_teste.hpp"

namespace korvane::teste {
namespace {

// Another class that calls itself TTurnoTeste.
struct TTurnoImpostor : Entidade<TTurnoImpostor> {
  std::int32_t codigo = 0;
  static const Mapeamento& Mapear() {
    using Self = TTurnoImpostor;
    static const Mapeamento mapa =
        Mapeia<Self>("TTurnoTeste", {TableName("impostor")}, {KORVANE_CAMPO(codigo, FieldName("codigo"))});
    return mapa;
  }
};

TEST(RegistroClassesBase, EntraComABaseUmaVezEEncontraSemCaixa) {
  EXPECT_EQ(RegistroClasses::GetClass("TVeiculoTeste"), nullptr);
  RegistroClasses::RegisterClass<TVeiculoTeste>();
  RegistroClasses::RegisterClass<TTurnoTeste>();
  RegistroClasses::RegisterClass<TVeiculoTeste>();
  const auto nomes = RegistroClasses::Nomes();
  EXPECT_EQ(std::count(nomes.begin(), nomes.end(), "TGenericEntity"), 1);
  EXPECT_EQ(std::count(nomes.begin(), nomes.end(), "TVeiculoTeste"), 1);
  const ClasseRegistrada& veiculo = RegistroClasses::FindClass("tveiculoteste");
  EXPECT_EQ(veiculo.mapa, &TVeiculoTeste::MapaClasse());
  EXPECT_EQ(veiculo.ancestral, RegistroClasses::GetClass("TGenericEntity"));
  EXPECT_NE(dynamic_cast<TVeiculoTeste*>(veiculo.Cria().get()), nullptr);
  EXPECT_THROW(RegistroClasses::FindClass("TParametroTeste"), ErroRegistroClasse);
}

TEST(RegistroClassesBase, OutraClasseComONomeDeUmaRegistradaEhRecusada) {
  RegistroClasses::RegisterClass<TTurnoTeste>();
  EXPECT_THROW(RegistroClasses::RegisterClass<TTurnoImpostor>(), ErroRegistroClasse);
  EXPECT_EQ(RegistroClasses::GetClass("TTurnoTeste")->mapa, &TTurnoTeste::MapaClasse());
}

}  // namespace
}  // namespace korvane::teste
