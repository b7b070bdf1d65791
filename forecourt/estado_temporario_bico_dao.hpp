#pragma once
// Data access of the nozzles' temporary pump states (estado_temporario_bico).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forecourt/estado_temporario_bico.hpp"
#include "platform/pg_connection.hpp"

namespace korvane {

class TEstadoTemporarioBicoDao {
 public:
  explicit TEstadoTemporarioBicoDao(pg::Connection& conexao) : conexao_(conexao) {}

  // The nozzle's row; none when nothing is kept for it.
  std::optional<TEstadoTemporarioBico> Le(const std::string& bico);
  // The rows of a controller's nozzles, by nozzle.
  std::vector<TEstadoTemporarioBico> DoConcentrador(std::int32_t concentrador);
  // Writes the row as it is now; an empty one is removed.
  void Grava(const TEstadoTemporarioBico& estado);

 private:
  pg::Connection& conexao_;
};

}  // namespace korvane
