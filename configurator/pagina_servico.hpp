#pragma once
// The configurator's service page: install, uninstall, start and stop the
// automation service, follow the program's log and open the connection
// settings. The logic lives in ApresentadorServico; this is its view.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/systemd_service.hpp"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace korvane {

class ApresentadorServico;

class PaginaServico : public QWidget {
 public:
  // runner: the systemctl/command runner (platform::SystemRunner() in the
  // program, a recorder in tests).
  explicit PaginaServico(platform::CommandRunner runner, QWidget* pai = nullptr);
  // Tests hand in a presenter with its own unit folder, clock and paths.
  explicit PaginaServico(std::unique_ptr<ApresentadorServico> apresentador, QWidget* pai = nullptr);
  ~PaginaServico() override;

  QPushButton* BotaoLeituraDebug() const;
  QPushButton* BotaoCartao() const;
  // Reads the service state and refreshes the buttons and the status bar.
  void VerificarServico();
  // Ticks or clears "Atualizar Log" (the 1 s log refresh).
  void DefineAtualizarLog(bool ligado);

  // Told true when the service is found running (the window disables
  // "F2 - Alterar" then) and false when not: at once, and on each change.
  void DefineAoMudarExecucao(std::function<void(bool executando)> aoMudar);
  // What "end the program" does when systemd cannot be reached or the
  // connection settings were saved; the default flushes the log and exits
  // once the current command is over.
  void DefineEncerraPrograma(std::function<void()> encerra);

  ApresentadorServico& Apresentador() const { return *apresentador_; }
  // The log view takes the log file's text when it changed; a missing or
  // unreadable file leaves it as it was. The timer calls it while the page
  // is shown with "Atualizar Log" ticked.
  void AtualizaLog();

  QPushButton* btnInstalar = nullptr;
  QPushButton* btnDesinstalar = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnStop = nullptr;
  QPushButton* btnProcessoLeitura = nullptr;
  QPushButton* btnCartao = nullptr;
  QPushButton* btnConexao = nullptr;
  QPlainTextEdit* mmoLog = nullptr;
  QCheckBox* cxCbxAtualizarLog = nullptr;
  QLabel* lblStatus = nullptr;
  QTimer* tmrLog = nullptr;

 private:
  void MontaPagina();
  void Mostra();
  void Protegido(const std::function<void()>& comando);

  std::unique_ptr<ApresentadorServico> apresentador_;
  std::function<void(bool)> aoMudarExecucao_;
  std::optional<bool> execucaoAvisada_;
  std::string logMostrado_;
  std::function<void()> encerra_;
};

}  // namespace korvane
