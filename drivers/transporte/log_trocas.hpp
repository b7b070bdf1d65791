#pragma once
// The log lines of a link's exchanges. An idle controller answers the same
// polls the same way every second: an exchange that repeats, word for word,
// the last one of its frame is written once a minute with how many times it
// came, instead of every time. Any new frame, new answer or missing answer is
// written at once, the frame's line first.
#include <cstddef>
#include <map>
#include <string>

#include "platform/clock.hpp"

namespace korvane {

class LogTrocas {
 public:
  // Before the frame goes out, with the line that logs it: written now unless
  // that line has an exchange to repeat (then it waits for the answer).
  void Envio(const std::string& linha);
  // The answer's line; an empty resposta is never taken as a repeat.
  void Retorno(const std::string& resposta, const std::string& linha);

  // Frames remembered at most: commands with values (prices, presets) make new
  // frames, and the memory must not grow with them.
  static constexpr std::size_t kMaximoQuadros = 256;

 private:
  struct Troca {
    std::string retorno;
    platform::SystemTime escrita{};
    int vezes = 0;  // since the lines were last written, that time included
  };
  std::map<std::string, Troca> trocas_;  // by the frame's line
  // The exchange under way: the frame's line, and whether it waits for the
  // answer.
  std::string envio_;
  bool adiado_ = false;
};

}  // namespace korvane
