#pragma once
// The reading cycle: walks the station's forecourt controllers once per pass.
#include <memory>

#include "core/utils_db.hpp"

namespace korvane {

class TAutomacao {
 public:
  // Opens its own connection ("getConexao1"); a database that cannot be
  // reached ends the process for a restart.
  TAutomacao();
  virtual ~TAutomacao();
  TAutomacao(const TAutomacao&) = delete;
  TAutomacao& operator=(const TAutomacao&) = delete;

  // One walk over all controllers.
  void ProcessoLeitura();

  Conexao& vConexao() { return *vConexao_; }

 private:
  std::unique_ptr<Conexao> vConexao_;
};

}  // namespace korvane
