// UtilsXE::MontaConteudoJson: one member at a time into a JSON object.
#include <gtest/gtest.h>

#include "core/client_data_set.hpp"
#include "core/numeros.hpp"
#include "data/utils_xe.hpp"

namespace korvane::teste {
namespace {

// Each row runs against a fresh target and compares the whole returned text, so quoting and number
// form are checked as well as the value: 42 must come out bare, while an integer stored in a text
// field must come out as "3" in quotes.
TEST(UtilsXEMontaConteudoJson, CadaTipoViraSeuValorJson) {
  struct Caso {
    const char* nome;
    Variante valor;
    TFieldType tipo;
    const char* esperado;
  };
  const Caso casos[] = {
      {"texto", Variante("Posto \"Central\""), TFieldType::ftString, R"({"A":"Posto \"Central\""})"},
      {"inteiro", Variante(std::int32_t{42}), TFieldType::ftInteger, R"({"A":42})"},
      {"inteiro de um texto", Variante("-7"), TFieldType::ftInteger, R"({"A":-7})"},
      {"decimal", Variante(2.5), TFieldType::ftFloat, R"({"A":2.5})"},
      {"decimal de um texto com virgula", Variante("1,5"), TFieldType::ftFloat, R"({"A":1.5})"},
      {"data e hora como texto", Variante(TDateTime::De(2026, 4, 5, 13, 7, 9)), TFieldType::ftDateTime,
       R"({"A":"05/04/2026 13:07:09"})"},
      {"data sem hora", Variante(TDateTime::De(2026, 4, 5, 0, 0, 0)), TFieldType::ftDateTime, R"({"A":"05/04/2026"})"},
      {"booleano como texto", Variante(true), TFieldType::ftBoolean, R"({"A":"True"})"},
      {"numero num campo de texto", Variante(std::int32_t{3}), TFieldType::ftString, R"({"A":"3"})"},
      {"nulo de texto", Variante(), TFieldType::ftString, R"({"A":""})"},
      {"nulo de inteiro", Variante(), TFieldType::ftInteger, R"({"A":null})"},
      {"nulo de decimal", Variante(), TFieldType::ftFloat, R"({"A":null})"},
  };
  for (const Caso& caso : casos) {
    // Declared inside the loop so that each row starts from JSON null, which lets the is_object
    // check below prove that the call itself turned null into an object.
    JsonOrdenado objeto;  // none yet: a new object
    EXPECT_EQ(UtilsXE::MontaConteudoJson("A", caso.valor, objeto, caso.tipo), caso.esperado) << caso.nome;
    EXPECT_TRUE(objeto.is_object()) << caso.nome;
  }
}

TEST(UtilsXEMontaConteudoJson, AcrescentaAoObjetoDadoEmOrdem) {
  // The expected texts depend on ordered_json keeping insertion order; a key-sorted JSON type
  // would put CODIGO before NOME.
  JsonOrdenado objeto = JsonOrdenado::object();
  UtilsXE::MontaConteudoJson("NOME", Variante("X"), objeto, TFieldType::ftString);
  UtilsXE::MontaConteudoJson("CODIGO", Variante(std::int32_t{1}), objeto, TFieldType::ftInteger);
  EXPECT_EQ(UtilsXE::MontaConteudoJson("VALOR", Variante(0.25), objeto, TFieldType::ftFloat),
            R"({"NOME":"X","CODIGO":1,"VALOR":0.25})");
  // The same name again: its value changes in place, never a second member.
  EXPECT_EQ(UtilsXE::MontaConteudoJson("NOME", Variante("Y"), objeto, TFieldType::ftString),
            R"({"NOME":"Y","CODIGO":1,"VALOR":0.25})");
}

TEST(UtilsXEMontaConteudoJson, ValorQueNaoEhNumeroOuDestinoQueNaoEhObjetoFalham) {
  JsonOrdenado objeto;
  EXPECT_THROW(UtilsXE::MontaConteudoJson("A", Variante("abc"), objeto, TFieldType::ftInteger), ErroConversao);
  // 3000000000 is a valid number but lies above 2147483647, the 32-bit maximum, so it must be
  // refused rather than cut.
  EXPECT_THROW(UtilsXE::MontaConteudoJson("A", Variante(std::int64_t{3000000000}), objeto, TFieldType::ftInteger),
               ErroConversao);
  EXPECT_THROW(UtilsXE::MontaConteudoJson("A", Variante("1.2.3"), objeto, TFieldType::ftFloat), ErroConversao);
  JsonOrdenado lista = JsonOrdenado::array();
  EXPECT_THROW(UtilsXE::MontaConteudoJson("A", Variante("x"), lista, TFieldType::ftString), std::invalid_argument);
  // The refused call must leave its target untouched, so the array is still empty after the
  // exception.
  EXPECT_TRUE(lista.empty());
}

}  // namespace
}  // namespace korvane::teste
