#pragma once
// Runs a step in a child process as another user (needs root): how a test
// run as root meets a file it cannot read.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::testing {

// The step's return value as the child's exit status; -1 when the child
// could not run, 90 when it could not change user, 91 when the step threw.
template <class F>
int ComoOutroUsuario(uid_t usuario, F passo) {
  const pid_t filho = ::fork();
  if (filho < 0) return -1;
  if (filho == 0) {
    if (::setgid(usuario) != 0 || ::setuid(usuario) != 0) ::_exit(90);
    int status = 91;
    try {
      status = passo();
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  if (::waitpid(filho, &status, 0) != filho || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace korvane::testing
