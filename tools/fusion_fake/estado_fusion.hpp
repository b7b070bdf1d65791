#pragma once
// The forecourt the fake Fusion server keeps: hoses, pumps, grades with
// their three price levels, numbered sales, plus what tests script and
// watch. A call opens a Sessao: the state locked for the call, read from
// and written back to the file named by FUSION_FAKE_ESTADO (under flock)
// when that variable is set, so several processes share one forecourt.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/fake_comum/estado_compartilhado.hpp"

namespace fusionfake {

using Int32 = std::int32_t;

// Result codes the fake gives (the server's numbering).
inline constexpr Int32 kOk = 1;
inline constexpr Int32 kInexistente = 2;       // object does not exist
inline constexpr Int32 kParametroInvalido = 7;
inline constexpr Int32 kNaoConectado = 8;
inline constexpr Int32 kBombaEmUso = 13;
inline constexpr Int32 kTipoPresetInvalido = 19;
inline constexpr Int32 kSemEntrega = 26;       // no delivery available

struct Mangueira {
  Int32 bomba = 0, mangueira = 0, grade = 0;
  std::string encerrante = "0";
};

struct Venda {
  Int32 numero = 0, devolvido = 0, bomba = 0, mangueira = 0, auxiliar = 0;
  // Numbered when the fueling starts, read only once it has finished. With
  // devolvido, asked while running it answers that finished sale instead.
  Int32 emAndamento = 0;
  std::string volume, valor, preco, data, hora, etiqueta, texto16, encerrante;
};

// The next call of metodo answers codigo, or throws when lanca.
struct Roteiro {
  std::string metodo;
  Int32 codigo = 0;
  bool lanca = false;
};

struct Estado {
  Int32 conexao = 0;
  Int32 conexaoAposConnect = 1;
  std::string ip;
  // getSale answers 2 for every number without a finished sale (running,
  // gone or never given), not only for those beyond the newest sale.
  Int32 inexistenteParaTodas = 0;
  std::vector<Mangueira> mangueiras;
  std::map<Int32, std::string> estadosBomba;        // pump -> state text
  std::map<Int32, std::vector<std::string>> precos;  // grade -> levels 1..3
  std::map<Int32, Venda> vendas;
  std::vector<Roteiro> roteiro;
  std::vector<std::string> chamadas;

  Mangueira* AchaMangueira(Int32 bomba, Int32 mangueira);
};

class Sessao {
  korvane::fakes::EstadoCompartilhado<Estado> compartilhado_;  // first: estado refers to it

 public:
  // For a control export: no recording, no script.
  Sessao();
  // For a method of the server: records chamada (name and arguments) and
  // takes a scripted answer for its method; throws for a scripted failure.
  explicit Sessao(const std::string& chamada);
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  Estado& estado;
  std::optional<Int32> roteirizado;
};

}  // namespace fusionfake
