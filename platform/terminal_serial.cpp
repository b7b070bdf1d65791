/*
 * Puts an open serial descriptor into raw mode and turns a COM name into the device path to open.
 * The mode is edited in a copy of the current termios and written back in one call; a rate without
 * a Bnnn constant is applied in a second step. The path lookup tries the link folder first, then
 * the parsed port number.
 */
#include "platform/terminal_serial.hpp"

#include <termios.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ascii.hpp"
#include "platform/paths.hpp"
#include "platform/baud_livre.hpp"

namespace korvane::platform {

namespace {

// The speed constant of a standard rate; B0 when there is none.
speed_t ConstanteBaud(int baud) {
  static constexpr std::array<std::pair<int, speed_t>, 30> kTaxas{{
      {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
      {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
      {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
      {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
      {3500000, B3500000}, {4000000, B4000000},
  }};
  for (const auto& [taxa, constante] : kTaxas)
    if (taxa == baud) return constante;
  return B0;
}

}  // namespace

int ConfiguraTerminalSerial(int fd, int baud) {
  termios modo{};
  if (::tcgetattr(fd, &modo) != 0) return errno;
  ::cfmakeraw(&modo);
  modo.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
  modo.c_cflag |= CS8 | CLOCAL | CREAD;
  modo.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both at zero, read() returns at once, with 0 bytes when nothing has arrived.
  modo.c_cc[VMIN] = 0;
  modo.c_cc[VTIME] = 0;
  const speed_t constante = ConstanteBaud(baud);
  // B0 as an output speed means hang up the line, so a rate without a constant leaves the speeds
  // as they were read.
  if (constante != B0) {
    ::cfsetispeed(&modo, constante);
    ::cfsetospeed(&modo, constante);
  }
  if (::tcsetattr(fd, TCSANOW, &modo) != 0) return errno;
  // Must follow tcsetattr: modo still holds the old speed, and writing it afterwards would put
  // that speed back.
  if (constante == B0 && !DefineBaudLivre(fd, baud)) return EINVAL;
  return 0;
}

int NumeroPortaCom(std::string_view nome) {
  if (nome.size() < 4 || !EqualsIgnoringCaseAscii(nome.substr(0, 3), "COM") || nome[3] == '+') return 0;
  int n = 0;
  const auto r = std::from_chars(nome.data() + 3, nome.data() + nome.size(), n);
  // "COM12" gives 12. "COM1x" stops before the end, "COM-3" parses as -3 and a number too big for
  // int sets ec, so these give 0.
  if (r.ec != std::errc() || r.ptr != nome.data() + nome.size() || n < 1) return 0;
  return n;
}

std::string CaminhoPortaCom(std::string_view nome) {
  const std::filesystem::path ligacao = KorvaneHome() / "dev" / std::string(nome);
  std::error_code erro;
  // A link whose device has gone (a USB adapter unplugged) still names the
  // port: opening it fails with its name, never reaches another device.
  if (std::filesystem::exists(std::filesystem::symlink_status(ligacao, erro))) return ligacao.string();
  const int numero = NumeroPortaCom(nome);
  if (numero == 0) return ligacao.string();
  // COM names count from 1 and ttyS from 0: COM3 becomes /dev/ttyS2.
  return "/dev/ttyS" + std::to_string(numero - 1);
}

}  // namespace korvane::platform
