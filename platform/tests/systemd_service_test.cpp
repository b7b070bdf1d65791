/*
 * Checks the unit file the service class writes and the systemctl commands it runs, without
 * touching the machine's systemd. RecordingRunner takes the place of the command runner: it notes
 * each command and answers with a status and text the test has set. Unit files go to a temporary
 * folder, and ReadAll and UnitLine pick out the lines to compare. Where systemd-analyze is
 * present, the written unit is also put before systemd's own check. The last test runs real
 * programs through SystemRunner.
 */
#include "platform/systemd_service.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/paths.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/verifica_unidade_systemd.hpp"

namespace korvane::platform {
namespace {

// A file that cannot be opened gives empty text, so the comparisons that follow fail instead of
// this call.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Notes the commands in the order they come and returns the preset answer to each. With
// failingVerb empty, status answers every command.
struct RecordingRunner {
  std::vector<std::vector<std::string>> calls;
  int status = 0;
  std::string output;
  // When set, only the systemctl command with this verb fails (with status).
  std::string failingVerb;
  CommandRunner Runner() {
    // The function holds a pointer to this object, which must therefore outlive the service and
    // stay in place. The fields are read at each call, so a test can change status after the
    // service was built.
    return [this](const std::vector<std::string>& argv, std::string* out) {
      calls.push_back(argv);
      if (out != nullptr) *out = output;
      // argv[0] is systemctl and argv[1] the verb. With failingVerb "enable" and status 1,
      // daemon-reload gets 0 and enable gets 1.
      if (!failingVerb.empty()) return argv.size() > 1 && argv[1] == failingVerb ? status : 0;
      return status;
    };
  }
};

// The line of the unit that starts with key (without its line break).
std::string UnitLine(const std::string& unit, const std::string& key) {
  // The line break in front and the "=" behind make sure that a whole key at the start of a line
  // is matched. A key on the very first line of the unit is not found.
  const auto start = unit.find("\n" + key + "=");
  if (start == std::string::npos) return {};
  const auto end = unit.find('\n', start + 1);
  // Skips the leading line break. On a last line without a break, end is npos; the length is then
  // larger than the rest, and substr stops at the end of the text.
  return unit.substr(start + 1, end - start - 1);
}

TEST(SystemdService, InstallWritesTheUnitThenReloadsAndEnables) {
  testing::TempKorvaneHome home;
  RecordingRunner runner;
  SystemdService service("ServicoAutomacao", runner.Runner(), home.Path() / "units");

  // The values are the unit's name, its description, the program and the KORVANE_HOME it runs
  // with.
  service.Install({"ServicoAutomacao", "lumaDockLeituraAutomacao", "/opt/app dir/lumaDockLeituraAutomacao",
                   "/opt/korvane"});

  const std::string unit = ReadAll(home.Path() / "units" / "ServicoAutomacao.service");
  EXPECT_NE(unit.find("Description=lumaDockLeituraAutomacao\n"), std::string::npos);
  // systemd splits ExecStart= into words at blanks, so the blank of the folder is written as \x20.
  // WorkingDirectory= takes the rest of the line as one path and keeps the blank.
  EXPECT_EQ(UnitLine(unit, "ExecStart"), "ExecStart=/opt/app\\x20dir/lumaDockLeituraAutomacao");
  EXPECT_EQ(UnitLine(unit, "WorkingDirectory"), "WorkingDirectory=/opt/app dir");
  EXPECT_NE(unit.find("Restart=always\n"), std::string::npos);
  EXPECT_NE(unit.find("RestartSec=500ms\n"), std::string::npos);
  // An interval of 0 switches off systemd's limit on starts; otherwise a program that keeps
  // failing every 500 ms would soon be left stopped despite Restart=always.
  EXPECT_NE(unit.find("StartLimitIntervalSec=0\n"), std::string::npos);
  // Without the quotes, a blank in the folder would end the assignment there.
  EXPECT_NE(unit.find("Environment=\"KORVANE_HOME=/opt/korvane\"\n"), std::string::npos);

  // The reload comes first so that systemd knows the new unit by the time it is enabled. Comparing
  // the whole list also rules out further commands.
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

// A unit systemd refuses (systemd 252 would not load a quoted
// WorkingDirectory=) leaves the service dead at the station: the written
// unit must pass systemd's own check, whatever the program's folder is called.
TEST(SystemdService, UnitOfAProgramInAnyUsableFolderPassesSystemdsCheck) {
  struct Case {
    std::string folder;     // the program's folder, under the temporary one
    std::string execStart;  // how that folder must appear in ExecStart=
    std::string working;    // and in WorkingDirectory=
  };
  // systemd reads % as the start of a specifier, so it is doubled in both lines: "100% pronto"
  // becomes 100%%\x20pronto in ExecStart= and 100%% pronto in WorkingDirectory=. The $ and the ç
  // stay as they are.
  const std::vector<Case> cases = {
      {"bin", "bin", "bin"},
      {"app dir", "app\\x20dir", "app dir"},
      {"100% pronto", "100%%\\x20pronto", "100%% pronto"},
      {"preço $HOME", "preço\\x20$HOME", "preço $HOME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    testing::TempKorvaneHome home;
    // ExecStart= must name an executable that exists: this test program.
    const auto folder = home.Path() / c.folder;
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(ExecutablePath(), folder / "lumaDockLeituraAutomacao");
    RecordingRunner runner;
    SystemdService service("ServicoAutomacao", runner.Runner(), home.Path() / "units");

    service.Install({"ServicoAutomacao", "lumaDockLeituraAutomacao", folder / "lumaDockLeituraAutomacao",
                     "/opt/korvane casa 100%"});

    const std::string unit = ReadAll(service.UnitPath());
    const std::string base = home.Path().string() + "/";
    // The unit names the link in the folder, not the test program behind it.
    EXPECT_EQ(UnitLine(unit, "ExecStart"), "ExecStart=" + base + c.execStart + "/lumaDockLeituraAutomacao");
    EXPECT_EQ(UnitLine(unit, "WorkingDirectory"), "WorkingDirectory=" + base + c.working);
    EXPECT_EQ(UnitLine(unit, "Environment"), "Environment=\"KORVANE_HOME=/opt/korvane casa 100%%\"");
    const auto check = testing::VerificaUnidadeSystemd(service.UnitPath());
    // No value means that the tool is missing. The text comparisons above have been made by then,
    // so the case goes on without failing.
    if (!check) {
      std::cout << "systemd-analyze is not on this machine: the unit was not checked by systemd\n";
      continue;
    }
    EXPECT_EQ(check->status, 0) << check->mensagens << unit;
  }
}

TEST(SystemdService, PathsSystemdCannotTakeAreRefusedBeforeAnythingIsWritten) {
  // Refused are both kinds of quotes, the backslash, line break and tab, a relative path, a folder
  // ending in a blank, and a path that is not UTF-8: the byte E7 announces a continuation byte,
  // but E3 follows.
  for (const std::string executable : {"/opt/a\"b/prog", "/opt/a'b/prog", "/opt/a\\b/prog", "/opt/a\nb/prog",
                                       "/opt/a\tb/prog", "relativo/prog", "/opt/fim /prog", "/opt/esta\xE7\xE3o/prog"}) {
    SCOPED_TRACE(executable);
    testing::TempKorvaneHome home;
    RecordingRunner runner;
    SystemdService service("ServicoAutomacao", runner.Runner(), home.Path());
    try {
      service.Install({"ServicoAutomacao", "x", executable, ""});
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // The message must repeat the whole path, so that the reader can tell which one was refused.
      EXPECT_NE(std::string(e.what()).find(executable), std::string::npos) << e.what();
    }
    EXPECT_FALSE(service.IsInstalled());
    // The check comes before the first systemctl command as well as before the file.
    EXPECT_TRUE(runner.calls.empty());
  }
}

// A unit left behind after systemd refused it would look installed while the
// service never runs.
TEST(SystemdService, InstallThatSystemdRefusesRemovesTheUnitAndSaysWhy) {
  struct Case {
    std::string failingVerb;
    std::vector<std::vector<std::string>> calls;
    std::string reason;
  };
  // A failed reload ends the installation at once, so enable is never tried. A failed enable is
  // followed by a second reload.
  const std::vector<Case> cases = {
      {"daemon-reload", {{"systemctl", "daemon-reload"}}, "systemctl daemon-reload falhou (status 1)"},
      // systemd read the unit before enable failed: it is made to forget it.
      {"enable",
       {{"systemctl", "daemon-reload"}, {"systemctl", "enable", "ServicoAutomacao.service"}, {"systemctl", "daemon-reload"}},
       "systemctl enable ServicoAutomacao.service falhou (status 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingVerb);
    testing::TempKorvaneHome home;
    RecordingRunner runner;
    runner.status = 1;
    runner.failingVerb = c.failingVerb;
    SystemdService service("ServicoAutomacao", runner.Runner(), home.Path());
    try {
      service.Install({"ServicoAutomacao", "x", "/bin/true", ""});
      ADD_FAILURE() << "no failure reported";
    } catch (const std::runtime_error& e) {
      // The message joins the command that failed, its status and the path of the unit taken away
      // again.
      EXPECT_EQ(std::string(e.what()), c.reason + "; " + service.UnitPath().string() + " removido");
    }
    EXPECT_FALSE(service.IsInstalled());
    EXPECT_EQ(runner.calls, c.calls);
  }
}

TEST(SystemdService, UninstallDisablesAndRemovesUnitAndDropIns) {
  testing::TempKorvaneHome home;
  RecordingRunner runner;
  SystemdService service("ServicoAutomacao", runner.Runner(), home.Path());
  service.Install({"ServicoAutomacao", "x", "/bin/true", ""});
  // Writes the drop-in file, so that Uninstall has both a unit and a drop-in folder to remove.
  ASSERT_TRUE(service.SetRecoveryActions());
  EXPECT_TRUE(std::filesystem::exists(home.Path() / "ServicoAutomacao.service.d" / "recuperacao.conf"));
  // Forgets the commands of the installation and of the recovery setting; the comparison below is
  // about Uninstall alone.
  runner.calls.clear();

  service.Uninstall();

  EXPECT_FALSE(service.IsInstalled());
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "ServicoAutomacao.service.d"));
  // disable --now also stops the service, and it needs the unit still known to systemd. The reload
  // comes last, when the files are gone, to make systemd forget them.
  const std::vector<std::vector<std::string>> expected{
      {"systemctl", "disable", "--now", "ServicoAutomacao.service"}, {"systemctl", "daemon-reload"}};
  EXPECT_EQ(runner.calls, expected);
}

TEST(SystemdService, StartStopAndStateGoThroughSystemctl) {
  RecordingRunner runner;
  // These commands pass the unit's name to systemctl and need no unit folder, so one that does not
  // exist will do.
  SystemdService service("ServicoAutomacao", runner.Runner(), "/nonexistent");
  EXPECT_TRUE(service.Start());
  EXPECT_TRUE(service.Stop());
  // systemctl is-active tells the state by its exit status, and a status other than 0 means not
  // active.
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
    // systemctl show also succeeds for a stopped unit, so the state comes from the printed text
    // and the status only tells whether the reading worked.
    const std::vector<std::vector<std::string>> expected{
        {"systemctl", "show", "-p", "ActiveState", "--value", "ServicoAutomacao.service"}};
    EXPECT_EQ(runner.calls, expected);
  }
}

TEST(SystemRunner, CollectsStandardOutputOnlyWhenAsked) {
  const CommandRunner runner = SystemRunner();
  // Starts with old text to show that the output replaces it and is not appended.
  std::string output = "old";
  // The word sent to standard error must not appear in the output, and the exit status is passed
  // on.
  EXPECT_EQ(runner({"sh", "-c", "printf 'deactivating\\n'; echo erro >&2; exit 3"}, &output), 3);
  EXPECT_EQ(output, "deactivating\n");
  EXPECT_EQ(runner({"sh", "-c", "exit 4"}, nullptr), 4);
  // A program that cannot start gives -1 and leaves the output empty, not with the text of the run
  // before.
  EXPECT_EQ(runner({"korvane-programa-que-nao-existe"}, &output), -1);
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace korvane::platform
