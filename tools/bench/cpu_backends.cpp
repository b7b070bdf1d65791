/*
 * Measures CPU time as the difference between two readings of the backends' running totals. Zera
 * stores the first reading, one entry per process id, and Milissegundos takes a second and
 * subtracts; the stored one stays, so later calls still measure from the same start.
 */
#include "tools/bench/cpu_backends.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace korvane::bench {
namespace {

// Nanoseconds a process ran: /proc/<pid>/schedstat, else user + system time
// of /proc/<pid>/stat (clock ticks). -1 when the process is gone.
std::int64_t NanossegundosDe(int pid) {
  const std::string pasta = "/proc/" + std::to_string(pid);
  if (std::ifstream schedstat(pasta + "/schedstat"); schedstat) {
    std::int64_t ns = -1;
    if (schedstat >> ns) return ns;
  }
  std::ifstream stat(pasta + "/stat");
  std::string linha;
  if (!std::getline(stat, linha)) return -1;
  // The name in parentheses may hold blanks: the fields count after it.
  std::istringstream campos(linha.substr(linha.rfind(')') + 2));
  std::string campo;
  std::int64_t utime = 0, stime = 0;
  // The process id and the name are fields 1 and 2, so the first field after the parenthesis is
  // number 3.
  for (int i = 3; campos >> campo; ++i) {
    if (i == 14) utime = std::stoll(campo);
    if (i == 15) {
      stime = std::stoll(campo);
      break;
    }
  }
  // At 100 ticks per second, one tick is 10,000,000 ns.
  return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}

}  // namespace

CpuBackends::CpuBackends(pg::Connection& conexao) : conexao_(conexao) {}

std::map<int, std::int64_t> CpuBackends::Leitura() {
  std::map<int, std::int64_t> leitura;
  const pg::Result r = conexao_.Execute(
      "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
  for (int i = 0; i < r.Rows(); ++i) {
    const int pid = std::stoi(std::string(r.Text(i, 0)));
    if (const std::int64_t ns = NanossegundosDe(pid); ns >= 0) leitura[pid] = ns;
  }
  return leitura;
}

void CpuBackends::Zera() { inicio_ = Leitura(); }

double CpuBackends::Milissegundos() {
  const auto fim = Leitura();
  if (fim.empty()) return -1;
  std::int64_t total = 0;
  for (const auto& [pid, ns] : fim) {
    const auto antes = inicio_.find(pid);
    // The sum walks the second reading, so a backend counts only if it is still running then.
    total += ns - (antes == inicio_.end() ? 0 : antes->second);
  }
  return static_cast<double>(total) / 1e6;
}

}  // namespace korvane::bench
