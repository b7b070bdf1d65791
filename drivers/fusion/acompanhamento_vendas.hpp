#pragma once
// What the Fusion driver keeps of the server's sale numbers between cycles
// and restarts: the highest sale stored, and the numbers skipped over while
// they had no finished sale (the server numbers a sale when it starts), so
// they are asked for again. Kept in a small file per server under Conf.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace korvane {

class AcompanhamentoVendasFusion {
 public:
  // Skipped numbers kept at most, the nearest below the sale that was read;
  // a wider gap gives up the rest with a log line.
  static constexpr std::size_t kMaximoPendentes = 64;

  // The file of the server at ip; nothing read or written without one.
  void Abre(const std::string& ip);

  // The highest sale stored, when known.
  std::optional<std::int32_t> Maior() const { return maior_; }
  // The skipped numbers still awaited, lowest first; those awaited longer
  // than a day are logged as lost and dropped first.
  std::vector<std::int32_t> Pendentes();
  // The numbers from primeiro to lido - 1 had no sale when lido was read.
  void Salto(std::int32_t primeiro, std::int32_t lido);
  // Sale numero is stored.
  void Gravada(std::int32_t numero);

 private:
  void Grava() const;

  std::filesystem::path arquivo_;
  std::optional<std::int32_t> maior_;
  std::map<std::int32_t, platform::SystemTime> pendentes_;  // number -> when first skipped
};

}  // namespace korvane
