// The customer record: its four computed values, the two flags with side
// effects, its mapping and class-SQL; no database.
#include "pricing/cliente.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/textos.hpp"
#include "data/generic_dao_sql.hpp"
#include "data/utils_sql.hpp"
#include "pricing/cliente_prazo.hpp"
#include "pricing/entidades_pricing.hpp"

namespace korvane {
namespace {

// Pass only names the mapping holds. The check is an EXPECT because the ASSERT forms need a
// function that returns void, so a missing name is logged but does not end the call.
const Propriedade& Prop(const TClienteBean& c, const std::string& nome) {
  const Propriedade* propriedade = c.Mapa().Busca(nome);
  EXPECT_NE(propriedade, nullptr) << nome;
  return *propriedade;
}

// The CPF is used only when the CNPJ is the empty string. Nothing is trimmed, so a CNPJ of one
// blank wins over a filled CPF, and the punctuation comes back as stored.
TEST(ClienteTest, CnpjCpfPrefereOCnpjSemAparar) {
  struct Caso {
    std::string cnpj, cpf, esperado;
  };
  const std::vector<Caso> casos = {
      {"", "123.456.789-09", "123.456.789-09"},
      {"", "", ""},
      {" ", "123.456.789-09", " "},
      {"12.345.678/0001-95", "123.456.789-09", "12.345.678/0001-95"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("cnpj='" + c.cnpj + "' cpf='" + c.cpf + "'");
    TClienteBean cliente;
    cliente.cli_ds_cnpj = c.cnpj;
    cliente.cli_ds_cpf = c.cpf;
    EXPECT_EQ(cliente.CNPJ_CPF(), c.esperado);
  }
}

// The three limits treat a negative value differently: litres stop at zero, while the money limit
// and the prepaid balance let it through.
TEST(ClienteTest, LimitesLiberados) {
  struct CasoLitro {
    double disponivel, esperado;
  };
  // EXPECT_EQ compares doubles exactly, so -0.01 has to become 0 itself, not just a value close to
  // it.
  for (const auto& c : std::vector<CasoLitro>{{-5, 0}, {0, 0}, {12.5, 12.5}, {-0.01, 0}}) {
    TClienteBean cliente;
    cliente.cli_vl_limite_disponivel_litro = c.disponivel;
    EXPECT_EQ(cliente.getLimiteLiberadoLitro(), c.esperado) << c.disponivel;
  }

  struct CasoValor {
    bool porFilial;
    double doCliente, daFilial, esperado;
  };
  // The flag alone decides which field counts. The two amounts have opposite signs in every row,
  // so a getter that took the larger one would fail on the first row (500 instead of -10), and one
  // that took the smaller would fail on the second (-7 instead of 30).
  for (const auto& c : std::vector<CasoValor>{
           {true, 500, -10, -10}, {true, -7, 30, 30}, {false, -7, 30, -7}, {false, 250.5, -10, 250.5}}) {
    TClienteBean cliente;
    cliente.cli_bl_limite_filial = c.porFilial;
    cliente.cli_vl_limite_disponivel = c.doCliente;
    cliente.cun_vl_limite_reais_disponivel = c.daFilial;
    EXPECT_EQ(cliente.getLimiteLiberadoValor(), c.esperado) << c.porFilial << " " << c.doCliente;
  }

  TClienteBean cliente;
  cliente.cun_vl_saldo_pre_pago = -3;
  EXPECT_EQ(cliente.getLimiteLiberadoPrePago(), -3);
  cliente.cun_vl_saldo_pre_pago = 42.75;
  EXPECT_EQ(cliente.getLimiteLiberadoPrePago(), 42.75);
}

// The setter and the mapping's writer (what a row or JSON goes through)
// must agree.
TEST(ClienteTest, FlagsComEfeitoPeloSetterEPeloMapeamento) {
  struct Caso {
    std::string propriedade, valor;
    bool ligado;
  };
  // The two flags have opposite polarity: "N" switches ConsumidorFinal on, "S" switches
  // PermitePlacaDeForaDaFrota on. Only the exact capital letter counts, so small letters, whole
  // words, empty text and a blank before or after the letter all leave the flag off.
  const std::vector<Caso> casos = {
      {"cli_fl_cliente_identificado", "N", true},    {"cli_fl_cliente_identificado", "n", false},
      {"cli_fl_cliente_identificado", "S", false},   {"cli_fl_cliente_identificado", "NAO", false},
      {"cli_fl_cliente_identificado", "", false},    {"cli_fl_cliente_identificado", " N", false},
      {"permitecarrosforafrota", "S", true},         {"permitecarrosforafrota", "s", false},
      {"permitecarrosforafrota", "SIM", false},      {"permitecarrosforafrota", "", false},
      {"permitecarrosforafrota", "S ", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.propriedade + " = '" + c.valor + "'");
    const bool identificado = c.propriedade == "cli_fl_cliente_identificado";
    auto ligado = [&](const TClienteBean& cli) {
      return identificado ? cli.ConsumidorFinal : cli.PermitePlacaDeForaDaFrota;
    };
    // Each path gets its own new record, so a flag switched on by the setter cannot hide a mapping
    // writer that leaves it off.
    TClienteBean peloSetter;
    if (identificado) {
      peloSetter.SetCli_fl_cliente_identificado(c.valor);
    } else {
      peloSetter.SetPermitecarrosforafrota(c.valor);
    }
    EXPECT_EQ(ligado(peloSetter), c.ligado);

    TClienteBean peloMapa;
    Prop(peloMapa, c.propriedade).Escrever(peloMapa, Variante(c.valor));
    EXPECT_EQ(ligado(peloMapa), c.ligado);
    // The text must read back as written even when it does not switch the flag on: "SIM" stays
    // "SIM" although the flag is off.
    EXPECT_EQ(Prop(peloMapa, c.propriedade).Ler(peloMapa).Texto(), c.valor);
  }
}

// The table above starts each case from a new record, so it would not notice a setter that only
// ever switches a flag on. Here both flags are on first and must go off again; the ASSERTs stop
// the test if that starting point is not reached.
TEST(ClienteTest, FlagsVoltamAoMudarOValor) {
  TClienteBean cliente;
  cliente.SetCli_fl_cliente_identificado("N");
  cliente.SetPermitecarrosforafrota("S");
  ASSERT_TRUE(cliente.ConsumidorFinal);
  ASSERT_TRUE(cliente.PermitePlacaDeForaDaFrota);
  cliente.SetCli_fl_cliente_identificado("S");
  cliente.SetPermitecarrosforafrota("N");
  EXPECT_FALSE(cliente.ConsumidorFinal);
  EXPECT_FALSE(cliente.PermitePlacaDeForaDaFrota);
}

TEST(ClienteTest, JsonPreencheAsFlagsPeloSetterEAsPropriedadesSemColuna) {
  // The JSON names neither flag, only the two texts, so the flags can be true below only if those
  // texts took effect. The code is sent as text and keeps its leading zeros.
  const auto cliente = TClienteBean::create(
      R"({"cli_codigo":"000123","cli_fl_cliente_identificado":"N","permitecarrosforafrota":"S",)"
      R"("cli_ds_referencia":"REF","lista_veiculos":"ABC-1234","cli_cd_inscricao_estadual":77})");
  EXPECT_EQ(cliente->cli_codigo, "000123");
  EXPECT_TRUE(cliente->ConsumidorFinal);
  EXPECT_TRUE(cliente->PermitePlacaDeForaDaFrota);
  EXPECT_EQ(cliente->cli_ds_referencia, "REF");
  EXPECT_EQ(cliente->lista_veiculos, "ABC-1234");
  EXPECT_EQ(cliente->cli_cd_inscricao_estadual, 77);
}

TEST(ClienteTest, MapeamentoNaOrdemDasColunas) {
  const Mapeamento& mapa = TClienteBean::MapaClasse();
  EXPECT_EQ(mapa.NomeClasse(), "TClienteBean");
  EXPECT_EQ(mapa.Tabela(), "clientes");
  EXPECT_EQ(mapa.Chaves(), std::vector<std::string>{"cli_cod_a"});
  EXPECT_EQ(mapa.Referencia(), "cli_cod_a");
  EXPECT_EQ(mapa.Gerador(), "");
  // The 80 properties are the 67 columns listed next plus the 13 names without a column further
  // down. A new property changes this count and one of the two lists.
  EXPECT_EQ(mapa.Propriedades().size(), 80u);

  const std::vector<std::string> colunas = {
      "cli_cod_a", "idq", "bairro", "celular", "cep", "cgc", "cpf", "email", "cli_nome_a", "fax", "inscest",
      "endereco", "cli_rsocial_a", "telefone", "cidade", "cod_cidade", "cli_ds_complemento", "numero_endereco",
      "estado", "identidade", "cli_vl_limite_disponivel", "cgccpf", "codpra", "ativo",
      "cli_vl_limite_disponivel_litro", "dtsuspen", "motsuspen", "permite_emprestimo",
      "cli_fl_segunda_via_promissoria", "cli_fl_exige_centro_custo", "ccfcodigo", "avisofrentista",
      "cun_vl_saldo_pre_pago", "cli_fl_cliente_identificado", "vallimc", "vallimc_litros", "exigeplaca", "exigekm",
      "exigeordem", "senha_obrigatoria", "cli_cd_documento_emissao", "requercartao", "cli_fl_venda_como_despesa",
      "cli_fl_pontuar_motoristas", "pontuacao_acumulada", "permitecarrosforafrota", "cli_bl_emite_nfce_identif",
      "cli_cd_documentos_reinicio", "codgrucli", "cli_fl_empenho_obrigatorio", "contato", "cli_bl_vei_exige_qrcode",
      "cli_cd_quant_prod_distintos", "cli_bl_exibir_saldo_pre_pago", "cli_bl_vende_abaixo_custo",
      "cli_bl_nfe_preco_custo", "exigeassinatura", "cli_bl_descontar_irrf_nfe_saida", "cli_cd_regra_preco",
      "cli_bl_mot_exige_motorista", "cli_bl_emite_nfe_op_externa", "cun_vl_limite_reais",
      "cun_vl_limite_reais_disponivel", "cli_bl_limite_filial", "cli_bl_exige_ordem", "cli_fl_usa_frota",
      "cli_cd_tipo_ente_gov"};
  // The expected list is one string, so a column that is missing, extra or out of place fails the
  // comparison. Each name gets the table prefix and a comma, and the last comma is dropped.
  std::string esperado;
  for (const auto& c : colunas) esperado += "clientes." + c + ",";
  esperado.pop_back();
  std::string semBrancos = dao::ListarFieldsTabela(mapa, true, true);
  // Blanks are removed from the generated list because its spacing is not part of what is checked.
  std::erase(semBrancos, ' ');
  EXPECT_EQ(semBrancos, esperado);

  // The rest are no columns, and no property carries more than its column.
  for (const char* nome : {"cli_ds_contato_celular", "cli_ds_contato_telefone", "cli_ds_contato_email",
                           "cli_fl_pessoa", "cli_cd_inscricao_estadual", "cli_ds_tipo_logradouro",
                           "cli_ds_referencia", "lista_prazos", "lista_veiculos", "lista_placasemmascara",
                           "lista_cartao", "ConsumidorFinal", "PermitePlacaDeForaDaFrota"}) {
    ASSERT_NE(mapa.Busca(nome), nullptr) << nome;
    EXPECT_FALSE(mapa.Busca(nome)->Mapeada()) << nome;
  }
  for (const auto& p : mapa.Propriedades()) EXPECT_LE(p.Atributos().size(), 1u) << p.Nome();
}

TEST(ClienteTest, ClasseSqlDoClienteEDosPrazos) {
  // The conversion receives nothing but the SQL text, so the entities are registered first for it
  // to find the classes named there.
  RegistraEntidadesPricing();
  struct Caso {
    std::string classe, sql;
  };
  // Class names turn into tables and properties into columns, while $1 stays for the caller to
  // bind. The last two cases select from one class and name another in FROM: each name is
  // translated on its own, and no join is added.
  const std::vector<Caso> casos = {
      {"SELECT * FROM TClienteBean WHERE TClienteBean.cli_ds_cnpj = $1",
       "SELECT * FROM clientes  WHERE clientes.cgc  = $1"},
      {"SELECT TClienteBean.CodGrupoCliente FROM TClienteBean",
       "SELECT clientes.codgrucli  FROM clientes  "},
      {"SELECT TPrazo.pra_ds_prazo FROM TClientePrazo", "SELECT prazos.nompra  FROM clientes_prazo  "},
      {"SELECT TClientePrazo.clp_ds_prazo FROM TPrazo", "SELECT clientes_prazo.codpra  FROM prazos  "},
  };
  for (const auto& c : casos) {
    // Trim forgives blanks at the ends only. The doubled blanks inside the expected texts must
    // match.
    EXPECT_EQ(Trim(UtilsSQL::ConverteClasseToSQL(c.classe)), Trim(c.sql)) << c.classe;
  }
}

}  // namespace
}  // namespace korvane
