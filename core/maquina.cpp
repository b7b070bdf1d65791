// Identity and network of the machine this runs on.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "core/arquivo_em_cache.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

struct LiberaIfaddrs {
  void operator()(ifaddrs* lista) const { freeifaddrs(lista); }
};
using ListaInterfaces = std::unique_ptr<ifaddrs, LiberaIfaddrs>;

// Null stands for a failed query as well as an empty list, so callers must allow for it. The list
// is freed as a whole from its head, and its items must not outlive the returned pointer.
ListaInterfaces Interfaces() {
  ifaddrs* lista = nullptr;
  if (getifaddrs(&lista) != 0) return nullptr;
  return ListaInterfaces(lista);
}

struct LiberaAddrinfo {
  void operator()(addrinfo* lista) const { freeaddrinfo(lista); }
};

struct LiberaCurl {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The answer is one short address; anything much longer is not it.
constexpr size_t kLimiteResposta = 4096;

// Called by libcurl for each piece of the body. Returning less than n makes the transfer fail, so
// GetIPExterno gives an empty text instead of a cut one; exactly 4096 bytes in total still pass.
size_t AcumulaResposta(char* dados, size_t tamanho, size_t quantidade, void* destino) {
  auto& texto = *static_cast<std::string*>(destino);
  const size_t n = tamanho * quantidade;
  if (texto.size() + n > kLimiteResposta) return 0;
  texto.append(dados, n);
  return n;
}

}  // namespace

std::string GetMachineGuid() {
  // Asked for every controller in every pass; the file almost never changes.
  static ArquivoEmCache<std::string> cache;
  return cache.Obtem("/etc/machine-id", [](const std::filesystem::path& arquivo) { return GetMachineGuid(arquivo); });
}

// A missing file or malformed content gives an empty text, while a file that exists but cannot be
// opened throws. The 32 hex digits become lower case in groups of 8-4-4-4-12:
// "0123456789ABCDEF0123456789ABCDEF" gives "01234567-89ab-cdef-0123-456789abcdef".
std::string GetMachineGuid(const std::filesystem::path& arquivoMachineId) {
  if (!std::filesystem::exists(arquivoMachineId)) return {};
  std::ifstream in(arquivoMachineId, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("Não foi possível ler o arquivo " + arquivoMachineId.string());
  const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string id = AparaBrancos(texto);
  if (id.size() != 32) return {};
  std::string guid;
  guid.reserve(36);
  for (size_t i = 0; i < id.size(); ++i) {
    // The character functions are undefined for negative values, which a plain char above 127 may
    // have.
    const auto c = static_cast<unsigned char>(id[i]);
    if (!std::isxdigit(c)) return {};
    if (i == 8 || i == 12 || i == 16 || i == 20) guid.push_back('-');
    guid.push_back(static_cast<char>(std::tolower(c)));
  }
  return guid;
}

// The index starts at 0 and counts only the adapters that pass the filters below, in the order the
// system lists them; adapters that are down count too. "-----" is the answer when the list fails
// or the index is out of range.
std::string GetMacAddress(int indiceAdaptador) {
  std::string resultado = "-----";
  const auto lista = Interfaces();
  if (!lista || indiceAdaptador < 0) return resultado;
  int indice = 0;
  for (const ifaddrs* item = lista.get(); item != nullptr; item = item->ifa_next) {
    // An interface can be listed without an address, and once per address family; the AF_PACKET
    // entry is the one that carries the hardware address.
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_PACKET) continue;
    if ((item->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const auto* endereco = reinterpret_cast<const sockaddr_ll*>(item->ifa_addr);
    if (endereco->sll_halen != 6) continue;
    // For index 1, the first match compares 0 and is skipped, and the second compares 1 and is
    // formatted.
    if (indice++ != indiceAdaptador) continue;
    // Six pairs of digits, five hyphens and the terminator make 18.
    char texto[18];
    std::snprintf(texto, sizeof texto, "%02X-%02X-%02X-%02X-%02X-%02X", endereco->sll_addr[0], endereco->sll_addr[1],
                  endereco->sll_addr[2], endereco->sll_addr[3], endereco->sll_addr[4], endereco->sll_addr[5]);
    resultado = texto;
    break;
  }
  return resultado;
}

// Resolves the machine's own host name, so the answer depends on how that name is configured and
// can be a loopback address. With several IPv4 addresses the last one listed wins, as the loop
// does not stop at the first.
std::string GetIPLocal() {
  char nome[HOST_NAME_MAX + 1] = {};
  // The last byte stays zero, so a truncated name is still terminated.
  if (gethostname(nome, sizeof nome - 1) != 0) return {};
  addrinfo dicas{};
  dicas.ai_family = AF_INET;
  dicas.ai_socktype = SOCK_STREAM;  // one entry per address
  addrinfo* bruto = nullptr;
  if (getaddrinfo(nome, nullptr, &dicas, &bruto) != 0) return {};
  const std::unique_ptr<addrinfo, LiberaAddrinfo> lista(bruto);
  std::string resultado;
  for (const addrinfo* item = lista.get(); item != nullptr; item = item->ai_next) {
    if (item->ai_family != AF_INET || item->ai_addr == nullptr) continue;
    char texto[INET_ADDRSTRLEN] = {};
    const auto* endereco = reinterpret_cast<const sockaddr_in*>(item->ai_addr);
    if (inet_ntop(AF_INET, &endereco->sin_addr, texto, sizeof texto) != nullptr) resultado = texto;
  }
  return resultado;
}

// Blocks for at most about limite; a failed transfer or a status outside 2xx gives an empty text.
std::string GetIPExterno(std::chrono::milliseconds limite) {
  static std::once_flag iniciado;
  std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  const std::string url = LeIniServidor("URL_IP_EXTERNO", "https://api.ipify.org", true);
  if (url.empty()) return {};
  const std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
  if (!curl) return {};
  std::string resposta;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // The address comes from configuration and may redirect, so both settings keep libcurl from
  // following other schemes such as file.
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 3L);
  // Without this libcurl may use signals for timeouts, which does not work well with several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  // libcurl reads a total of 0 as no limit, so zero or less becomes 1 ms. A limite of 500 gives
  // 500 ms for connecting too; 10000 gives 2000 ms for connecting and 10000 in total.
  const long total = std::max<long>(1, static_cast<long>(limite.count()));
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, std::min(2000L, total));
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, total);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AcumulaResposta);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &resposta);
  if (curl_easy_perform(curl.get()) != CURLE_OK) return {};
  // A 404 still counts as CURLE_OK, so the status needs its own check.
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return {};
  return AparaBrancos(resposta);
}

std::string GetNomeComputador() {
  char nome[256] = {};
  if (gethostname(nome, sizeof nome - 1) != 0) return {};
  return nome;
}

// Judges by local interfaces alone and sends nothing: one non-loopback interface that is up,
// running and has an IPv4 or IPv6 address is enough, even on a network with no way out.
bool ConectadoInternet() {
  const auto lista = Interfaces();
  for (const ifaddrs* item = lista.get(); item != nullptr; item = item->ifa_next) {
    if (item->ifa_addr == nullptr) continue;
    const int familia = item->ifa_addr->sa_family;
    if (familia != AF_INET && familia != AF_INET6) continue;
    const unsigned flags = item->ifa_flags;
    if ((flags & IFF_LOOPBACK) == 0 && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0) return true;
  }
  return false;
}

}  // namespace korvane
