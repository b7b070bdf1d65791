/*
 * Runs the process helpers against real programs such as sh, test and sleep. Children started with
 * Launch belong to the test: Running polls them, and Reap must collect each one in the end, or it
 * stays behind as a zombie. TempFolder and UniqueName let a copy of sleep run under a name of its
 * own, so that a search by executable name finds the test's processes and no others. The cgroup
 * cases work on plain text and start nothing.
 */
#include "platform/processes.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace korvane::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with its contents when the object goes out of scope.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvane-proc-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so the text holds the real folder
    // name only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempFolder() {
    // The overload with an error code does not throw when a removal fails, as an exception leaving
    // a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A child the test owns (and reaps), unlike StartProgram's.
pid_t Launch(const fs::path& program, std::vector<std::string> args) {
  // By convention the first word a program receives is its own path.
  args.insert(args.begin(), program.string());
  // The pointers lead into the strings of args, so args must not change from here until the spawn.
  // The list ends with a null pointer, as posix_spawn requires.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so program has to be a full path.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Waits (with a generous limit that only catches hangs) and returns the status.
int Reap(pid_t pid) {
  int status = 0;
  // 600 rounds of 50 ms make about 30 seconds.
  for (int i = 0; i < 600; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // SIGKILL cannot be caught or ignored, so the blocking wait below comes to an end.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ADD_FAILURE() << "process " << pid << " did not end";
  return status;
}

// waitpid answers 0 while the child still runs. If the child has ended, this very call collects
// it, and a later Reap would no longer get its status.
bool Running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// The process id keeps test programs running at the same time apart, and the random number keeps
// names within one program apart.
std::string UniqueName(const char* prefix) {
  return std::string(prefix) + std::to_string(getpid()) + "x" + std::to_string(std::rand() % 100000);
}

TEST(RunProgram, PassesArgumentsAndChildOnlyEnvironment) {
  struct Case {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;
    int expected;
  };
  // The result is the program's exit status. It is -1 when the program cannot be started, when a
  // signal ends it and when there are no words at all.
  const std::vector<Case> cases = {
      {{"sh", "-c", "exit 3"}, {}, 3},
      {{"true"}, {}, 0},
      // Words reach the program as they are: nothing is split or expanded.
      {{"test", "a b;$(false) `x` *", "=", "a b;$(false) `x` *"}, {}, 0},
      {{"sh", "-c", "test \"$KORVANE_TESTE_X\" = 'v a'"}, {{"KORVANE_TESTE_X", "v a"}}, 0},
      {{"sh", "-c", "test \"$HOME\" = /nenhum"}, {{"HOME", "/nenhum"}}, 0},
      {{"korvane-programa-que-nao-existe"}, {}, -1},
      {{"sh", "-c", "kill -9 $$"}, {}, -1},
      {{}, {}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunProgram(c.argv, c.env), c.expected) << (c.argv.empty() ? "(empty)" : c.argv.back());
  }
  // The variables given to the child must not show up in this process.
  EXPECT_EQ(std::getenv("KORVANE_TESTE_X"), nullptr);
  // A std::string cannot be built from a null pointer, so an unset HOME is compared as empty text.
  EXPECT_NE(std::string(std::getenv("HOME") ? std::getenv("HOME") : ""), "/nenhum");
}

TEST(StartProgram, DoesNotWaitAndRunsInItsOwnSession) {
  TempFolder dir;
  // After its script, sh -c takes the next words as $0 and $1, here release and done.
  const auto release = dir.path() / "release";
  const auto done = dir.path() / "done";
  // The program waits for a file that the test writes only after the call returned.
  const pid_t pid = StartProgram(
      {"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.05; done; : > \"$1\"", release.string(), done.string()});
  ASSERT_GT(pid, 0);
  // A process whose session id equals its own id leads that session, so it is not part of the
  // test's session.
  EXPECT_EQ(getsid(pid), pid);
  std::ofstream(release).put('x');
  for (int i = 0; i < 600 && !fs::exists(done); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(done));

  EXPECT_EQ(StartProgram({"korvane-programa-que-nao-existe"}), -1);
  EXPECT_EQ(StartProgram({}), -1);
}

TEST(ProcessesByExecutableName, MatchesExactFileNameAlsoAfterTheFileWasReplaced) {
  TempFolder dir;
  const std::string name = UniqueName("kvsleep");
  std::string upper = name;
  // The second copy differs from the first in letter case alone, which shows that the name is
  // compared exactly.
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  const auto program = dir.path() / name;
  const auto cased = dir.path() / upper;
  // Copies and not links: a process started through a link runs the file behind it and would count
  // as sleep.
  fs::copy_file("/bin/sleep", program);
  fs::copy_file("/bin/sleep", cased);

  std::vector<pid_t> mine = {Launch(program, {"300"}), Launch(program, {"300"})};
  const pid_t other = Launch(cased, {"300"});
  ASSERT_GT(mine[0], 0);
  ASSERT_GT(mine[1], 0);
  ASSERT_GT(other, 0);
  // The result is expected in ascending order of process id, which the order of starting does not
  // guarantee.
  std::sort(mine.begin(), mine.end());

  EXPECT_EQ(ProcessesByExecutableName(name), mine);
  EXPECT_EQ(ExecutableNameOf(other), upper);
  // A binary replaced under a running process keeps its name.
  fs::remove(program);
  EXPECT_EQ(ProcessesByExecutableName(name), mine);
  EXPECT_EQ(ExecutableNameOf(mine[0]), name);

  const auto self = ProcessesByExecutableName(ExecutableNameOf(getpid()));
  EXPECT_NE(std::find(self.begin(), self.end(), getpid()), self.end());
  EXPECT_TRUE(ProcessesByExecutableName("").empty());

  // Killing checks the name again at the moment of the signal.
  EXPECT_FALSE(KillIfExecutableName(other, name));
  // A refused kill must leave the process running.
  EXPECT_TRUE(Running(other));
  for (pid_t pid : mine) {
    EXPECT_TRUE(KillIfExecutableName(pid, name));
    // Collecting the child takes it out of the process table before the search below expects to
    // find none.
    const int status = Reap(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  EXPECT_TRUE(ProcessesByExecutableName(name).empty());
  kill(other, SIGKILL);
  Reap(other);
}

TEST(CommandLineOf, JoinsTheWordsWithBlanks) {
  // No grandchildren: one left behind would hold the test's output open.
  const pid_t pid = Launch("/bin/sleep", {"300", "1"});
  ASSERT_GT(pid, 0);
  // posix_spawn may return before the kernel has set up the new program's
  // argument area; until then the command line reads empty.
  std::string line;
  // Gives up after 600 rounds of 5 ms, about 3 seconds.
  for (int i = 0; i < 600 && (line = CommandLineOf(pid)).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(line, "/bin/sleep 300 1");
  kill(pid, SIGKILL);
  Reap(pid);
  // Once the child is collected its process id names no process, and the answer is empty text.
  EXPECT_EQ(CommandLineOf(pid), "");
}

TEST(SystemdServiceFromCgroup, TakesTheServiceUnitOfTheProcess) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0::/system.slice/ServicoAutomacao.service\n", "ServicoAutomacao"},
      {"0::/system.slice/ServicoAutomacao.service", "ServicoAutomacao"},
      {"0::/system.slice/docker.service/payload\n", "docker"},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/meu.service\n", "meu"},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-x.scope\n", ""},
      {"0::/user.slice/user-1000.slice/session-3.scope\n", ""},
      {"0::/\n", ""},
      {"12:pids:/system.slice/a.service\n1:name=systemd:/system.slice/b.service\n0::/\n", ""},
      {"12:pids:/system.slice/a.service\n1:name=systemd:/system.slice/b.service\n", "b"},
      {"0::/system.slice/.service\n", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(SystemdServiceFromCgroup(text), expected) << text;
  }
}

}  // namespace
}  // namespace korvane::platform
