// The company record: its mapping against the station schema, its queries
// and its derived values.
#include "data/empresa_dao.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/numeros.hpp"
#include "core/parametros.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::CarregaEsquemaEstacao;
using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Runs the DAO against a real database connection supplied by the base fixture. Tests that need no
// rows use plain TEST or the smaller fixture further down instead.
class EmpresaTest : public EstacaoDatabaseTest {
 protected:
  // The base set-up has to run first because conexao_ is dereferenced here. A skip raised in the
  // base only ends that function, so without the IsSkipped() check a skipped test would go on to
  // build the DAO on a connection that may not be there.
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    dao_ = std::make_unique<TEmpresaDao>(*conexao_);
  }

  // Sets two columns and leaves the rest to the schema's defaults or null, so a test that cares
  // about another column must write it itself.
  void InsereEmpresa(int idq, const std::string& cnpj) {
    conexao_->Execute("INSERT INTO empresa (idq, cnpj) VALUES ($1, $2)", {idq, cnpj});
  }

  // Reads the first column of the first row, so the query must return at least one row. A null
  // comes back as "<null>", which keeps it apart from an empty string.
  std::string Campo(const std::string& sql) {
    const pg::Result r = conexao_->Execute(sql);
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  TempKorvaneHome home_;
  // Held by pointer because the DAO needs the connection at construction. It stays null when the
  // test is skipped.
  std::unique_ptr<TEmpresaDao> dao_;
};

TEST_F(EmpresaTest, ReadGivesTheFirstRowWhateverTheValueAndNeverWrites) {
  InsereEmpresa(7, "11.111.111/0001-11");
  InsereEmpresa(8, "22.222.222/0001-22");
  // 0 and "9" match neither row, 8 is the key of the second row and the last value is null. Row 7
  // is expected each time, so a lookup by key would show up at once with 8.
  for (const Variante& valor : {Variante(0), Variante(8), Variante("9"), Variante()}) {
    const auto empresa = dao_->Read(valor);
    EXPECT_EQ(empresa->unn_cd_unidade_negocio, 7) << valor.Texto();
    EXPECT_EQ(empresa->unn_ds_cnpj, "11.111.111/0001-11");
  }

  // No key: the generic UPDATE and DELETE refuse instead of touching every row.
  auto empresa = dao_->Read(0);
  // The new CNPJ marks any write: had the update gone through, the LIKE '99%' count below would no
  // longer be 0. The total of 2 does the same for the delete.
  empresa->unn_ds_cnpj = "99.999.999/0001-99";
  EXPECT_THROW(dao_->alterar(*empresa), ErroSemChave);
  EXPECT_THROW(dao_->excluir(*empresa), ErroSemChave);
  EXPECT_EQ(Campo("SELECT count(*) FROM empresa WHERE cnpj LIKE '99%'"), "0");
  EXPECT_EQ(Campo("SELECT count(*) FROM empresa"), "2");
}

TEST_F(EmpresaTest, ReadFillsEachTypeAndTheDerivedFlags) {
  // Several columns feed properties with quite different names: idq fills unn_cd_unidade_negocio,
  // estado fills unn_ds_uf and supersimples fills unn_fl_imposto.
  conexao_->Execute(
      "INSERT INTO empresa (idq, cnpj, estado, supersimples, act_fl_ativo, red_cd_servidor_perfil, "
      "pfi_cd_tipo_contato_filial, unn_ds_celular, pcx_bl_bloq_bico_qtd_aberto, unn_bl_integra_por_pdv, "
      "unn_bl_cod_externo_nfe, unn_bl_enviar_abastecimento_fidelidade, scn_ts_ultimo_envio, scn_tm_hora_envio, "
      "pfi_vl_por_litro_rod, unn_ds_client_secret_fidelidade, ipp_js_component) "
      "VALUES (4321, '12.345.678/0001-90', 'SC', 'S', 'N', 3, 1, '(48) 99999-1234', true, true, true, false, "
      "'2024-03-25 14:05:09', '06:30:15', 0.1234, 'segredo', '[{\"imagemPosto\":\"Texaco\"}]')");
  const auto e = dao_->Read(0);

  EXPECT_EQ(e->unn_cd_unidade_negocio, 4321);
  EXPECT_EQ(e->red_cd_servidor_perfil, 3);
  EXPECT_EQ(e->pfi_cd_tipo_contato_filial, 1);
  EXPECT_EQ(e->pfi_cd_crt, 0);  // NOT NULL DEFAULT 0
  EXPECT_EQ(e->unn_ds_cnpj, "12.345.678/0001-90");
  EXPECT_EQ(e->unn_ds_uf, "SC");
  EXPECT_EQ(e->unn_fl_imposto, "S");
  EXPECT_EQ(e->act_fl_ativo, "N");
  EXPECT_EQ(e->unn_ds_client_secret_fidelidade, "segredo");
  EXPECT_TRUE(e->pcx_bl_bloq_bico_qtd_aberto);
  EXPECT_TRUE(e->unn_bl_integra_por_pdv);
  EXPECT_TRUE(e->pfi_bl_cod_externo_nfe);
  // This column is not in the INSERT, so its false shows that the similarly named NFe flag does
  // not spill over into it.
  EXPECT_FALSE(e->pfi_bl_cod_externo_nfce_sat);
  EXPECT_FALSE(e->unn_bl_enviar_abastecimento_fidelidade);
  EXPECT_TRUE(e->unn_bl_enviar_venda_premmia);  // column default
  EXPECT_DOUBLE_EQ(e->scn_ts_ultimo_envio.Dias(), TDateTime::De(2024, 3, 25, 14, 5, 9).Dias());
  // A time without a date is placed on 1899-12-30, day zero of TDateTime, so 06:30:15 is 23415 /
  // 86400, about 0.27101 of a day. The tolerance absorbs rounding in that fraction.
  EXPECT_NEAR(e->scn_tm_hora_envio.Dias(), TDateTime::De(1899, 12, 30, 6, 30, 15).Dias(), 1e-9);
  EXPECT_FALSE(e->unn_ts_bloqueio_consumo_indevido.Zero());  // filled by the database
  EXPECT_DOUBLE_EQ(e->pfi_vl_por_litro_rod, 0.1234);

  // The row holds no value for these two flags. They follow from act_fl_ativo 'N' and profile 3 as
  // those values are written into the object.
  EXPECT_FALSE(e->AcordoTefAtivo);
  EXPECT_TRUE(e->ReceberAtualizacaoImediata);
  EXPECT_TRUE(e->SimplesNacional());
  EXPECT_EQ(e->telefone_fiscal(""), "48999991234");
  EXPECT_EQ(e->unn_ds_cnpj_sem_mascara(), "12345678000190");
  // Properties without a column are left alone.
  EXPECT_TRUE(e->BandeiraConecta.empty());
  EXPECT_TRUE(e->NomeRede.empty());
  EXPECT_EQ(e->unn_vl_pr_juros_cheque, 0);
}

TEST_F(EmpresaTest, EmptyTableGivesEmptyMappedProperties) {
  const auto lido = dao_->Read(0);
  const TEmpresa vazio;
  int mapeadas = 0;
  // Walking the class map covers a newly mapped property without editing the loop. The count at
  // the end keeps the test from passing on an empty map, and has to change whenever a property
  // gains or loses its mapping.
  for (const auto& p : TEmpresa::MapaClasse().Propriedades()) {
    if (!p.Mapeada()) continue;
    ++mapeadas;
    EXPECT_EQ(p.Ler(*lido), p.Ler(vazio)) << p.Nome();
  }
  EXPECT_EQ(mapeadas, 84);
}

TEST_F(EmpresaTest, QueriesReadSingleColumnsWithBoundValues) {
  InsereEmpresa(55, "12.345.678/0001-90");
  conexao_->Execute("UPDATE empresa SET estado = 'SC'");

  const pg::Result dados = dao_->ConsultarDadosEmpresa();
  ASSERT_EQ(dados.Rows(), 1);
  EXPECT_EQ(dados.Text(0, "unn_cd_unidade_negocio"), "55");

  EXPECT_EQ(dao_->getCnpjEmpresa(), "12.345.678/0001-90");
  // The upper-case name finds the lower-case column, so callers need not match its case.
  EXPECT_EQ(dao_->getCampoEmpresa("ESTADO").Texto(), "SC");
  EXPECT_EQ(dao_->getCampoEmpresa("idq"), Variante(55));
  // A name is only ever a name.
  EXPECT_THROW(dao_->getCampoEmpresa("estado from empresa; drop table empresa; --"), pg::Error);
  // Had the text run as SQL, the table would be gone and this query would throw.
  EXPECT_EQ(Campo("SELECT count(*) FROM empresa"), "1");

  struct Caso {
    const char* componente;  // nullptr: null column
    const char* esperado;
  };
  // The result is the first letter of imagemPosto in the first array element: Ipiranga followed by
  // Texaco gives "I". A missing key, an empty array and a null column all give an empty string.
  for (const Caso& c : std::vector<Caso>{{"[{\"imagemPosto\":\"Texaco\"}]", "T"},
                                         {"[{\"imagemPosto\":\"Ipiranga\"},{\"imagemPosto\":\"Texaco\"}]", "I"},
                                         {"[{\"outro\":1}]", ""},
                                         {"[]", ""},
                                         {nullptr, ""}}) {
    // The null pointer must become an empty pg::Value, which binds SQL NULL. Each pass overwrites
    // the same single row.
    conexao_->Execute("UPDATE empresa SET ipp_js_component = $1",
                      {c.componente ? pg::Value(c.componente) : pg::Value()});
    EXPECT_EQ(dao_->BandeiraConecta(), c.esperado) << (c.componente ? c.componente : "null");
  }
}

TEST_F(EmpresaTest, QueriesOnAnEmptyTableGiveEmptyValues) {
  EXPECT_EQ(dao_->ConsultarDadosEmpresa().Rows(), 0);
  EXPECT_EQ(dao_->getCnpjEmpresa(), "");
  // The generic getter reports a missing row as null, while the typed getters around it return an
  // empty string.
  EXPECT_TRUE(dao_->getCampoEmpresa("cnpj").IsNull());
  EXPECT_EQ(dao_->BandeiraConecta(), "");
}

// The writers with a side effect run for every way a value comes in: the
// setter and the mapping (rows, JSON).
TEST(EmpresaEscritores, AcordoTefAtivoFollowsActFlAtivo) {
  const Propriedade* propriedade = TEmpresa::MapaClasse().Busca("act_fl_ativo");
  ASSERT_NE(propriedade, nullptr);
  // Only an exact "N" switches the flag off; an empty text and a lower-case "n" both leave it on.
  for (const auto& [texto, ativo] : std::vector<std::pair<std::string, bool>>{
           {"N", false}, {"S", true}, {"", true}, {"n", true}}) {
    TEmpresa pelaMapa;
    propriedade->Escrever(pelaMapa, Variante(texto));
    EXPECT_EQ(pelaMapa.act_fl_ativo, texto);
    EXPECT_EQ(pelaMapa.AcordoTefAtivo, ativo) << texto;
    TEmpresa peloSetter;
    // Starting from the opposite value proves that the setter assigns the flag, rather than a
    // default happening to match.
    peloSetter.AcordoTefAtivo = !ativo;
    peloSetter.SetAct_fl_ativo(texto);
    EXPECT_EQ(peloSetter.AcordoTefAtivo, ativo) << texto;
  }
}

TEST(EmpresaEscritores, ReceberAtualizacaoImediataOnlyForProfile3) {
  const Propriedade* propriedade = TEmpresa::MapaClasse().Busca("red_cd_servidor_perfil");
  ASSERT_NE(propriedade, nullptr);
  // The neighbours 2 and 4 rule out a range test, and -3 rules out a comparison that ignores the
  // sign.
  for (const auto& [perfil, imediata] :
       std::vector<std::pair<std::int32_t, bool>>{{3, true}, {0, false}, {2, false}, {4, false}, {-3, false}}) {
    TEmpresa e;
    e.ReceberAtualizacaoImediata = !imediata;
    propriedade->Escrever(e, Variante(perfil));
    EXPECT_EQ(e.red_cd_servidor_perfil, perfil);
    EXPECT_EQ(e.ReceberAtualizacaoImediata, imediata) << perfil;
  }
  TEmpresa doJson;
  // The JSON keys are upper case yet reach the same properties, and loading them updates both
  // derived flags just as a direct write does.
  doJson.loadJSONString(R"({"RED_CD_SERVIDOR_PERFIL":3,"ACT_FL_ATIVO":"N"})");
  EXPECT_TRUE(doJson.ReceberAtualizacaoImediata);
  EXPECT_FALSE(doJson.AcordoTefAtivo);
}

TEST(EmpresaRegras, TelefoneFiscal) {
  struct Caso {
    std::string argumento, telefone, celular;
    std::int32_t tipoContato;
    std::string esperado;
  };
  // Contact type 1 with a mobile number that has digits wins, even over the argument, as the last
  // case shows. Otherwise a non-empty argument is used, then the landline. The result keeps digits
  // only: "48 99999.1234" becomes "48999991234".
  for (const Caso& c : std::vector<Caso>{
           {"", "(48) 3333-4444", "(48) 99999-1234", 1, "48999991234"},
           {"", "(48) 3333-4444", "", 1, "4833334444"},
           {"", "(48) 3333-4444", " ( ) - ", 1, "4833334444"},  // only mask characters: no mobile number
           {"", "(48) 3333-4444", "(48) 99999-1234", 0, "4833334444"},
           {"(11) 2222-3333", "(48) 3333-4444", "", 2, "1122223333"},
           {"(11) 2222-3333", "(48) 3333-4444", "48 99999.1234", 1, "48999991234"},
       }) {
    TEmpresa e;
    e.unn_ds_telefone = c.telefone;
    e.unn_ds_celular = c.celular;
    e.pfi_cd_tipo_contato_filial = c.tipoContato;
    EXPECT_EQ(e.telefone_fiscal(c.argumento), c.esperado) << c.argumento << "|" << c.celular << "|" << c.tipoContato;
  }
}

TEST(EmpresaRegras, SimplesNacionalIsCaseSensitive) {
  TEmpresa e;
  for (const auto& [imposto, simples] :
       std::vector<std::pair<std::string, bool>>{{"S", true}, {"s", false}, {"N", false}, {"", false}}) {
    e.unn_fl_imposto = imposto;
    EXPECT_EQ(e.SimplesNacional(), simples) << imposto;
  }
}

// The command line is state shared by the whole process, so it is saved before being replaced and
// put back after each test, failed ones included.
class VerificaVersaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anterior_ = LinhaComando();
    // With the program name alone there is no first argument, so the version comparison is really
    // carried out.
    DefineLinhaComando({"ServicoAutomacao"});
  }
  void TearDown() override { DefineLinhaComando(anterior_); }

 private:
  std::vector<std::string> anterior_;
};

TEST_F(VerificaVersaoTest, ComparesRecordedAndGivenVersions) {
  struct Caso {
    std::string registrada, informada;
    bool resultado;
    std::string depois;
  };
  for (const Caso& c : std::vector<Caso>{
           {"26.04.5.1", "26.04.5.1", true, "26.04.5.1"},
           {"26.04.5.1", "26.04.4.1", false, "26.04.5.1"},  // recorded one is newer
           {"26.04.5.1", "26.04.6.1", true, "26.04.6.1"},   // older one recorded: the given is kept
           {"", "26.04.6.1", true, "26.04.6.1"},
       }) {
    TEmpresa e;
    e.unn_ds_versao_pdv = c.registrada;
    EXPECT_EQ(e.VerificaVersao(c.informada), c.resultado) << c.registrada << " x " << c.informada;
    EXPECT_EQ(e.unn_ds_versao_pdv, c.depois);
  }
}

TEST_F(VerificaVersaoTest, DebugAsFirstArgumentAlwaysPasses) {
  TEmpresa e;
  e.unn_ds_versao_pdv = "26.04.5.1";
  DefineLinhaComando({"ServicoAutomacao", "DEBUG"});
  EXPECT_TRUE(e.VerificaVersao("26.04.4.1"));
  // Text that cannot be converted passes too, so this mode answers before any conversion, and the
  // recorded version stays unchanged.
  EXPECT_TRUE(e.VerificaVersao("nao e versao"));
  EXPECT_EQ(e.unn_ds_versao_pdv, "26.04.5.1");
  // Only the position right after the program name counts: with DEBUG second, the older version is
  // rejected again.
  DefineLinhaComando({"ServicoAutomacao", "CONFIG", "DEBUG"});
  EXPECT_FALSE(e.VerificaVersao("26.04.4.1"));
}

TEST_F(VerificaVersaoTest, AVersionThatIsNoNumberFails) {
  TEmpresa e;
  e.unn_ds_versao_pdv = "26.04.5.1";
  // Both sides are converted, so a bad version throws whether it is the given one, as here, or the
  // recorded one, as with "v26" below.
  EXPECT_THROW(e.VerificaVersao("26.04.5.1b"), ErroConversao);
  e.unn_ds_versao_pdv = "v26";
  EXPECT_THROW(e.VerificaVersao("26.04.5.1"), ErroConversao);
  e.unn_ds_versao_pdv.clear();
  EXPECT_TRUE(e.VerificaVersao("qualquer"));  // nothing recorded: nothing converted
  EXPECT_EQ(e.unn_ds_versao_pdv, "qualquer");
}

}  // namespace
}  // namespace korvane
