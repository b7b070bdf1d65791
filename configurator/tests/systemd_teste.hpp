#pragma once
// What the service page's tests stand on: a runner that records every
// command and answers as systemd would for a scripted service state (there
// is no systemd in a test), a clock that moves only when the page waits,
// and a station folder with the installed program and a unit folder.
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "configurator/apresentador_servico.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

using Comando = std::vector<std::string>;

class SystemdTeste {
 public:
  SystemdTeste() {
    std::filesystem::create_directories(unidades_);
    programa_ = home_.WriteFile("Services/lumaDockLeituraAutomacao/lumaDockLeituraAutomacao", "#!/bin/sh\n");
  }

  // systemd cannot be reached.
  bool gerenciador = true;
  // ActiveState answers in order, the last one repeated; "" is a failed query.
  std::deque<std::string> estados{"inactive"};
  int statusStart = 0;
  int statusStop = 0;
  // What "/INSTALL" and "/UNINSTALL" do to the unit and their exit status.
  bool programaInstala = true;
  int statusPrograma = 0;

  void Instala() { std::ofstream(Unidade()) << "[Unit]\n"; }
  std::filesystem::path Unidade() const { return unidades_ / "ServicoAutomacao.service"; }
  const std::filesystem::path& Programa() const { return programa_; }
  const std::filesystem::path& Unidades() const { return unidades_; }

  std::vector<Comando> comandos;
  std::vector<std::chrono::milliseconds> esperas;
  std::chrono::system_clock::time_point relogio{std::chrono::hours(24 * 365 * 50)};
  bool relogioParado = false;
  // Called inside every wait, while the page follows a start or stop.
  std::function<void()> aoEsperar;

  platform::CommandRunner Runner() {
    return [this](const Comando& argv, std::string* saida) { return Responde(argv, saida); };
  }

  ApresentadorServico::Dependencias Dependencias() {
    ApresentadorServico::Dependencias d;
    d.runner = Runner();
    d.pastaUnidades = unidades_;
    d.espera = [this](std::chrono::milliseconds duracao) {
      esperas.push_back(duracao);
      if (!relogioParado) relogio += duracao;
      if (aoEsperar) aoEsperar();
    };
    d.agora = [this] { return relogio; };
    return d;
  }

  std::chrono::milliseconds TotalEsperado() const {
    std::chrono::milliseconds total{0};
    for (auto e : esperas) total += e;
    return total;
  }

 private:
  int Responde(const Comando& argv, std::string* saida) {
    comandos.push_back(argv);
    const std::string unidade = "ServicoAutomacao.service";
    if (argv == Comando{"systemctl", "show", "-p", "Version", "--value"}) {
      if (gerenciador && saida) *saida = "252\n";
      return gerenciador ? 0 : 1;
    }
    if (argv == Comando{"systemctl", "show", "-p", "ActiveState", "--value", unidade}) {
      const std::string estado = estados.front();
      if (estados.size() > 1) estados.pop_front();
      if (estado.empty()) return 1;
      if (saida) *saida = estado + "\n";
      return 0;
    }
    if (argv == Comando{"systemctl", "start", unidade}) return statusStart;
    if (argv == Comando{"systemctl", "stop", unidade}) return statusStop;
    if (argv == Comando{"systemctl", "daemon-reload"}) return 0;
    if (argv.size() == 2 && argv[0] == programa_.string()) {
      if (programaInstala && argv[1] == "/INSTALL") Instala();
      if (programaInstala && argv[1] == "/UNINSTALL") std::filesystem::remove(Unidade());
      return statusPrograma;
    }
    return 127;
  }

  TempKorvaneHome home_;
  std::filesystem::path unidades_ = home_.Path() / "systemd";
  std::filesystem::path programa_;
};

}  // namespace korvane::testing
