/*
 * Looks processes up through /proc and starts programs with posix_spawnp. The lookups read /proc
 * anew on each call and turn an unreadable entry into an empty result. Every start goes through
 * Spawn, which builds the argument and environment arrays; the Run functions then wait for the
 * child themselves, while StartProgram leaves that to a detached thread, so no ended child stays a
 * zombie. The pipes and sockets made here are close-on-exec, and the child gets them only as the
 * standard streams that dup2 sets up.
 */
#include "platform/processes.hpp"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

// The glibc 2.36 header lacks the C linkage block.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

extern char** environ;

namespace korvane::platform {
namespace {

constexpr std::string_view kDeleted = " (deleted)";

// Owns a descriptor and closes it at the end of the scope, so early returns do not leak it. A
// value of -1 means there is nothing to close, which is also the state after release().
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Pairs init with destroy. Destroying attributes whose init failed is undefined, so ok_ guards the
// destructor, and users check ok() before get().
class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&attr_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&attr_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
  bool ok_ = false;
};

// The same pairing for the list of descriptor changes the child makes before it runs the program.
class SpawnFileActions {
 public:
  SpawnFileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnFileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// Reads to the end of the stream instead of asking for the size, because files in /proc report a
// size of 0. A file that cannot be opened gives the same empty text as an empty one.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pointers lead into the strings of texts, so texts must outlive the result and stay
// unchanged. The null pointer at the end marks where the array stops for the exec family.
std::vector<char*> PointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Inherited entries whose name is in extra are left out, so the child does not find two values for
// it: PATH=/bin here and PATH=/opt in extra leave only PATH=/opt.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto eq = text.find('=');
    if (eq != std::string_view::npos && extra.count(std::string(text.substr(0, eq))) != 0) continue;
    result.emplace_back(text);
  }
  for (const auto& [key, value] : extra) result.push_back(key + "=" + value);
  return result;
}

// Returns the child's pid without waiting for it, or -1 when argv has no program name or the start
// fails. The caller must reap the pid. With actions null the child inherits the standard streams.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra, bool ownSession,
            const posix_spawn_file_actions_t* actions = nullptr) {
  if (argv.empty() || argv.front().empty()) return -1;
  // posix_spawnp wants arrays of writable char pointers, hence the copies; args and env must live
  // until it returns.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = EnvironmentWith(extra);
  auto argPointers = PointersOf(args);
  auto envPointers = PointersOf(env);

  SpawnAttributes attributes;
  if (!attributes.ok()) return -1;
  // A session of its own separates the child from this process's controlling terminal and the
  // signals sent from there.
  if (ownSession) posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);

  pid_t pid = -1;
  if (posix_spawnp(&pid, args.front().c_str(), actions, attributes.get(), argPointers.data(), envPointers.data()) !=
      0) {
    return -1;
  }
  return pid;
}

}  // namespace

std::vector<pid_t> AllProcesses() {
  std::vector<pid_t> pids;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    pid_t pid = 0;
    // /proc also holds names such as "self" and "meminfo". A name counts only when the number
    // takes up all of it, so "12ab" is refused although 12 parses.
    const auto [ptr, err] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (err == std::errc() && ptr == name.data() + name.size() && pid > 0) pids.push_back(pid);
  }
  // Directory order is not guaranteed, so the ascending order comes from this sort.
  std::sort(pids.begin(), pids.end());
  return pids;
}

std::string ExecutableNameOf(pid_t pid) {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return {};
  std::string name = target.filename().string();
  // "lp (deleted)" becomes "lp". The comparison of sizes is strict, so a name made of the suffix
  // alone is kept and does not become empty.
  if (name.size() > kDeleted.size() && name.compare(name.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    name.erase(name.size() - kDeleted.size());
  }
  return name;
}

std::vector<pid_t> ProcessesByExecutableName(const std::string& name) {
  std::vector<pid_t> result;
  // ExecutableNameOf gives an empty name for kernel threads and unreadable processes, so an empty
  // name would match all of those.
  if (name.empty()) return result;
  for (pid_t pid : AllProcesses()) {
    if (ExecutableNameOf(pid) == name) result.push_back(pid);
  }
  return result;
}

bool KillIfExecutableName(pid_t pid, const std::string& name) {
  // Pin the process first; checking the name after that rules out a pid
  // that was reused by another program since the scan.
  const FileDescriptor pidfd(pidfd_open(pid, 0));
  if (pidfd.get() < 0) {
    // Kernels before 5.3 have no pidfd: signal by pid.
    if (errno != ENOSYS || ExecutableNameOf(pid) != name) return false;
    return kill(pid, SIGKILL) == 0;
  }
  if (ExecutableNameOf(pid) != name) return false;
  return pidfd_send_signal(pidfd.get(), SIGKILL, nullptr, 0) == 0;
}

std::vector<std::string> CommandLineWordsOf(pid_t pid) {
  const std::string text = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> words;
  // Each word ends with a zero byte, the last one too. For "lp", zero, "-d", zero, the second
  // round sets pos to 6, the size of the text, and the loop stops without an extra empty word. An
  // empty argument between two zero bytes is kept as an empty word.
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\0', pos);
    if (end == std::string::npos) end = text.size();
    words.emplace_back(text, pos, end - pos);
    pos = end + 1;
  }
  return words;
}

std::string CommandLineOf(pid_t pid) {
  std::string text;
  for (const auto& word : CommandLineWordsOf(pid)) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string SystemdServiceFromCgroup(std::string_view cgroupText) {
  // The unified hierarchy ("0::") when present, else the systemd one of v1.
  std::string_view chosen;
  bool haveUnified = false;
  size_t pos = 0;
  while (pos < cgroupText.size()) {
    size_t end = cgroupText.find('\n', pos);
    if (end == std::string_view::npos) end = cgroupText.size();
    const std::string_view line = cgroupText.substr(pos, end - pos);
    pos = end + 1;
    // A line reads id:controllers:path. Only the first two colons split it, so the path may
    // contain colons itself.
    const auto first = line.find(':');
    if (first == std::string_view::npos) continue;
    const auto second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    // The order of the lines does not matter: the unified path replaces a v1 path found earlier,
    // and haveUnified keeps a later v1 line from replacing it.
    if (id == "0" && controllers.empty()) {
      chosen = path;
      haveUnified = true;
    } else if (!haveUnified && controllers == "name=systemd") {
      chosen = path;
    }
  }

  // The deepest ".service" folder is the unit; the per-user managers
  // (user@1000.service) hold login sessions, not services.
  constexpr std::string_view kSuffix = ".service";
  std::string unit;
  pos = 0;
  while (pos < chosen.size()) {
    size_t end = chosen.find('/', pos);
    if (end == std::string_view::npos) end = chosen.size();
    const std::string_view part = chosen.substr(pos, end - pos);
    pos = end + 1;
    if (part.size() > kSuffix.size() && part.substr(part.size() - kSuffix.size()) == kSuffix &&
        part.rfind("user@", 0) != 0) {
      unit = std::string(part.substr(0, part.size() - kSuffix.size()));
    }
  }
  return unit;
}

std::string SystemdServiceOf(pid_t pid) {
  return SystemdServiceFromCgroup(ReadWholeFile("/proc/" + std::to_string(pid) + "/cgroup"));
}

namespace {

// Blocks until the child ends and reaps it. A wait interrupted by a signal is repeated, since the
// child is still there. Exit codes run from 0 to 255, so -1 cannot be confused with one; it stands
// for a failed wait or an end by signal.
int WaitForExit(pid_t pid) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnvironment) {
  const pid_t pid = Spawn(argv, extraEnvironment, false);
  if (pid < 0) return -1;
  return WaitForExit(pid);
}

int RunProgramOutput(const std::vector<std::string>& argv, std::string& output) {
  output.clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  FileDescriptor readEnd(fds[0]);
  pid_t pid = -1;
  {
    // This block closes the write end as soon as the child has its copy. If this process kept it
    // open, the read loop below would never see the end of the output.
    FileDescriptor writeEnd(fds[1]);
    SpawnFileActions actions;
    // dup2 clears close-on-exec on the child's standard output only.
    if (!actions.ok() || posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO) != 0) {
      return -1;
    }
    pid = Spawn(argv, {}, false, actions.get());
    if (pid < 0) return -1;
  }
  char buffer[4096];
  // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
  // would never exit if the wait came first. The end arrives once every holder of the write end
  // has closed it, including programs the child started.
  for (;;) {
    const ssize_t n = read(readEnd.get(), buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return WaitForExit(pid);
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as no limit. Fractions are cut off, so 0.9 ms
// left already counts as the deadline.
int MillisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// The exit of pid as WaitForExit gives it, or false when it still runs at
// the deadline.
bool WaitForExitUntil(pid_t pid, SteadyClock::time_point deadline, int& status) {
  // A pidfd becomes readable when its process ends, so poll can sleep until the exit or the
  // deadline. Without one, the loop looks again after at most 10 ms.
  const FileDescriptor pidfd(pidfd_open(pid, 0));
  for (;;) {
    int raw = 0;
    // Checked before the deadline, so a child that has already ended gives its status even when no
    // time is left.
    const pid_t waited = waitpid(pid, &raw, WNOHANG);
    if (waited == pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      return true;
    }
    // A wait that fails for another reason would fail again, so it counts as an end with unknown
    // status.
    if (waited < 0 && errno != EINTR) {
      status = -1;
      return true;
    }
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return false;
    if (pidfd.get() >= 0) {
      pollfd p{pidfd.get(), POLLIN, 0};
      (void)poll(&p, 1, left);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
    }
  }
}

}  // namespace

// Sends and receives in one loop, because a child that blocks on a full output pipe stops reading
// its input, and sending everything first could then stall both sides. One deadline, set after the
// start, covers the transfer and the wait for the exit.
ProgramRun RunProgramWithInput(const std::vector<std::string>& argv, std::string_view input,
                               std::chrono::milliseconds limit) {
  // Comes back as it is when nothing could be started: status -1, no output, timedOut false.
  // PortaRaw::Conclui reads that as lp not being executable.
  ProgramRun run;
  // A socket for the input: a child that ends without reading it gives an
  // error on send (MSG_NOSIGNAL), not a SIGPIPE to this process.
  int inputPair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0) return run;
  FileDescriptor inputEnd(inputPair[0]);
  FileDescriptor childInput(inputPair[1]);
  int outputPipe[2];
  if (pipe2(outputPipe, O_CLOEXEC) != 0) return run;
  FileDescriptor outputEnd(outputPipe[0]);
  pid_t pid = -1;
  {
    const FileDescriptor childOutput(outputPipe[1]);
    SpawnFileActions actions;
    if (!actions.ok() || posix_spawn_file_actions_adddup2(actions.get(), childInput.get(), STDIN_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(actions.get(), childOutput.get(), STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(actions.get(), childOutput.get(), STDERR_FILENO) != 0) {
      return run;
    }
    pid = Spawn(argv, {}, false, actions.get());
    if (pid < 0) return run;
  }
  // Closed now and not at the end of the function: while this process held the child's end, a
  // child that exits without reading would not make send fail.
  close(childInput.release());  // the child holds its own copy
  (void)fcntl(outputEnd.get(), F_SETFL, O_NONBLOCK);

  const auto deadline = SteadyClock::now() + limit;
  bool inputOpen = true;
  bool outputOpen = true;
  // Shutting down the sending side gives the child an end of file on its standard input. Programs
  // that read until then would otherwise run into the limit.
  auto endInput = [&] {
    (void)shutdown(inputEnd.get(), SHUT_WR);
    inputOpen = false;
  };
  if (input.empty()) endInput();
  while ((inputOpen || outputOpen) && MillisecondsUntil(deadline) > 0) {
    // poll skips an entry with a negative descriptor and sets its revents to 0, so a direction
    // that is finished cannot wake the loop again.
    pollfd fds[2] = {{inputOpen ? inputEnd.get() : -1, POLLOUT, 0}, {outputOpen ? outputEnd.get() : -1, POLLIN, 0}};
    const int ready = poll(fds, 2, MillisecondsUntil(deadline));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (inputOpen && fds[0].revents != 0) {
      // The child may take only part of the input: if 4096 of 10000 bytes go out, the remaining
      // 5904 wait for the next round. MSG_DONTWAIT keeps a full socket from blocking past the
      // deadline.
      const ssize_t n = send(inputEnd.get(), input.data(), input.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) input.remove_prefix(static_cast<size_t>(n));
      // A child that stops reading is not an error by itself; sending ends and its exit status
      // decides the outcome.
      if (input.empty() || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) endInput();
    }
    // A hang-up also sets revents, so the output left in the pipe is still read before a read of 0
    // closes this direction.
    if (outputOpen && fds[1].revents != 0) {
      char buffer[4096];
      const ssize_t n = read(outputEnd.get(), buffer, sizeof buffer);
      if (n > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        outputOpen = false;
      }
    }
  }
  if (!WaitForExitUntil(pid, deadline, run.status)) {
    // SIGKILL cannot be caught or ignored, so the wait after it only has to reap the child. The
    // output gathered so far stays in run.
    kill(pid, SIGKILL);
    (void)WaitForExit(pid);
    run.status = -1;
    run.timedOut = true;
  }
  return run;
}

pid_t StartProgram(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, {}, true);
  if (pid < 0) return -1;
  // The thread copies pid because this function returns before the child ends. Until waitpid reaps
  // the child, the kernel does not give its pid to another process.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

}  // namespace korvane::platform
