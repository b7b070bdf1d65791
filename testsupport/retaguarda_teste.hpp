#pragma once
// A back office on 127.0.0.1 that a test scripts: replies are queued per
// method and path, and every request is kept as it came over the wire
// (headers with empty values, percent signs and all) for the test to inspect.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace korvane::testing {

struct RespostaRoteirizada {
  int status = 200;
  std::string corpo;
  // Content-Type; an empty one goes out empty, or not at all with no body.
  std::string tipoConteudo = "application/json";
  // Extra reply headers.
  std::vector<std::pair<std::string, std::string>> cabecalhos;
  // Waited before answering, for receive time-outs; cut short when the
  // back office is destroyed.
  std::chrono::milliseconds atraso{0};
  // The body goes out gzip-compressed, with Content-Encoding: gzip.
  bool gzip = false;
};

// A JSON reply with that status, body and extra headers.
inline RespostaRoteirizada Json(int status, std::string corpo,
                                std::vector<std::pair<std::string, std::string>> cabecalhos = {}) {
  RespostaRoteirizada r;
  r.status = status;
  r.corpo = std::move(corpo);
  r.cabecalhos = std::move(cabecalhos);
  return r;
}

struct RequisicaoRecebida {
  std::string metodo;    // "GET", "POST", ...
  std::string caminho;   // as sent, not decoded, without the query
  std::string consulta;  // as sent, without "?"
  std::string corpo;     // as sent (chunked framing removed)
  std::vector<std::pair<std::string, std::string>> cabecalhos;  // in the order sent
  // Query and x-www-form-urlencoded body parameters, decoded; the first of
  // a repeated name counts.
  std::map<std::string, std::string> parametros;

  // The first header of that name, letter case ignored; empty when absent.
  std::string Cabecalho(std::string_view nome) const;
  bool TemCabecalho(std::string_view nome) const;
};

class RetaguardaTeste {
 public:
  // Plain HTTP.
  RetaguardaTeste();
  // HTTPS with that certificate (PEM, may carry the chain) and key.
  RetaguardaTeste(const std::string& arquivoCertificado, const std::string& arquivoChave);
  ~RetaguardaTeste();
  RetaguardaTeste(const RetaguardaTeste&) = delete;
  RetaguardaTeste& operator=(const RetaguardaTeste&) = delete;

  int Porta() const { return porta_; }
  // "http://127.0.0.1:<porta>/", or "https://localhost:<porta>/": the name
  // the certificates of AutoridadeTeste carry.
  std::string Url() const;

  // Replies to method and path, used in order. When a route's queue is
  // empty its standing reply answers, and without one: 404, empty body.
  void Enfileira(const std::string& metodo, const std::string& caminho, RespostaRoteirizada resposta);
  void RespondeSempre(const std::string& metodo, const std::string& caminho, RespostaRoteirizada resposta);

  // In arrival order.
  std::vector<RequisicaoRecebida> Requisicoes() const;
  // Any method.
  std::vector<RequisicaoRecebida> RequisicoesDe(std::string_view caminho) const;
  std::size_t Contagem(std::string_view caminho) const;

 private:
  class Servidor;
  void Inicia();

  std::unique_ptr<Servidor> servidor_;
  std::thread thread_;
  int porta_ = 0;
  bool https_ = false;
};

}  // namespace korvane::testing
