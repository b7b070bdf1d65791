#include "platform/systemd_service.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/processes.hpp"
#include "platform/utf8.hpp"

namespace korvane::platform {
namespace {

void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  const auto temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw std::runtime_error("Nao foi possivel gravar " + path.string());
  }
  std::filesystem::rename(temp, path);
}

// Environment= takes its assignment quoted, C escapes inside; % starts a
// specifier everywhere in a unit.
std::string QuoteForUnit(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out + "\"";
}

// systemd refuses quotes, apostrophes, backslashes and control characters
// in a path however they are escaped, and a line break would start a
// directive of its own. It ignores a line that is not UTF-8.
bool CharactersUsableInUnit(const std::string& text) {
  if (!IsValidUtf8(text)) return false;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '\\') return false;
  }
  return true;
}

// The text for a message: control characters as "?", so it stays one line.
std::string Shown(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

// A folder that ends in a blank would lose it in WorkingDirectory=.
void CheckPathForUnit(const std::filesystem::path& executable) {
  const std::string text = executable.string();
  const std::string folder = executable.parent_path().string();
  const bool usable = executable.is_absolute() && executable.has_filename() && !folder.empty() &&
                      folder.back() != ' ' && CharactersUsableInUnit(text);
  if (!usable) {
    throw std::runtime_error("O caminho \"" + text + "\" nao pode ser usado numa unidade do systemd");
  }
}

// The station folder reaches the unit as KORVANE_HOME: the same rules, so
// nothing in it can add a directive.
void CheckStationFolderForUnit(const std::string& folder) {
  if (!std::filesystem::path(folder).is_absolute() || !CharactersUsableInUnit(folder)) {
    throw std::runtime_error("A pasta da estacao KORVANE_HOME \"" + Shown(folder) +
                             "\" nao pode ser usada numa unidade do systemd: use um caminho absoluto em UTF-8, sem "
                             "aspas, barras invertidas nem caracteres de controle");
  }
}

// ExecStart= splits words at blanks: systemd's own escape keeps the path one
// word ($ is literal in the executable's path).
std::string EscapeExecStart(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ') {
      out += "\\x20";
    } else {
      if (c == '%') out.push_back('%');
      out.push_back(c);
    }
  }
  return out;
}

// WorkingDirectory= and Description= take the text as it is (quotes would
// make the folder relative); only a specifier's % is doubled.
std::string EscapeSpecifiers(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out;
}

std::string DescribeStatus(int status) {
  return status < 0 ? std::string("nao executou") : "status " + std::to_string(status);
}

constexpr const char* kRecoveryDropIn = "recuperacao.conf";

}  // namespace

CommandRunner SystemRunner() {
  return [](const std::vector<std::string>& argv, std::string* output) {
    return output != nullptr ? RunProgramOutput(argv, *output) : RunProgram(argv);
  };
}

SystemdService::SystemdService(std::string name, CommandRunner runner, std::filesystem::path unitFolder)
    : name_(std::move(name)), runner_(std::move(runner)), unitFolder_(std::move(unitFolder)) {}

std::filesystem::path SystemdService::UnitPath() const { return unitFolder_ / (name_ + ".service"); }

std::string SystemdService::UnitText(const ServiceDefinition& d) {
  CheckPathForUnit(d.executable);
  std::string text;
  text += "[Unit]\n";
  text += "Description=" + EscapeSpecifiers(d.displayName) + "\n";
  text += "After=network-online.target postgresql.service\n";
  text += "Wants=network-online.target\n";
  text += "StartLimitIntervalSec=0\n\n";
  text += "[Service]\n";
  text += "Type=simple\n";
  text += "ExecStart=" + EscapeExecStart(d.executable.string()) + "\n";
  text += "WorkingDirectory=" + EscapeSpecifiers(d.executable.parent_path().string()) + "\n";
  if (!d.korvaneHome.empty()) {
    CheckStationFolderForUnit(d.korvaneHome);
    text += "Environment=" + QuoteForUnit("KORVANE_HOME=" + d.korvaneHome) + "\n";
  }
  text += "Restart=always\n";
  text += "RestartSec=500ms\n";
  text += "KillSignal=SIGTERM\n";
  text += "TimeoutStopSec=30\n\n";
  text += "[Install]\n";
  text += "WantedBy=multi-user.target\n";
  return text;
}

int SystemdService::Systemctl(std::vector<std::string> args, std::string* output) {
  args.insert(args.begin(), "systemctl");
  return runner_(args, output);
}

void SystemdService::Install(const ServiceDefinition& definition) {
  WriteFileAtomically(UnitPath(), UnitText(definition));
  // A unit systemd did not take must not stay behind half installed.
  const auto undo = [this](const std::string& reason, bool reload) {
    std::error_code ec;
    std::filesystem::remove(UnitPath(), ec);
    if (reload) Systemctl({"daemon-reload"});
    throw std::runtime_error(reason + "; " + UnitPath().string() + (ec ? " nao foi removido: " + ec.message()
                                                                       : std::string(" removido")));
  };
  if (const int status = Systemctl({"daemon-reload"}); status != 0) {
    undo("systemctl daemon-reload falhou (" + DescribeStatus(status) + ")", false);
  }
  if (const int status = Systemctl({"enable", name_ + ".service"}); status != 0) {
    // systemd has read the unit by now: it must forget it again.
    undo("systemctl enable " + name_ + ".service falhou (" + DescribeStatus(status) + ")", true);
  }
}

void SystemdService::Uninstall() {
  Systemctl({"disable", "--now", name_ + ".service"});
  std::error_code ec;
  std::filesystem::remove(UnitPath(), ec);
  std::filesystem::remove_all(unitFolder_ / (name_ + ".service.d"), ec);
  Systemctl({"daemon-reload"});
}

bool SystemdService::SetRecoveryActions() {
  try {
    WriteFileAtomically(unitFolder_ / (name_ + ".service.d") / kRecoveryDropIn,
                        "[Unit]\nStartLimitIntervalSec=0\n\n[Service]\nRestart=always\nRestartSec=500ms\n");
  } catch (const std::exception&) {
    return false;
  }
  return Systemctl({"daemon-reload"}) == 0;
}

bool SystemdService::Start() { return Systemctl({"start", name_ + ".service"}) == 0; }
bool SystemdService::Stop() { return Systemctl({"stop", name_ + ".service"}) == 0; }
bool SystemdService::IsActive() { return Systemctl({"is-active", "--quiet", name_ + ".service"}) == 0; }

std::string SystemdService::State() {
  std::string output;
  if (Systemctl({"show", "-p", "ActiveState", "--value", name_ + ".service"}, &output) != 0) return {};
  const auto end = output.find_last_not_of(" \t\r\n");
  output.erase(end == std::string::npos ? 0 : end + 1);
  return output;
}

bool SystemdService::IsInstalled() const { return std::filesystem::exists(UnitPath()); }

}  // namespace korvane::platform
