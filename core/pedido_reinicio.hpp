#pragma once
// A restart asked for from deep inside a step. It is thrown, not performed:
// the service loop catches it, logs it and ends the process, and every open
// transaction rolls back on the way out. It deliberately does not derive from
// std::exception, so the "catch what you expect" handlers of drivers and
// utilities cannot swallow it.
#include <string>
#include <utility>

namespace korvane {

struct PedidoReinicio {
  explicit PedidoReinicio(std::string origemPedido) : origem(std::move(origemPedido)) {}
  std::string origem;  // routine that asked, for "ApagaProcessos:<origem>"
};

}  // namespace korvane
