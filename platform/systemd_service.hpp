#pragma once
// The service control manager of this machine: systemd, driven through
// systemctl. The runner is injectable so tests check the commands without a
// running systemd.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvane::platform {

// Runs one command (argument vector, no shell) and returns its exit status.
// When output is not null it receives the command's standard output.
using CommandRunner = std::function<int(const std::vector<std::string>& argv, std::string* output)>;
// The real runner: platform::RunProgram (RunProgramOutput when output is wanted).
CommandRunner SystemRunner();

struct ServiceDefinition {
  std::string name;             // "ServicoAutomacao"
  std::string displayName;      // the unit's Description
  std::filesystem::path executable;
  std::string korvaneHome;      // passed to the service as KORVANE_HOME when not empty
};

class SystemdService {
 public:
  SystemdService(std::string name, CommandRunner runner = SystemRunner(),
                 std::filesystem::path unitFolder = "/etc/systemd/system");

  const std::string& Name() const { return name_; }
  std::filesystem::path UnitPath() const;

  // Writes the unit (restart always, 500 ms apart, no start limit), reloads
  // systemd and enables it. When the reload or the enable fails the unit is
  // removed again. Throws std::runtime_error with the reason.
  void Install(const ServiceDefinition& definition);
  // Disables and removes the unit (and its drop-ins) and reloads systemd.
  void Uninstall();
  // Writes the recovery drop-in (restart always after 500 ms) and reloads.
  // False when it could not be written or systemd refused it.
  bool SetRecoveryActions();

  bool Start();
  bool Stop();
  bool IsActive();
  // systemd's ActiveState ("active", "activating", "deactivating",
  // "inactive", "failed", ...); empty when it could not be read.
  std::string State();
  bool IsInstalled() const;

  // Throws std::runtime_error for an executable path or a station folder
  // systemd cannot take (relative, or with quotes, backslashes or control
  // characters).
  static std::string UnitText(const ServiceDefinition& definition);

 private:
  int Systemctl(std::vector<std::string> args, std::string* output = nullptr);
  std::string name_;
  CommandRunner runner_;
  std::filesystem::path unitFolder_;
};

}  // namespace korvane::platform
