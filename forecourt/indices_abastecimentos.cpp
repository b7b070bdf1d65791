#include "forecourt/indices_abastecimentos.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "data/estado_indice.hpp"
#include "core/numeros.hpp"
#include "platform/pg_session.hpp"

namespace korvane {
namespace {

// First key of the advisory lock held while the indexes are checked, so that
// two processes starting together do not both build (or one drop the other's
// index still being built).
constexpr std::int32_t kClasseTravaIndices = 0x494E4458;  // "INDX"
constexpr std::int32_t kTravaIndices = 1;

// Server errors after which the next statements would wait in the same way:
// a lock that did not come in time, a statement cancelled.
bool EsperaEsgotada(const pg::Error& erro) { return erro.SqlState() == "55P03" || erro.SqlState() == "57014"; }

// Session advisory lock, taken without waiting: a session waiting inside a
// statement keeps a snapshot that the other process's build would wait for.
class TravaIndices {
 public:
  explicit TravaIndices(pg::Connection& conexao) : conexao_(conexao) {
    const pg::Result r =
        conexao_.Execute("SELECT pg_try_advisory_lock($1::int, $2::int)", {kClasseTravaIndices, kTravaIndices});
    obtida_ = r.Rows() > 0 && r.Text(0, 0) == "t";
  }
  ~TravaIndices() {
    if (!obtida_) return;
    try {
      if (conexao_.IsOpen())
        conexao_.Execute("SELECT pg_advisory_unlock($1::int, $2::int)", {kClasseTravaIndices, kTravaIndices});
    } catch (const std::exception&) {
      // A lost session has released the lock with it.
    }
  }
  TravaIndices(const TravaIndices&) = delete;
  TravaIndices& operator=(const TravaIndices&) = delete;
  bool Obtida() const { return obtida_; }

 private:
  pg::Connection& conexao_;
  bool obtida_ = false;
};

// A retry's errors repeat while their cause lasts: said once an hour.
void Erro(const OpcoesIndices& opcoes, const std::string& chave, const std::string& texto) {
  if (opcoes.novaTentativa) {
    EscreveLogErroRepetido(chave, texto);
  } else {
    EscreveLogErro(texto);
  }
}

std::string Segundos(std::chrono::steady_clock::duration duracao) {
  return Texto15Digitos(ArredondaCasas(std::chrono::duration<double>(duracao).count(), 1));
}

// Builds one index; true when it is there and valid afterwards.
bool ConstroiIndice(pg::Connection& conexao, const IndiceAbastecimentos& indice, bool veConstrucoes,
                    const OpcoesIndices& opcoes, ResultadoIndices& resultado) {
  const std::string nome(indice.nome);
  bool recriado = false;
  switch (EstadoDoIndice(conexao, indice.nome, veConstrucoes)) {
    case EstadoIndice::Valido:
      return true;
    case EstadoIndice::EmConstrucao:
      EscreveLog("Índice " + nome + " em construção por outra sessão - mantido");
      return true;
    case EstadoIndice::Invalido:
      EscreveLog("Índice " + nome + " inválido (construção interrompida) - será recriado");
      conexao.Execute("DROP INDEX CONCURRENTLY IF EXISTS " + nome);
      recriado = true;
      break;
    case EstadoIndice::Ausente:
      break;
  }
  const auto inicio = std::chrono::steady_clock::now();
  conexao.Execute(ComandoCriaIndice(indice));
  const auto duracao = std::chrono::steady_clock::now() - inicio;
  // IF NOT EXISTS also passes over another relation of that name, or over
  // the same index that another session began meanwhile.
  switch (EstadoDoIndice(conexao, indice.nome, veConstrucoes)) {
    case EstadoIndice::Valido:
      break;
    case EstadoIndice::Ausente:
      Erro(opcoes, "Índice " + nome, "Índice " + nome + " não criado: já existe outra relação com esse nome");
      return false;
    case EstadoIndice::EmConstrucao:
      EscreveLog("Índice " + nome + " em construção por outra sessão - mantido");
      return true;
    case EstadoIndice::Invalido:
      Erro(opcoes, "Índice " + nome, "Índice " + nome + " não criado: ficou inválido");
      return false;
  }
  EscreveLog("Índice " + nome + " criado em " + Segundos(duracao) + " s");
  resultado.criados.push_back(nome);
  if (recriado) resultado.recriados.push_back(nome);
  return true;
}

}  // namespace

const std::vector<IndiceAbastecimentos>& IndicesAbastecimentos() {
  static const std::vector<IndiceAbastecimentos> indices{
      // Duplicate check of every fueling: the first stored with the same trimmed record.
      {"idx_abastecimentos_string_full_trim", "abastecimentos", "abastecimentos (trim(string_full), controle)"},
      // Highest register of a controller.
      {"idx_abastecimentos_concentrador_regcbc", "abastecimentos", "abastecimentos (abt_cd_concentrador, regcbc)"},
      // Newest fueling stored of a controller.
      {"idx_abastecimentos_concentrador_controle", "abastecimentos", "abastecimentos (abt_cd_concentrador, controle)"},
      // Fuelings still pending at the point of sale, per nozzle: a few rows
      // among years of them, counted for every nozzle in every cycle.
      {"idx_abastecimentos_pendentes_bomba", "abastecimentos",
       "abastecimentos (bomba, controle) WHERE imprimiu IS NULL"},
      // Newest discontinuity of a nozzle.
      {"idx_descontinuidade_encerrante_bico", "descontinuidade_encerrante",
       "descontinuidade_encerrante (numero_bico, id_descontinuidade)"},
      // A nozzle's totalizer rows in a till, newest first.
      {"idx_fechabomba_caixa_bico", "fechabomba", "fechabomba (enc_cd_caixa, codbom, controle)"},
      // Plate readings of a camera zone by time.
      {"idx_leitura_placa_zona_ts", "leitura_placa", "leitura_placa (lpl_cd_zona_camera, lpl_ts_leitura)"},
      // Presets running at a nozzle: few rows among every preset ever made.
      {"idx_preset_bico_bomba_em_execucao", "preset_bico_bomba",
       "preset_bico_bomba (codcb, datapreset DESC, idpreset DESC) WHERE situacao = 'E'"},
      // Open tills of a point of sale.
      {"idx_fechacaixa_abertos", "fechacaixa", "fechacaixa (codpdv, cai_cd_caixa) WHERE fechado = 'N'"},
      // Card-price process of a nozzle code and price; the code is compared as text.
      {"idx_alteracao_preco_cartao_processo", "alteracao_preco_cartao",
       "alteracao_preco_cartao ((apc_ds_cod_concentrador::text), apc_vl_preco_alterado, apc_cd_concentrador, "
       "apc_cd_alteracao_preco_cartao)"},
      // The fuelings that took a card-price card: a card read is taken once.
      {"idx_abastecimentos_cartao_preco", "abastecimentos",
       "abastecimentos (abt_ds_cartao_preco, abt_cd_concentrador, abt_ts_abastecimento) "
       "WHERE abt_ds_cartao_preco IS NOT NULL"},
      // The fueling that took a camera reading: a reading is taken once.
      {"idx_abastecimentos_leitura_placa", "abastecimentos",
       "abastecimentos (abt_cd_leitura_placa) WHERE abt_cd_leitura_placa IS NOT NULL"},
  };
  return indices;
}

std::string ComandoCriaIndice(const IndiceAbastecimentos& indice) {
  return "CREATE INDEX CONCURRENTLY IF NOT EXISTS " + std::string(indice.nome) + " ON " + std::string(indice.definicao);
}

ResultadoIndices CriaIndicesAbastecimentos(pg::Connection& conexao, const OpcoesIndices& opcoes) {
  ResultadoIndices resultado;
  const auto& indices = IndicesAbastecimentos();
  const auto restantesFalham = [&](std::size_t desde) {
    for (std::size_t i = desde; i < indices.size(); ++i) resultado.falhas.emplace_back(indices[i].nome);
  };
  // A concurrent build cannot run inside a transaction block.
  if (conexao.InTransaction()) {
    Erro(opcoes, "Índices", "Índices não verificados: a conexão está dentro de uma transação");
    restantesFalham(0);
    return resultado;
  }
  std::size_t atual = 0;
  try {
    TravaIndices trava(conexao);
    if (!trava.Obtida()) {
      EscreveLog("Índices em construção por outro processo - verificação ignorada neste início");
      resultado.outroProcesso = true;
      return resultado;
    }
    // Given back afterwards: the connection goes on serving the service.
    pg::ScopedLockTimeout espera(conexao, opcoes.esperaMaxima);
    const bool veConstrucoes = VeConstrucoesDeIndice(conexao);
    for (; atual < indices.size(); ++atual) {
      const std::string nome(indices[atual].nome);
      try {
        if (!ConstroiIndice(conexao, indices[atual], veConstrucoes, opcoes, resultado)) {
          resultado.falhas.push_back(nome);
        }
      } catch (const pg::Error& erro) {
        Erro(opcoes, "Índice " + nome, "Índice " + nome + " não criado: " + erro.what());
        if (!conexao.IsOpen() || EsperaEsgotada(erro)) {
          // The next builds would wait for the same session: a later pass tries again.
          Erro(opcoes, "Índices restantes", "Demais índices ficam para uma próxima tentativa");
          restantesFalham(atual);
          return resultado;
        }
        resultado.falhas.push_back(nome);
      }
    }
  } catch (const std::exception& erro) {
    Erro(opcoes, "Índices", std::string("Índices não verificados: ") + erro.what());
    restantesFalham(atual);
  }
  return resultado;
}

}  // namespace korvane
