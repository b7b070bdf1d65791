#pragma once
// Talking to a link from a test: a loopback TCP connection, whole writes and
// reads that stop at a text, a byte count, the peer's close or a deadline.
#include <cstddef>
#include <string>

namespace korvane::testing {

// A connection to 127.0.0.1:porta (close-on-exec); -1 when it is refused.
int ConectaLoopback(int porta);
// Writes all of texto in one write; fails the test otherwise.
void Escreve(int fd, const std::string& texto);
// Reads until `fim` is in what came (or, with an empty fim, until quantos
// bytes came), the peer closed (fechou, when given, is set), or a generous
// limit passed, there only so that a broken link fails instead of hanging.
std::string LeAte(int fd, const std::string& fim, bool* fechou = nullptr, std::size_t quantos = 0);
std::string LeBytes(int fd, std::size_t quantos);
// True when nothing is waiting to be read right now.
bool NadaParaLer(int fd);

}  // namespace korvane::testing
