#pragma once
// Processes of this machine: finding them by executable and starting programs
// with an argument vector (never through a shell).
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::platform {

// Pids of the processes whose executable file name (of /proc/<pid>/exe) equals
// name exactly, this process included when it matches.
std::vector<pid_t> ProcessesByExecutableName(const std::string& name);

// File name of a process's executable, without the " (deleted)" that Linux
// adds once the file was replaced; empty when it cannot be read (kernel
// threads, other users' processes without privilege, a process that ended).
std::string ExecutableNameOf(pid_t pid);

// Sends SIGKILL to pid, but only while its executable name still equals
// name, so a pid reused since the scan is left alone. False on any failure.
bool KillIfExecutableName(pid_t pid, const std::string& name);

// Every process id listed in /proc, ascending.
std::vector<pid_t> AllProcesses();

// The command line of a process, words joined by one blank; empty when
// it cannot be read.
std::string CommandLineOf(pid_t pid);
// The same word by word (word 0 is the program); none when it cannot be read.
std::vector<std::string> CommandLineWordsOf(pid_t pid);

// Name of the systemd service (unit name without ".service") whose control
// group holds the process; empty when it runs outside any service.
std::string SystemdServiceOf(pid_t pid);
// The same, from the text of /proc/<pid>/cgroup.
std::string SystemdServiceFromCgroup(std::string_view cgroupText);

// Runs a program with its arguments (argv[0] is the program, looked up in PATH),
// waits for it and returns its exit status, or -1 when it could not start or
// ended by a signal. extraEnvironment is added to this process's environment
// for the child only.
int RunProgram(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& extraEnvironment = {});

// The same without extra environment, collecting the program's standard
// output into output (standard error is left alone).
int RunProgramOutput(const std::vector<std::string>& argv, std::string& output);

// The outcome of RunProgramWithInput.
struct ProgramRun {
  int status = -1;        // exit status; -1 when it could not start, ended by a signal or timed out
  bool timedOut = false;  // killed because it did not end within the limit
  std::string output;     // standard output and standard error together
};

// Runs a program like RunProgram, feeding input to its standard input and
// collecting its standard output and error; a program still running after
// limit (also one that does not read its input) is killed.
ProgramRun RunProgramWithInput(const std::vector<std::string>& argv, std::string_view input,
                               std::chrono::milliseconds limit);

// Starts a program the same way in a session of its own and does not wait:
// a background thread reaps it when it ends. Returns its pid, -1 when it
// could not start.
pid_t StartProgram(const std::vector<std::string>& argv);

}  // namespace korvane::platform
