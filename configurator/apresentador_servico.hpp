#pragma once
// What the service page shows and does, without widgets: the service state
// read from systemd, the enablement of the page's buttons, the status text,
// installing and removing through the program itself ("/INSTALL",
// "/UNINSTALL"), starting and stopping with a bounded follow-up, and the log
// file's text.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.hpp"
#include "platform/systemd_service.hpp"

namespace korvane {

// Which of the page's controls are enabled.
struct BotoesServico {
  bool instalar = false;
  bool desinstalar = false;
  bool iniciar = false;
  bool parar = false;
  bool conexao = false;
  bool alterar = false;  // "F2 - Alterar" of the list page
  bool operator==(const BotoesServico&) const = default;
};

class ApresentadorServico {
 public:
  struct Dependencias {
    platform::CommandRunner runner = platform::SystemRunner();
    std::filesystem::path pastaUnidades = "/etc/systemd/system";
    // Empty: ExecutavelPadrao().
    std::filesystem::path executavel;
    // One pause of the follow-up; the page keeps processing its events there.
    std::function<void(std::chrono::milliseconds)> espera = platform::SleepFor;
    std::function<platform::SystemTime()> agora = platform::Now;
  };

  static constexpr std::chrono::milliseconds kIntervalo{1000};
  // A start or stop followed longer than this is taken as failed.
  static constexpr std::chrono::seconds kPrazoAcompanhamento{60};

  explicit ApresentadorServico(Dependencias dependencias);

  // The installed service executable: the station's Services folder,
  // Services/lumaDockLeituraAutomacao/lumaDockLeituraAutomacao.
  static std::filesystem::path ExecutavelPadrao();

  // Called whenever the buttons or the status text change (also at every
  // dot of a follow-up), so the view can repaint.
  void DefineAoMudar(std::function<void()> aoMudar);
  // Asks the program to end (after the current command) when systemd
  // cannot be reached.
  void DefineEncerraPrograma(std::function<void()> encerra);

  // Reads whether the service is installed and running. False when systemd
  // cannot be reached: the message was shown and the program must end.
  bool VerificarServico();
  void Instalar();
  void Desinstalar();
  void Iniciar();
  void Parar();

  bool Instalado() const { return instalado_; }
  bool Executando() const { return executando_; }
  // A start or stop is being followed.
  bool Ocupado() const { return ocupado_; }
  // Nothing is enabled before the first check.
  BotoesServico Botoes() const;
  const std::string& Status() const { return status_; }
  const std::filesystem::path& Executavel() const { return executavel_; }

  // The whole log file (CaminhoArquivoLog); none when it is missing or
  // cannot be read.
  static std::optional<std::string> LeLog();

 private:
  void SetServicoInstalado(bool instalado);
  void SetServicoStartado(bool executando);
  void DefineStatus(std::string status);
  void Mudou();
  bool ExecutavelPresente();
  // Runs the program with the switch; its exit status.
  int ExecutaPrograma(const char* chave);
  // Follows the state while it stays `pendente`, at most
  // kPrazoAcompanhamento; the last state read.
  std::string Acompanha(const std::string& pendente);
  // Iniciar and Parar: the request, then the follow-up while `pendente`.
  void Acompanhamento(bool (platform::SystemdService::*pedido)(), const char* falhaPedido, const char* andamento,
                      const char* pendente, bool (*concluido)(const std::string&), bool executando,
                      const char* falhaFinal);

  Dependencias dep_;
  platform::SystemdService servico_;
  std::filesystem::path executavel_;
  std::function<void()> aoMudar_;
  std::function<void()> encerra_;
  bool verificado_ = false;
  bool instalado_ = false;
  bool executando_ = false;
  bool ocupado_ = false;
  std::string status_;
};

}  // namespace korvane
