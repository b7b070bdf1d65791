// The reading cycle against the controller simulator on loopback: many
// fuelings wait in the controller's memory and the cycle runs, back to back,
// until every one of them is stored. Run through scripts/bench.sh.
//
// The Companytec driver waits a fixed time after each frame before it reads
// the reply (about 1 s per fueling for "&A" and "&I"), as a real controller
// needs. With esperas:0 those waits are skipped (the simulator answers at
// once), which leaves the cost of the program and the database; esperas:1
// keeps them and shows what a station gets per controller.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/log.hpp"
#include "core/pedido_reinicio.hpp"
#include "platform/clock.hpp"
#include "service/automacao.hpp"
#include "tools/bench/contador_comandos.hpp"
#include "tools/bench/estacao_bench.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane::bench {
namespace {

struct BicoBench {
  const char* codigo;
  const char* preco;  // the sample station's registered price of its product
};
constexpr BicoBench kBicos[] = {{"04", "5.899"}, {"05", "5.899"}, {"06", "6.099"}};

std::atomic<bool> gFalhou{false};

void Comando(testing::SimuladorCompanytecTeste& simulador, const std::string& linha) {
  const std::string resposta = simulador.Comando(linha);
  if (resposta.rfind("ok", 0) != 0) throw std::runtime_error("simulador recusou '" + linha + "': " + resposta);
}

std::int64_t Contagem(pg::Connection& conexao, const char* sql) {
  return std::stoll(std::string(conexao.Execute(sql).Text(0, 0)));
}

double PicoRssMiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Skips the waits of the whole process while it lives.
class SemEsperas {
 public:
  SemEsperas() { platform::SetSleeperForTests([](std::chrono::milliseconds) {}); }
  ~SemEsperas() { platform::SetSleeperForTests({}); }
  SemEsperas(const SemEsperas&) = delete;
  SemEsperas& operator=(const SemEsperas&) = delete;
};

void Falha(benchmark::State& state, const std::string& motivo) {
  gFalhou = true;
  state.SkipWithError(motivo.c_str());
}

// Queues state.range(0) fuelings over nozzles 04, 05 and 06 at their
// registered prices, then times the cycles that store them all; state.range(1)
// 0 skips the driver's waits.
void BM_LeituraAbastecimentos(benchmark::State& state) {
  const std::int64_t quantidade = state.range(0);
  std::optional<SemEsperas> semEsperas;
  if (state.range(1) == 0) semEsperas.emplace();
  try {
    EstacaoBench estacao;
    testing::SimuladorCompanytecTeste simulador;
    for (const auto& bico : kBicos) {
      const std::string preco = bico.preco;
      Comando(simulador, std::string("bico ") + bico.codigo + " preco=" + preco + " preco1=" + preco +
                             " preco2=" + preco);
    }
    estacao.ApontaConcentrador(simulador.Porta());
    ContadorComandos contador(estacao.Conexao());

    TAutomacao automacao;
    // The first cycle connects the controller, the second binds it to this machine.
    automacao.ProcessoLeitura();
    automacao.ProcessoLeitura();

    for (std::int64_t i = 0; i < quantidade; ++i) {
      const BicoBench& bico = kBicos[i % 3];
      char litros[32];
      std::snprintf(litros, sizeof litros, "%.3f", 5.0 + static_cast<double>(i % 37) * 0.731);
      Comando(simulador, std::string("abastecimento ") + bico.codigo + " " + litros + " " + bico.preco);
    }

    auto& controlador = simulador.Simulador();
    // One fueling per cycle; the slack only keeps a fault from spinning forever.
    const std::int64_t limiteCiclos = 2 * quantidade + 10;
    std::int64_t ciclos = 0;
    if (contador.Disponivel()) contador.Zera();
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
      while (controlador.Ponteiro() < controlador.Memoria() && ciclos < limiteCiclos) {
        automacao.ProcessoLeitura();
        ++ciclos;
      }
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const std::int64_t comandos = contador.Disponivel() ? contador.Comandos() : -1;

    pg::Connection& conexao = estacao.Conexao();
    const std::int64_t gravados = Contagem(conexao, "SELECT count(*) FROM abastecimentos");
    const std::int64_t rejeitados = Contagem(conexao, "SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'");
    const std::int64_t selados = Contagem(
        conexao, "SELECT count(*) FROM abastecimentos a JOIN cripto c ON c.cri_id_registro = a.controle "
                 "WHERE length(c.cri_ds_md5) = 32");
    if (controlador.Ponteiro() < controlador.Memoria()) {
      Falha(state, "apos " + std::to_string(ciclos) + " ciclos o controlador ainda tem " +
                       std::to_string(controlador.Memoria() - controlador.Ponteiro()) +
                       " abastecimentos por ler; gravados: " + std::to_string(gravados));
      return;
    }
    if (gravados != quantidade || selados != gravados) {
      Falha(state, std::to_string(quantidade) + " abastecimentos lidos, " + std::to_string(gravados) +
                       " gravados, " + std::to_string(selados) + " com selo");
      return;
    }

    state.counters["ciclos_por_s"] = static_cast<double>(ciclos) / segundos;
    state.counters["abast_por_s"] = static_cast<double>(gravados) / segundos;
    if (comandos >= 0) state.counters["sql_por_abast"] = static_cast<double>(comandos) / static_cast<double>(gravados);
    state.counters["rejeitados"] = static_cast<double>(rejeitados);
    state.counters["rss_pico_MiB"] = PicoRssMiB();
    if (!contador.Disponivel()) std::cerr << "bench: comandos SQL nao contados: " << contador.Motivo() << '\n';
  } catch (const PedidoReinicio& pedido) {
    Falha(state, "pedido de reinicio: " + pedido.origem);
  } catch (const std::exception& e) {
    Falha(state, e.what());
  }
}

BENCHMARK(BM_LeituraAbastecimentos)
    ->ArgNames({"abastecimentos", "esperas"})
    ->Args({1000, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A station folder of its own for the whole run: the settings file and the
// log live there, never in a real station's folder.
class PastaBench {
 public:
  PastaBench() {
    std::string modelo = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
    if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp falhou");
    caminho_ = modelo;
    setenv("KORVANE_HOME", caminho_.c_str(), 1);
  }
  ~PastaBench() {
    if (manter_) return;
    std::error_code erro;
    std::filesystem::remove_all(caminho_, erro);
  }
  PastaBench(const PastaBench&) = delete;
  PastaBench& operator=(const PastaBench&) = delete;
  void Manter() { manter_ = true; }

 private:
  std::filesystem::path caminho_;
  bool manter_ = false;
};

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::PastaBench pasta;
  // As in service mode: log lines go through the writer thread.
  LogRapido = true;
  IniciaLogRapido();
  benchmark::RunSpecifiedBenchmarks();
  FinalizaLogRapido();
  benchmark::Shutdown();
  if (bench::gFalhou) {
    pasta.Manter();
    std::cerr << "bench: falhou; log em " << CaminhoArquivoLog() << '\n';
    return 1;
  }
  return 0;
}
