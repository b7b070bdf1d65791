#pragma once
// Data access of DESCONTINUIDADE_ENCERRANTE. Runs on its caller's connection
// and inside its caller's transaction; every value is bound.
#include <cstdint>
#include <string>

#include "data/generic_dao.hpp"
#include "forecourt/descontinuidade.hpp"

namespace korvane {

class TDescontinuidadeDao : public TGenericDAO<TDescontinuidade> {
 public:
  using TGenericDAO::TGenericDAO;

  // The nozzle's highest discontinuity number; 0 when it has none.
  std::int32_t GetMaxDescontinuidadeBico(const std::string& pBico);
  // The nozzle has a discontinuity with SITU "I".
  bool temDescontinuidade(const std::string& pBico);
};

}  // namespace korvane
