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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/client_data_set.hpp"
#include "data/generic_dao.hpp"
#include "data/generic_dao_filtro.hpp"
#include "pricing/produto.hpp"
#include "pricing/produto_estoque.hpp"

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

  // ------------------------------------------- stock and kits (produto_estoque.cpp)

  // What the point of sale may still sell of the product with that IDQ:
  // kEstoqueSemLimite when neither the point of sale's setting nor the
  // product forbids selling below zero, or for a kit; else the sum of its
  // balances at locations the point of sale sells from (a null balance
  // counts the product's QTDEAT) whose location compares with piCdEstoque
  // by the comparator, every location when piCdEstoque is 0; 0 when none.
  double QuantidadeDisponivelEmEstoque(int piIdqProduto, int piCdEstoque, bool ConfigPDVBloqueiaEstoqueNegativo,
                                       ComparadorEstoque pComparador);
  // Lowers the stock of the product (by reference, else by a positive IDQ)
  // by the quantity sold: QTDEAT and its balance at the location; a kit
  // through its fixed components (quantity times the component's), nested
  // kits included, and not at all for a kit sold with variable stock. All of
  // it or nothing: in a transaction of its own, or under a savepoint of the
  // caller's transaction, undone when any statement fails (the error is
  // thrown on). A kit that contains itself throws; so does a quantity that
  // is NaN or infinite (std::invalid_argument), before anything is written.
  void atualizaEstoque(const std::string& psReferenciaProduto, int piCdProduto, int piCdEstoque, double pdQuantidade,
                       bool pbEstoqueVariavel);
  // The components of the kit with that CODPRO, fixed ones first; empty for
  // a product that is not a kit, one entry with an empty type for a kit
  // without components.
  ListaVinculoInsumo ConsultarVinculoInsumo(const std::string& ReferenciaProduto);

  // ------------------------------------ point-of-sale catalogue (catalogo_pdv*.cpp)
  // Texts from the user are bound; stock locations, sub-groups and fueling
  // numbers are whole numbers (a stock location text that is not one throws
  // ErroFiltro). A cost centre text that is blank or "NULL" restricts
  // nothing; any other limits the lists to the products listed for a cost
  // centre whose code contains it.

  // The product search: active products ("PRODUTO") with a price, whose
  // short description contains the text in upper case (case-sensitive) and,
  // when a bar code is given, with a bar code containing it; with neither,
  // only products on the touch screen. By CODPRO.
  pg::Result ConsultarProdutos(const std::string& pBuscaTexto, const std::string& pBarCode,
                               const std::string& cdEstoque, const std::string& pCentroCusto);
  // Every product ("PRODUTO") that has a group, active or not.
  pg::Result ConsultarProdutos();
  // The 20 best sellers among the products the search would find (no touch
  // screen condition), largest quantity first.
  pg::Result ConsultarProdutosVendidos(const std::string& pBuscaTexto, const std::string& pBarCode,
                                       const std::string& cdEstoque, const std::string& pCentroCusto);
  // One row per bar code of the active, priced products with a group, by code.
  pg::Result ConsultarProdutosBuscaPreco();

  // Data packets (the generic ConsultarSql). JSON parameters: "CdEstoque"
  // (required), filters in "Filtros" (see FiltrosDoJson: a "FiltroSQL" is
  // refused) for the table; "CdEstoque", "CodigoGrupo", "CodigoProduto",
  // "CodigoSubGrupo", "CodigoAbastecimento" for the touch screen's list.
  Variante ConsultarTabela(const Variante& psParametro);
  Variante ConsultarListaProdutos(const Variante& psParametro);
  Variante ConsultarListaGrupos(const Variante& psParametro);
  // "g7": the top-level sub-groups of group 7; "7": the children of sub-group 7.
  Variante ConsultarListaSubGrupos(const Variante& psParametro);
  // Every column of the products meeting the filters (on TProduto's properties).
  Variante ConsultaDadosProduto(const Filtros& filtros);

  // The statements of the data packets, with their bound values.
  struct ParametrosListaProdutos {
    int cdEstoque = 0;
    std::string codigoGrupo;    // a group's codi; empty: any group
    std::string codigoProduto;  // a CODPRO; empty: the products of the touch screen
    std::optional<int> codigoSubGrupo;
    int codigoAbastecimento = 0;  // a fueling whose unit price prices the list; 0: none
  };
  static ComandoSql SqlConsultarTabela(int cdEstoque, const Filtros& filtros);
  static ComandoSql SqlConsultarTabela(const Variante& psParametro);
  static ComandoSql SqlConsultarListaProdutos(const ParametrosListaProdutos& parametros);
  static ComandoSql SqlConsultarListaProdutos(const Variante& psParametro);
  static ComandoSql SqlConsultarListaGrupos();
  static ComandoSql SqlConsultarListaSubGrupos(const Variante& psParametro);
  static ComandoSql SqlConsultaDadosProduto(const Filtros& filtros);

  // -------------------------------------------------------------- pictures

  // The picture folder and its reduced-picture folder, one level each,
  // when missing; a failure to create is not reported.
  static void CriarPastaImagens();
  // With an internet connection, prepares the picture folders; never fails.
  static void ConsultaImagem();

 private:
  std::unique_ptr<TProduto> Lido(std::unique_ptr<TProduto> produto);
  // atualizaEstoque without a transaction of its own; kitsAcima holds the
  // kits being broken down, to refuse one that contains itself.
  void BaixaEstoque(const std::string& psReferenciaProduto, int piCdProduto, int piCdEstoque, double pdQuantidade,
                    bool pbEstoqueVariavel, std::vector<std::string>& kitsAcima);
  // First column of the first row; empty, 0 or false for no row or null.
  std::string ConsultaTexto(std::string_view sql, const pg::Params& params);
  int ConsultaInteiro(std::string_view sql, const pg::Params& params);
  bool ConsultaBooleana(std::string_view sql, const pg::Params& params);
  double ConsultaNumero(std::string_view sql, const pg::Params& params);
};

}  // namespace korvane
