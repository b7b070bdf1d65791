// The vendor-library loader, on copies of the fake EZTech library.
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "testsupport/temp_korvane_home.hpp"
#include "tools/eztech_fake/controle_fake.hpp"

namespace korvane::testing {
namespace {

class BibliotecaFornecedorTest : public ::testing::Test {
 protected:
  // A copy of its own: a file no one has loaded yet.
  std::filesystem::path Copia(const std::string& nome) {
    const auto destino = home_.Path() / nome;
    std::filesystem::copy_file(EZCLIENT_FAKE_SO, destino);
    return destino;
  }

  TempKorvaneHome home_;
};

TEST_F(BibliotecaFornecedorTest, TentaAsPastasEmOrdemEFicaComAPrimeiraQueAbre) {
  const std::vector<std::filesystem::path> candidatos = {home_.Path() / "falta" / "EZClient.so", Copia("a.so"),
                                                         Copia("b.so")};
  std::vector<BibliotecaFornecedor::Tentativa> tentativas;
  const auto biblioteca = BibliotecaFornecedor::AbrePrimeira(
      candidatos, [&](const BibliotecaFornecedor::Tentativa& t) { tentativas.push_back(t); });

  ASSERT_TRUE(biblioteca);
  EXPECT_EQ(biblioteca->Caminho(), candidatos[1]);
  ASSERT_EQ(tentativas.size(), 2u);
  EXPECT_EQ(tentativas[0].indice, 0u);
  EXPECT_EQ(tentativas[0].caminho, candidatos[0]);
  EXPECT_FALSE(tentativas[0].abriu);
  EXPECT_FALSE(tentativas[0].erro.empty());
  EXPECT_EQ(tentativas[1].indice, 1u);
  EXPECT_TRUE(tentativas[1].abriu);
  EXPECT_TRUE(tentativas[1].erro.empty());
}

TEST_F(BibliotecaFornecedorTest, NenhumaQueAbraDaNadaDepoisDeTentarTodas) {
  const std::vector<std::filesystem::path> candidatos = {home_.Path() / "x.so", home_.Path() / "y.so"};
  int ouvidas = 0;
  EXPECT_FALSE(BibliotecaFornecedor::AbrePrimeira(candidatos, [&](const auto& t) { ouvidas += !t.abriu; }));
  EXPECT_EQ(ouvidas, 2);
}

TEST_F(BibliotecaFornecedorTest, LigaPorNomeEEsvaziaOPonteiroQuandoNaoHa) {
  const auto biblioteca = BibliotecaFornecedor::Abre(Copia("c.so"));
  ASSERT_TRUE(biblioteca);
  decltype(&EzFakeEntregasPendentes) pendentes = nullptr;
  EXPECT_TRUE(biblioteca->Liga(pendentes, "EzFakeEntregasPendentes"));
  EXPECT_EQ(pendentes(), 0);
  EXPECT_FALSE(biblioteca->Liga(pendentes, "NaoExiste"));
  EXPECT_EQ(pendentes, nullptr);
  EXPECT_EQ(biblioteca->Endereco("NaoExiste"), nullptr);
}

// The functions taken from a library stay callable for the life of the
// process: nothing unloads it when the object that opened it goes.
TEST_F(BibliotecaFornecedorTest, ABibliotecaFicaCarregadaDepoisDoObjeto) {
  decltype(&EzFakeAdicionaMangueira) adiciona = nullptr;
  {
    auto biblioteca = BibliotecaFornecedor::Abre(Copia("d.so"));
    ASSERT_TRUE(biblioteca);
    ASSERT_TRUE(biblioteca->Liga(adiciona, "EzFakeAdicionaMangueira"));
  }
  EXPECT_EQ(adiciona(1, 1, 1, 5.0, 5.0), 1);
  EXPECT_EQ(adiciona(1, 2, 2, 5.0, 5.0), 2);
}

// Two files of the same library are two libraries, each with its own
// state: the names of one never resolve to the other.
TEST_F(BibliotecaFornecedorTest, DuasCopiasNaoSeMisturam) {
  const auto a = BibliotecaFornecedor::Abre(Copia("e.so"));
  const auto b = BibliotecaFornecedor::Abre(Copia("f.so"));
  ASSERT_TRUE(a && b);
  decltype(&EzFakeAdicionaMangueira) adicionaA = nullptr, adicionaB = nullptr;
  ASSERT_TRUE(a->Liga(adicionaA, "EzFakeAdicionaMangueira") && b->Liga(adicionaB, "EzFakeAdicionaMangueira"));
  EXPECT_NE(reinterpret_cast<void*>(adicionaA), reinterpret_cast<void*>(adicionaB));
  EXPECT_EQ(adicionaA(1, 1, 1, 5.0, 5.0), 1);
  EXPECT_EQ(adicionaA(1, 2, 2, 5.0, 5.0), 2);
  EXPECT_EQ(adicionaB(1, 1, 1, 5.0, 5.0), 1);
}

}  // namespace
}  // namespace korvane::testing
