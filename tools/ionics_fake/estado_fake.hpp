#pragma once
// The state of the fake Ionics APE3 library: the nozzles of the controller,
// the queue of finished fuelings, the results forced on the next call of an
// export, and the calls made. One per loaded copy of the library or, when
// IONICS_FAKE_ESTADO names a file, kept in that file (under flock) so that a
// test and the program it runs see one controller.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "tools/fake_comum/estado_compartilhado.hpp"

namespace ionics_fake {

struct Bico {
  std::uint8_t estado = 0;
  double encerrante = 0;
  double preco = 0;
  std::int32_t liberado = -1;  // -1: never locked nor released
};

struct Abastecimento {
  std::string bico;
  double volume = 0, valor = 0, preco = 0, quarto = 0, encerrante = 0;
  std::string dataHora, cartao1, cartao2;
};

struct Estado {
  bool ativa = false;
  std::map<std::string, Bico> bicos;
  std::deque<Abastecimento> fila;
  std::map<std::string, std::int32_t> forcados;
  std::string chamadas;  // one line per call
};

// The state for the length of one call, locked.
class Sessao {
  korvane::fakes::EstadoCompartilhado<Estado> compartilhado_;  // first: estado refers to it

 public:
  Sessao();
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  Estado& estado;
};

// Logs the call and answers the result forced on it, if any (consumed).
// Called within a Sessao.
bool Forcado(Estado& e, const std::string& chamada, const char* funcao, std::int32_t& codigo);

// A number as the call log writes it.
std::string Numero(double valor);

}  // namespace ionics_fake
