#pragma once
// The real program as a child of the test, supervised the way the systemd
// unit does it (Restart=always): whenever it ends, for whatever reason, it
// is started again after a short pause, until the test stops it. The test
// can end the running copy with SIGKILL at any moment and read its log.
//
// Each supervisor runs its own copy of the program under a unique file name:
// a restart request ends every process of that name, and must not reach the
// copies that tests running beside it use.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

class ProgramaSupervisionado {
 public:
  // Copies the program into pastaHome/bin; its log will be
  // pastaHome/LOG/<name>/<name>.log.
  ProgramaSupervisionado(const std::filesystem::path& programa, const std::filesystem::path& pastaHome);
  // Stops supervising and ends the running copy.
  ~ProgramaSupervisionado();
  ProgramaSupervisionado(const ProgramaSupervisionado&) = delete;
  ProgramaSupervisionado& operator=(const ProgramaSupervisionado&) = delete;

  // Starts the program with these arguments and keeps it running: every end
  // is followed by a new start after pausa (systemd's RestartSec).
  void Inicia(const std::vector<std::string>& argumentos,
              std::chrono::milliseconds pausa = std::chrono::milliseconds(500));
  // Stops restarting it, asks the running copy to stop (SIGTERM) and, when it
  // has not ended within limite, kills it. True when it ended on the request.
  bool Para(std::chrono::seconds limite = std::chrono::seconds(30));
  // Runs the program once, unsupervised, and returns its wait status; a copy
  // still running after limite is killed and -1 is returned.
  int ExecutaUmaVez(const std::vector<std::string>& argumentos,
                    std::chrono::seconds limite = std::chrono::seconds(120));

  // Runs the same copy once more beside the supervised one (a second
  // process of the same name) and returns its wait status, as ExecutaUmaVez.
  int ExecutaAoLado(const std::vector<std::string>& argumentos,
                    std::chrono::seconds limite = std::chrono::seconds(120));

  // SIGKILL to the running copy; false when none is running.
  bool MataComSigkill();

  // Starts so far, and the wait status of every copy that ended, in order.
  int Inicios() const;
  std::vector<int> Saidas() const;
  // Waits until the program has been started at least n times.
  bool EsperaInicios(int n, std::chrono::seconds limite) const;

  std::string Log() const;
  // Occurrences of the text in the log.
  int ContaNoLog(const std::string& texto) const;
  bool EsperaNoLog(const std::string& texto, std::chrono::seconds limite) const;

  const std::string& Nome() const { return nome_; }

 private:
  pid_t Lanca(const std::vector<std::string>& argumentos);
  // Waits for the child's end; kills it after limite and gives -1.
  static int EsperaFim(pid_t pid, std::chrono::seconds limite);
  void Supervisiona(std::vector<std::string> argumentos, std::chrono::milliseconds pausa);

  std::string nome_;
  std::filesystem::path executavel_;
  std::filesystem::path log_;
  std::filesystem::path saida_;

  mutable std::mutex mutex_;
  mutable std::condition_variable mudou_;
  pid_t pid_ = 0;  // the running copy, 0 when none (never a reaped pid)
  bool parar_ = false;
  int inicios_ = 0;
  std::vector<int> saidas_;
  std::thread supervisor_;
};

}  // namespace korvane::testing
