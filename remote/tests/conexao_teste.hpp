#pragma once
// A web-service connection pointed at a loopback back office, with the waits
// between retries recorded instead of slept and a clock the test moves.
#include <chrono>
#include <memory>
#include <vector>

#include "remote/json_connection.hpp"
#include "testsupport/retaguarda_teste.hpp"

namespace korvane::testing {

class ConexaoTeste {
 public:
  explicit ConexaoTeste(const std::string& url) : conexao(std::make_unique<TJsonConnection>("Teste")) {
    conexao->Local = url;
    conexao->Servidor = url;
    conexao->Servico = TServidor::servicoLocal;
    conexao->DefineEspera([this](std::chrono::milliseconds espera) { esperas.push_back(espera.count()); });
    conexao->DefineRelogio([this] { return agora; });
  }

  TJsonConnection* operator->() const { return conexao.get(); }
  TJsonConnection& operator*() const { return *conexao; }

  // Declared before the connection, which may still wait while it is destroyed.
  std::vector<long long> esperas;  // ms
  std::chrono::steady_clock::time_point agora{std::chrono::hours(1000)};
  std::unique_ptr<TJsonConnection> conexao;
};

// A GET of "{rotina}" on the connection.
inline RequisicaoRest Consulta(const std::string& rota) {
  RequisicaoRest requisicao;
  requisicao.Resource = rota;
  requisicao.Method = TRESTRequestMethod::rmGET;
  return requisicao;
}

}  // namespace korvane::testing
