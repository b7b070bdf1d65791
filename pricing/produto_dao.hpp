#pragma once
// Data access of the product table PRODUTOS: the read by reference that the
// forecourt's road needs, and the point of sale's questions about one
// product (other codes, bar codes, group flags, customer and vehicle product
// lists, fleet prices, the sale price, the picture folders). Runs on its
// caller's connection and inside its caller's transaction; every value is
// bound. A product that does not exist is never an error: reads give an
// empty product and questions the empty text, 0 or false.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "core/client_data_set.hpp"
#include "data/generic_dao.hpp"
#include "pricing/produto.hpp"

namespace korvane {

// Which product list refused a product last.
enum class TBloqueou { tBloqueioCliente, tBloqueioVeiculo };

// Process-wide: written by ProdutosLiberadoParaOCliente when a list refuses
// a product, never reset.
inline std::atomic<TBloqueou> UltimoBloqueio{TBloqueou::tBloqueioCliente};

class TProdutoDao : public TGenericDAO<TProduto> {
 public:
  using TGenericDAO::TGenericDAO;

  // ------------------------------------------------------ generic, adapted
  // Every product read here remembers its row, so that alterar writes back
  // only what the caller changed.

  std::unique_ptr<TProduto> Read(const Variante& pValue) override;
  std::unique_ptr<TProduto> ReadReference(const Variante& pValue);
  std::unique_ptr<TProduto> ReadObject(std::string_view pQry, bool pConverteClasse, const pg::Params& params = {});
  ListaProdutos readList(std::string_view pConsulta, bool ConverteClasse, const pg::Params& params = {});

  // UPDATE by IDQ of only the columns changed since the product was read
  // (other programs edit the same rows); a product not read here is written
  // whole. With nothing changed nothing is written and the result tells
  // whether the row exists.
  bool alterar(const TProduto& Obj, bool pValorZeroComoNull = false) override;

  // ------------------------------------------------------ reads of one product

  std::unique_ptr<TProduto> ReadReferencia(const std::string& pProDsReferencia);
  std::unique_ptr<TProduto> ReadIDQ(int piIDQ);
  std::unique_ptr<TProduto> readPorCodigoExterno(const std::string& pCodigoExterno);
  // The first product meeting the Premmia code or containing the bar code
  // (also as a 14-digit zero-padded code, or in brp_ds_ean_br padded the
  // same way); either one decides when both are given, none matches any.
  std::unique_ptr<TProduto> readPorCodigoPremmiaBarras(const std::string& pCodigoPremmia, const std::string& Barras);

  // ---------------------------------------------------------------- lists

  // Active products of the type word.
  ListaProdutos ReadListaPorTipo(const std::string& pTipo);
  // One entry per bar code of each active product whose group is an
  // Inforlub group, by upper-case name: bar code, name (upper case), sale
  // unit and price only.
  ListaProdutos ConsultarProdutosInforlub();

  // ------------------------------------------------------------ bar codes

  // One of the product's bar codes; empty when none.
  std::string CodigoBarraReferencia(const std::string& pProDsReferencia);
  // Main codes first; with pbSomentePrincipal only main codes count.
  std::string CodigoBarraReferenciaPrincipal(const std::string& pProDsReferencia, bool pbSomentePrincipal);
  // Main codes first, then by the code; "SEM GTIN" when none.
  std::string readCodigoBarrasNfce(const std::string& psCodigoProduto);
  bool existeCodigoBarras(const std::string& psCodigoProduto, const std::string& psCodigoBarras);
  // Every code of the product joined with " / ".
  std::string CodigoDeBarras(const std::string& psCodigoProduto);
  // The product reference (CODPRO) carrying the bar code; empty when none.
  std::string LerProdutoPeloCodigoDeBarras(const std::string& psCodigoBarra);
  std::string GetCodigoBarraToCodigoProduto(const std::string& CodigoBarra);

  // ------------------------------------------------- questions about one product

  std::string DescricaoANP(const std::string& psAnp);
  int RetornaQuantidadeComplementosGratuitos(const std::string& pReferenciaProduto);
  // Cash-back flags of the product's group.
  bool VerificaDisponibilidadeCashBackGrupo(const std::string& pReferencia);
  bool VerificaDisponibilidadeDescontoCashBackGrupo(const std::string& pReferencia);
  // Kilometres to redeem, and today inside the redemption dates.
  bool LiberadoResgateKVM(const std::string& psProduto);
  // idq of the group of the product with that IDQ.
  int ConsultarCodigoGrupo(int Produto);
  // An active employee with that registration whose role may sell the group.
  bool VinculoFuncionarioCodigoGrupo(const std::string& Funcionario, int CodigoGrupo);
  // The vehicle's product list decides when it has one, else the customer's;
  // no list allows everything. A refusal sets UltimoBloqueio.
  bool ProdutosLiberadoParaOCliente(const std::string& psCliente, const std::string& psProduto,
                                    int pClvCdClienteVeiculo);

  // ---------------------------------------------------------------- prices

  // Writes VALVENDA of the product with that CODPRO, nothing else; true
  // when a row changed.
  bool atualizarPrecoProduto(double prValor, const std::string& CodigoProduto);
  // The price at the company's fleet level ("A" VALVENDA, "B" table price,
  // "C" level C); 0 for another level, a null price or no product.
  double consultarPrecoProFrotas(int pProCdProduto);
  // Fuels whose fleet price differs from their price at the company's level:
  // idq, valor, codigo_anp, ppf_cd_produto (null without a fleet price).
  pg::Result consultarProdutosProFrotasPrecosModificados();
  // Replaces the data set with the active fuels (group "001") by CODPRO:
  // selecao ("N"), CODPRO, NOMPRO, VALVENDA, PRECO, app_vl_tabela_preco,
  // app_vl_tabela_preco_anterior, app_vl_preco_venda_c, app_vl_preco_venda_anterior_c.
  void consultarPrecosTabelaPreco(TClientDataSet& pCds);

  // -------------------------------------------------------------- pictures

  // The picture folder and its reduced-picture folder, one level each,
  // when missing; a failure to create is not reported.
  static void CriarPastaImagens();
  // With an internet connection, prepares the picture folders; never fails.
  static void ConsultaImagem();

 private:
  std::unique_ptr<TProduto> Lido(std::unique_ptr<TProduto> produto);
  // First column of the first row; empty, 0 or false for no row or null.
  std::string ConsultaTexto(std::string_view sql, const pg::Params& params);
  int ConsultaInteiro(std::string_view sql, const pg::Params& params);
  bool ConsultaBooleana(std::string_view sql, const pg::Params& params);
  double ConsultaNumero(std::string_view sql, const pg::Params& params);
};

}  // namespace korvane
