#include "drivers/fusion/acompanhamento_vendas.hpp"

#include <cctype>
#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>

#include "core/log.hpp"
#include "platform/paths.hpp"
#include "platform/replace_file.hpp"

namespace korvane {

namespace {

constexpr auto kEsperaMaxima = std::chrono::hours(24);

std::string NomeArquivo(const std::string& ip) {
  std::string nome = "FusionVendas_";
  for (char c : ip) nome += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
  return nome + ".txt";
}

}  // namespace

void AcompanhamentoVendasFusion::Abre(const std::string& ip) {
  arquivo_ = platform::MapWindowsPath("C:\\KORVANE\\Conf\\" + NomeArquivo(ip));
  maior_.reset();
  pendentes_.clear();
  std::ifstream entrada(arquivo_);
  std::string linha;
  while (std::getline(entrada, linha)) {
    std::istringstream campos(linha);
    std::string tipo;
    std::int64_t numero = 0, segundos = 0;
    if (!(campos >> tipo >> numero)) continue;
    if (tipo == "maior") maior_ = static_cast<std::int32_t>(numero);
    if (tipo == "pendente" && (campos >> segundos))
      pendentes_[static_cast<std::int32_t>(numero)] = platform::SystemTime(std::chrono::seconds(segundos));
  }
}

std::vector<std::int32_t> AcompanhamentoVendasFusion::Pendentes() {
  const auto agora = platform::Now();
  bool mudou = false;
  std::vector<std::int32_t> numeros;
  for (auto it = pendentes_.begin(); it != pendentes_.end();) {
    if (agora - it->second >= kEsperaMaxima) {
      EscreveLogErro("Venda " + std::to_string(it->first) + " do Fusion não encontrada em um dia: dada como perdida");
      it = pendentes_.erase(it);
      mudou = true;
      continue;
    }
    numeros.push_back(it->first);
    ++it;
  }
  if (mudou) Grava();
  return numeros;
}

void AcompanhamentoVendasFusion::Salto(std::int32_t primeiro, std::int32_t lido) {
  if (lido <= primeiro) return;
  const std::int64_t largura = static_cast<std::int64_t>(lido) - primeiro;
  std::int32_t guardado = primeiro;
  if (largura > static_cast<std::int64_t>(kMaximoPendentes)) {
    guardado = lido - static_cast<std::int32_t>(kMaximoPendentes);
    EscreveLogErro("Salto de vendas no Fusion: vendas " + std::to_string(primeiro) + " a " +
                   std::to_string(guardado - 1) + " não encontradas e não serão pedidas de novo");
  }
  EscreveLog("Vendas " + std::to_string(guardado) + " a " + std::to_string(lido - 1) +
             " não encontradas no Fusion; lida a venda " + std::to_string(lido) + ", as outras serão pedidas de novo");
  const auto agora = platform::Now();
  for (std::int32_t n = guardado; n < lido; ++n) pendentes_.emplace(n, agora);  // keeps the first time
  Grava();
}

void AcompanhamentoVendasFusion::Gravada(std::int32_t numero) {
  const bool eraPendente = pendentes_.erase(numero) > 0;
  const bool maior = !maior_ || numero > *maior_;
  if (maior) maior_ = numero;
  if (eraPendente || maior) Grava();
}

void AcompanhamentoVendasFusion::Grava() const {
  if (arquivo_.empty()) return;
  std::ostringstream saida;
  if (maior_) saida << "maior " << *maior_ << "\n";
  for (const auto& [numero, desde] : pendentes_)
    saida << "pendente " << numero << " "
          << std::chrono::duration_cast<std::chrono::seconds>(desde.time_since_epoch()).count() << "\n";
  try {
    std::filesystem::create_directories(arquivo_.parent_path());
    platform::ReplaceFileContent(arquivo_, saida.str(), 0644);
  } catch (const std::exception& erro) {
    // Reading goes on; only the memory of skipped numbers across a restart is at risk.
    EscreveLogErro(std::string("Vendas do Fusion não gravadas: ") + erro.what());
  }
}

}  // namespace korvane
