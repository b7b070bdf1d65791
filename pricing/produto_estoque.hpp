#pragma once
// Stock and kits of the products: the types the product data access uses for
// them (TProdutoDao, produto_estoque.cpp).
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The quantity the point of sale may sell of a product without a limit.
inline constexpr double kEstoqueSemLimite = 9999999;

// How a balance's stock location is compared with the location asked for.
enum class ComparadorEstoque { Igual, Diferente, Menor, MenorOuIgual, Maior, MaiorOuIgual };

// "=", "<>", "<", "<=", ">", ">=".
std::string_view TextoComparadorEstoque(ComparadorEstoque comparador);

// One component of a kit.
struct TVinculoInsumo {
  std::string TipoInsumo;  // "fixo", "variavel" or empty
  std::string NomeInsumo;
  std::string VinculoInsumoFixo;
  std::string VinculoInsumoVariavel;
  std::string PosicaoLivre;
  std::string CodigoInsumo;
};

using ListaVinculoInsumo = std::vector<TVinculoInsumo>;

}  // namespace korvane
