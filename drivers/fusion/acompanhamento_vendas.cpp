/*
 * Keeps the progress of sale reading in memory and mirrors it to a small text file, one per
 * server. Opening loads the file or marks it for rebuilding; after that, each change to the
 * highest sale, the awaited numbers or the marks rewrites the file whole. Abre must come first,
 * since without a path nothing is written. A failed write is logged and leaves the state in memory
 * in force.
 */
#include "drivers/fusion/acompanhamento_vendas.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>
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

// Characters other than letters and digits become underscores, so "a-b" gives
// "FusionVendas_a_b.txt". The cast to unsigned char is needed because isalnum is undefined for
// negative values.
std::string NomeArquivo(const std::string& ip) {
  std::string nome = "FusionVendas_";
  for (char c : ip) nome += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
  return nome + ".txt";
}

// A sale number of the file: a whole number that fits the server's 32 bits.
std::optional<std::int32_t> NumeroDeVenda(const std::string& texto) {
  // Read in 64 bits so that 2147483648 is parsed and then refused by the range test. Requiring the
  // end of the text refuses "12x", and an empty text is a parse error.
  std::int64_t numero = 0;
  const char* fim = texto.data() + texto.size();
  const auto [resto, erro] = std::from_chars(texto.data(), fim, numero);
  if (erro != std::errc() || resto != fim || numero < 0 || numero > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(numero);
}

// Cuts the line to 80 bytes and replaces unprintable ones, so a damaged file cannot flood or break
// up the log.
std::string LinhaSegura(const std::string& linha) {
  std::string texto;
  for (char c : linha.substr(0, 80)) texto += (std::isprint(static_cast<unsigned char>(c)) != 0) ? c : '?';
  return texto;
}

}  // namespace

void AcompanhamentoVendasFusion::Abre(const std::string& ip) {
  // For the same server the memory is newer than or equal to the file, so it is not read again.
  if (!arquivo_.empty() && ip == ip_) {
    Confere();
    return;
  }
  ip_ = ip;
  arquivo_ = platform::MapWindowsPath("C:\\KORVANE\\Conf\\" + NomeArquivo(ip));
  // Everything of the previous server goes before loading, since a kind of line absent from the
  // file leaves its field untouched.
  maior_.reset();
  antigo_.reset();
  ambigua_ = false;
  pendentes_.clear();
  std::error_code erro;
  reconstruir_ = !std::filesystem::exists(arquivo_, erro);
  std::ifstream entrada(arquivo_);
  std::string linha;
  while (std::getline(entrada, linha)) {
    std::istringstream campos(linha);
    std::string tipo, texto;
    std::int64_t segundos = 0;
    if (!(campos >> tipo >> texto)) continue;
    const auto numero = NumeroDeVenda(texto);
    if (!numero) {
      EscreveLogErro("Número de venda inválido em " + arquivo_.string() + ": \"" + LinhaSegura(linha) +
                     "\" ignorado");
      continue;
    }
    if (tipo == "maior") maior_ = *numero;
    if (tipo == "antigo") antigo_ = *numero;
    if (tipo == "ambigua") ambigua_ = *numero != 0;
    // A pending line needs its third field, the seconds since the epoch; without it the number is
    // not awaited.
    if (tipo == "pendente" && (campos >> segundos))
      pendentes_[*numero] = platform::SystemTime(std::chrono::seconds(segundos));
  }
}

void AcompanhamentoVendasFusion::Confere() {
  // While a rebuild is due nothing is written: a file created now would be found at the next start
  // and hide that its content was lost.
  if (arquivo_.empty() || reconstruir_) return;
  std::error_code erro;
  if (std::filesystem::exists(arquivo_, erro)) return;
  EscreveLogErro("Arquivo " + arquivo_.string() + " das vendas do Fusion sumiu: gravado de novo");
  Grava();
}

void AcompanhamentoVendasFusion::Reconstroi(std::optional<std::int32_t> maiorGravada,
                                            const std::vector<std::int32_t>& aguardadas) {
  // The highest sale is only raised here, never lowered; CorrigeMaior does the lowering.
  if (maiorGravada && (!maior_ || *maiorGravada > *maior_)) maior_ = maiorGravada;
  const auto agora = platform::Now();
  std::string lista;
  for (const std::int32_t numero : aguardadas) {
    // A number already awaited keeps its first time, so its day of waiting does not start again.
    pendentes_.emplace(numero, agora);
    lista += (lista.empty() ? "" : ", ") + std::to_string(numero);
  }
  reconstruir_ = false;
  const std::string texto = "Arquivo " + arquivo_.string() +
                            " das vendas do Fusion ausente: refeito das vendas gravadas (maior " +
                            (maior_ ? std::to_string(*maior_) : std::string("nenhuma")) +
                            ") e do servidor; vendas aguardadas: " + (lista.empty() ? "nenhuma" : lista);
  // Without any sale stored it is a new station, not a lost file.
  if (maiorGravada)
    EscreveLogErro(texto);
  else
    EscreveLog(texto);
  Grava();
}

void AcompanhamentoVendasFusion::CorrigeMaior(std::int32_t maiorGravada) {
  // The database gives way to the file only while antigo_ is set, when its highest sale belongs to
  // the numbering from before. Otherwise 500 in the file against 480 stored becomes 480, while 470
  // stays.
  if (!maior_ || *maior_ <= maiorGravada || antigo_) return;
  EscreveLogErro("Maior venda " + std::to_string(*maior_) + " do arquivo " + arquivo_.string() +
                 " acima da maior gravada no banco (" + std::to_string(maiorGravada) + "): vale a do banco");
  maior_ = maiorGravada;
  Grava();
}

void AcompanhamentoVendasFusion::MarcaAmbigua() {
  if (ambigua_) return;
  ambigua_ = true;
  EscreveLog("O Fusion responde \"não existe\" (2) também a vendas que deu e ainda não terminaram: "
             "a venda mais nova passa a ser procurada venda a venda");
  Grava();
}

// The map is ordered by number, so the result is too. Expired entries are erased during the walk,
// going on from the iterator erase returns, and the file is written once at the end.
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

// Awaits the numbers from primeiro up to, but not including, lido: 100 and 103 give 100, 101 and
// 102. From 100 to 300 the gap is 200, over the limit of 64, so 236 to 299 are kept and 100 to 235
// given up.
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

// A late sale leaves the highest alone: with 50 as the highest, storing 47 only takes it off the
// awaited ones. The file is written only if something changed.
void AcompanhamentoVendasFusion::Gravada(std::int32_t numero) {
  const bool eraPendente = pendentes_.erase(numero) > 0;
  const bool maior = !maior_ || numero > *maior_;
  if (maior) maior_ = numero;
  // A sale of the new numbering stored: the cycle's register is of it now.
  const bool recomecou = antigo_.has_value();
  if (recomecou) antigo_.reset();
  if (eraPendente || maior || recomecou) Grava();
}

void AcompanhamentoVendasFusion::Retira(std::int32_t numero) {
  if (pendentes_.erase(numero) > 0) Grava();
}

void AcompanhamentoVendasFusion::Recomeca(std::int32_t ultima) {
  // The largest of the three is kept, so a second restart does not lower the mark: 900 in memory
  // and 850 given leave 900. The awaited numbers belong to the old numbering and are dropped
  // below.
  antigo_ = std::max({antigo_.value_or(0), maior_.value_or(0), ultima});
  maior_.reset();
  pendentes_.clear();
  Grava();
}

// Writes the same words that Abre reads. Values not set get no line, and loading then leaves them
// empty or false.
void AcompanhamentoVendasFusion::Grava() const {
  if (arquivo_.empty()) return;
  std::ostringstream saida;
  if (maior_) saida << "maior " << *maior_ << "\n";
  if (antigo_) saida << "antigo " << *antigo_ << "\n";
  if (ambigua_) saida << "ambigua 1\n";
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
