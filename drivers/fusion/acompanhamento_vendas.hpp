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
  // Opened again for the same server (a reconnection), what is in memory
  // stays and a file gone meanwhile is written again. A file missing at the
  // first opening leaves what it held to be rebuilt (Reconstroi).
  void Abre(const std::string& ip);
  // A file deleted while the program runs is written again from memory.
  void Confere();
  // The file was missing when first opened, and nothing rebuilt it yet.
  bool PrecisaReconstruir() const { return reconstruir_; }
  // What the lost file held, from the highest sale stored and the numbers
  // below it still awaited; written at once.
  void Reconstroi(std::optional<std::int32_t> maiorGravada, const std::vector<std::int32_t>& aguardadas);
  // The file's highest sale above the highest the database holds (a file
  // edited or from another station) gives way to the database's.
  void CorrigeMaior(std::int32_t maiorGravada);
  // The server answers "does not exist" (2) also for a number it gave whose
  // sale is not readable yet, so that answer says nothing about its newest
  // sale. Learned from its answers, and kept.
  bool Ambigua() const { return ambigua_; }
  void MarcaAmbigua();

  // The highest sale stored, when known.
  std::optional<std::int32_t> Maior() const { return maior_; }
  // The skipped numbers still awaited, lowest first; those awaited longer
  // than a day are logged as lost and dropped first.
  std::vector<std::int32_t> Pendentes();
  // The numbers from primeiro to lido - 1 had no sale when lido was read.
  void Salto(std::int32_t primeiro, std::int32_t lido);
  // Sale numero is stored.
  void Gravada(std::int32_t numero);
  // A skipped number no longer awaited.
  void Retira(std::int32_t numero);
  // The server's numbering went back below ultima, the highest sale stored: reading
  // follows the server's numbering from its first sale, and the register the
  // cycle holds from before counts no more until a sale is stored.
  void Recomeca(std::int32_t ultima);
  // The highest sale stored before the server's numbering went back.
  std::optional<std::int32_t> Antigo() const { return antigo_; }

 private:
  void Grava() const;

  std::filesystem::path arquivo_;
  std::string ip_;
  std::optional<std::int32_t> maior_;
  std::optional<std::int32_t> antigo_;
  bool reconstruir_ = false;
  bool ambigua_ = false;
  std::map<std::int32_t, platform::SystemTime> pendentes_;  // number -> when first skipped
};

}  // namespace korvane
