/*
 * Checks how statements written with class and property names become SQL with table and column
 * names, and how an entity is created from a class name. Four small entities supply the mappings,
 * and the fixture registers them before each test so that the conversion can find them by name.
 * The statement tests feed tables of input and expected text to the whole-text form and to the
 * form that takes an object name, while another table goes straight to the conversion of a single
 * token. Results are compared character by character, so the blanks the conversion adds are part
 * of the contract.
 */
#include <gtest/gtest.h>

#include "data/entidade.hpp"
#include "data/utils_sql.hpp"

namespace korvane::teste {
namespace {

// The classes of the station that class-SQL is written against, with just
// the columns these statements use.
struct TBico : Entidade<TBico> {
  // The column CODBOM is also the table's key. The mapping spells it in upper case and the
  // expected statements in lower case, so the conversion changes the case of mapped names.
  std::string bic_ds_referencia;
  std::string bic_ds_concentrador;
  std::int32_t bic_cd_concentrador = 0;

  // The mapping is built on the first call and lives until the program ends, so the returned
  // reference stays valid. The text "TBico" given to Mapeia is the name that statements must use,
  // in that exact letter case.
  static const Mapeamento& Mapear() {
    using Self = TBico;
    static const Mapeamento mapa = Mapeia<Self>(
        "TBico", {TableName("BOMBAS"), KeyField("CODBOM")},
        {
            KORVANE_CAMPO(bic_ds_referencia, FieldName("CODBOM")),
            KORVANE_CAMPO(bic_ds_concentrador, FieldName("CODCB")),
            KORVANE_CAMPO(bic_cd_concentrador, FieldName("bic_cd_concentrador")),
        });
    return mapa;
  }
};

struct TConcentrador : Entidade<TConcentrador> {
  // Property and column share one name, so only the class part of a token visibly changes:
  // TConcentrador becomes concentrador.
  std::int32_t con_cd_concentrador = 0;

  static const Mapeamento& Mapear() {
    using Self = TConcentrador;
    static const Mapeamento mapa =
        Mapeia<Self>("TConcentrador", {TableName("concentrador"), KeyField("con_cd_concentrador")},
                     {KORVANE_CAMPO(con_cd_concentrador, FieldName("con_cd_concentrador"))});
    return mapa;
  }
};

struct TAbastecimento : Entidade<TAbastecimento> {
  // Property and column differ completely here, so abt_cd_abastecimento must come out as controle;
  // merely lowering the case of the property would fail.
  std::int32_t abt_cd_abastecimento = 0;
  std::string abt_fl_tipo;
  std::int32_t abt_cd_mesa = 0;

  static const Mapeamento& Mapear() {
    using Self = TAbastecimento;
    static const Mapeamento mapa = Mapeia<Self>("TAbastecimento", {TableName("ABASTECIMENTOS"), KeyField("CONTROLE")},
                                                {
                                                    KORVANE_CAMPO(abt_cd_abastecimento, FieldName("CONTROLE")),
                                                    KORVANE_CAMPO(abt_fl_tipo, FieldName("TIPO")),
                                                    KORVANE_CAMPO(abt_cd_mesa, FieldName("ABT_CD_MESA")),
                                                });
    return mapa;
  }
};

struct TProduto : Entidade<TProduto> {
  // A second class beside TBico lets the object-name test tell a translated class from one left
  // alone.
  std::string pro_ds_produto;

  static const Mapeamento& Mapear() {
    using Self = TProduto;
    static const Mapeamento mapa = Mapeia<Self>("TProduto", {TableName("PRODUTOS"), KeyField("IDQ")},
                                                {KORVANE_CAMPO(pro_ds_produto, FieldName("DESCRICAO"))});
    return mapa;
  }
};

class ClasseSql : public ::testing::Test {
 protected:
  // Registered for every test, so these mappings are the ones found under
  // their names whatever else the executable registers.
  void SetUp() override {
    // A name with no registered class passes through untranslated, as TNaoExiste.campo does below,
    // so an entity newly used in these tables has to be added here.
    RegistraEntidade<TBico>();
    RegistraEntidade<TConcentrador>();
    RegistraEntidade<TAbastecimento>();
    RegistraEntidade<TProduto>();
  }
};

struct Caso {
  const char* classeSql;
  const char* sql;
};

TEST_F(ClasseSql, WholeTextKeepsEveryBlankOfTheWorkedExamples) {
  // "FROM TBico" ends in "bombas" and two blanks: a translated name brings one more than the blank
  // that ends any token. In the first case the statement already has two blanks after
  // TConcentrador, so three stand before WHERE. An untranslated last token, such as 3, gains just
  // one.
  const Caso casos[] = {
      {"SELECT * FROM TConcentrador  WHERE TConcentrador.con_cd_concentrador = 3",
       "SELECT * FROM concentrador   WHERE concentrador.con_cd_concentrador  = 3 "},
      {"SELECT * FROM TBico  WHERE TBico.bic_ds_concentrador = '01'  AND TBico.bic_cd_concentrador = 3",
       "SELECT * FROM bombas   WHERE bombas.codcb  = '01'  AND bombas.bic_cd_concentrador  = 3 "},
      {"SELECT * FROM TBico order by TBico.bic_ds_referencia", "SELECT * FROM bombas  order by bombas.codbom  "},
      {"UPDATE TAbastecimento SET TAbastecimento.abt_fl_tipo = null WHERE TAbastecimento.abt_fl_tipo = '5'  and "
       "coalesce( TAbastecimento.abt_cd_mesa, 0 ) = 0 AND TAbastecimento.abt_cd_abastecimento = 12",
       "UPDATE abastecimentos  SET tipo  = null WHERE abastecimentos.tipo  = '5'  and coalesce( "
       "abastecimentos.abt_cd_mesa, 0 ) = 0 AND abastecimentos.controle  = 12 "},
      {"SELECT TBico.* FROM TBico", "SELECT bombas.*  FROM bombas  "},
      {"SELECT TRIM( TBico.bic_ds_referencia ) FROM TBico", "SELECT TRIM( bombas.codbom  ) FROM bombas  "},
  };
  for (const Caso& caso : casos) {
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed statement tells which row
    // failed.
    EXPECT_EQ(UtilsSQL::ConverteClasseToSQL(caso.classeSql), caso.sql) << caso.classeSql;
  }
}

TEST_F(ClasseSql, WholeTextTokenRules) {
  // A glued parenthesis gives the same result as an unknown property, the table name and two
  // blanks, so statements need a blank before a closing parenthesis. In the last row the equals
  // sign and the literal are glued to the property, and the whole token stays as written.
  const Caso casos[] = {
      // Nothing to translate: one blank added.
      {"select 1 from x", "select 1 from x "},
      {"", " "},
      // Letter case of the class matters; words beginning with T that name no class pass.
      {"select * from tbico", "select * from tbico "},
      {"SELECT TRUE, TO_CHAR( now(), 'DD' ) FROM TBico", "SELECT TRUE, TO_CHAR( now(), 'DD' ) FROM bombas  "},
      {"SELECT TNaoExiste.campo FROM TBico", "SELECT TNaoExiste.campo FROM bombas  "},
      // Only the blank ends a token.
      {"SELECT * FROM\tTBico", "SELECT * FROM\tTBico "},
      // A glued parenthesis loses the property; a glued comma drops what follows it.
      {"SELECT TRIM( TBico.bic_ds_referencia) FROM TBico", "SELECT TRIM( bombas  FROM bombas  "},
      {"SELECT TBico.bic_ds_concentrador,TBico.bic_cd_concentrador FROM TBico", "SELECT bombas.codcb, FROM bombas  "},
      {"SELECT TBico.BIC_DS_REFERENCIA FROM TBico", "SELECT bombas.codbom  FROM bombas  "},
      // UPDATE: the table after UPDATE, bare columns between SET and WHERE, table and column after WHERE.
      {"UPDATE TBico SET TBico.bic_ds_referencia = '1', TBico.bic_cd_concentrador = 2 WHERE "
       "TBico.bic_cd_concentrador = 3",
       "UPDATE bombas  SET codbom  = '1', bic_cd_concentrador  = 2 WHERE bombas.bic_cd_concentrador  = 3 "},
      // A SET without UPDATE keeps table and column.
      {"SET TBico.bic_ds_referencia", "SET bombas.codbom  "},
      // Quoted literals are values: never rewritten, and their words switch no mode.
      {"SELECT * FROM TBico WHERE TBico.bic_ds_referencia = 'TBico TConcentrador.con_cd_concentrador'",
       "SELECT * FROM bombas  WHERE bombas.codbom  = 'TBico TConcentrador.con_cd_concentrador' "},
      {"UPDATE TBico SET TBico.bic_ds_referencia = 'x WHERE y' , TBico.bic_cd_concentrador = 1",
       "UPDATE bombas  SET codbom  = 'x WHERE y' , bic_cd_concentrador  = 1 "},
      {"SELECT * FROM TBico WHERE TBico.bic_ds_referencia='TBico'", "SELECT * FROM bombas  WHERE "
                                                                      "TBico.bic_ds_referencia='TBico' "},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(UtilsSQL::ConverteClasseToSQL(caso.classeSql), caso.sql) << caso.classeSql;
  }
}

TEST_F(ClasseSql, ObjectNameFormTranslatesOnlyItsOwnClass) {
  // An empty objeto translates whatever class is found, as the last row does with TProduto; a
  // given one leaves other classes as they are, as the first row does.
  struct CasoObjeto {
    const char* classeSql;
    const char* objeto;
    const char* sql;
  };
  // Without FROM the column after WHERE is bare too, where the whole-text form would write
  // bombas.bic_cd_concentrador. The three blanks after UPDATE are its own plus the two left by the
  // vanished class.
  const CasoObjeto casos[] = {
      {"SELECT TBico.bic_ds_referencia, TProduto.pro_ds_produto FROM TBico", "TBico",
       "SELECT bombas.codbom, TProduto.pro_ds_produto FROM bombas  "},
      // Not about the object at all: unchanged, no blank added.
      {"SELECT * FROM TProduto", "TBico", "SELECT * FROM TProduto"},
      // No FROM: bare columns, bare classes vanish into two blanks.
      {"UPDATE TBico SET TBico.bic_ds_referencia = 1 WHERE TBico.bic_cd_concentrador = 3", "",
       "UPDATE   SET codbom  = 1 WHERE bic_cd_concentrador  = 3 "},
      {"INSERT INTO TBico ( TBico.bic_ds_referencia, TBico.bic_ds_concentrador ) VALUES ( $1, $2 )", "TBico",
       "INSERT INTO   ( codbom, codcb  ) VALUES ( $1, $2 ) "},
      {"SELECT TBico.bic_ds_referencia FROM TBico WHERE TProduto.pro_ds_produto = 'TBico'", "",
       "SELECT bombas.codbom  FROM bombas  WHERE produtos.descricao  = 'TBico' "},
  };
  for (const CasoObjeto& caso : casos) {
    EXPECT_EQ(UtilsSQL::ConverteClasseToSQL(caso.classeSql, caso.objeto), caso.sql) << caso.classeSql;
  }
}

TEST_F(ClasseSql, OneTokenByUpdateMode) {
  struct CasoToken {
    const char* token;
    bool update;
    const char* resultado;
  };
  // Update mode drops the table and keeps the column, except for TBico.*, which keeps its table in
  // that mode too. Blanks around the token and after the dot do not matter.
  const CasoToken casos[] = {
      {"TBico", false, "bombas  "},
      {"TBico", true, "  "},
      {"TBico,", false, "bombas, "},
      {"TBico.bic_ds_referencia", false, "bombas.codbom  "},
      {"TBico.bic_ds_referencia", true, "codbom  "},
      {"  TBico. bic_ds_referencia\t ", false, "bombas.codbom  "},
      {"TBico.*", true, "bombas.*  "},
      {"TBico.naoexiste", false, "bombas  "},
      {"TBico.naoexiste", true, "  "},
      {"TNada.campo ", false, "TNada.campo "},
  };
  for (const CasoToken& caso : casos) {
    EXPECT_EQ(UtilsSQL::BuscaCampoBD(caso.token, caso.update), caso.resultado) << caso.token;
  }
}

TEST_F(ClasseSql, InstantiatesByQualifiedName) {
  // The name needs a part before the dot: plain "TBico" gives null although the class is
  // registered. An unknown class and a value that is not text also give null instead of throwing.
  const auto bico = UtilsSQL::Instanciar(Variante("ucBico.TBico"));
  ASSERT_NE(bico, nullptr);
  EXPECT_EQ(bico->NomeClasse(), "TBico");
  // A dynamic_cast to a reference throws std::bad_cast for another class, so this line also proves
  // the concrete type.
  EXPECT_EQ(dynamic_cast<TBico&>(*bico).bic_cd_concentrador, 0);
  EXPECT_EQ(UtilsSQL::Instanciar(Variante("TBico")), nullptr);
  EXPECT_EQ(UtilsSQL::Instanciar(Variante("ucNada.TNada")), nullptr);
  EXPECT_EQ(UtilsSQL::Instanciar(Variante(std::int32_t{3})), nullptr);
  // Given the class's own mapping instead of a name, no prefix is needed.
  EXPECT_EQ(UtilsSQL::Instanciar(TProduto::MapaClasse())->NomeClasse(), "TProduto");
}

}  // namespace
}  // namespace korvane::teste
