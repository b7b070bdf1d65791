/*
 * Describes the local zone in two ways: a name looked up in the environment and then in system
 * files, and a numeric offset computed for the current instant. The name lookup reads only text
 * and does not check that the zone exists.
 */
#include "platform/host_time_zone.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/clock.hpp"

namespace korvane::platform {
namespace {

// "/usr/share/zoneinfo/America/Manaus" -> "America/Manaus".
std::optional<std::string> NameInZoneinfo(const std::string& path) {
  constexpr std::string_view kPasta = "zoneinfo/";
  // The last match counts, and a path ending right after "zoneinfo/" gives no name.
  const auto at = path.rfind(kPasta);
  if (at == std::string::npos || at + kPasta.size() >= path.size()) return std::nullopt;
  return path.substr(at + kPasta.size());
}

}  // namespace

std::optional<std::string> HostTimeZoneName() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    std::string valor = tz;
    if (valor.empty()) return "UTC";  // glibc reads an empty TZ as UTC
    if (valor.front() == ':') valor.erase(0, 1);
    if (valor.empty()) return std::nullopt;
    if (valor.front() != '/') return valor;
    // A TZ that is set decides alone: a path outside zoneinfo gives none and does not fall through
    // to /etc/localtime.
    return NameInZoneinfo(valor);
  }
  std::error_code erro;
  const auto alvo = std::filesystem::read_symlink("/etc/localtime", erro);
  if (!erro) {
    if (auto nome = NameInZoneinfo(alvo.string())) return nome;
  }
  std::ifstream arquivo("/etc/timezone");
  std::string nome;
  if (arquivo && std::getline(arquivo, nome) && !nome.empty()) return nome;
  return std::nullopt;
}

std::string HostTimeZoneOffset() {
  // Taken from Now(), so the offset follows daylight saving and any replaced clock.
  const std::time_t agora = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  localtime_r(&agora, &local);
  const long leste = local.tm_gmtoff;  // seconds east of UTC
  // Split without the sign: -12600 seconds becomes 3 hours and 30 minutes, printed as
  // "<-0330>+03:30".
  const long absoluto = leste < 0 ? -leste : leste;
  const long horas = absoluto / 3600, minutos = absoluto % 3600 / 60;
  char texto[48];
  // POSIX counts west of Greenwich as positive: the sign is turned over.
  std::snprintf(texto, sizeof texto, "<%c%02ld%02ld>%c%02ld:%02ld", leste < 0 ? '-' : '+', horas, minutos,
                leste < 0 ? '+' : '-', horas, minutos);
  return texto;
}

}  // namespace korvane::platform
