#pragma once
// Opening the station database connections, transactions and direct SQL.
// Each owner opens its own connection and frees it; there is no pool.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pg_connection.hpp"

namespace korvane {

class TClientDataSet;
using Conexao = pg::Connection;

// Thrown by getConexao instead of a connection error when the process was asked
// to stop while connecting. Like PedidoReinicio it is no std::exception: the
// handlers of connection errors restart the process, which a stop must not do.
struct ConexaoInterrompida {
  std::string origem;
};

class UtilsDB {
 public:
  UtilsDB() = delete;

  // Reads the settings file and opens; throws "Erro ao conectar no banco de dados",
  // or ConexaoInterrompida on a stop request.
  static std::unique_ptr<Conexao> getConexao(std::string_view psOrigem);
  static constexpr int kTentativasConexao = 10;

  // With vAbreConfigurador a failed connection opens the connection settings
  // dialog instead of throwing, and the result may be none or not open.
  // tentativas: 1 where a person waits at a window and is better told at once.
  static std::unique_ptr<Conexao> getConexao(bool vAbreConfigurador, std::string_view psOrigem,
                                             int tentativas = kTentativasConexao);
  // At most tentativas attempts, 3 s apart, while the server is unreachable
  // or not accepting connections yet; conectado tells whether the result is
  // open. After a failure that is not retried the result is that attempt's
  // closed object. A stop request ends the attempts and waits at once (no result).
  static std::unique_ptr<Conexao> getConexao(bool& conectado, std::string_view Server,
                                             std::string_view DataBase, std::string_view Port,
                                             std::string_view psOrigem, std::string_view usuario,
                                             std::string_view senha, int tentativas = kTentativasConexao);

  static bool RemoveConexao(const Conexao* pConexao);

  static void beginTransacao(Conexao& pConexao);
  static void commit(Conexao& pConexao);
  static void RollBack(Conexao& pConexao);
  // Inside an open transaction: its commit returns only once the server has
  // it on disk, whatever synchronous_commit the station's server runs with.
  // For the transactions a controller is acknowledged after.
  static void CommitDuravel(Conexao& pConexao);

  // Rows affected; failures reach the caller. pLog logs the statement with its values.
  static int ExecutarSqlDireto(std::string_view psSql, Conexao& conexao, bool pLog,
                               const pg::Params& params = {});
  // First column of the first row as an integer; 0 on any failure.
  static int ExecutarSqlConteudoCampo(std::string_view psSql, Conexao& conexao, bool pLog,
                                      const pg::Params& params = {});

  // Replaces the data set's records with the query's rows, column into field of
  // the same name (plain text fields trimmed); a row that fails is left out.
  // Ends on the first record. A failing query reaches the caller.
  static void PreencheCds(std::string_view psSql, TClientDataSet& cds, Conexao& conexao,
                          const pg::Params& params = {});

  // The settings file: <exe folder>/Conf/<NomeAplicativo>.ini when it exists,
  // else C:\Korvane\Conf\PDVService.ini.
  static std::string ArquivoConfiguracao();
  // Both places looked at, in that order.
  static std::vector<std::string> ArquivosConfiguracaoProcurados();

  // The configurator installs the connection settings dialog here.
  using DialogoConexao = std::function<void(const std::string& arquivoIni)>;
  static void DefineDialogoConexao(DialogoConexao dialogo);
};

bool ExisteTabela(Conexao& conexao, std::string_view tabela);
std::string GetParametroConexao(const Conexao& conexao, std::string_view parametro);

}  // namespace korvane
