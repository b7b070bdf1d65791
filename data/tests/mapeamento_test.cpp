/*
 * Checks the mapping a test entity declares: names, table, keys, generator, and the type,
 * attributes and category of its properties. The same descriptors then write to and read from a
 * live object, and the registry must hand back the very same mapping object.
 */
#include <gtest/gtest.h>

#include "data/tests/entidades_teste.hpp"

namespace korvane::teste {
namespace {

TEST(Mapeamento, DeclarationGivesTypesAttributesAndAccess) {
  const Mapeamento& mapa = TVeiculoTeste::MapaClasse();
  EXPECT_EQ(mapa.NomeClasse(), "TVeiculoTeste");
  EXPECT_EQ(mapa.NomeQualificado(), "ucVeiculoTeste.TVeiculoTeste");
  EXPECT_EQ(mapa.Tabela(), "veiculo_teste");
  EXPECT_EQ(mapa.PrimeiraChave(), "vei_cd_veiculo");
  EXPECT_EQ(mapa.Gerador(), "select nextval('veiculo_teste_vei_cd_veiculo_seq' )");
  EXPECT_EQ(mapa.Referencia(), "vei_ds_placa");
  EXPECT_EQ(TTurnoTeste::MapaClasse().Chaves(), (std::vector<std::string>{"dtmov", "codpdv", "turno"}));

  // Asserted, not just expected, because the lines below index entry 3 directly.
  ASSERT_EQ(mapa.Propriedades().size(), 11u);
  const Propriedade& limite = mapa.Propriedades()[3];
  EXPECT_EQ(limite.Nome(), "vei_vl_limite");
  EXPECT_EQ(limite.Tipo(), TipoDeclarado::Real);
  ASSERT_EQ(limite.Atributos().size(), 2u);
  EXPECT_EQ(limite.Atributos()[0].tipo, AtributoPropriedade::Tipo::Truncar);
  EXPECT_EQ(limite.Atributos()[0].Casas, 2);
  EXPECT_EQ(mapa.Busca("VEI_TS_CADASTRO")->Tipo(), TipoDeclarado::DateTime);
  EXPECT_EQ(mapa.Busca("vei_dt_licenca")->Tipo(), TipoDeclarado::Date);
  EXPECT_EQ(mapa.Busca("reboque")->Kind(), Categoria::Objeto);
  EXPECT_FALSE(mapa.Busca("reboque")->Mapeada());
  EXPECT_EQ(mapa.PorColuna("vei_ds_placa")->Nome(), "vei_ds_placa");

  TVeiculoTeste veiculo;
  // The value goes in as text and the member ends up as the integer 42, so Escrever converts to
  // the member's type.
  mapa.Busca("vei_cd_veiculo")->Escrever(veiculo, Variante(std::string("42")));
  mapa.Busca("vei_ds_placa")->Escrever(veiculo, Variante(std::string("ABC1D23")));
  EXPECT_EQ(veiculo.vei_cd_veiculo, 42);
  EXPECT_EQ(mapa.Busca("vei_ds_placa")->Ler(veiculo), Variante(std::string("ABC1D23")));
  // An object property has content once its pointer is set: false while null, true after
  // make_unique.
  EXPECT_FALSE(mapa.Busca("reboque")->TemConteudo(veiculo));
  veiculo.reboque = std::make_unique<TVeiculoTeste>();
  EXPECT_TRUE(mapa.Busca("reboque")->TemConteudo(veiculo));

  EXPECT_EQ(RegistroEntidades::Busca("ucVeiculoTeste.TVeiculoTeste"), &mapa);
}

}  // namespace
}  // namespace korvane::teste
