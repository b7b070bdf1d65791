/*
 * Builds a database named after the process, loads it in a fixed order (schema, structure scripts,
 * sample rows) and then writes the settings file that points at it. The object keeps one
 * connection open for its whole life and opens short ones to "postgres" for creating and dropping
 * the database. The methods that point the controller and create the indexes work on the open
 * connection.
 */
#include "tools/bench/estacao_bench.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "core/utils_db.hpp"
#include "data/sistema_script_business.hpp"
#include "forecourt/indices_abastecimentos.hpp"

namespace korvane::bench {
namespace {

// Good for throwaway benchmark databases only: never use it at a station.
constexpr const char* kChaveBench = "BenchApenasNaoUsarEmPosto000000000000000000000000000";

// An empty variable counts as unset, so a missing setting fails here by name.
std::string Ambiente(const char* nome) {
  const char* valor = std::getenv(nome);
  if (valor == nullptr || *valor == '\0')
    throw std::runtime_error(std::string(nome) +
                             " nao definido: inicie um cluster (scripts/pg-cluster.sh) ou use scripts/bench.sh");
  return valor;
}

std::string LeArquivo(const std::filesystem::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) throw std::runtime_error("Nao foi possivel ler " + arquivo.string());
  return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

}  // namespace

// The variables are read before anything is created, so a missing one leaves no database behind.
// Process 4242 gets bench_4242.
EstacaoBench::EstacaoBench()
    : host_(Ambiente("PGHOST")),
      porta_(Ambiente("PGPORT")),
      usuario_(Ambiente("PGUSER")),
      nome_("bench_" + std::to_string(getpid())) {
  {
    // A database cannot be dropped or created from a session connected to it, hence "postgres".
    // The drop comes first because process ids repeat, and an earlier run may have left the same
    // name.
    auto administracao = Conecta("postgres");
    const std::string base = administracao->QuoteIdentifier(nome_);
    administracao->Execute("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    administracao->Execute("CREATE DATABASE " + base);
  }
  conexao_ = Conecta(nome_);
  const std::filesystem::path esquema = std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema";
  // Without parameters each file goes as one simple query: all its statements run.
  conexao_->Execute(LeArquivo(esquema / "estacao.sql"));
  // The structure a station has once the service has started there.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao_);
  conexao_->Execute(LeArquivo(esquema / "estacao_exemplo.sql"));

  const std::filesystem::path ini = UtilsDB::ArquivoConfiguracao();
  std::filesystem::create_directories(ini.parent_path());
  std::ofstream saida(ini, std::ios::binary | std::ios::trunc);
  saida << "[BANCO DE DADOS]\r\nIP=" << host_ << "\r\nPORTA=" << porta_ << "\r\nNOME_BASE=" << nome_
        << "\r\nUSUARIO=" << usuario_ << "\r\n\r\n[INTEGRIDADE]\r\nCHAVE=" << kChaveBench << "\r\n";
  if (!saida) throw std::runtime_error("Nao foi possivel gravar " + ini.string());
}

EstacaoBench::~EstacaoBench() {
  // Closed first, so that the drop does not have to cut this object's own session.
  conexao_.reset();
  // An exception must not leave a destructor, so a failed drop is only reported.
  try {
    auto administracao = Conecta("postgres");
    administracao->Execute("DROP DATABASE IF EXISTS " + administracao->QuoteIdentifier(nome_) + " WITH (FORCE)");
  } catch (const std::exception& e) {
    std::cerr << "bench: base " << nome_ << " nao removida: " << e.what() << '\n';
  }
}

void EstacaoBench::ApontaConcentrador(int porta) {
  // Without a WHERE, each row of concentrador gets the address and port.
  conexao_->Execute("UPDATE concentrador SET con_ds_ip = '127.0.0.1', con_cd_porta_tcp = $1", {porta});
}

void EstacaoBench::ApontaConcentradorSerial(int numeroPorta) {
  conexao_->Execute("UPDATE concentrador SET con_fl_usa_rede = 'N', con_cd_porta_serial = $1", {numeroPorta});
}

void EstacaoBench::PreparaComoServico() { CriaIndicesAbastecimentos(*conexao_); }

std::unique_ptr<pg::Connection> EstacaoBench::Conecta(const std::string& base) const {
  return pg::Connection::OpenNew({.server = host_, .database = base, .port = porta_, .user = usuario_,
                                  .password = "", .applicationName = "korvane-bench"});
}

}  // namespace korvane::bench
