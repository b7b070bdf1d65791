#pragma once
// The service manager on a test database of its own: its own station folder,
// the direct log, a pinned clock and a sleeper that only records.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "platform/clock.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing::gerenciamento {

// Messages of a log file, time stamps cut off.
inline std::vector<std::string> Mensagens(const std::filesystem::path& arquivo) {
  std::vector<std::string> linhas;
  std::ifstream in(arquivo, std::ios::binary);
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha.size() > 24 ? linha.substr(24) : linha);
  }
  return linhas;
}

inline int ComecandoCom(const std::vector<std::string>& linhas, const std::string& inicio) {
  int n = 0;
  for (const auto& l : linhas) n += l.rfind(inicio, 0) == 0 ? 1 : 0;
  return n;
}

inline bool TemLinha(const std::vector<std::string>& linhas, const std::string& texto) {
  for (const auto& l : linhas) {
    if (l == texto) return true;
  }
  return false;
}

// Local time, as the run record stores it.
inline platform::SystemTime Instante(int hora, int minuto, int segundo) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = hora;
  local.tm_min = minuto;
  local.tm_sec = segundo;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

inline void DefineAplicacao() {
  Aplicacao = std::make_unique<TAplicacao>();
  Aplicacao->AppDef.InternalName = "lumaDockLeituraAutomacao";
  Aplicacao->AppDef.FileVersion = "26.04.1.1";
  // Named up front: finding the service by its command line is not what these tests are about.
  Aplicacao->AppDef.ServiceName = "ServicoAutomacao";
}

// Every test: its own station folder and database, the direct log, a pinned
// clock and a sleeper that only records.
class SistemaGerenciamentoTest : public PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    LogRapido = false;
    // The once-a-minute lines of a pass start afresh with each test's clock.
    ReiniciaLogRotina();
    DefineAplicacao();
    platform::SetNowForTests([this] {
      std::lock_guard trava(mutex_);
      return agora_;
    });
    platform::SetSleeperForTests([this](std::chrono::milliseconds duracao) {
      std::lock_guard trava(mutex_);
      esperas_.push_back(duracao);
    });
    conexao_ = db().Connect();
    // The duties of a pass reach the database through the settings file and
    // ask the public-address service: both stay on this machine.
    db().WriteConnectionIni(home_);
    home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_IP_EXTERNO=http://127.0.0.1:1/\n");
  }

  void TearDown() override {
    FinalizaLogRapido();
    LogRapido = false;
    platform::SetNowForTests({});
    platform::SetSleeperForTests({});
    Aplicacao.reset();
  }

  void CarregaEsquema() { CarregaEsquemaEstacao(*conexao_); }
  std::unique_ptr<TSistemaGerenciamento> Novo() { return std::make_unique<TSistemaGerenciamento>(db().Connect()); }

  void Relogio(platform::SystemTime instante) {
    std::lock_guard trava(mutex_);
    agora_ = instante;
  }
  std::vector<std::chrono::milliseconds> Esperas() {
    std::lock_guard trava(mutex_);
    return esperas_;
  }
  // Drains the fast writer first when it runs.
  std::vector<std::string> Log() {
    FinalizaLogRapido();
    return Mensagens(CaminhoArquivoLog());
  }

  pg::Result Consulta(const std::string& sql, const pg::Params& params = {}) { return conexao_->Execute(sql, params); }
  int Registros() { return std::stoi(std::string(Consulta("select count(*) from sistema_registro").Text(0, 0))); }

  TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;

 private:
  std::mutex mutex_;
  platform::SystemTime agora_ = Instante(7, 8, 9);
  std::vector<std::chrono::milliseconds> esperas_;
};

}  // namespace korvane::testing::gerenciamento
