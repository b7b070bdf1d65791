/*
 * Accepts connections on loopback and takes each client through the opening of a PostgreSQL login,
 * up to the error or the silence. The constructor opens the port and starts a thread; that thread
 * serves one client at a time until the destructor raises parar_. Waits for input use a 50 ms
 * poll, so a stop is noticed even while a client sends nothing.
 */
#include "core/tests/servidor_pg_falso.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace korvane::testing {
namespace {

// A client may send these codes where a login carries the protocol version, so the second integer
// of a packet tells the two apart.
constexpr std::uint32_t kPedidoSsl = 80877103;
constexpr std::uint32_t kPedidoGss = 80877104;

// Network byte order: the bytes 0, 0, 1, 4 give 260. The cast keeps bytes above 127 from being
// sign-extended.
std::uint32_t Inteiro(const char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

void EscreveTudo(int fd, const std::string& dados) {
  size_t enviado = 0;
  while (enviado < dados.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a departed client
    // into an error return instead of a signal that would end the process.
    const ssize_t n = ::send(fd, dados.data() + enviado, dados.size() - enviado, MSG_NOSIGNAL);
    if (n <= 0) return;
    enviado += static_cast<size_t>(n);
  }
}

// An error message is a list of fields, each a type letter, its text and a NUL, closed by one more
// NUL.
std::string Erro(const std::string& sqlState, const std::string& mensagem) {
  std::string campos;
  for (const auto& [tipo, valor] :
       {std::pair{'S', std::string("FATAL")}, {'V', std::string("FATAL")}, {'C', sqlState}, {'M', mensagem}}) {
    campos += tipo;
    campos += valor;
    campos += '\0';
  }
  campos += '\0';
  // The length counts its own four bytes but not the leading "E".
  const std::uint32_t tamanho = static_cast<std::uint32_t>(campos.size() + 4);
  std::string quadro = "E";
  for (int i = 3; i >= 0; --i) quadro += static_cast<char>((tamanho >> (8 * i)) & 0xFF);
  return quadro + campos;
}

}  // namespace

ServidorPgFalso::ServidorPgFalso(std::string sqlState, std::string mensagem, std::function<void()> aoReceberLogin)
    : sqlState_(std::move(sqlState)), mensagem_(std::move(mensagem)), aoReceberLogin_(std::move(aoReceberLogin)) {
  escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 8) != 0) {
    if (escuta_ >= 0) ::close(escuta_);
    throw std::runtime_error("servidor falso: porta indisponível");
  }
  // Port zero was requested, so the number chosen by the system is read back here.
  socklen_t tamanho = sizeof a;
  ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &tamanho);
  porta_ = std::to_string(ntohs(a.sin_port));
  // The thread starts once all it uses is ready.
  atendente_ = std::thread([this] { Atende(); });
}

ServidorPgFalso::~ServidorPgFalso() {
  parar_ = true;
  // Joining before the socket is closed keeps the thread off a closed descriptor.
  atendente_.join();
  ::close(escuta_);
}

void ServidorPgFalso::Atende() {
  while (!parar_) {
    pollfd p{escuta_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int cliente = ::accept(escuta_, nullptr, nullptr);
    if (cliente < 0) continue;
    AtendeCliente(cliente);
    ::close(cliente);
  }
}

void ServidorPgFalso::AtendeCliente(int cliente) {
  for (;;) {
    char cabecalho[8];
    if (!Le(cliente, cabecalho, sizeof cabecalho)) return;
    const std::uint32_t tamanho = Inteiro(cabecalho);
    const std::uint32_t codigo = Inteiro(cabecalho + 4);
    // The length includes the eight bytes already read; a smaller one would wrap around in the
    // subtraction below.
    if (tamanho < 8 || tamanho > 10000) return;
    std::string resto(tamanho - 8, '\0');
    if (!resto.empty() && !Le(cliente, resto.data(), resto.size())) return;
    if (codigo == kPedidoSsl || codigo == kPedidoGss) {
      EscreveTudo(cliente, "N");  // neither: plain text
      // After the refusal the client goes on over the same connection, so the next packet is read
      // here.
      continue;
    }
    // Runs before the reply, so its effects are in place when the client sees the error.
    if (aoReceberLogin_) aoReceberLogin_();
    if (!sqlState_.empty()) {
      EscreveTudo(cliente, Erro(sqlState_, mensagem_));
      return;
    }
    // Silent until the client gives up.
    char descarte[256];
    while (!parar_) {
      pollfd p{cliente, POLLIN, 0};
      // Input is thrown away; a read of zero bytes means the client has closed.
      if (::poll(&p, 1, 50) > 0 && ::read(cliente, descarte, sizeof descarte) <= 0) return;
    }
    return;
  }
}

// TCP may deliver a packet in pieces, so this gathers them and checks parar_ between waits.
bool ServidorPgFalso::Le(int cliente, char* destino, size_t n) {
  size_t lido = 0;
  while (lido < n) {
    if (parar_) return false;
    pollfd p{cliente, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t r = ::read(cliente, destino + lido, n - lido);
    if (r <= 0) return false;
    lido += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace korvane::testing
