/*
 * Keeps the process's own identity in the global Aplicacao record, finds services by the program
 * they run, and hands over to an external updater. InicializacaoVariaveis creates the record and
 * fills it through GetEXEVersionData, which copies a built-in table into it field by field.
 * AtualizaExe takes its dialog title from that record, saves a stamped copy of the program, starts
 * the updater and ends the process through ApagaProcessos. Exceptions while reading versions or
 * searching for a service are logged and swallowed, whereas those of AtualizaExe reach its caller.
 */
#include "core/aplicacao.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <utility>

#include "core/log.hpp"
#include "core/notificador.hpp"
#include "core/textos.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"
#include "platform/processes.hpp"
#include "platform/type_name.hpp"

namespace korvane {

std::unique_ptr<TAplicacao> Aplicacao;

namespace {

namespace fs = std::filesystem;

// An ELF file carries no version block: the running executable's is this
// table, the same texts the Windows build stamped into its resources.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kBlocoVersao = {{
    {"CompanyName", "Korvane"},
    {"FileDescription", "lumaDockLeituraAutomacao"},
    {"FileVersion", "26.04.5.1"},
    {"InternalName", "lumaDockLeituraAutomacao"},
    {"OriginalFileName", "lumaDockLeituraAutomacao"},
    {"ProductName", "lumaDockLeituraAutomacao"},
    {"ProductVersion", "26.04.5.1"},
}};

// Gives a pointer into dados, valid as long as dados lives, or null for a key it does not know,
// which GetEXEVersionData skips. ServiceName has no key here, so the version table cannot set it.
std::string* CampoVersao(TEXEVersionData& dados, std::string_view chave) {
  if (chave == "CompanyName") return &dados.CompanyName;
  if (chave == "FileDescription") return &dados.FileDescription;
  if (chave == "FileVersion") return &dados.FileVersion;
  if (chave == "InternalName") return &dados.InternalName;
  if (chave == "LegalCopyright") return &dados.LegalCopyright;
  if (chave == "LegalTrademarks") return &dados.LegalTrademarks;
  if (chave == "OriginalFileName") return &dados.OriginalFileName;
  if (chave == "ProductName") return &dados.ProductName;
  if (chave == "ProductVersion") return &dados.ProductVersion;
  if (chave == "Comments") return &dados.Comments;
  if (chave == "PrivateBuild") return &dados.PrivateBuild;
  if (chave == "SpecialBuild") return &dados.SpecialBuild;
  return nullptr;
}

// Compares the files themselves, not the path text, so a symbolic link to the executable counts as
// the executable. A file that does not exist gives false instead of an exception.
bool EhOExecutavel(const fs::path& arquivo) {
  std::error_code ec;
  return fs::equivalent(arquivo, platform::ExecutablePath(), ec) && !ec;
}

// Matches lower-case ".exe" anywhere in the text, not just at its end. The search resumes at the
// same position because the rest has moved up: "a.exe.exe" becomes "a.exe" and then "a".
std::string SemExe(std::string texto) {
  for (auto pos = texto.find(".exe"); pos != std::string::npos; pos = texto.find(".exe", pos)) {
    texto.erase(pos, 4);
  }
  return texto;
}

// "YYYYMMDDHHMMSS" of a file's modification time, local time.
std::string CarimboArquivo(const fs::path& arquivo) {
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before to_time_t.
  const auto sistema = std::chrono::file_clock::to_sys(fs::last_write_time(arquivo));
  const std::time_t t = std::chrono::system_clock::to_time_t(sistema);
  std::tm local{};
  localtime_r(&t, &local);
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y%m%d%H%M%S", &local);
  return texto;
}

}  // namespace

void InicializacaoVariaveis() {
  EscreveLog("SistemaGerenciamento - ServicoIniciar - InicializacaoVariaveis - Inicio");
  if (!Aplicacao) Aplicacao = std::make_unique<TAplicacao>();
  GetEXEVersionData();
  // Follows GetEXEVersionData, whose table also sets FileVersion and would otherwise overwrite
  // this value.
  Aplicacao->AppDef.FileVersion = "26.04.1.1";
  // The table already holds a name, so the file name serves only when GetEXEVersionData did not
  // get as far as copying it.
  if (Aplicacao->AppDef.InternalName.empty()) {
    Aplicacao->AppDef.InternalName = SemExe(platform::ExecutablePath().filename().string());
  }
  EscreveLog("SistemaGerenciamento - ServicoIniciar - InicializacaoVariaveis - Fim");
}

// A file other than the running executable leaves AppDef unchanged, including the values of an
// earlier call.
void GetEXEVersionData(std::string_view arquivo) {
  EscreveLog("GetEXEVersionData");
  try {
    if (!Aplicacao) Aplicacao = std::make_unique<TAplicacao>();
    const fs::path caminho = arquivo.empty() ? platform::ExecutablePath() : platform::MapWindowsPath(arquivo);
    // Any other file has no version block: size 0, nothing to read.
    if (!EhOExecutavel(caminho)) return;
    for (const auto& [chave, valor] : kBlocoVersao) {
      if (std::string* campo = CampoVersao(Aplicacao->AppDef, chave)) *campo = valor;
    }
  } catch (const std::exception& e) {
    EscreveLog(std::string("GetEXEVersionData: ") + e.what());
  }
}

// Returns the first match in the order AllProcesses gives, ignoring ASCII case. An empty exe is
// found in any command line, so it yields the first process that belongs to a service.
std::string GetServiceNameByExe(std::string_view exe) {
  std::string resultado;
  EscreveLog("GetServiceNameByExe: INICIO - exe=" + std::string(exe));
  try {
    // Running services only: processes inside a systemd service unit whose
    // command line holds exe.
    const std::string procurado = MinusculasAscii(exe);
    EscreveLog("Iterando serviços retornados...");
    for (const pid_t pid : platform::AllProcesses()) {
      const std::string servico = platform::SystemdServiceOf(pid);
      if (servico.empty()) continue;
      const std::string caminho = platform::CommandLineOf(pid);
      if (MinusculasAscii(caminho).find(procurado) == std::string::npos) continue;
      EscreveLog("Service encontrado: Name=" + servico + " | Display=" + servico + ".service | Path=" + caminho);
      resultado = servico;
      EscreveLog("MATCH encontrado! Serviço = " + servico);
      break;
    }
    if (resultado.empty()) EscreveLog("Nenhum serviço usando \"" + std::string(exe) + "\" foi encontrado.");
  } catch (const std::exception& e) {
    resultado.clear();
    EscreveLog("ERRO em GetServiceNameByExe: " + platform::TypeName(typeid(e)) + " - " + e.what());
  }
  EscreveLog("GetServiceNameByExe: FIM - Resultado=" + resultado);
  return resultado;
}

void AtualizaExe(std::string_view caminho, std::string_view endereco) {
  const std::string titulo = Aplicacao ? Aplicacao->AppDef.ProductName : std::string();
  const std::string pergunta =
      "Será feito o download da última versão disponível. \r\nTem certeza que deseja atualizar o " + NomeAplicativo() +
      "?";
  if (!NotificadorAtual()->Confirma(titulo, pergunta, false)) return;

  // Keep the replaced executable, stamped with its own date and time.
  const fs::path arquivo = platform::MapWindowsPath(caminho);
  const fs::path pastaAntigas = platform::MapWindowsPath("C:\\KORVANE\\VERSAO_OLD\\");
  fs::create_directories(pastaAntigas);
  // The stamp comes from the file's modification time, so saving the same build twice gives the
  // same name; overwriting lets the second run pass instead of throwing.
  fs::copy_file(arquivo, pastaAntigas / (NomeAplicativo() + CarimboArquivo(arquivo) + ".exe"),
                fs::copy_options::overwrite_existing);

  // This build carries no embedded updater: an updater installed earlier is
  // used as it is.
  const fs::path atualizador = platform::MapWindowsPath("C:\\KORVANE\\Atualizador.EXE");
  platform::SleepFor(std::chrono::milliseconds(1000));
  // Without an updater the call ends here: the copy has been made and the program keeps running.
  if (!fs::exists(atualizador)) return;
  platform::StartProgram({atualizador.string(), std::string(endereco), arquivo.string(), "AUTO", "nNOT_EXECUTE"});
  EscreveLog("ApagaProcessos:AtualizaExe");
  // With an empty name this does not return, so the updater has to be started before it.
  ApagaProcessos("");
}

}  // namespace korvane
