#pragma once
// Indexes that keep a fueling's road as fast on a station with years of
// fuelings as on a new one: the duplicate check, the controller's highest and
// newest register, the nozzle's discontinuities, the till's open totalizer
// row, the plate readings of a zone, the running preset, the open tills and
// the card-price processes. The service builds the missing ones at start,
// and at later passes those the start could not, without blocking the
// writers of those tables; without them it only runs slower.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pg_connection.hpp"

namespace korvane {

struct IndiceAbastecimentos {
  std::string_view nome;
  std::string_view tabela;
  // What follows "ON" in CREATE INDEX: the table and the key.
  std::string_view definicao;
};

// Every index, in the order they are built.
const std::vector<IndiceAbastecimentos>& IndicesAbastecimentos();

// "CREATE INDEX CONCURRENTLY IF NOT EXISTS <nome> ON <definicao>".
std::string ComandoCriaIndice(const IndiceAbastecimentos& indice);

struct OpcoesIndices {
  // Longest wait for a lock or for an older transaction of another session
  // (one left open at a point of sale would hold the build for ever); the
  // index waits for a later try then.
  std::chrono::milliseconds esperaMaxima{std::chrono::seconds(30)};
  // A later try of the same builds: its errors are said once an hour.
  bool novaTentativa = false;
};

struct ResultadoIndices {
  std::vector<std::string> criados;    // built now, the rebuilt ones included
  std::vector<std::string> recriados;  // found invalid, dropped and built again
  std::vector<std::string> falhas;     // not built; the reason is in the log
  bool outroProcesso = false;          // another process was building them: nothing done
  // Every index is there and valid (or being built by another session).
  bool Completo() const { return falhas.empty() && !outroProcesso; }
};

// Builds the missing indexes and rebuilds those an interrupted build left
// invalid, one statement at a time outside any transaction. Never throws:
// every failure is logged as an error and the start goes on. Refuses (as a
// failure of every index) a connection inside a transaction.
ResultadoIndices CriaIndicesAbastecimentos(pg::Connection& conexao, const OpcoesIndices& opcoes = {});

}  // namespace korvane
