#pragma once
// The forecourt the fake HIRO server keeps, and the session every call runs
// in: the state locked for the call, read from and written back to the file
// named by HIRO_FAKE_ESTADO (under flock) when that variable is set, so the
// test and the program under test share one forecourt.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fake_comum/estado_compartilhado.hpp"

namespace hirofake {

struct CartaoFake {
  bool existe = false;
  std::string codigo, endereco;
};

struct AbastecimentoFake {
  std::string endereco;
  bool temBico = true;
  std::int32_t bico = 0;
  std::string encerrante;
  double valor = 0, litros = 0, preco = 0, dataHora = 0;
  CartaoFake cartoes[4];  // attendant, customer, vehicle, driver
  bool confirmado = false;
};

struct BicoFake {
  std::int32_t numero = 0;
  std::int32_t status = 'L';
  std::string encerrante;
  double preco = 0;
};

enum class TipoRoteiro { Resposta, Vazio, Falha };

struct Roteiro {
  std::string metodo;
  TipoRoteiro tipo = TipoRoteiro::Resposta;
  std::string resposta;
};

struct Estado {
  std::int32_t comunicacao = 2;
  std::map<std::int32_t, BicoFake> bicos;
  std::vector<AbastecimentoFake> abastecimentos;  // in the order queued
  std::vector<Roteiro> roteiro;
  std::vector<std::string> chamadas;
};

std::string Grava(const Estado& estado);
// False (and the state left as it was) when the text is not a whole state.
bool Le(Estado& estado, const std::string& texto);

class Sessao {
  korvane::fakes::EstadoCompartilhado<Estado> compartilhado_;  // first: estado refers to it

 public:
  Sessao();
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  // Records the call; what a script says the call does instead, if anything.
  std::optional<Roteiro> Chamada(std::string_view metodo, const std::string& argumentos = {});

  Estado& estado;
};

}  // namespace hirofake
