// The shared records in the run-time class registry, as the process start
// enters them, and the entity classes nobody registers there.
#include "data/registro_classes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/utils_sql.hpp"
#include "pricing/cartao_nao_cadastrado.hpp"
#include "pricing/ibpt.hpp"
#include "service/registro_classes_partida.hpp"

namespace korvane::teste {
namespace {

// Every test calls this itself, so each can run alone or in any order; a repeat in the same
// process changes nothing, as the last test checks.
void RegistraNaPartida() { RegistraClassesNaPartida(); }

TEST(RegistroClasses, ClassesCompartilhadasSaoEncontradasPeloNome) {
  RegistraNaPartida();
  for (const char* nome : {"TFuncionario", "TClienteVeiculo", "TProduto", "TClienteBean", "TPdv",
                           "TImpressoraDisparo", "TAbastecimentoImpressora", "TCripto", "TSistemaDispositivo"}) {
    const ClasseRegistrada* classe = RegistroClasses::GetClass(nome);
    ASSERT_NE(classe, nullptr) << nome;
    EXPECT_EQ(classe->nome, nome);
    EXPECT_EQ(classe->Cria()->NomeClasse(), nome);
    ASSERT_NE(classe->ancestral, nullptr) << nome;
    EXPECT_EQ(classe->ancestral->nome, "TGenericEntity");
  }
  // The base entry is only an ancestor: it has no map, and its Cria() gives null, so code that
  // creates by name has to check the result.
  const ClasseRegistrada& base = RegistroClasses::FindClass("TGenericEntity");
  EXPECT_EQ(base.mapa, nullptr);
  EXPECT_EQ(base.Cria(), nullptr);
  // Compares addresses: the name is matched without regard to letter case, and both look-ups hand
  // out the same entry, not copies.
  EXPECT_EQ(&RegistroClasses::FindClass("tproduto"), RegistroClasses::GetClass("TProduto"));
}

TEST(RegistroClasses, ClasseNaoRegistradaNaoEhEncontradaMasClasseSqlAResolve) {
  RegistraNaPartida();
  for (const char* nome : {"TCartaoNaoCadastrado", "TIBPT", "TBico"}) {
    // The two look-ups differ on an unknown name: GetClass gives null, FindClass throws.
    EXPECT_EQ(RegistroClasses::GetClass(nome), nullptr) << nome;
    EXPECT_THROW(RegistroClasses::FindClass(nome), ErroRegistroClasse) << nome;
  }
  (void)pricing::TCartaoNaoCadastrado::MapaClasse();
  (void)TIBPT::MapaClasse();
  // The SQL converter still turns the class name into its table name, although GetClass has just
  // given null for it. Both MapaClasse() calls come before the conversions.
  EXPECT_NE(UtilsSQL::ConverteClasseToSQL("select * from TCartaoNaoCadastrado").find("from cartao_nao_cadastrado"),
            std::string::npos);
  EXPECT_NE(UtilsSQL::ConverteClasseToSQL("select TIBPT.ibpt_vl_pr_nacional from TIBPT").find("from ibpt"),
            std::string::npos);
}

TEST(RegistroClasses, RegistrarDeNovoNaoMudaNada) {
  RegistraNaPartida();
  const std::vector<std::string> antes = RegistroClasses::Nomes();
  const ClasseRegistrada* produto = RegistroClasses::GetClass("TProduto");
  RegistraNaPartida();
  EXPECT_EQ(RegistroClasses::Nomes(), antes);
  // Same address, not just equal content: a pointer taken before a repeated registration can still
  // be used after it.
  EXPECT_EQ(RegistroClasses::GetClass("TProduto"), produto);
  // The base class entered once, with the first class.
  EXPECT_EQ(std::count(antes.begin(), antes.end(), "TGenericEntity"), 1);
}

}  // namespace
}  // namespace korvane::teste
