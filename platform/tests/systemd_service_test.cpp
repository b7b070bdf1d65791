#include "platform/systemd_service.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testsupport/temp_korvane_home.hpp"

namespace korvane::platform {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RecordingRunner {
  std::vector<std::vector<std::string>> calls;
  int status = 0;
  std::string output;
  CommandRunner Runner() {
    return [this](const std::vector<std::string>& argv, std::string* out) {
      calls.push_back(argv);
      if (out != nullptr) *out = output;
      return status;
    };
  }
};

TEST(SystemdService, InstallWritesTheUnitThenReloadsAndEnables) {
  testing::TempKorvaneHome home;
  RecordingRunner runner;
  SystemdService service("ServicoAutomacao", runner.Runner(), home.Path() / "units");

  service.Install({"ServicoAutomacao", "lumaDockLeituraAutomacao", "/opt/app dir/lumaDockLeituraAutomacao",
                   "/opt/korvane"});

  const std::string unit = ReadAll(home.Path() / "units" / "ServicoAutomacao.service");
  EXPECT_NE(unit.find("Description=lumaDockLeituraAutomacao\n"), std::string::npos);
  EXPECT_NE(unit.find("ExecStart=\"/opt/app dir/lumaDockLeituraAutomacao\"\n"), std::string::npos);
  EXPECT_NE(unit.find("Restart=always\n"), std::string::npos);
  EXPECT_NE(unit.find("RestartSec=500ms\n"), std::string::npos);
  EXPECT_NE(unit.find("StartLimitIntervalSec=0\n"), std::string::npos);
  EXPECT_NE(unit.find("Environment=\"KORVANE_HOME=/opt/korvane\"\n"), std::string::npos);

  const std::vector<std::vector<std::string>> expected{
      {"systemctl", "daemon-reload"}, {"systemctl", "enable", "ServicoAutomacao.service"}};
  EXPECT_EQ(runner.calls, expected);
  EXPECT_TRUE(service.IsInstalled());
}

TEST(SystemdService, InstallReportsARefusedEnable) {
  testing::TempKorvaneHome home;
  RecordingRunner runner;
  runner.status = 1;
  SystemdService service("ServicoAutomacao", runner.Runner(), home.Path());
  EXPECT_THROW(service.Install({"ServicoAutomacao", "x", "/bin/true", ""}), std::runtime_error);
}

TEST(SystemdService, UninstallDisablesAndRemovesUnitAndDropIns) {
  testing::TempKorvaneHome home;
  RecordingRunner runner;
  SystemdService service("ServicoAutomacao", runner.Runner(), home.Path());
  service.Install({"ServicoAutomacao", "x", "/bin/true", ""});
  ASSERT_TRUE(service.SetRecoveryActions());
  EXPECT_TRUE(std::filesystem::exists(home.Path() / "ServicoAutomacao.service.d" / "recuperacao.conf"));
  runner.calls.clear();

  service.Uninstall();

  EXPECT_FALSE(service.IsInstalled());
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "ServicoAutomacao.service.d"));
  const std::vector<std::vector<std::string>> expected{
      {"systemctl", "disable", "--now", "ServicoAutomacao.service"}, {"systemctl", "daemon-reload"}};
  EXPECT_EQ(runner.calls, expected);
}

TEST(SystemdService, StartStopAndStateGoThroughSystemctl) {
  RecordingRunner runner;
  SystemdService service("ServicoAutomacao", runner.Runner(), "/nonexistent");
  EXPECT_TRUE(service.Start());
  EXPECT_TRUE(service.Stop());
  runner.status = 3;
  EXPECT_FALSE(service.IsActive());
  const std::vector<std::vector<std::string>> expected{{"systemctl", "start", "ServicoAutomacao.service"},
                                                       {"systemctl", "stop", "ServicoAutomacao.service"},
                                                       {"systemctl", "is-active", "--quiet", "ServicoAutomacao.service"}};
  EXPECT_EQ(runner.calls, expected);
}

TEST(SystemdService, StateIsTheActiveStateWithoutTheLineBreak) {
  struct Case {
    int status;
    std::string output;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, "activating\n", "activating"},
      {0, "inactive\n", "inactive"},
      {0, "", ""},
      // A failed read is no state at all, whatever was printed.
      {1, "active\n", ""},
  };
  for (const auto& c : cases) {
    RecordingRunner runner;
    runner.status = c.status;
    runner.output = c.output;
    SystemdService service("ServicoAutomacao", runner.Runner(), "/nonexistent");
    EXPECT_EQ(service.State(), c.expected) << c.output;
    const std::vector<std::vector<std::string>> expected{
        {"systemctl", "show", "-p", "ActiveState", "--value", "ServicoAutomacao.service"}};
    EXPECT_EQ(runner.calls, expected);
  }
}

TEST(SystemRunner, CollectsStandardOutputOnlyWhenAsked) {
  const CommandRunner runner = SystemRunner();
  std::string output = "old";
  EXPECT_EQ(runner({"sh", "-c", "printf 'deactivating\\n'; echo erro >&2; exit 3"}, &output), 3);
  EXPECT_EQ(output, "deactivating\n");
  EXPECT_EQ(runner({"sh", "-c", "exit 4"}, nullptr), 4);
  EXPECT_EQ(runner({"korvane-programa-que-nao-existe"}, &output), -1);
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace korvane::platform
