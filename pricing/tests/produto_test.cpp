// The product record's property rules and its four checks; no database.
#include "pricing/produto.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// Looks the property up in the record's own map. A name the map lacks is reported with that name
// before the reference is formed, so callers pass only names the class declares.
const Propriedade& Prop(const TProduto& p, const std::string& nome) {
  const Propriedade* propriedade = p.Mapa().Busca(nome);
  EXPECT_NE(propriedade, nullptr) << nome;
  return *propriedade;
}

TEST(ProdutoTest, TextosEncurtadosGuardamOValorCompletoParaGravar) {
  const std::string nome36 = std::string(35, 'N') + "X";
  const std::string resumo21 = std::string(20, 'R') + "X";
  struct Caso {
    std::string propriedade;
    std::string valor;
    std::string mantido;
  };
  // A reference of exactly six characters loses its first one ("012345" becomes "12345"), while
  // five or seven characters stay whole. Names keep their first 35 characters and summaries their
  // first 20. Lengths count characters, not bytes: 34 N's plus "ÇÃO" are 37 characters, so the cut
  // leaves the N's and "Ç".
  const std::vector<Caso> casos = {
      {"pro_ds_referencia", "012345", "12345"},
      {"pro_ds_referencia", "12345", "12345"},
      {"pro_ds_referencia", "1234", "1234"},
      {"pro_ds_referencia", "1234567", "1234567"},
      {"pro_ds_referencia", "ÁB'CDE", "B'CDE"},  // six characters, not six bytes
      {"pro_ds_produto", nome36, std::string(35, 'N')},
      {"pro_ds_produto", std::string(35, 'N'), std::string(35, 'N')},
      {"pro_ds_produto", std::string(34, 'N') + "ÇÃO", std::string(34, 'N') + "Ç"},
      {"pro_ds_resumido", resumo21, std::string(20, 'R')},
      {"pro_ds_resumido", "CURTO", "CURTO"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.propriedade + " = " + c.valor);
    TProduto p;
    Prop(p, c.propriedade).Escrever(p, Variante(c.valor));
    // The member is read directly because the property would give the long form: for nome36 the
    // member holds 35 letters, while Ler still ends in "X".
    const std::string mantido = c.propriedade == "pro_ds_referencia" ? p.pro_ds_referencia
                                : c.propriedade == "pro_ds_produto"  ? p.pro_ds_produto
                                                                     : p.pro_ds_resumido;
    EXPECT_EQ(mantido, c.mantido);
    // What SQL (and the JSON writer) receives is the value as it was set.
    EXPECT_EQ(Prop(p, c.propriedade).Ler(p).Texto(), c.valor);
  }
}

// The full value counts only while the member still holds what the setter left there. Fifty A's
// leave 35 in the member and NomeCompleto gives all 50; once the member is assigned, the
// remembered text is stale and must not reach the database.
TEST(ProdutoTest, MembroAtribuidoDiretamenteVenceOValorCompleto) {
  TProduto p;
  p.SetPro_ds_produto(std::string(50, 'A'));
  EXPECT_EQ(p.NomeCompleto(), std::string(50, 'A'));
  p.pro_ds_produto = "OUTRO NOME";
  EXPECT_EQ(p.NomeCompleto(), "OUTRO NOME");
  p.SetPro_ds_referencia("X1234");
  p.pro_ds_referencia = "99999";
  EXPECT_EQ(Prop(p, "pro_ds_referencia").Ler(p).Texto(), "99999");
}

TEST(ProdutoTest, TipoVirouPalavraEDefinePossuiLmc) {
  struct Caso {
    std::string valor;
    std::string tipo;
    std::string possuiLmc;
  };
  // A known letter becomes its word, and anything else passes unchanged, so a word already
  // expanded survives a second write. Matching is case-sensitive: "c" stays "c" and does not count
  // as fuel. Only rows ending in "COMBUSTIVEL" give "S".
  const std::vector<Caso> casos = {
      {"C", "COMBUSTIVEL", "S"}, {"P", "PRODUTO", "N"},     {"I", "INSUMO", "N"},
      {"O", "COMPOSTO", "N"},    {"U", "USO CONSUMO", "N"}, {"K", "KIT", "N"},
      {"S", "SERVICO", "N"},     {"COMBUSTIVEL", "COMBUSTIVEL", "S"},
      {"c", "c", "N"},           {"X", "X", "N"},           {"", "", "N"},
      {"KIT", "KIT", "N"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    TProduto p;
    // Starting from "S" means the "N" expected for the other types can only come from writing the
    // type.
    p.pro_fl_possui_lmc = "S";
    Prop(p, "pro_fl_tipo").Escrever(p, Variante(c.valor));
    EXPECT_EQ(p.pro_fl_tipo, c.tipo);
    EXPECT_EQ(p.pro_fl_possui_lmc, c.possuiLmc);
  }
}

TEST(ProdutoTest, DescontoELmcSeguemSeusValores) {
  // The flag turns on for a rate above zero, however small: 0.01 gives "S", while 0 and -1 give
  // "N".
  const std::vector<std::pair<double, std::string>> descontos = {{5, "S"}, {0.01, "S"}, {0, "N"}, {-1, "N"}};
  for (const auto& [taxa, flag] : descontos) {
    TProduto p;
    // The flag starts as the opposite of the expected one, so a setter that left it alone would
    // fail the case.
    p.pro_fl_desconto = flag == "S" ? "N" : "S";
    Prop(p, "pds_vl_pr_desconto").Escrever(p, Variante(taxa));
    // The rate is stored as given, even when it switches the flag off: -1 stays -1.
    EXPECT_EQ(p.pds_vl_pr_desconto, taxa);
    EXPECT_EQ(p.pro_fl_desconto, flag) << taxa;
  }
  TProduto p;
  // One write fills two members, the number and its text form, so 42 must also appear as "42".
  Prop(p, "pro_cd_produto_lmc").Escrever(p, Variante(std::int32_t{42}));
  EXPECT_EQ(p.pro_cd_produto_lmc, 42);
  EXPECT_EQ(p.pro_ds_cod_lmc, "42");
}

// The row reader sets properties in declaration order: the derived flags
// come after the columns they would otherwise take.
TEST(ProdutoTest, FlagsDerivadosVencemAsColunasNaOrdemDeDeclaracao) {
  // The order of this list is the behaviour under test, so moving a declaration in the class can
  // break reading even when every setter is right.
  const auto& props = TProduto::MapaClasse().Propriedades();
  // Gives the index of the property, or the list's size, one past the last index, when no name
  // matches.
  auto posicao = [&](const std::string& nome) {
    for (size_t i = 0; i < props.size(); ++i)
      if (props[i].Nome() == nome) return i;
    return props.size();
  };
  EXPECT_LT(posicao("pro_fl_possui_lmc"), posicao("pro_fl_tipo"));
  EXPECT_LT(posicao("pro_fl_desconto"), posicao("pds_vl_pr_desconto"));

  // The columns contradict the derived values on purpose: "S" for a type that is not fuel, and "N"
  // beside a rate of 5. With the order reversed, the stored flags would be written last and win.
  auto p = TProduto::create(
      R"({"PRO_FL_POSSUI_LMC":"S","PRO_FL_TIPO":"P","PRO_FL_DESCONTO":"N","PDS_VL_PR_DESCONTO":5,)"
      R"("PRO_DS_PRODUTO":"NOME DE PRODUTO COM MAIS DE TRINTA E CINCO LETRAS"})");
  EXPECT_EQ(p->pro_fl_tipo, "PRODUTO");
  EXPECT_EQ(p->pro_fl_possui_lmc, "N");
  EXPECT_EQ(p->pro_fl_desconto, "S");
  // The 35th character is the space after "TRINTA", so the cut keeps a trailing blank instead of
  // trimming it.
  EXPECT_EQ(p->pro_ds_produto, "NOME DE PRODUTO COM MAIS DE TRINTA ");
}

TEST(ProdutoTest, MapeamentoDaTabela) {
  const Mapeamento& m = TProduto::MapaClasse();
  EXPECT_EQ(m.Tabela(), "produtos");
  EXPECT_EQ(m.PrimeiraChave(), "idq");
  EXPECT_EQ(m.Referencia(), "codpro");
  EXPECT_TRUE(m.Gerador().empty());
  // These properties can be found by name but have no column, so they must stay out of the SQL.
  // The count in the last test skips them through Mapeada.
  for (const std::string nome : {"pro_cd_produto_grupo", "pro_cd_produto_lmc", "GrupoCombustivel",
                                 "QuantidadeDefinida", "CodigoAbastecimento"}) {
    ASSERT_NE(m.Busca(nome), nullptr) << nome;
    EXPECT_FALSE(m.Busca(nome)->Mapeada()) << nome;
  }
  // Column and property names cross here: the column pro_ds_referencia belongs to
  // pro_ds_referencia_web, while the property pro_ds_referencia is stored in codpro. A lookup by
  // column therefore cannot stand in for one by name.
  EXPECT_EQ(m.PorColuna("pro_ds_referencia")->Nome(), "pro_ds_referencia_web");
  EXPECT_EQ(m.PorColuna("codpro")->Nome(), "pro_ds_referencia");
  EXPECT_EQ(m.PorColuna("pro_fl_usa_codigo_barras")->Nome(), "pro_fl_usa_codigo_barra");
}

TEST(ProdutoTest, GrupoCombustivelSoLeitura) {
  struct Caso {
    std::string grupo, tipo;
    bool esperado;
  };
  // Either the group "001" or the type "COMBUSTIVEL" is enough, and both compare exactly: "01" and
  // lower case do not match.
  for (const auto& c : std::vector<Caso>{{"001", "PRODUTO", true},
                                         {"002", "COMBUSTIVEL", true},
                                         {"002", "PRODUTO", false},
                                         {"01", "combustivel", false}}) {
    TProduto p;
    p.pro_ds_grupo = c.grupo;
    p.pro_fl_tipo = c.tipo;
    EXPECT_EQ(p.GrupoCombustivel(), c.esperado) << c.grupo << "/" << c.tipo;
    const Propriedade& propriedade = Prop(p, "GrupoCombustivel");
    // Writing the opposite value must neither fail nor change anything, since the answer is
    // computed from group and type.
    propriedade.Escrever(p, Variante(!c.esperado));
    EXPECT_EQ(propriedade.Ler(p).Booleano(), c.esperado);
  }
}

TEST(ProdutoTest, BloqueiaEstoqueNegativo) {
  struct Caso {
    std::string vendeNegativo, grupo, tipo, cst;
    bool esperado;
  };
  // Blocking needs all of these at once: a flag other than exactly "S", a product that is not fuel
  // by group or type, and a tax code other than "090" and "099". Lower-case "s" and an empty flag
  // still block, and "99" is not taken for "099".
  const std::vector<Caso> casos = {
      {"N", "002", "PRODUTO", "000", true},      {"", "002", "PRODUTO", "060", true},
      {"s", "002", "PRODUTO", "", true},         {"S", "002", "PRODUTO", "000", false},
      {"N", "001", "PRODUTO", "000", false},     {"N", "002", "COMBUSTIVEL", "000", false},
      {"N", "002", "PRODUTO", "090", false},     {"N", "002", "PRODUTO", "099", false},
      {"N", "002", "PRODUTO", "99", true},
  };
  for (const auto& c : casos) {
    TProduto p;
    p.pun_fl_vende_estoque_negativo = c.vendeNegativo;
    p.pro_ds_grupo = c.grupo;
    p.pro_fl_tipo = c.tipo;
    p.pti_ds_cst_saida = c.cst;
    EXPECT_EQ(p.BloqueiaEstoqueNegativo(), c.esperado)
        << c.vendeNegativo << "/" << c.grupo << "/" << c.tipo << "/" << c.cst;
  }
}

TEST(ProdutoTest, CodigoDeBarrasOuSemGtin) {
  // Blanks are trimmed before the length is judged: " 1234567 " has nine characters but only seven
  // remain, too few, while eight digits are accepted.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {" 1234567 ", "SEM GTIN"}, {" 12345678 ", "12345678"}, {"7891234567895", "7891234567895"}, {"", "SEM GTIN"}};
  for (const auto& [codigo, esperado] : casos) {
    TProduto p;
    p.pro_ds_codigo_barra = codigo;
    EXPECT_EQ(p.getCodigoBarras(), esperado) << "'" << codigo << "'";
  }
}

TEST(ProdutoTest, VerificaCadastroCorretoProduto) {
  struct Caso {
    std::string cst;
    double aliquota;
    double preco;
    std::string nome;
    bool simples;
    bool esperado;
  };
  // The situation is what follows the first character of the code, so "060" and "06" differ. A
  // rate of 0 is refused for "000" unless simples is true. Price must be above zero and the name
  // must hold more than blanks, whatever the code.
  const std::vector<Caso> casos = {
      {"000", 0, 5, "LEITE", false, false},  // fully taxed without a rate
      {"000", 0, 5, "LEITE", true, true},
      {"000", 18, 5, "LEITE", false, true},
      {"060", 0, 5, "LEITE", false, true},
      {"060", 0, 5, "LEITE", true, true},
      {"215", 0, 5, "LEITE", false, true},
      {"190", 0, 5, "LEITE", false, true},
      {"010", 18, 5, "LEITE", false, false},  // situation outside the list
      {"", 18, 5, "LEITE", false, false},
      {"0", 18, 5, "LEITE", false, false},
      {"06", 18, 5, "LEITE", false, false},  // situation "6"
      {"060", 0, 0, "LEITE", false, false},
      {"060", 0, -1, "LEITE", false, false},
      {"060", 0, 5, "   ", false, false},
      {"060", 0, 5, "", false, false},
  };
  for (const auto& c : casos) {
    TProduto p;
    p.pti_ds_cst_saida = c.cst;
    p.pti_vl_pr_icms_saida = c.aliquota;
    p.pun_vl_preco_venda = c.preco;
    p.pro_ds_produto = c.nome;
    EXPECT_EQ(p.VerificaCadastroCorretoProduto(c.simples), c.esperado)
        << c.cst << " " << c.aliquota << " " << c.preco << " '" << c.nome << "' " << c.simples;
  }
}

TEST(ProdutoTest, PropriedadesAlteradasDesdeALeitura) {
  TProduto p;
  // The key is given a value so that its absence from the list below comes from being the key, not
  // from being empty.
  p.pro_cd_produto = 7;
  p.SetPro_ds_produto(std::string(50, 'A'));
  p.SetPro_fl_tipo("C");
  EXPECT_FALSE(p.TemValoresLidos());
  // Not read: every mapped column but the key.
  const auto todas = p.PropriedadesAlteradas();
  // The expected size is counted from the map, so a new mapped column needs no change here; the 1
  // stands for the key.
  EXPECT_EQ(todas.size() + 1, [] {
    size_t n = 0;
    for (const auto& prop : TProduto::MapaClasse().Propriedades()) n += prop.Mapeada() ? 1 : 0;
    return n;
  }());

  // The current values become the baseline, including those the setters had just changed, so
  // nothing differs right after.
  p.GuardaValoresLidos();
  EXPECT_TRUE(p.PropriedadesAlteradas().empty());
  p.pun_vl_preco_venda = 6.19;
  p.SetPds_vl_pr_desconto(2);
  std::vector<std::string> nomes;
  for (const Propriedade* prop : p.PropriedadesAlteradas()) nomes.push_back(prop->Nome());
  // Setting the rate to 2 also turns the flag to "S", so two assignments give three changed
  // columns. The flag precedes the rate, as in the declaration order.
  EXPECT_EQ(nomes, (std::vector<std::string>{"pun_vl_preco_venda", "pro_fl_desconto", "pds_vl_pr_desconto"}));
}

}  // namespace
}  // namespace korvane
