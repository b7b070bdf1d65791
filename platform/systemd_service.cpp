#include "platform/systemd_service.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/processes.hpp"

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

// systemd takes the path quoted; a space or quote in it must not split it.
std::string QuoteForUnit(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out + "\"";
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
  std::string text;
  text += "[Unit]\n";
  text += "Description=" + d.displayName + "\n";
  text += "After=network-online.target postgresql.service\n";
  text += "Wants=network-online.target\n";
  text += "StartLimitIntervalSec=0\n\n";
  text += "[Service]\n";
  text += "Type=simple\n";
  text += "ExecStart=" + QuoteForUnit(d.executable.string()) + "\n";
  text += "WorkingDirectory=" + QuoteForUnit(d.executable.parent_path().string()) + "\n";
  if (!d.korvaneHome.empty()) text += "Environment=" + QuoteForUnit("KORVANE_HOME=" + d.korvaneHome) + "\n";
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
  if (Systemctl({"daemon-reload"}) != 0) throw std::runtime_error("systemctl daemon-reload falhou");
  if (Systemctl({"enable", name_ + ".service"}) != 0) {
    throw std::runtime_error("systemctl enable " + name_ + ".service falhou");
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
