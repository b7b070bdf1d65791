// The reading cycle against the controller simulator on loopback: many
// fuelings wait in the controller's memory and the cycle runs, back to back,
// until every one of them is stored. Run through scripts/bench.sh.
//
// Three measures: the program and the database alone (the driver's waits
// skipped); the cost of a fueling on an empty table next to one with a
// million fuelings; and what one controller delivers with the waits kept,
// over TCP and a pseudo-terminal, with exchanges that end on a complete reply
// next to the old fixed waits after each frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "core/pedido_reinicio.hpp"
#include "drivers/transporte/canal_quadros.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"
#include "service/automacao.hpp"
#include "tools/bench/contador_comandos.hpp"
#include "tools/bench/cpu_backends.hpp"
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

// Wake-ups (context switches) of the log writer thread so far: the thread
// named "korvane-log", or, in builds that do not name it, the second thread
// of this process (main() starts the writer before anything else).
std::int64_t DespertaresEscritorLog() {
  namespace fs = std::filesystem;
  std::vector<long> tarefas;
  for (const auto& tarefa : fs::directory_iterator("/proc/self/task"))
    tarefas.push_back(std::stol(tarefa.path().filename().string()));
  std::sort(tarefas.begin(), tarefas.end());
  const auto pasta = [](long tarefa) { return "/proc/self/task/" + std::to_string(tarefa); };
  std::string escritor = tarefas.size() >= 2 ? pasta(tarefas[1]) : "";
  for (long tarefa : tarefas) {
    std::ifstream comm(pasta(tarefa) + "/comm");
    std::string nome;
    if (std::getline(comm, nome) && nome == "korvane-log") escritor = pasta(tarefa);
  }
  if (escritor.empty()) return 0;
  std::ifstream status(escritor + "/status");
  std::int64_t total = 0;
  for (std::string linha; std::getline(status, linha);) {
    if (linha.find("ctxt_switches:") != std::string::npos) total += std::stoll(linha.substr(linha.find(':') + 1));
  }
  return total;
}

// Transactions committed on the database, read-only ones included. The
// server publishes a session's counts once it has been idle for a while
// (about 10 s at most), so the count waits that long first.
std::int64_t TransacoesConfirmadas(pg::Connection& conexao) {
  std::this_thread::sleep_for(std::chrono::seconds(11));
  return Contagem(conexao, "SELECT xact_commit FROM pg_stat_database WHERE datname = current_database()");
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

// What one run measures: how many fuelings, how the controller is reached,
// and what the station looks like.
struct Cenario {
  std::int64_t abastecimentos = 0;
  bool esperas = false;        // the driver's waits kept (real time)
  bool esperasFixas = false;   // the old fixed waits after each frame, for the comparison
  bool serial = false;         // over a pseudo-terminal as serial port COM7 instead of TCP
  std::int64_t linhasPrevias = 0;  // fuelings already in the table
};

constexpr int kPortaSerialBench = 7;

// Years of a station: linhas fuelings (with their seals) stored before the
// run, half of this controller and half from before controllers were
// recorded, so every lookup meets a large table.
void PreencheTabela(pg::Connection& conexao, std::int64_t linhas) {
  if (linhas <= 0) return;
  conexao.Execute(
      "INSERT INTO abastecimentos (total, qtdecbc, pu, bomba, codpro, data, hora, string_full, regcbc, "
      "encerrante_automacao, litros, codcb, imprimiu, abt_cd_concentrador, abt_ts_abastecimento) "
      "SELECT 50, 8.5, 5.899, '01', '1', d::date, d::time, '(A2' || lpad(i::text, 117, '0') || 'FF)', "
      "i % 10000, i * 10, 8.5, '04', 'S', CASE WHEN i % 2 = 0 THEN 1 END, d "
      "FROM generate_series(1, $1::int) AS i, LATERAL (SELECT now() - (($1::int - i) * interval '5 minutes')) AS t(d)",
      {static_cast<std::int32_t>(linhas)});
  conexao.Execute(
      "INSERT INTO cripto (cri_id_registro, cri_ds_md5) SELECT controle, md5(controle::text) FROM abastecimentos");
  conexao.Execute("ANALYZE abastecimentos");
  conexao.Execute("ANALYZE cripto");
}

// Queues the fuelings over nozzles 04, 05 and 06 at their registered prices,
// then times the cycles that store them all.
void RodaLeitura(benchmark::State& state, const Cenario& cenario) {
  std::optional<SemEsperas> semEsperas;
  if (!cenario.esperas) semEsperas.emplace();
  CanalCompanytec::DefineEsperasFixas(cenario.esperasFixas);
  try {
    EstacaoBench estacao;
    PreencheTabela(estacao.Conexao(), cenario.linhasPrevias);
    // What the service does at its start on a station's database.
    estacao.PreparaComoServico();

    const auto ligacaoPty = platform::MapWindowsPath("C:\\Korvane\\dev\\COM" + std::to_string(kPortaSerialBench));
    if (cenario.serial) std::filesystem::create_directories(ligacaoPty.parent_path());
    testing::SimuladorCompanytecTeste simulador(
        cenario.serial ? testing::SimuladorCompanytecTeste::Modo::Pty : testing::SimuladorCompanytecTeste::Modo::Tcp,
        cenario.serial ? ligacaoPty : std::filesystem::path());
    for (const auto& bico : kBicos) {
      const std::string preco = bico.preco;
      Comando(simulador, std::string("bico ") + bico.codigo + " preco=" + preco + " preco1=" + preco +
                             " preco2=" + preco);
    }
    if (cenario.serial)
      estacao.ApontaConcentradorSerial(kPortaSerialBench);
    else
      estacao.ApontaConcentrador(simulador.Porta());
    ContadorComandos contador(estacao.Conexao());

    TAutomacao automacao;
    // The first cycle connects the controller, the second binds it to this machine.
    automacao.ProcessoLeitura();
    automacao.ProcessoLeitura();

    for (std::int64_t i = 0; i < cenario.abastecimentos; ++i) {
      const BicoBench& bico = kBicos[i % 3];
      char litros[32];
      std::snprintf(litros, sizeof litros, "%.3f", 5.0 + static_cast<double>(i % 37) * 0.731);
      Comando(simulador, std::string("abastecimento ") + bico.codigo + " " + litros + " " + bico.preco);
    }

    auto& controlador = simulador.Simulador();
    const std::int64_t antes = Contagem(estacao.Conexao(), "SELECT count(*) FROM abastecimentos");
    // One fueling per cycle; the slack only keeps a fault from spinning forever.
    const std::int64_t limiteCiclos = 2 * cenario.abastecimentos + 10;
    std::int64_t ciclos = 0;
    if (contador.Disponivel()) contador.Zera();
    CpuBackends cpu(estacao.Conexao());
    cpu.Zera();
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
      while (controlador.Ponteiro() < controlador.Memoria() && ciclos < limiteCiclos) {
        automacao.ProcessoLeitura();
        ++ciclos;
      }
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const double cpuBanco = cpu.Milissegundos();
    const std::int64_t comandos = contador.Disponivel() ? contador.Comandos() : -1;

    pg::Connection& conexao = estacao.Conexao();
    const std::int64_t gravados = Contagem(conexao, "SELECT count(*) FROM abastecimentos") - antes;
    const std::int64_t rejeitados = Contagem(conexao, "SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'");
    const std::int64_t selados =
        Contagem(conexao,
                 "SELECT count(*) FROM abastecimentos a JOIN cripto c ON c.cri_id_registro = a.controle "
                 "WHERE length(c.cri_ds_md5) = 32") -
        antes;
    CanalCompanytec::DefineEsperasFixas(false);
    if (controlador.Ponteiro() < controlador.Memoria()) {
      Falha(state, "apos " + std::to_string(ciclos) + " ciclos o controlador ainda tem " +
                       std::to_string(controlador.Memoria() - controlador.Ponteiro()) +
                       " abastecimentos por ler; gravados: " + std::to_string(gravados));
      return;
    }
    if (gravados != cenario.abastecimentos || selados != gravados) {
      Falha(state, std::to_string(cenario.abastecimentos) + " abastecimentos lidos, " + std::to_string(gravados) +
                       " gravados, " + std::to_string(selados) + " com selo");
      return;
    }

    state.counters["ciclos_por_s"] = static_cast<double>(ciclos) / segundos;
    state.counters["abast_por_s"] = static_cast<double>(gravados) / segundos;
    state.counters["ms_por_abast"] = 1000.0 * segundos / static_cast<double>(gravados);
    state.counters["ms_por_ciclo"] = 1000.0 * segundos / static_cast<double>(ciclos);
    if (comandos >= 0) state.counters["sql_por_abast"] = static_cast<double>(comandos) / static_cast<double>(gravados);
    if (cpuBanco >= 0) state.counters["cpu_banco_ms_por_abast"] = cpuBanco / static_cast<double>(gravados);
    state.counters["rejeitados"] = static_cast<double>(rejeitados);
    state.counters["rss_pico_MiB"] = PicoRssMiB();
    if (!contador.Disponivel()) std::cerr << "bench: comandos SQL nao contados: " << contador.Motivo() << '\n';
  } catch (const PedidoReinicio& pedido) {
    CanalCompanytec::DefineEsperasFixas(false);
    Falha(state, "pedido de reinicio: " + pedido.origem);
  } catch (const std::exception& e) {
    CanalCompanytec::DefineEsperasFixas(false);
    Falha(state, e.what());
  }
}

// state.range(0) fuelings; state.range(1) 0 skips the driver's waits.
void BM_LeituraAbastecimentos(benchmark::State& state) {
  RodaLeitura(state, Cenario{.abastecimentos = state.range(0), .esperas = state.range(1) != 0});
}

BENCHMARK(BM_LeituraAbastecimentos)
    ->ArgNames({"abastecimentos", "esperas"})
    ->Args({1000, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The cost of one fueling on an empty table and on one with state.range(0)
// fuelings already stored; the driver's waits skipped, so only the program
// and the database count.
void BM_CustoPorAbastecimento(benchmark::State& state) {
  RodaLeitura(state, Cenario{.abastecimentos = 300, .linhasPrevias = state.range(0)});
}

BENCHMARK(BM_CustoPorAbastecimento)
    ->ArgNames({"linhas"})
    ->Arg(0)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What one controller delivers with the driver's waits kept: over TCP
// (state.range(0) 0) or a pseudo-terminal (1), with the exchanges that end
// on a complete reply (state.range(1) 0) or the old fixed waits (1).
void BM_CicloComEsperas(benchmark::State& state) {
  RodaLeitura(state, Cenario{.abastecimentos = 20,
                             .esperas = true,
                             .esperasFixas = state.range(1) != 0,
                             .serial = state.range(0) != 0});
}

BENCHMARK(BM_CicloComEsperas)
    ->ArgNames({"pty", "esperas_fixas"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The pumps at the prices the station's nozzles have, at every level.
void PrecosDaEstacao(EstacaoBench& estacao, testing::SimuladorCompanytecTeste& simulador) {
  const pg::Result bicos = estacao.Conexao().Execute("SELECT codcb, preco::text FROM bombas ORDER BY codcb");
  for (int i = 0; i < bicos.Rows(); ++i) {
    const std::string preco(bicos.Text(i, 1));
    Comando(simulador, "bico " + std::string(bicos.Text(i, 0)) + " preco=" + preco + " preco1=" + preco +
                           " preco2=" + preco);
  }
}

// The cost of a cycle with nothing to read on a controller with 8 nozzles,
// the driver's waits kept (over TCP): what an idle station pays every
// second. Meant for a cluster with fsync on (scripts/bench.sh runs it so).
void BM_PasseOcioso(benchmark::State& state) {
  constexpr int kBicosOciosos = 8;
  constexpr std::int64_t kPasses = 300;
  try {
    EstacaoBench estacao;
    estacao.PreparaComoServico();
    // The sample station's three nozzles (codes 04 to 06) and five more like them.
    for (int i = 3; i < kBicosOciosos; ++i) {
      char codbom[8], codcb[8];
      std::snprintf(codbom, sizeof codbom, "%02d", i + 1);
      std::snprintf(codcb, sizeof codcb, "%02X", i + 4);
      estacao.Conexao().Execute(
          "INSERT INTO bombas (codbom, codpro, codpdv, codtan, codcb, ilha, ultimoabastecimento, "
          "bic_vl_encerrante_automacao, preco, bic_fl_gera_multiplicador, bic_fl_ativo, bic_fl_abastecimento_manual, "
          "multiplicador, bic_bl_bloq_num_abast, bic_cd_concentrador, bic_ds_cod_virgula, bic_fl_tabela_preco, "
          "bic_cd_max_abastecimentos, bic_fl_integracaoweb) "
          "SELECT $1, codpro, codpdv, codtan, $2, ilha, ultimoabastecimento, bic_vl_encerrante_automacao, preco, "
          "bic_fl_gera_multiplicador, bic_fl_ativo, bic_fl_abastecimento_manual, multiplicador, bic_bl_bloq_num_abast, "
          "bic_cd_concentrador, bic_ds_cod_virgula, bic_fl_tabela_preco, bic_cd_max_abastecimentos, "
          "bic_fl_integracaoweb FROM bombas WHERE codbom = '01'",
          {std::string(codbom), std::string(codcb)});
    }
    testing::SimuladorCompanytecTeste simulador;
    PrecosDaEstacao(estacao, simulador);
    estacao.ApontaConcentrador(simulador.Porta());
    ContadorComandos contador(estacao.Conexao());

    TAutomacao automacao;
    // Connects, binds, then stores once what the nozzles show.
    for (int i = 0; i < 3; ++i) automacao.ProcessoLeitura();

    const std::int64_t transacoesAntes = TransacoesConfirmadas(estacao.Conexao());
    if (contador.Disponivel()) contador.Zera();
    const std::int64_t despertaresAntes = DespertaresEscritorLog();
    CpuBackends cpu(estacao.Conexao());
    cpu.Zera();
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
      for (std::int64_t i = 0; i < kPasses; ++i) automacao.ProcessoLeitura();
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const double cpuBanco = cpu.Milissegundos();
    const std::int64_t despertares = DespertaresEscritorLog() - despertaresAntes;
    const std::int64_t comandos = contador.Disponivel() ? contador.Comandos() : -1;
    // Less the reads of the counts themselves (one of the statements, two of
    // the transactions' counts).
    const std::int64_t transacoes = TransacoesConfirmadas(estacao.Conexao()) - transacoesAntes - 3;
    state.counters["bicos"] = kBicosOciosos;
    state.counters["ms_por_passe"] = 1000.0 * segundos / static_cast<double>(kPasses);
    if (comandos >= 0) state.counters["sql_por_passe"] = static_cast<double>(comandos) / static_cast<double>(kPasses);
    state.counters["tx_por_passe"] = static_cast<double>(transacoes) / static_cast<double>(kPasses);
    state.counters["desp_log_por_s"] = static_cast<double>(despertares) / segundos;
    if (cpuBanco >= 0) state.counters["cpu_banco_ms_por_passe"] = cpuBanco / static_cast<double>(kPasses);
    state.counters["rss_pico_MiB"] = PicoRssMiB();
  } catch (const PedidoReinicio& pedido) {
    Falha(state, "pedido de reinicio: " + pedido.origem);
  } catch (const std::exception& e) {
    Falha(state, e.what());
  }
}

BENCHMARK(BM_PasseOcioso)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A nozzle owed its normal price that never answers: what it adds to an
// average pass (each attempt costs the command's time-out; after three
// passes it is tried once a minute). The clock moves one second a pass, as
// at a station; compare ms_por_passe with BM_PasseOcioso's.
void BM_BicoMudoDevendoPreco(benchmark::State& state) {
  constexpr std::int64_t kPasses = 180;
  try {
    EstacaoBench estacao;
    estacao.PreparaComoServico();
    testing::SimuladorCompanytecTeste simulador;
    PrecosDaEstacao(estacao, simulador);
    estacao.ApontaConcentrador(simulador.Porta());
    estacao.Conexao().Execute(
        "INSERT INTO estado_temporario_bico (etb_cd_bico, etb_cd_concentrador, etb_ds_codigo_concentrador, "
        "etb_fl_preco, etb_vl_preco, etb_bl_volta_preco) VALUES ('01', 1, '04', 'P', 5.0, true)");
    // Level A of nozzle 04 never answers; its levels B and C do.
    auto tentativas = std::make_shared<std::atomic<std::int64_t>>(0);
    simulador.Simulador().DefineObservador([tentativas](const std::string& quadro) {
      if (quadro.rfind("(&U0400", 0) != 0) return true;
      ++*tentativas;
      return false;
    });
    auto agora = std::make_shared<platform::SystemTime>(platform::Now());
    platform::SetNowForTests([agora] { return *agora; });

    TAutomacao automacao;
    automacao.ProcessoLeitura();  // connects
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
      for (std::int64_t i = 0; i < kPasses; ++i) {
        automacao.ProcessoLeitura();
        *agora += std::chrono::seconds(1);
      }
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    platform::SetNowForTests({});
    state.counters["ms_por_passe"] = 1000.0 * segundos / static_cast<double>(kPasses);
    state.counters["tentativas"] = static_cast<double>(tentativas->load());
  } catch (const PedidoReinicio& pedido) {
    platform::SetNowForTests({});
    Falha(state, "pedido de reinicio: " + pedido.origem);
  } catch (const std::exception& e) {
    platform::SetNowForTests({});
    Falha(state, e.what());
  }
}

BENCHMARK(BM_BicoMudoDevendoPreco)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A station of state.range(0) controllers, each with a fueling waiting at
// every pass (nozzle 04, status read on), the driver's waits kept over TCP:
// how long one pass over all of them takes while every one is busy.
void BM_PasseMuitosConcentradores(benchmark::State& state) {
  const auto quantos = static_cast<int>(state.range(0));
  constexpr int kPorConcentrador = 3;
  const BicoBench& bico = kBicos[0];
  const std::string preco = bico.preco;
  try {
    EstacaoBench estacao;
    estacao.PreparaComoServico();
    pg::Connection& conexao = estacao.Conexao();
    std::vector<std::unique_ptr<testing::SimuladorCompanytecTeste>> simuladores;
    for (int i = 0; i < quantos; ++i) {
      simuladores.push_back(std::make_unique<testing::SimuladorCompanytecTeste>());
      Comando(*simuladores.back(), std::string("bico ") + bico.codigo + " preco=" + preco + " preco1=" + preco +
                                       " preco2=" + preco);
    }
    conexao.Execute("UPDATE concentrador SET con_bl_ler_status = true");
    estacao.ApontaConcentrador(simuladores[0]->Porta());
    // The others as the sample one, each with one nozzle of code 04 of its own.
    for (int id = 2; id <= quantos; ++id) {
      conexao.Execute(
          "INSERT INTO concentrador SELECT (jsonb_populate_record(NULL::concentrador, to_jsonb(c) || "
          "jsonb_build_object('con_cd_concentrador', $1::int, 'con_cd_porta_tcp', $2::int))).* "
          "FROM concentrador c WHERE con_cd_concentrador = 1",
          {id, simuladores[static_cast<std::size_t>(id - 1)]->Porta()});
      char codbom[8];
      std::snprintf(codbom, sizeof codbom, "C%02d", id);
      conexao.Execute(
          "INSERT INTO bombas SELECT (jsonb_populate_record(NULL::bombas, to_jsonb(b) || "
          "jsonb_build_object('codbom', $1::text, 'bic_cd_concentrador', $2::int))).* "
          "FROM bombas b WHERE codbom = $3",
          {std::string(codbom), id, std::string("01")});
    }

    TAutomacao automacao;
    // The first cycle connects the controllers, the second binds them to this machine.
    automacao.ProcessoLeitura();
    automacao.ProcessoLeitura();
    // Litres of their own per controller: equal records would be taken for the same fueling read twice.
    for (std::size_t k = 0; k < simuladores.size(); ++k)
      for (int i = 0; i < kPorConcentrador; ++i) {
        char litros[32];
        std::snprintf(litros, sizeof litros, "%.3f", 5.0 + i + 0.013 * static_cast<double>(k));
        Comando(*simuladores[k], std::string("abastecimento ") + bico.codigo + " " + litros + " " + preco);
      }
    const auto pendentes = [&] {
      std::size_t n = 0;
      for (auto& simulador : simuladores) n += simulador->Simulador().Memoria() - simulador->Simulador().Ponteiro();
      return n;
    };

    CpuBackends cpu(conexao);
    cpu.Zera();
    std::int64_t ciclos = 0;
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
      while (pendentes() > 0 && ciclos < 2 * kPorConcentrador + 10) {
        automacao.ProcessoLeitura();
        ++ciclos;
      }
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const double cpuBanco = cpu.Milissegundos();

    const std::int64_t esperados = static_cast<std::int64_t>(quantos) * kPorConcentrador;
    const pg::Result r = conexao.Execute(
        "SELECT count(*), count(DISTINCT (abt_cd_concentrador, regcbc)), "
        "count(*) FILTER (WHERE imprimiu = 'X') FROM abastecimentos");
    const std::int64_t gravados = std::stoll(std::string(r.Text(0, 0)));
    const std::int64_t distintos = std::stoll(std::string(r.Text(0, 1)));
    if (pendentes() > 0 || gravados != esperados || distintos != esperados || r.Text(0, 2) != "0") {
      Falha(state, std::to_string(esperados) + " abastecimentos na fila, " + std::to_string(gravados) +
                       " gravados (" + std::to_string(distintos) + " distintos, " + std::string(r.Text(0, 2)) +
                       " rejeitados), " + std::to_string(pendentes()) + " por ler apos " + std::to_string(ciclos) +
                       " ciclos");
      return;
    }
    state.counters["concentradores"] = quantos;
    state.counters["ciclos"] = static_cast<double>(ciclos);
    state.counters["ms_por_passe"] = 1000.0 * segundos / static_cast<double>(ciclos);
    state.counters["ms_por_abast"] = 1000.0 * segundos / static_cast<double>(gravados);
    if (cpuBanco >= 0) state.counters["cpu_banco_ms_por_abast"] = cpuBanco / static_cast<double>(gravados);
  } catch (const PedidoReinicio& pedido) {
    Falha(state, "pedido de reinicio: " + pedido.origem);
  } catch (const std::exception& e) {
    Falha(state, e.what());
  }
}

BENCHMARK(BM_PasseMuitosConcentradores)
    ->ArgNames({"concentradores"})
    ->Arg(16)
    ->Arg(64)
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
