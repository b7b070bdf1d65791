// The statements of the generic data-access object, checked as text and
// bound values, without a database.
#include "data/generic_dao_sql.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/numeros.hpp"
#include "data/tests/entidades_teste.hpp"

namespace korvane::teste {
namespace {

// A fueling-like record: generated key in CONTROLE, as the service inserts them.
struct TControleTeste : Entidade<TControleTeste> {
  std::int32_t ctl_cd_controle = 0;
  std::string ctl_ds_bico;

  static const Mapeamento& Mapear() {
    using Self = TControleTeste;
    // Built once, on the first call, and shared by reference afterwards. KeyField has to name one
    // of the FieldName columns; the statements write that name in lower case, so CONTROLE comes
    // out as controle.
    static const Mapeamento mapa = Mapeia<Self>(
        "TControleTeste",
        {TableName("controle_teste"), KeyField("CONTROLE"), GeneratedQry("select nextval('controle_seq')")},
        {KORVANE_CAMPO(ctl_cd_controle, FieldName("CONTROLE")), KORVANE_CAMPO(ctl_ds_bico, FieldName("BICO"))});
    return mapa;
  }
};

// Bytes, a password and a text key.
struct TCofreTeste : Entidade<TCofreTeste> {
  std::string cof_ds_codigo;
  std::string cof_ds_senha;
  Bytes cof_bl_arquivo;

  static const Mapeamento& Mapear() {
    using Self = TCofreTeste;
    // The mapping gives cof_ds_senha nothing but a column name, yet BytesAndSecrets expects its
    // parameter to be marked secret. The key is a text, which lets a generated value such as "ABC"
    // be taken as it is.
    static const Mapeamento mapa = Mapeia<Self>("TCofreTeste", {TableName("cofre_teste"), KeyField("cof_ds_codigo")},
                                                {KORVANE_CAMPO(cof_ds_codigo, FieldName("cof_ds_codigo")),
                                                 KORVANE_CAMPO(cof_ds_senha, FieldName("cof_ds_senha")),
                                                 KORVANE_CAMPO(cof_bl_arquivo, FieldName("cof_bl_arquivo"))});
    return mapa;
  }
};

// A key that can lack content: an empty byte array.
struct THashTeste : Entidade<THashTeste> {
  Bytes has_bl_hash;
  std::string has_ds_nome;

  static const Mapeamento& Mapear() {
    using Self = THashTeste;
    // An integer key of 0 still counts as a value, so a byte array is used here: while it is empty
    // the record has no key value, and updates and deletes must be refused.
    static const Mapeamento mapa =
        Mapeia<Self>("THashTeste", {TableName("hash_teste"), KeyField("has_bl_hash")},
                     {KORVANE_CAMPO(has_bl_hash, FieldName("has_bl_hash")),
                      KORVANE_CAMPO(has_ds_nome, FieldName("has_ds_nome"))});
    return mapa;
  }
};

// A summary row read from a data set, one column written with an alias.
struct TResumoTeste : Entidade<TResumoTeste> {
  std::string res_ds_nome;
  double res_vl_total = 0;
  std::int32_t res_cd_qtd = 0;
  std::string res_ds_arquivo;
  std::int64_t res_cd_grande = 0;

  static const Mapeamento& Mapear() {
    using Self = TResumoTeste;
    // There is no KeyField, since this class is only filled from a data set. The column
    // "sum(valor) as TOTAL" has to be looked up by the name after "as", and the lower-case names
    // have to find the upper-case fields of the data set.
    static const Mapeamento mapa = Mapeia<Self>("TResumoTeste", {TableName("resumo_teste")},
                                                {KORVANE_CAMPO(res_ds_nome, FieldName("nome")),
                                                 KORVANE_CAMPO(res_vl_total, FieldName("sum(valor) as TOTAL")),
                                                 KORVANE_CAMPO(res_cd_qtd, FieldName("qtd")),
                                                 KORVANE_CAMPO(res_ds_arquivo, FieldName("arquivo")),
                                                 KORVANE_CAMPO(res_cd_grande, FieldName("grande"))});
    return mapa;
  }
};

// Null or the text sent to the server.
std::optional<std::string> Enviado(const pg::Value& valor) {
  // Keeps null apart from an empty text, which a plain string could not do.
  if (valor.IsNull()) return std::nullopt;
  return valor.Text();
}

// Column -> bound value of an INSERT "( c1,c2 ) VALUES ( $1,$2 )".
std::map<std::string, std::optional<std::string>> ValoresInsert(const ComandoSql& comando) {
  // The first "( " and the first " )" enclose the column list, not the VALUES list. In "INSERT
  // INTO t ( a,b ) VALUES ( $1,$2 )" inicio is 16, the position of "a", and fim is 19, just after
  // "b".
  const size_t inicio = comando.sql.find("( ") + 2;
  const size_t fim = comando.sql.find(" )");
  std::map<std::string, std::optional<std::string>> valores;
  size_t pos = inicio, indice = 0;
  while (pos < fim) {
    size_t virgula = comando.sql.find(',', pos);
    // The next comma after the last column lies inside the VALUES list, or there is none, so the
    // name is cut at fim instead.
    if (virgula == std::string::npos || virgula > fim) virgula = fim;
    // Columns and parameters are paired by position. If there are more columns than parameters,
    // at() throws; the check after the loop catches the opposite case.
    valores[comando.sql.substr(pos, virgula - pos)] = Enviado(comando.params.at(indice++));
    pos = virgula + 1;
  }
  EXPECT_EQ(indice, comando.params.size()) << comando.sql;
  return valores;
}

// Base record for the tests: each of its columns gets a value that is sent as non-null, except
// vei_cd_cliente, whose 0 is a missing foreign key. A test then changes only the property it is
// about. The object property reboque stays unset.
std::unique_ptr<TVeiculoTeste> VeiculoCompleto() {
  auto v = std::make_unique<TVeiculoTeste>();
  v->vei_cd_veiculo = 7;
  v->vei_ds_placa = "ABC1D23";
  v->vei_cd_cliente = 0;
  // Four decimals tell cutting from rounding: cut to two places this gives 12.34, rounded it would
  // give 12.35.
  v->vei_vl_limite = 12.3456;
  v->vei_ds_origem = "caixa d'agua";
  v->vei_bl_ativo = true;
  v->vei_ts_cadastro = TDateTime::De(2024, 3, 25, 14, 5, 9);
  v->vei_dt_licenca = TDate(TDateTime::De(2024, 3, 25));
  v->vei_tm_inicio = TTime(TDateTime::De(1899, 12, 30, 6, 30, 0));
  // Too large for 32 bits, so a narrowing on the way to the parameter would show.
  v->vei_cd_odometro = 9000000000LL;
  return v;
}

TEST(GenericDaoSql, InsertBindsEveryMappedColumnByTheValueRules) {
  auto v = VeiculoCompleto();
  // The last three arguments are the generated key, the zero-as-null switch and the list that can
  // keep the object's own key. With an empty generated key, vei_cd_veiculo is written from the
  // object, here 7.
  const ComandoSql c = dao::MontaInsert(TVeiculoTeste::MapaClasse(), *v, "", false, "");
  EXPECT_EQ(c.sql,
            "INSERT INTO veiculo_teste ( vei_cd_veiculo,vei_ds_placa,vei_cd_cliente,vei_vl_limite,vei_ds_origem,"
            "vei_bl_ativo,vei_ts_cadastro,vei_dt_licenca,vei_tm_inicio,vei_cd_odometro ) VALUES "
            "( $1,$2,$3,$4,$5,$6,$7,$8,$9,$10 ) ");
  const auto valores = ValoresInsert(c);
  const std::map<std::string, std::optional<std::string>> esperado{
      {"vei_cd_veiculo", "7"},
      {"vei_ds_placa", "ABC1D23"},
      {"vei_cd_cliente", std::nullopt},  // ForeingKey 0
      {"vei_vl_limite", "12.34"},        // Truncar(2) on insert
      {"vei_ds_origem", "caixa d'agua"},  // bound exactly, ReadOnly still inserted
      {"vei_bl_ativo", "true"},
      {"vei_ts_cadastro", "2024-03-25 14:05:09"},
      {"vei_dt_licenca", "2024-03-25"},
      {"vei_tm_inicio", "06:30:00"},
      {"vei_cd_odometro", "9000000000"},
  };
  EXPECT_EQ(valores, esperado);
  // The log text shows the values as SQL literals, so the quote is doubled there, while the bound
  // value above keeps a single one.
  EXPECT_EQ(c.ParaLog().find("'caixa d''agua'") != std::string::npos, true) << c.ParaLog();
}

// One value rule: prepara changes the base record, zeroComoNull goes to both statements, and
// insert and update hold the text expected for coluna, with nullopt for a bound null. The two
// differ only where a rule holds for one statement, as with Truncar.
struct CasoValor {
  const char* nome;
  std::function<void(TVeiculoTeste&)> prepara;
  bool zeroComoNull;
  const char* coluna;
  std::optional<std::string> insert;
  std::optional<std::string> update;
};

TEST(GenericDaoSql, ValueRulesInInsertAndUpdate) {
  const std::vector<CasoValor> casos = {
      {"integer 0 is 0", [](TVeiculoTeste& v) { v.vei_cd_odometro = 0; }, false, "vei_cd_odometro", "0", "0"},
      {"integer 0 with zero-as-null", [](TVeiculoTeste& v) { v.vei_cd_odometro = 0; }, true, "vei_cd_odometro",
       std::nullopt, std::nullopt},
      {"foreign key 0", [](TVeiculoTeste& v) { v.vei_cd_cliente = 0; }, false, "vei_cd_cliente", std::nullopt,
       std::nullopt},
      {"foreign key 5", [](TVeiculoTeste& v) { v.vei_cd_cliente = 5; }, false, "vei_cd_cliente", "5", "5"},
      {"negative integer", [](TVeiculoTeste& v) { v.vei_cd_odometro = -12; }, true, "vei_cd_odometro", "-12",
       "-12"},
      {"Truncar only on insert", [](TVeiculoTeste& v) { v.vei_vl_limite = 12.3456; }, false, "vei_vl_limite",
       "12.34", "12.3456"},
      {"float 0 is never null", [](TVeiculoTeste& v) { v.vei_vl_limite = 0; }, true, "vei_vl_limite", "0", "0"},
      {"float to 15 digits", [](TVeiculoTeste& v) { v.vei_vl_limite = 0.1 + 0.2; }, false, "vei_vl_limite", "0.3",
       "0.3"},
      {"empty text is null", [](TVeiculoTeste& v) { v.vei_ds_placa.clear(); }, false, "vei_ds_placa", std::nullopt,
       std::nullopt},
      {"quotes bound exactly", [](TVeiculoTeste& v) { v.vei_ds_placa = "caixa d'agua"; }, false, "vei_ds_placa",
       "caixa d'agua", "caixa d'agua"},
      {"zero date-time", [](TVeiculoTeste& v) { v.vei_ts_cadastro = TDateTime(); }, false, "vei_ts_cadastro",
       std::nullopt, std::nullopt},
      {"zero date", [](TVeiculoTeste& v) { v.vei_dt_licenca = TDate(); }, false, "vei_dt_licenca", std::nullopt,
       std::nullopt},
      {"zero time", [](TVeiculoTeste& v) { v.vei_tm_inicio = TTime(); }, false, "vei_tm_inicio", std::nullopt,
       std::nullopt},
      {"false", [](TVeiculoTeste& v) { v.vei_bl_ativo = false; }, true, "vei_bl_ativo", "false", "false"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh record for each case keeps the change made by one from leaking into the next.
    auto v = VeiculoCompleto();
    caso.prepara(*v);
    const auto insert = ValoresInsert(dao::MontaInsert(TVeiculoTeste::MapaClasse(), *v, "", caso.zeroComoNull, ""));
    EXPECT_EQ(insert.at(caso.coluna), caso.insert);

    const ComandoSql update = dao::MontaUpdate(TVeiculoTeste::MapaClasse(), *v, caso.zeroComoNull);
    // The number behind "= $" counts from 1 and the parameters from 0. For "vei_cd_odometro = $8"
    // stoul reads 8, stopping at the first character that is no digit, and the value is params[7].
    // The cases must not use the key, which would be found in the WHERE, or the ReadOnly column,
    // which the update leaves out.
    const std::string atribuicao = std::string(caso.coluna) + " = $";
    const size_t pos = update.sql.find(atribuicao);
    ASSERT_NE(pos, std::string::npos) << update.sql;
    const size_t indice = std::stoul(update.sql.substr(pos + atribuicao.size()));
    EXPECT_EQ(Enviado(update.params.at(indice - 1)), caso.update);
  }
}

TEST(GenericDaoSql, GeneratedKeyAndTheListThatKeepsTheObjectsOwnKey) {
  struct Caso {
    const char* lista;
    bool mantemPropria;
  };
  // The object's own key is kept when the list is just the key column, or when the column name is
  // followed by a comma or semicolon, in either letter case. A longer name or a trailing blank
  // does not match, and neither does the name in last place after another entry with no separator
  // behind it.
  const std::vector<Caso> casos = {
      {"", false},          {"CONTROLE", true},        {"controle", true},     {"Controle", true},
      {"CONTROLE,", true},  {"BICO,controle,X", true}, {"a;Controle;b", true}, {"CONTROLE;", true},
      {"BICO", false},      {"CONTROLEX", false},      {"CONTROLE ", false},   {"BICO,CONTROLE", false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string("list '") + caso.lista + "'");
    // MontaInsert writes the generated key back into the object, so each case needs a new one that
    // starts from 5.
    TControleTeste t;
    t.ctl_cd_controle = 5;
    t.ctl_ds_bico = "01";
    const ComandoSql c = dao::MontaInsert(TControleTeste::MapaClasse(), t, "17", false, caso.lista);
    EXPECT_EQ(c.sql, "INSERT INTO controle_teste ( controle,bico ) VALUES ( $1,$2 ) ");
    const std::string chave = caso.mantemPropria ? "5" : "17";
    EXPECT_EQ(Enviado(c.params.at(0)), chave);
    // Parameter and object must agree, as the caller goes on to use the key in the object. With
    // the generator value "17" both become 17, unless the list keeps the 5.
    EXPECT_EQ(t.ctl_cd_controle, caso.mantemPropria ? 5 : 17);
  }

  // Without a generator value the object's own key is written like any column.
  TControleTeste semGerador;
  semGerador.ctl_cd_controle = 0;
  // The key is the first mapped column, hence parameter 0. Zero-as-null reaches it here like any
  // other integer, unlike in the WHERE of an update, where a key of 0 stays 0.
  EXPECT_EQ(Enviado(dao::MontaInsert(TControleTeste::MapaClasse(), semGerador, "", true, "").params.at(0)),
            std::nullopt);
  EXPECT_EQ(Enviado(dao::MontaInsert(TControleTeste::MapaClasse(), semGerador, "", false, "").params.at(0)), "0");

  // A text key takes the generated text; a non-number for an integer key fails.
  TCofreTeste cofre;
  // Called for its effect on cofre alone; the statement it returns is not needed.
  dao::MontaInsert(TCofreTeste::MapaClasse(), cofre, "ABC", false, "");
  EXPECT_EQ(cofre.cof_ds_codigo, "ABC");
  EXPECT_THROW(dao::MontaInsert(TControleTeste::MapaClasse(), semGerador, "x1", false, ""), ErroConversao);
}

TEST(GenericDaoSql, BytesAndSecrets) {
  TCofreTeste cofre;
  cofre.cof_ds_codigo = "C1";
  cofre.cof_ds_senha = "s3gr3d0";
  const ComandoSql semArquivo = dao::MontaInsert(TCofreTeste::MapaClasse(), cofre, "", false, "");
  // An empty byte array drops its column from the INSERT altogether, where an empty text would be
  // bound as null. The database default, if there is one, then applies.
  EXPECT_EQ(semArquivo.sql, "INSERT INTO cofre_teste ( cof_ds_codigo,cof_ds_senha ) VALUES ( $1,$2 ) ");
  // The mark changes only what is logged: Text() still gives the real password, since that is what
  // the server must receive, and ParaLog puts '***' in its place.
  EXPECT_TRUE(semArquivo.params.at(1).IsSecret());
  EXPECT_EQ(semArquivo.params.at(1).Text(), "s3gr3d0");
  EXPECT_EQ(semArquivo.ParaLog().find("s3gr3d0"), std::string::npos) << semArquivo.ParaLog();

  cofre.cof_bl_arquivo = {0x00, 0x1f, 0xff, 'A'};
  const auto valores = ValoresInsert(dao::MontaInsert(TCofreTeste::MapaClasse(), cofre, "", false, ""));
  // PostgreSQL's hex form for bytea is \x followed by two digits for each byte: 00, 1f, ff, and 41
  // for the letter A. The leading zero byte must not end the value early.
  EXPECT_EQ(valores.at("cof_bl_arquivo"), "\\x001fff41");

  const ComandoSql update = dao::MontaUpdate(TCofreTeste::MapaClasse(), cofre, false);
  // The SET columns are numbered first and the key comes last, so with two columns set the key is
  // $3, although it is the first column in the mapping.
  EXPECT_EQ(update.sql, "UPDATE cofre_teste SET  cof_ds_senha = $1,cof_bl_arquivo = $2 WHERE cof_ds_codigo = $3");
  EXPECT_EQ(update.ParaLog(),
            "UPDATE cofre_teste SET  cof_ds_senha = '***',cof_bl_arquivo = '\\x001fff41' WHERE cof_ds_codigo = 'C1'");
}

TEST(GenericDaoSql, UpdateSetsAllButKeyAndReadOnlyAndKeepsKeyZero) {
  auto v = VeiculoCompleto();
  // Key 0 together with zero-as-null is the critical pair: bound as null, the condition
  // "vei_cd_veiculo = null" would match no row, so the switch must not touch the WHERE.
  v->vei_cd_veiculo = 0;
  const ComandoSql c = dao::MontaUpdate(TVeiculoTeste::MapaClasse(), *v, true);
  // Of the ten mapped columns, the key and the ReadOnly vei_ds_origem are left out. Eight remain
  // for the SET, which makes the key $9, at index 8 of the parameters.
  EXPECT_EQ(c.sql,
            "UPDATE veiculo_teste SET  vei_ds_placa = $1,vei_cd_cliente = $2,vei_vl_limite = $3,vei_bl_ativo = $4,"
            "vei_ts_cadastro = $5,vei_dt_licenca = $6,vei_tm_inicio = $7,vei_cd_odometro = $8 "
            "WHERE vei_cd_veiculo = $9");
  EXPECT_EQ(Enviado(c.params.at(8)), "0");
}

TEST(GenericDaoSql, CompositeKeyWhere) {
  TTurnoTeste t;
  t.tur_dt_movimento = TDate(TDateTime::De(2024, 3, 25));
  t.tur_cd_pdv = 2;
  // One part of the key is 0 and still has to appear in the WHERE, even with zero-as-null on.
  // Without it the statement would reach other shifts of the same day and codpdv.
  t.tur_cd_turno = 0;
  t.tur_ds_operador = "ANA";
  const ComandoSql update = dao::MontaUpdate(TTurnoTeste::MapaClasse(), t, true);
  EXPECT_EQ(update.ParaLog(),
            "UPDATE turno_teste SET  operador = 'ANA' WHERE dtmov = '2024-03-25' AND codpdv = 2 AND turno = 0");
  const ComandoSql remocao = dao::MontaDelete(TTurnoTeste::MapaClasse(), t);
  EXPECT_EQ(remocao.sql, "DELETE  FROM turno_teste WHERE dtmov = $1 AND codpdv = $2 AND turno = $3");
  EXPECT_EQ(remocao.ParaLog(), "DELETE  FROM turno_teste WHERE dtmov = '2024-03-25' AND codpdv = 2 AND turno = 0");
}

// Without a key value there is nothing to put in the WHERE, and a statement without one would
// change or delete the whole table. Both ways of lacking a key are tried: a class that maps none
// and a key property that is empty.
TEST(GenericDaoSql, UpdateAndDeleteWithoutKeyValueAreRefused) {
  TParametroTeste semChave;
  semChave.par_ds_nome = "X";
  THashTeste chaveVazia;
  chaveVazia.has_ds_nome = "Y";
  EXPECT_THROW(dao::MontaUpdate(TParametroTeste::MapaClasse(), semChave, false), ErroSemChave);
  EXPECT_THROW(dao::MontaDelete(TParametroTeste::MapaClasse(), semChave), ErroSemChave);
  EXPECT_THROW(dao::MontaUpdate(THashTeste::MapaClasse(), chaveVazia, false), ErroSemChave);
  EXPECT_THROW(dao::MontaDelete(THashTeste::MapaClasse(), chaveVazia), ErroSemChave);
  EXPECT_THROW(dao::MontaUpdateDados(TParametroTeste::MapaClasse(), semChave, "", "", false), ErroSemChave);
  EXPECT_THROW(dao::MontaDeleteDados(TParametroTeste::MapaClasse(), semChave, "outra"), ErroSemChave);
  // That the call throws is asserted above; this block looks only at the text of the message,
  // which names the class and the table.
  try {
    dao::MontaDelete(TParametroTeste::MapaClasse(), semChave);
  } catch (const ErroSemChave& e) {
    EXPECT_STREQ(e.what(),
                 "Exclusão não executada: o registro de TParametroTeste não tem valor de chave para a tabela "
                 "parametro_teste");
  }

  // Two bytes are enough to make the object that was refused above acceptable.
  chaveVazia.has_bl_hash = {1, 2};
  EXPECT_EQ(dao::MontaDelete(THashTeste::MapaClasse(), chaveVazia).ParaLog(),
            "DELETE  FROM hash_teste WHERE has_bl_hash = '\\x0102'");
}

TEST(GenericDaoSql, TableParametrisedVariants) {
  auto v = VeiculoCompleto();
  v->vei_cd_cliente = 0;
  // Insert: the list removes columns, no Truncar, zero-as-null is the argument alone.
  const auto insert = dao::MontaInsertDados(TVeiculoTeste::MapaClasse(), *v, "outra_tabela", true,
                                            "vei_ds_origem;VEI_TM_INICIO,");
  EXPECT_EQ(insert.sql.rfind("INSERT INTO outra_tabela ( ", 0), 0u) << insert.sql;
  const auto valores = ValoresInsert(insert);
  // The list takes both separators and ignores letter case, so VEI_TM_INICIO removes
  // vei_tm_inicio.
  EXPECT_EQ(valores.count("vei_ds_origem"), 0u);
  EXPECT_EQ(valores.count("vei_tm_inicio"), 0u);
  EXPECT_EQ(valores.at("vei_vl_limite"), "12.3456");
  EXPECT_EQ(valores.at("vei_cd_cliente"), std::nullopt);
  // An empty table name falls back to the table of the mapping.
  EXPECT_EQ(dao::MontaInsertDados(TVeiculoTeste::MapaClasse(), *v, "", false, "").sql.rfind(
                "INSERT INTO veiculo_teste ( ", 0),
            0u);

  // Update: ReadOnly not honoured; the list (column or property name) picks what is set.
  EXPECT_EQ(dao::MontaUpdateDados(TVeiculoTeste::MapaClasse(), *v, "vei_ds_origem,VEI_BL_ATIVO", "", false).sql,
            "UPDATE veiculo_teste SET  vei_ds_origem = $1,vei_bl_ativo = $2 WHERE vei_cd_veiculo = $3");
  // An empty list does not mean that nothing is set: even the ReadOnly column is written then.
  EXPECT_NE(dao::MontaUpdateDados(TVeiculoTeste::MapaClasse(), *v, "", "x", false).sql.find("vei_ds_origem = $"),
            std::string::npos);
  EXPECT_EQ(dao::MontaDeleteDados(TVeiculoTeste::MapaClasse(), *v, "x").sql,
            "DELETE  FROM x WHERE vei_cd_veiculo = $1");
}

TEST(GenericDaoSql, SelectByColumnBindsTheValueAsText) {
  const Mapeamento& mapa = TVeiculoTeste::MapaClasse();
  const std::string colunas =
      "SELECT vei_cd_veiculo,vei_ds_placa,vei_cd_cliente,vei_vl_limite,vei_ds_origem,vei_bl_ativo,"
      "vei_ts_cadastro,vei_dt_licenca,vei_tm_inicio,vei_cd_odometro FROM veiculo_teste";
  struct Caso {
    Variante valor;
    std::string texto;
  };
  // Integer, text and floating values all arrive as plain text, without added quotes or decimals:
  // 2.5 is "2.5", and the large integer keeps its ten digits.
  for (const auto& caso : std::vector<Caso>{{Variante(5), "5"},
                                            {Variante("ABC'1"), "ABC'1"},
                                            {Variante(2.5), "2.5"},
                                            {Variante(std::int64_t{9000000000}), "9000000000"}}) {
    const ComandoSql c = dao::MontaSelect(mapa, "vei_cd_veiculo", caso.valor);
    EXPECT_EQ(c.sql, colunas + " WHERE vei_cd_veiculo = $1");
    ASSERT_EQ(c.params.size(), 1u);
    EXPECT_FALSE(c.params[0].IsBare());
    EXPECT_EQ(c.params[0].Text(), caso.texto);
  }
  // An empty column name gives a SELECT without WHERE and without parameters, and the value passed
  // is ignored. That is how a class without a key can still be read.
  const ComandoSql semChave = dao::MontaSelect(TParametroTeste::MapaClasse(), "", Variante(0));
  EXPECT_EQ(semChave.sql, "SELECT par_ds_nome,par_cd_valor FROM parametro_teste");
  EXPECT_TRUE(semChave.params.empty());
}

TEST(GenericDaoSql, ListarFieldsTabela) {
  const Mapeamento& mapa = TTurnoTeste::MapaClasse();
  // The first switch leaves out SELECT and FROM, so the list can go inside a larger query; the
  // second leaves out the property aliases. The list itself ends in a blank, which is why two
  // stand before FROM in the full statements.
  EXPECT_EQ(dao::ListarFieldsTabela(mapa, true, true),
            "turno_teste.dtmov, turno_teste.codpdv, turno_teste.turno, turno_teste.operador ");
  EXPECT_EQ(dao::ListarFieldsTabela(mapa, false, false),
            "SELECT turno_teste.dtmov as tur_dt_movimento, turno_teste.codpdv as tur_cd_pdv, "
            "turno_teste.turno as tur_cd_turno, turno_teste.operador as tur_ds_operador  FROM turno_teste");
  // The first 40 characters reach just past the first separator, enough to show the alias without
  // a leading SELECT.
  EXPECT_EQ(dao::ListarFieldsTabela(mapa, true, false).substr(0, 40), "turno_teste.dtmov as tur_dt_movimento, t");
  EXPECT_EQ(dao::ListarFieldsTabela(mapa, false, true),
            "SELECT turno_teste.dtmov, turno_teste.codpdv, turno_teste.turno, turno_teste.operador  FROM turno_teste");
}

TEST(GenericDaoSql, DataSetRecordIntoObject) {
  TClientDataSet cds;
  cds.AddFieldDef("NOME", TFieldType::ftString, 20);
  cds.AddFieldDef("TOTAL", TFieldType::ftFloat);
  // QTD is a text field on purpose, while the property it fills is an integer, so the copy has to
  // convert.
  cds.AddFieldDef("QTD", TFieldType::ftString, 10);
  cds.AddFieldDef("ARQUIVO", TFieldType::ftBlob);
  cds.AddFieldDef("GRANDE", TFieldType::ftLargeint);
  cds.CreateDataSet();
  cds.Append();
  cds.FieldByName("NOME").SetValue(Variante("  ANA  "));
  cds.FieldByName("TOTAL").SetValue(Variante(12.5));
  cds.FieldByName("QTD").SetValue(Variante(" 42 "));
  cds.FieldByName("ARQUIVO").SetValue(Variante(Bytes{'M', 'a', 'n', 'y'}));
  cds.FieldByName("GRANDE").SetValue(Variante(std::int64_t{9000000000}));
  cds.Post();

  TResumoTeste r;
  dao::CopiaRegistroCds(TResumoTeste::MapaClasse(), r, cds);
  EXPECT_EQ(r.res_ds_nome, "ANA");
  EXPECT_DOUBLE_EQ(r.res_vl_total, 12.5);  // found by its alias
  EXPECT_EQ(r.res_cd_qtd, 42);
  // Bytes copied into a text property become Base64: "Man" gives TWFu, and the single byte left
  // over, "y", gives eQ== with padding.
  EXPECT_EQ(r.res_ds_arquivo, "TWFueQ==");
  EXPECT_EQ(r.res_cd_grande, 9000000000);

  // A null large integer reads as 0; a text that is no number fails.
  cds.Edit();
  // The object still holds 9000000000 from the first copy, so the 0 expected below shows that a
  // null overwrites the property and is not skipped.
  cds.FieldByName("GRANDE").Clear();
  cds.Post();
  dao::CopiaRegistroCds(TResumoTeste::MapaClasse(), r, cds);
  EXPECT_EQ(r.res_cd_grande, 0);
  cds.Edit();
  cds.FieldByName("QTD").SetValue(Variante("abc"));
  cds.Post();
  EXPECT_THROW(dao::CopiaRegistroCds(TResumoTeste::MapaClasse(), r, cds), ErroConversao);
}

TEST(GenericDaoSql, ObjectPropertyWithValueIsNotSupported) {
  TVeiculoTeste v;
  // Only an object property that is set leads to the error. Left unset, as in VeiculoCompleto, it
  // simply gives no column in the statements.
  v.reboque = std::make_unique<TVeiculoTeste>();
  // Busca gives a pointer and is dereferenced unchecked, so the property must be present in the
  // mapping under this name.
  const Propriedade& reboque = *TVeiculoTeste::MapaClasse().Busca("reboque");
  try {
    dao::ValorSql(reboque, v, 0, false, false);
    ADD_FAILURE() << "expected an exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Type not Supported");
  }
}

}  // namespace
}  // namespace korvane::teste
