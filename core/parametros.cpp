/*
 * Gathers what a process is told from outside: its command line, whether a debugger traces it, INI
 * values and text files. The command line is one shared word list, set by the caller or filled on
 * first use from /proc, and the argument checks and debug mode all read it. Debug mode in turn
 * decides whether LeIniServidor opens its file. INI and text paths are written in Windows form and
 * go through MapWindowsPath before the disk is touched.
 */
#include "core/parametros.hpp"
#include "core/verificacao_ini.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/ini_file.hpp"
#include "platform/paths.hpp"
#include "platform/utf8.hpp"

namespace korvane {
namespace {

using Palavras = std::vector<std::string>;

// Guards both the current list and the list of replaced ones.
std::mutex gMutexLinha;
std::shared_ptr<const Palavras> gLinhaAtual;
// Lines replaced by DefineLinhaComando stay alive: callers may still hold
// the reference LinhaComando gave them.
std::vector<std::shared_ptr<const Palavras>> gLinhasAnteriores;

// Splits at the NUL that ends each word, so an empty argument survives: "prog\0\0DEBUG\0" gives
// "prog", "" and "DEBUG". An unreadable file gives no words at all.
Palavras LeLinhaDoProcesso() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Palavras palavras;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\0', inicio);
    if (fim == std::string::npos) fim = texto.size();
    palavras.emplace_back(texto, inicio, fim - inicio);
    inicio = fim + 1;
  }
  return palavras;
}

// The kernel writes the tracing process's id after TracerPid, and 0 when there is none. A missing
// file, line or number counts as no debugger.
bool DepuradorPresente() {
  std::ifstream in("/proc/self/status");
  std::string linha;
  constexpr std::string_view kChave = "TracerPid:";
  while (std::getline(in, linha)) {
    if (linha.rfind(kChave, 0) != 0) continue;
    const auto pos = linha.find_first_not_of(" \t", kChave.size());
    if (pos == std::string::npos) return false;
    long pid = 0;
    std::from_chars(linha.data() + pos, linha.data() + linha.size(), pid);
    return pid != 0;
  }
  return false;
}

// Leading bits of the first byte give the length, and each later byte carries six bits: U+00E9
// becomes C3 (0xC0 | 3) and A9 (0x80 | 0x29). Surrogates must be replaced before the call, since
// they are not filtered here.
void AcrescentaUtf8(std::string& saida, char32_t cp) {
  if (cp < 0x80) {
    saida.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    saida.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    saida.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    saida.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    saida.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    saida.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    saida.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    saida.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    saida.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    saida.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian) {
  std::string saida;
  auto unidade = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // Stops before an odd last byte, which is dropped, so unidade can read i + 1 without a check.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unidade(i);
    // A high and a low surrogate make one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The extra step skips the low half.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t baixo = unidade(i + 2);
      if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
        i += 2;
      }
    }
    // Only an unpaired half still lies in this range. It becomes the replacement character, and
    // the unit after it is decoded on its own.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    AcrescentaUtf8(saida, cp);
  }
  return saida;
}

// Text in the system's encoding: the byte-order mark decides, else UTF-8
// when it is valid, else Latin-1 (files written on a Windows machine).
std::string DecodificaTexto(std::string bytes) {
  // The mark itself is cut off, or it would stand as an invisible character at the start of the
  // first line.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  if (bytes.rfind("\xFF\xFE", 0) == 0) return Utf16ParaUtf8(std::string_view(bytes).substr(2), false);
  if (bytes.rfind("\xFE\xFF", 0) == 0) return Utf16ParaUtf8(std::string_view(bytes).substr(2), true);
  if (platform::IsValidUtf8(bytes)) return bytes;
  return platform::Latin1ToUtf8(bytes);
}

std::filesystem::path ArquivoIp() { return platform::MapWindowsPath("C:\\Korvane\\Conf\\Ip.ini"); }

}  // namespace

// The new list is built before the lock is taken; the old one is set aside rather than freed.
void DefineLinhaComando(std::vector<std::string> palavras) {
  auto nova = std::make_shared<const Palavras>(std::move(palavras));
  std::lock_guard lock(gMutexLinha);
  if (gLinhaAtual) gLinhasAnteriores.push_back(std::move(gLinhaAtual));
  gLinhaAtual = std::move(nova);
}

// The reference is used after the lock is released. That holds because the list is const and no
// list is destroyed when another replaces it.
const std::vector<std::string>& LinhaComando() {
  std::lock_guard lock(gMutexLinha);
  if (!gLinhaAtual) gLinhaAtual = std::make_shared<const Palavras>(LeLinhaDoProcesso());
  return *gLinhaAtual;
}

std::string PrimeiroArgumento() {
  const auto& linha = LinhaComando();
  return linha.size() > 1 ? linha[1] : std::string();
}

bool PrimeiroArgumentoDeServico(std::string_view primeiro) {
  return primeiro.empty() || primeiro == "HOMOLOGACAO" || primeiro == "LOGANTIGO" || primeiro == "SEM_IMPRESSAO";
}

bool ExisteParametro(std::string_view texto) {
  for (const auto& palavra : LinhaComando()) {
    if (palavra == texto) return true;
  }
  return false;
}

// The tracer is looked up again on each call, so attaching or detaching a debugger shows at the
// next one.
bool ModoDebug(bool somenteDepurador) {
  if (somenteDepurador) return DepuradorPresente();
  return DepuradorPresente() || ExisteParametro("DEBUG");
}

constexpr std::string_view kArquivoPdv = "C:\\Korvane\\Conf\\Pdv.ini";

std::string LeIni(std::string_view secao, std::string_view chave, std::string_view padrao, std::string_view arquivo) {
  const auto caminho = platform::MapWindowsPath(arquivo.empty() ? kArquivoPdv : arquivo);
  return platform::IniFile(caminho).ReadString(secao, chave, padrao);
}

// Starts from padrao, which stands when reading is not allowed or the file is absent. An exception
// clears it, so callers can tell a failed read from a default only if padrao is not empty.
std::string LeIniServidor(std::string_view chave, std::string_view padrao, bool sempre) {
  std::string resultado(padrao);
  try {
    const auto arquivo = ArquivoIp();
    // sempre comes first, which spares the debugger check when it is set.
    if ((sempre || ModoDebug()) && std::filesystem::exists(arquivo)) {
      resultado = platform::IniFile(arquivo).ReadString("SERVIDOR", chave, padrao);
    }
  } catch (...) {
    resultado.clear();
  }
  return resultado;
}

// The object is built only for the exception its constructor may throw, and is dropped at once.
void VerificaIniServidor() { platform::IniFile{ArquivoIp()}; }

void VerificaIniPdv() { platform::IniFile{platform::MapWindowsPath(kArquivoPdv)}; }

std::string LeArquivoTexto(std::string_view nomeArquivo) {
  std::filesystem::path caminho = platform::MapWindowsPath(nomeArquivo);
  if (!caminho.has_parent_path()) caminho = platform::ExecutableFolder() / caminho;
  // A folder of that name also counts as missing; only a regular file that will not open or read
  // throws.
  if (!std::filesystem::is_regular_file(caminho)) return {};

  std::ifstream in(caminho, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("Não foi possível abrir o arquivo " + caminho.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Não foi possível ler o arquivo " + caminho.string());
  const std::string texto = DecodificaTexto(std::move(bytes));

  // One line per CR LF, LF or CR; the last line ends with CR LF too.
  std::string resultado;
  // Room for one added byte per 16, as a bare LF or CR grows to two.
  resultado.reserve(texto.size() + texto.size() / 16);
  size_t i = 0;
  while (i < texto.size()) {
    const size_t fim = texto.find_first_of("\r\n", i);
    if (fim == std::string::npos) {
      resultado.append(texto, i, std::string::npos).append("\r\n");
      break;
    }
    resultado.append(texto, i, fim - i).append("\r\n");
    // CR LF is stepped over as one ending, otherwise it would add an empty line. "a\r\nb\rc" gives
    // three lines, while "a\n" gives one.
    i = fim + ((texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ? 2 : 1);
  }
  return resultado;
}

}  // namespace korvane
