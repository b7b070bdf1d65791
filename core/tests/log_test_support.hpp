/*
 * Gives the log tests a controlled world: LogTest replaces the platform's clock and sleeper with
 * its own members, and the path helpers derive the archive and scratch names from
 * CaminhoArquivoLog. Time stands still until Avanca moves it, and requested sleeps are just
 * recorded. Both hooks and their readers share one mutex because a log writer may call them from
 * its own thread. Free functions build and read files and zips, and the recording notifier keeps
 * what would be shown.
 */
#pragma once
// Shared pieces of the log tests: a clean log state around each test, a
// pinned clock, a sleeper that does not sleep, and readers for files and zips.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/notificador.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// A file that cannot be opened reads as an empty string, so a missing log and an empty one look
// alike here.
inline std::string LeArquivo(const std::filesystem::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of exactly `tamanho` bytes that starts with `inicio`.
inline void CriaArquivoComTamanho(const std::filesystem::path& caminho, const std::string& inicio,
                                  std::uintmax_t tamanho) {
  std::filesystem::create_directories(caminho.parent_path());
  {
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    out << inicio;
  }
  // Runs after the inner block has closed the stream, so the text is already in the file when the
  // size is set. Growing fills with zero bytes; a size below the text's length cuts it.
  std::filesystem::resize_file(caminho, tamanho);
}

struct EntradaZip {
  std::string nome;
  zip_uint16_t metodo = 0;
  std::string conteudo;
};

inline std::vector<EntradaZip> LeZip(const std::filesystem::path& caminho) {
  int erro = 0;
  std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(caminho.c_str(), ZIP_RDONLY, &erro),
                                                     &zip_discard);
  if (!zip) throw std::runtime_error("not a zip: " + caminho.string());
  std::vector<EntradaZip> entradas;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i) {
    zip_stat_t dados;
    zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &dados);
    // dados.size is the uncompressed length, so the buffer has its final size before the reading
    // starts.
    EntradaZip entrada{dados.name, dados.comp_method, std::string(dados.size, '\0')};
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> arquivo(
        zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0), &zip_fclose);
    if (!arquivo) throw std::runtime_error("cannot read entry of " + caminho.string());
    std::size_t lido = 0;
    while (lido < entrada.conteudo.size()) {
      const zip_int64_t n = zip_fread(arquivo.get(), entrada.conteudo.data() + lido, entrada.conteudo.size() - lido);
      // Zero before the expected length means the data ended early; without this the loop would
      // not finish.
      if (n <= 0) throw std::runtime_error("short entry in " + caminho.string());
      lido += static_cast<std::size_t>(n);
    }
    entradas.push_back(std::move(entrada));
  }
  return entradas;
}

// Keeps every box it is asked to show.
class NotificadorGravador final : public Notificador {
 public:
  void Mostra(std::string_view, std::string_view texto, IconeMensagem icone) override {
    std::lock_guard trava(mutex_);
    mensagens_.emplace_back(texto);
    icones_.push_back(icone);
  }
  bool Confirma(std::string_view, std::string_view, bool simComoPadrao) override { return simComoPadrao; }
  std::optional<std::string> Digita(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::vector<std::string> Mensagens() const {
    std::lock_guard trava(mutex_);
    return mensagens_;
  }
  std::vector<IconeMensagem> Icones() const {
    std::lock_guard trava(mutex_);
    return icones_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> mensagens_;
  std::vector<IconeMensagem> icones_;
};

// 2024-03-05 07:08:09.123 local time.
inline platform::SystemTime InstanteFixo() {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  // -1 lets mktime find out whether daylight saving applies, so the instant reads as 07:08:09 in
  // the machine's zone.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(123);
}
// InstanteFixo as the log writes it; the two must change together.
inline constexpr const char* kCarimboFixo = "2024-03-05 07:08:09.123";

// Every log test starts with the direct way, a counter at zero, a pinned
// clock and no real sleeping, in its own KORVANE_HOME.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogRapido = false;
    log_internal::ZeraContadorVerificacao();
    // A failure remembered from an earlier test would put a note about lost lines ahead of this
    // one's first line.
    log_internal::EsqueceFalhaGravacao();
    platform::SetNowForTests([this] {
      std::lock_guard trava(relogio_);
      return agora_;
    });
    platform::SetSleeperForTests([this](std::chrono::milliseconds duracao) {
      std::lock_guard trava(relogio_);
      esperas_.push_back(duracao);
    });
  }

  void TearDown() override {
    // Stops the writer first, while the clock, sleeper and notifier it may use are still in place.
    FinalizaLogRapido();
    LogRapido = false;
    DefineNotificador(nullptr);
    // The hooks capture this, so they must be gone before the fixture is destroyed.
    platform::SetNowForTests({});
    platform::SetSleeperForTests({});
  }

  void Avanca(std::chrono::milliseconds quanto) {
    std::lock_guard trava(relogio_);
    agora_ += quanto;
  }
  std::vector<std::chrono::milliseconds> Esperas() {
    std::lock_guard trava(relogio_);
    return esperas_;
  }

  std::filesystem::path Log() const { return CaminhoArquivoLog(); }
  std::filesystem::path Arquivo(int n) const {
    // For a log named app.log, number 3 gives app.3.log.zip beside it.
    return Log().parent_path() / (Log().stem().string() + "." + std::to_string(n) + ".log.zip");
  }
  std::filesystem::path Temporario() const {
    return Log().parent_path() / (Log().stem().string() + ".0.log");
  }

  // Built before SetUp and destroyed after TearDown, so it outlasts the stopping of the writer.
  TempKorvaneHome home_;

 private:
  std::mutex relogio_;
  platform::SystemTime agora_ = InstanteFixo();
  std::vector<std::chrono::milliseconds> esperas_;
};

}  // namespace korvane::testing
