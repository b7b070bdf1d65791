#pragma once
// One row's work of a cycle step (a nozzle, a preset, an employee): bad data
// in the row is logged and the step goes on with the next row; a database
// error still ends the cycle.
#include <exception>
#include <string>

#include "core/log.hpp"
#include "platform/pg_connection.hpp"

namespace korvane {

template <class F>
bool ExecutaLinha(const std::string& linha, F&& trabalho) {
  try {
    trabalho();
    return true;
  } catch (const pg::Error&) {
    throw;
  } catch (const std::exception& e) {
    EscreveLogErro(linha + ": " + e.what());
    return false;
  }
}

}  // namespace korvane
