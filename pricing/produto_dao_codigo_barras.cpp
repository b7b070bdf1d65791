// Bar codes of the products (produto_cbarra, a product named by its CODPRO).
#include "pricing/produto_dao.hpp"

namespace korvane {

std::string TProdutoDao::CodigoBarraReferencia(const std::string& pProDsReferencia) {
  // Without an ORDER BY the server chooses the row, so a product with several codes has no fixed
  // answer here.
  return ConsultaTexto("SELECT cbarra FROM produto_cbarra WHERE codproduto = $1 LIMIT 1", {pProDsReferencia});
}

// A null main flag counts as not main (a plain DESC would put nulls first).
std::string TProdutoDao::CodigoBarraReferenciaPrincipal(const std::string& pProDsReferencia,
                                                        bool pbSomentePrincipal) {
  // The flag either filters or just sorts: a product with secondary codes alone gets one of them
  // when it is false and the empty text when it is true.
  return ConsultaTexto(
      std::string("SELECT cbarra FROM produto_cbarra WHERE codproduto = $1 ") +
          (pbSomentePrincipal ? "AND pcb_bl_principal " : "") +
          "ORDER BY coalesce(pcb_bl_principal, false) DESC LIMIT 1",
      {pProDsReferencia});
}

std::string TProdutoDao::readCodigoBarrasNfce(const std::string& psCodigoProduto) {
  // Sorting by cbarra after the main flag settles ties: main codes "789" and "456" give "456" on
  // each call.
  std::string codigo = ConsultaTexto(
      "SELECT cbarra FROM produto_cbarra WHERE codproduto = $1 "
      "ORDER BY coalesce(pcb_bl_principal, false) DESC, cbarra LIMIT 1",
      {psCodigoProduto});
  // A stored code that is itself empty also ends up as "SEM GTIN", the wording fiscal documents
  // use for an item without a GTIN.
  return codigo.empty() ? std::string("SEM GTIN") : codigo;
}

bool TProdutoDao::existeCodigoBarras(const std::string& psCodigoProduto, const std::string& psCodigoBarras) {
  // Compares the whole code, unlike readPorCodigoPremmiaBarras, which accepts a part of it.
  return ConsultaBooleana(
      "SELECT EXISTS (SELECT 1 FROM produto_cbarra WHERE codproduto = $1 AND cbarra = $2)",
      {psCodigoProduto, psCodigoBarras});
}

std::string TProdutoDao::CodigoDeBarras(const std::string& psCodigoProduto) {
  const pg::Result r = executaNativa("SELECT cbarra FROM produto_cbarra WHERE codproduto = $1", {psCodigoProduto});
  std::string codigos;
  for (int linha = 0; linha < r.Rows(); ++linha) {
    // The separator goes before each code but the first, so a single code stands alone and no
    // codes give the empty text.
    if (linha > 0) codigos += " / ";
    codigos += r.Text(linha, 0);
  }
  return codigos;
}

std::string TProdutoDao::LerProdutoPeloCodigoDeBarras(const std::string& psCodigoBarra) {
  return ConsultaTexto("SELECT codproduto FROM produto_cbarra WHERE cbarra = $1 LIMIT 1", {psCodigoBarra});
}

std::string TProdutoDao::GetCodigoBarraToCodigoProduto(const std::string& CodigoBarra) {
  // Delegates so that both names give the same answer; change the lookup in
  // LerProdutoPeloCodigoDeBarras.
  return LerProdutoPeloCodigoDeBarras(CodigoBarra);
}

}  // namespace korvane
