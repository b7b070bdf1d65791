#pragma once
// The one data-access class: generic over an entity T, it builds its
// statements from T's mapping table and runs them on a connection its owner
// opened. Each entity's data-access class derives from it and adds its own
// queries:
//
//   class TBicoDao : public TGenericDAO<TBico> { ... };
//
// Class-SQL (tokens such as TBico.bic_ds_referencia) is translated before it
// runs; values always travel as bound parameters ($1, $2, ...).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/utils_db.hpp"
#include "core/variante.hpp"
#include "data/entidade.hpp"
#include "data/generic_dao_sql.hpp"
#include "data/utils_sql.hpp"
#include "data/utils_xe.hpp"

namespace korvane {

template <class T>
class TGenericDAO {
 public:
  // Keeps the connection (not owned) and makes T known to class-SQL.
  explicit TGenericDAO(Conexao& pConexao, bool pValorZeroComoNull = false)
      : conexao(pConexao), FValorZeradoComoNull(pValorZeroComoNull) {
    RegistraEntidade<T>();
  }
  virtual ~TGenericDAO() = default;
  TGenericDAO(const TGenericDAO&) = delete;
  TGenericDAO& operator=(const TGenericDAO&) = delete;

  // Integer 0 written as null by every INSERT and UPDATE of this object.
  bool ValorZeradoComoNull() const { return FValorZeradoComoNull; }
  void ValorZeradoComoNull(bool valor) { FValorZeradoComoNull = valor; }

  // ---------------------------------------------------------------- writes

  // The next key from T's generator; empty when T has none.
  std::string GetKeyGenerateValue() {
    const std::string gerador = Mapa().Gerador();
    if (gerador.empty()) return {};
    if (ModoDebug()) EscreveLog("SQL-GETKEY: " + pg::RenderForLog(gerador, {}));
    return TextoPrimeiroCampo(conexao.Execute(gerador));
  }

  // The first column of the first row as text.
  std::string GetFieldSql(std::string_view psSql, const pg::Params& params = {}) {
    return TextoPrimeiroCampo(conexao.Execute(psSql, params));
  }

  // The INSERT of the object. The generator runs on every call (its sequence
  // advances even when the object keeps its own key) and the generated key is
  // written into the object.
  ComandoSql getSqlInsert(T& Obj, bool pValorZeroComoNull = false, std::string_view psListaCamposDesconsiderar = "") {
    const std::string gerado = GetKeyGenerateValue();
    return dao::MontaInsert(Mapa(), Obj, gerado, pValorZeroComoNull || FValorZeradoComoNull,
                            psListaCamposDesconsiderar);
  }

  virtual bool incluir(T& Obj, bool pValorZeroComoNull = false, std::string_view psListaCamposDesconsiderar = "") {
    const ComandoSql comando = getSqlInsert(Obj, pValorZeroComoNull, psListaCamposDesconsiderar);
    return Executa("SQL-INSERT: ", comando);
  }

  // UPDATE by key; throws ErroSemChave when the object has no key value.
  virtual bool alterar(const T& Obj, bool pValorZeroComoNull = false) {
    return Executa("SQL-UPDATE: ",
                   dao::MontaUpdate(Mapa(), Obj, pValorZeroComoNull || FValorZeradoComoNull));
  }

  // DELETE by key; throws ErroSemChave when the object has no key value.
  virtual bool excluir(const T& Obj) { return Executa("SQL-DELETE: ", dao::MontaDelete(Mapa(), Obj)); }

  bool executaInsertUpdate(std::string_view pQry, const pg::Params& params = {}) {
    return executaInsertUpdateSqlNativo(UtilsSQL::ConverteClasseToSQL(std::string(pQry)), params);
  }

  bool executaInsertUpdateSqlNativo(std::string_view pQry, const pg::Params& params = {}) {
    return conexao.Execute(pQry, params).AffectedRows() > 0;
  }

  void executaUpdateInsert(std::string_view pQry, const pg::Params& params = {}) {
    const std::string sql = UtilsSQL::ConverteClasseToSQL(std::string(pQry));
    EscreveLog("SQL-UPDATE-INSERT: " + pg::RenderForLog(sql, params));
    conexao.Execute(sql, params);
  }

  bool IniciaTransacao() {
    UtilsDB::beginTransacao(conexao);
    return true;
  }
  bool CancelaTransacao() {
    UtilsDB::RollBack(conexao);
    return true;
  }
  bool ConfirmaTransacao() {
    UtilsDB::commit(conexao);
    return true;
  }

  // Executes nothing (no connection at class level).
  static int ExecutarDireto(std::string_view /*pQry*/) { return 0; }

  // Builds the INSERT and hands it to ExecutarDireto, so it reports false.
  static bool IncluirDados(const T& Obj, bool pbGerarChave, std::string_view psNomeTabela, bool pValorZeroComoNull,
                           std::string_view psListaCamposDesconsiderar) {
    (void)pbGerarChave;  // GetKeyGenerateValueDados yields no key
    const ComandoSql comando =
        dao::MontaInsertDados(Mapa(), Obj, psNomeTabela, pValorZeroComoNull, psListaCamposDesconsiderar);
    return ExecutarDireto(comando.sql) > 0;
  }

  // Runs the UPDATE on the given connection; always reports false.
  static bool AlterarDados(const T& Obj, std::string_view psListaCamposAterar, std::string_view psNomeTabela,
                           bool pValorZeroComoNull, Conexao& pConnection) {
    const ComandoSql comando =
        dao::MontaUpdateDados(Mapa(), Obj, psListaCamposAterar, psNomeTabela, pValorZeroComoNull);
    EscreveLog("SQL-UPDATE: " + comando.ParaLog());
    UtilsDB::ExecutarSqlDireto(UtilsSQL::ConverteClasseToSQL(comando.sql), pConnection, true, comando.params);
    return false;
  }

  // Builds the DELETE and hands it to ExecutarDireto, so it reports false.
  static bool ExcluirDados(const T& Obj, std::string_view psNomeTabela) {
    return ExecutarDireto(dao::MontaDeleteDados(Mapa(), Obj, psNomeTabela).sql) > 0;
  }

  // The class-level generator reads from a data set that is never created: empty.
  static std::string GetKeyGenerateValueDados() { return {}; }

  // ----------------------------------------------------------------- reads

  // The row whose first key column equals the value (the first row when T
  // has no key); an object with empty properties when none matches.
  virtual std::unique_ptr<T> Read(const Variante& pValue) {
    return LeUm(dao::MontaSelect(Mapa(), Mapa().PrimeiraChave(), pValue));
  }

  // The same on T's first ReferenceField, or its first key column.
  std::unique_ptr<T> ReadReference(const Variante& pValue) {
    const std::string referencia = Mapa().Referencia();
    return LeUm(dao::MontaSelect(Mapa(), referencia.empty() ? Mapa().PrimeiraChave() : referencia, pValue));
  }

  pg::Result executaSql(std::string_view pQry, bool pLog, const pg::Params& params = {}) {
    const std::string sql = UtilsSQL::ConverteClasseToSQL(std::string(pQry));
    if (pLog) EscreveLog(pg::RenderForLog(sql, params));
    return executaNativa(sql, params);
  }

  pg::Result executaNativa(std::string_view pQry, const pg::Params& params = {}) {
    return conexao.Execute(pQry, params);
  }

  // The first column of the first row; null when there is no row.
  Variante getConteudoCampo(std::string_view pQry, const pg::Params& params = {}) {
    return dao::ValorCampo(executaSql(pQry, false, params), 0, 0);
  }

  std::unique_ptr<T> ReadObject(std::string_view pQry, bool pConverteClasse, const pg::Params& params = {}) {
    return desmontaObj(conexao.Execute(TextoSql(pQry, pConverteClasse), params));
  }

  // One new object per row; empty when there is none.
  std::vector<std::unique_ptr<T>> readList(std::string_view pConsulta, bool ConverteClasse,
                                           const pg::Params& params = {}) {
    const pg::Result resultado = conexao.Execute(TextoSql(pConsulta, ConverteClasse), params);
    std::vector<std::unique_ptr<T>> lista;
    lista.reserve(static_cast<size_t>(resultado.Rows()));
    for (int linha = 0; linha < resultado.Rows(); ++linha) lista.push_back(desmontaObj(resultado, linha));
    return lista;
  }

  // Copies the first row into an existing object.
  void atualizaObj(std::string_view pSql, T& vObj, const pg::Params& params = {}) {
    dao::CopiaLinha(Mapa(), vObj, executaSql(pSql, false, params), 0, false);
  }

  // Runs the text into the given result; reports false.
  bool ConsultarSqlFdQuery(pg::Result& qry, std::string_view pQry, bool pbConsiderarNomeObjeto, bool pbSqlDireto,
                           const pg::Params& params = {}) {
    qry = ConsultarSqlFdQuery(pQry, pbConsiderarNomeObjeto, pbSqlDireto, params);
    return false;
  }

  pg::Result ConsultarSqlFdQuery(std::string_view pQry, bool pbConsiderarNomeObjeto, bool pbSqlDireto,
                                 const pg::Params& params = {}) {
    return conexao.Execute(TextoConsulta(pQry, pbConsiderarNomeObjeto, pbSqlDireto), params);
  }

  std::string ListarFieldsTabela(bool pbSomenteCampos, bool pbSemAliasDosCampos) const {
    return dao::ListarFieldsTabela(Mapa(), pbSomenteCampos, pbSemAliasDosCampos);
  }

  // A new object from a row (the first by default), conversion failures logged.
  static std::unique_ptr<T> desmontaObj(const pg::Result& pQry, int linha = 0) {
    auto obj = CreateInstance();
    dao::CopiaLinha(Mapa(), *obj, pQry, linha, true);
    return obj;
  }

  // A new object with every property empty.
  static std::unique_ptr<T> CreateInstance() { return std::make_unique<T>(); }

  // The class-level data-set routines have no connection: they create no data set.
  static std::unique_ptr<TClientDataSet> CdsSql(std::string_view /*pQry*/, TClientDataSet* /*pCds*/,
                                                std::string_view /*ptcFuncao*/) {
    return nullptr;
  }
  static std::unique_ptr<TClientDataSet> CriaCdsSql(std::string_view /*pQry*/) { return nullptr; }

  // The XML packet of a data set that is never created: empty text.
  static Variante ReadCdsXml(const Variante& /*pValue*/) { return Variante(std::string()); }
  static Variante ConsultarSql(TClientDataSet& /*cds*/, std::string_view /*pQry*/, bool /*pbConsiderarNomeObjeto*/,
                               bool /*pbSqlDireto*/) {
    return Variante(std::string());
  }
  static Variante ConsultarSqlComExecute(std::string_view /*pQry*/, bool /*pbConsiderarNomeObjeto*/) {
    return Variante(std::string());
  }
  static Variante ConsultarSql(std::string_view /*pQry*/, bool /*pbConsiderarNomeObjeto*/, bool /*pbSqlDireto*/) {
    return Variante(std::string());
  }
  // The JSON of a data set that is never created: empty text.
  static Variante ConsultarSqlJson(std::string_view /*pQry*/, bool /*pbConsiderarNomeObjeto*/) {
    return Variante(std::string());
  }

  // A new object from the data set's current record.
  static std::unique_ptr<T> desmontaObjCds(TClientDataSet& pQry) {
    auto obj = CreateInstance();
    dao::CopiaRegistroCds(Mapa(), *obj, pQry);
    return obj;
  }

  // Reads from a data set that is never created: an object with every property empty.
  static std::unique_ptr<T> ReadDados(const Variante& /*pValue*/, std::string_view /*psNomeTabela*/,
                                      std::string_view /*psNomeCampo*/) {
    return CreateInstance();
  }

  // FieldName sits only on properties, never on the class: empty.
  static std::string GetNameFieldAtributo(std::string_view /*psAtributo*/) { return {}; }

  static std::string getCampoJsonString(std::string_view psJson, std::string_view psCampo,
                                        std::string_view psProperty) {
    return UtilsXE::getCampoJsonString(psJson, psCampo, psProperty);
  }

  // Has no object to render: empty.
  static std::string StringJson() { return {}; }

 protected:
  static const Mapeamento& Mapa() { return T::MapaClasse(); }

  Conexao& conexao;

 private:
  static std::string TextoPrimeiroCampo(const pg::Result& resultado) {
    if (resultado.Rows() == 0 || resultado.Columns() == 0) return {};
    return std::string(resultado.Text(0, 0));
  }

  std::string TextoSql(std::string_view pQry, bool converteClasse) const {
    return converteClasse ? UtilsSQL::ConverteClasseToSQL(std::string(pQry)) : std::string(pQry);
  }

  static std::string TextoConsulta(std::string_view pQry, bool considerarNomeObjeto, bool sqlDireto) {
    if (sqlDireto) return std::string(pQry);
    return UtilsSQL::ConverteClasseToSQL(std::string(pQry),
                                         considerarNomeObjeto ? Mapa().NomeClasse() : std::string());
  }

  // Logs the statement before it runs, so a failing one is in the log.
  bool Executa(std::string_view rotulo, const ComandoSql& comando) {
    EscreveLog(std::string(rotulo) + comando.ParaLog());
    return conexao.Execute(comando.sql, comando.params).AffectedRows() > 0;
  }

  std::unique_ptr<T> LeUm(const ComandoSql& comando) {
    return desmontaObj(conexao.Execute(comando.sql, comando.params));
  }

  bool FValorZeradoComoNull;
};

}  // namespace korvane
