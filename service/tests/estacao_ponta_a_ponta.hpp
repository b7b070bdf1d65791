#pragma once
// A whole station for tests that run the real program: the station schema
// with the sample station in a real database, a simulated Companytec or
// Horustech controller (TCP or a pseudo-terminal opened as serial port COM3), the
// connection settings with the integrity key, and the program under a
// supervisor that restarts it as systemd would.
//
// Every acknowledgement ("&I", or the Horustech increment) that reaches the controller is checked, through
// the test's own connection, against what is committed at that moment: the
// fueling must already be stored and con_cd_ultimo_reg must already name it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/pg_connection.hpp"
#include "testsupport/cluster_pg_privado.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/retaguarda_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"
#include "tools/horustech_simulador/simulador_teste.hpp"

namespace korvane {

enum class Ligacao { Tcp, Pty };
enum class Servidor { Compartilhado, Privado };
enum class Familia { Companytec, Horustech };

std::string NomeLigacao(const ::testing::TestParamInfo<Ligacao>& info);

class EstacaoPontaAPonta : public ::testing::Test {
 protected:
  void TearDown() override;

  // Database, sample station, settings, controller and program copy. Skips
  // (and returns false) when this machine cannot hold the station.
  // With Familia::Horustech the controller row speaks "HORUSTECH" and the
  // nozzles' codes are their numbers at that controller.
  bool MontaEstacao(Ligacao ligacao = Ligacao::Tcp, Servidor servidor = Servidor::Compartilhado,
                    Familia familia = Familia::Companytec);

  // A second Companytec controller on TCP, id 2, before the service starts:
  // nozzles 11 (code 04) and 12 (code 05), gasoline of tank 01, as 01 and 02
  // are at controller 1, so both controllers can report the same record.
  // Its acknowledgements are not checked.
  testing::SimuladorCompanytecTeste& SegundoControlador();

  // A setting of the station's database, as its server keeps it for every
  // new session ("synchronous_commit", "off").
  void AjusteDoBanco(const std::string& parametro, const std::string& valor);

  // Card prices on controller 1, returned after minutosRetorno; reader 01
  // holds the nozzles (CODBOM) given, and the card has its own gasoline price.
  void CartaoPreco(const std::string& cartao, const std::string& preco, int minutosRetorno,
                   const std::vector<std::string>& bicosDoLeitor = {"01"});

  // Queues a fueling ("04 10 5,899 registro=3 ..." after "abastecimento ")
  // and returns its register number.
  int Abastece(const std::string& argumentos);
  // A control line for the controller; fails the test when refused.
  void Comando(const std::string& linha);

  // Polls until the condition holds; false after the limit.
  static bool Ate(const std::function<bool()>& condicao,
                  std::chrono::seconds limite = std::chrono::seconds(90));

  // The service as systemd runs it: restarted whenever it ends.
  void IniciaServico();
  testing::ProgramaSupervisionado& Programa() { return *programa_; }
  testing::SimuladorCompanytecTeste& Controlador() { return *simulador_; }
  testing::SimuladorHorustechTeste& ControladorHorustech() { return *horustech_; }
  testing::ClusterPgPrivado& ClusterPrivado() { return *cluster_; }

  std::unique_ptr<pg::Connection> Conecta() const;
  // First column of the first row as text; "<null>" for null, "<nada>" without rows.
  std::string Campo(const std::string& sql, const pg::Params& params = {}) const;
  std::vector<std::string> Coluna(const std::string& sql, const pg::Params& params = {}) const;

  // Waits until every queued fueling was acknowledged, `linhas` fuelings are
  // stored and the controller was then asked twice more and had nothing: a
  // fueling stored twice would have shown by then. False on a hang.
  bool EsperaTudoLido(int linhas, std::chrono::seconds limite = std::chrono::seconds(120));

  // The registers of the stored fuelings in the order they were stored.
  std::vector<std::string> RegistrosGravados() const;
  // The registers queued, in queue order, as text.
  std::vector<std::string> RegistrosEnfileirados() const;
  // The stored fuelings are exactly the queued ones, each once, in queue
  // order; every acknowledgement found its fueling committed (when the
  // database could be asked; exigeVerificacao: it always could), and the
  // controller's pointer moved once per fueling.
  void ConfereCadaAbastecimentoUmaVez(bool exigeVerificacao = true);

  // The accepted fuelings of each nozzle (controller code) hold the litres
  // the controller gave, and each tank lost the volume of the accepted
  // fuelings of its nozzles, and sold their totals, once.
  void ConfereTanques(const std::map<std::string, double>& litrosPorBico) const;

  // Fault hook, called for every frame after the acknowledgement check
  // (outside the simulator's lock); false drops the frame.
  void DefineAcao(std::function<bool(const std::string& quadro)> acao);

  // What the acknowledgement check saw.
  struct Confirmacao {
    std::size_t indice = 0;         // the fueling acknowledged (memory index)
    bool verificada = false;        // the database could be asked
    bool aceita = false;            // the frame reached the controller
    // Status reads the controller had been sent by then: one per cycle
    // (Companytec; none counted for other families).
    std::optional<int> ciclo;
  };
  std::vector<Confirmacao> Confirmacoes() const;
  std::vector<std::string> Violacoes() const;
  int LeiturasDeAbastecimento() const;

  // Log of the program and of the controller's frames, for failure messages.
  std::string Diagnostico() const;

  // A back office on loopback that grants the service and access tokens,
  // named in Ip.ini (with a public-address service that never answers).
  void AbreRetaguarda();
  std::unique_ptr<testing::RetaguardaTeste> retaguarda_;

  testing::TempKorvaneHome home_;

 private:
  bool Pula(const std::string& motivo);
  bool Observa(const std::string& quadro);
  void VerificaConfirmacao(std::size_t indice, Confirmacao& confirmacao);

  std::unique_ptr<testing::PgTestDatabase> banco_;
  std::unique_ptr<testing::ClusterPgPrivado> cluster_;
  std::string nomeBancoPrivado_;
  std::map<std::string, double> tanquesIniciais_;
  std::unique_ptr<testing::SimuladorCompanytecTeste> simulador_;
  std::unique_ptr<testing::SimuladorCompanytecTeste> segundo_;
  std::unique_ptr<testing::SimuladorHorustechTeste> horustech_;
  // Whichever of the two runs, and the frames that read and acknowledge a
  // fueling at it.
  simulador::ControladorSimulado* controlador_ = nullptr;
  std::string quadroLeitura_, quadroConfirmacao_, quadroStatus_;
  std::unique_ptr<testing::ProgramaSupervisionado> programa_;

  mutable std::mutex mutex_;
  std::vector<int> registros_;
  std::function<bool(const std::string&)> acao_;
  std::vector<Confirmacao> confirmacoes_;
  std::vector<std::string> violacoes_;
  int leiturasAbastecimento_ = 0;
  int leiturasStatus_ = 0;
  int confirmacoesSemAbastecimento_ = 0;
  std::unique_ptr<pg::Connection> conexaoObservador_;  // used only by the observer
};

}  // namespace korvane
