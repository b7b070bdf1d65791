/*
 * Creates, starts, stops and removes a PostgreSQL server by running its command-line programs. The
 * constructor finds them, prepares a temporary folder, runs initdb and starts the server; these
 * runs share one routine that changes user when needed, waits and throws on failure. Connections
 * and the configuration file use the socket folder as the host. A flag records whether the server
 * runs, so that the destructor stops it only then, before deleting the folder.
 */
#include "testsupport/cluster_pg_privado.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

extern char** environ;

namespace korvane::testing {
namespace {

// The newest server's programs: PG_CLUSTER_BIN (scripts/pg-cluster.sh) or
// the highest /usr/lib/postgresql/<version>/bin.
std::filesystem::path PastaBinarios() {
  // A folder without initdb is passed over and the search below goes on.
  if (const char* bin = std::getenv("PG_CLUSTER_BIN"); bin != nullptr && *bin != '\0') {
    if (std::filesystem::exists(std::filesystem::path(bin) / "initdb")) return bin;
  }
  // Keyed by the version as a number: as text, "9" would rank above "16".
  std::vector<std::pair<int, std::filesystem::path>> achados;
  std::error_code erro;
  for (const auto& entrada : std::filesystem::directory_iterator("/usr/lib/postgresql", erro)) {
    const auto bin = entrada.path() / "bin";
    if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "pg_ctl")) continue;
    try {
      achados.emplace_back(std::stoi(entrada.path().filename().string()), bin);
    } catch (const std::exception&) {
    }
  }
  if (achados.empty()) return {};
  return std::max_element(achados.begin(), achados.end())->second;
}

bool SouRoot() { return geteuid() == 0; }

}  // namespace

std::optional<std::string> ClusterPgPrivado::Indisponivel() {
  if (PastaBinarios().empty()) return std::string("PostgreSQL server programs (initdb, pg_ctl) not found");
  if (SouRoot() && getpwnam("postgres") == nullptr) return std::string("running as root without a postgres user");
  return std::nullopt;
}

ClusterPgPrivado::ClusterPgPrivado() : binarios_(PastaBinarios()) {
  // Past this check the programs were found and, under root, so was the postgres user looked up
  // again below.
  if (auto motivo = Indisponivel()) throw std::runtime_error(*motivo);
  std::string modelo = (std::filesystem::temp_directory_path() / "korvane-pg-privado-XXXXXX").string();
  if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp falhou");
  pasta_ = modelo;
  socket_ = (pasta_ / "sock").string();
  std::filesystem::create_directories(socket_);
  std::filesystem::permissions(pasta_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  if (SouRoot()) {
    const passwd* postgres = getpwnam("postgres");
    // initdb creates data in the first folder and the server its socket in the second, both as
    // postgres, so that user must own them.
    for (const auto& caminho : {pasta_, std::filesystem::path(socket_)}) {
      if (chown(caminho.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
        throw std::runtime_error("chown falhou: " + caminho.string());
      }
    }
  }
  Executa("initdb", {"-D", (pasta_ / "data").string(), "-U", usuario_, "--auth=trust", "--encoding=UTF8",
                     "--locale=C.UTF-8", "--no-sync"});
  Inicia();
}

ClusterPgPrivado::~ClusterPgPrivado() {
  try {
    // immediate skips the orderly shutdown, since the data is deleted next; an exception must not
    // leave a destructor.
    if (rodando_) Executa("pg_ctl", {"-D", (pasta_ / "data").string(), "-m", "immediate", "-w", "stop"});
  } catch (const std::exception&) {
  }
  std::error_code erro;
  std::filesystem::remove_all(pasta_, erro);
}

// -w returns once the server accepts connections, so callers can connect at once. The port still
// names the socket file, and clusters can share 5432 because their folders differ.
void ClusterPgPrivado::Inicia() {
  // Only the socket: no TCP port to collide with anything else.
  Executa("pg_ctl", {"-D", (pasta_ / "data").string(), "-l", (pasta_ / "servidor.log").string(), "-w", "-o",
                     "-p " + porta_ + " -k " + socket_ + " -c listen_addresses= -c fsync=off", "start"});
  rodando_ = true;
}

// On a stopped server pg_ctl fails, so this throws and the flag stays false.
void ClusterPgPrivado::Para() {
  Executa("pg_ctl", {"-D", (pasta_ / "data").string(), "-m", "fast", "-w", "stop"});
  rodando_ = false;
}

// CREATE DATABASE has to be sent from an existing database; initdb made "postgres".
void ClusterPgPrivado::CriaBanco(const std::string& nome) const {
  auto conexao = Conecta("postgres");
  conexao->Execute("CREATE DATABASE " + conexao->QuoteIdentifier(nome));
}

std::unique_ptr<pg::Connection> ClusterPgPrivado::Conecta(const std::string& banco) const {
  return pg::Connection::OpenNew({.server = socket_, .database = banco, .port = porta_, .user = usuario_,
                                  .password = "", .applicationName = "korvane-tests"});
}

void ClusterPgPrivado::EscreveIniConexao(const TempKorvaneHome& home, const std::string& banco,
                                         const std::string& extra) const {
  home.WriteFile("Conf/PDVService.ini", ConnectionIniSection(socket_, porta_, banco, usuario_) + extra);
}

void ClusterPgPrivado::Executa(const std::string& programa, const std::vector<std::string>& argumentos) const {
  std::vector<std::string> palavras;
  // The server programs refuse to run as root. The path is absolute because posix_spawn does not
  // search PATH.
  if (SouRoot()) palavras = {"/usr/sbin/runuser", "-u", "postgres", "--"};
  palavras.push_back((binarios_ / programa).string());
  palavras.insert(palavras.end(), argumentos.begin(), argumentos.end());
  // These pointers lead into the strings of palavras, which must not change until the spawn.
  std::vector<char*> argv;
  for (auto& p : palavras) argv.push_back(p.data());
  argv.push_back(nullptr);

  const auto saida = pasta_ / (programa + ".saida");
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Order matters: standard error copies standard output after that was opened on the file.
  posix_spawn_file_actions_adddup2(&acoes, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (erro != 0) throw std::runtime_error("não foi possível executar " + palavras.front());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid falhou");
  }
  // Death by a signal counts as failure too. The log reads as empty text when initdb fails before
  // any server ran.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(programa + " falhou:\n" + testing::TextoDoArquivo(saida) + testing::TextoDoArquivo(pasta_ / "servidor.log"));
  }
}

}  // namespace korvane::testing
