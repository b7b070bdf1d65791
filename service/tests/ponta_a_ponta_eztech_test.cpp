// An EZTech station with the real program: the vendor's client library (our
// fake, which keeps its forecourt in a file both processes share) in the
// folder where the service looks for it. Deliveries queued at the server are
// stored sealed exactly once and cleared there; pump states and a scheduled
// price reach the database and the server.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/parametros.hpp"
#include "drivers/eztech/ezclient.hpp"
#include "platform/pg_connection.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using ezclient::Int16;
using ezclient::Int32;
using ezclient::Int64;

// The test's own handle on the fake: the same forecourt file as the program's.
class ServidorFalso {
 public:
  explicit ServidorFalso(const std::filesystem::path& biblioteca)
      : handle_(::dlopen(biblioteca.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~ServidorFalso() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  ServidorFalso(const ServidorFalso&) = delete;
  ServidorFalso& operator=(const ServidorFalso&) = delete;

  bool Carregado() const { return handle_ != nullptr; }
  template <class F>
  F Funcao(const char* nome) const {
    return reinterpret_cast<F>(::dlsym(handle_, nome));
  }

 private:
  void* handle_;
};

bool Ate(const std::function<bool()>& condicao, std::chrono::seconds limite = 90s) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (std::chrono::steady_clock::now() < fim) {
    if (condicao()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condicao();
}

class PontaAPontaEztech : public ::testing::Test {
 protected:
  void TearDown() override {
    if (programa_) programa_->Para(10s);
    if (HasFailure() && programa_) std::cerr << programa_->Log() << "\n";
    ::unsetenv("EZCLIENT_FAKE_ESTADO");
  }

  bool MontaEstacao() {
    if (GetMachineGuid().empty()) {
      [] { GTEST_SKIP() << "sem /etc/machine-id nesta maquina"; }();
      return false;
    }
    if (auto motivo = testing::PgTestDatabase::Unavailable()) {
      [&] { GTEST_SKIP() << *motivo; }();
      return false;
    }
    home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_IP_EXTERNO=http://127.0.0.1:1/\n");
    banco_ = std::make_unique<testing::PgTestDatabase>();
    banco_->WriteConnectionIni(home_, testing::kSecaoIntegridadeTeste);
    auto conexao = banco_->Connect();
    testing::CarregaEsquemaEstacao(*conexao);
    conexao->Execute(testing::TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" /
                                             "estacao_exemplo.sql"));
    // The server at 127.0.0.1; the port is this client's id at the server.
    conexao->Execute(
        "UPDATE concentrador SET con_ds_modelo = 'EZTECH', con_ds_protocolo = 'EZTECH', con_cd_porta_tcp = 7, "
        "con_bl_ler_status = true WHERE con_cd_concentrador = 1");

    // The library where the service looks for it, its forecourt in a file.
    std::filesystem::create_directories(home_.Path() / "INTERFACE");
    std::filesystem::copy_file(EZCLIENT_FAKE_SO, home_.Path() / "INTERFACE" / "EZClient.so");
    ::setenv("EZCLIENT_FAKE_ESTADO", (home_.Path() / "forecourt.ez").c_str(), 1);
    servidor_ = std::make_unique<ServidorFalso>(EZCLIENT_FAKE_SO);
    if (!servidor_->Carregado()) {
      ADD_FAILURE() << ::dlerror();
      return false;
    }
    servidor_->Funcao<void (*)()>("EzFakeReinicia")();
    // Nozzles 04 and 05 on pump 1, 06 on pump 2: hoses by physical number.
    auto adiciona = servidor_->Funcao<Int32 (*)(Int32, Int32, Int32, double, double)>("EzFakeAdicionaMangueira");
    mangueiras_[0] = adiciona(1, 1, 4, 5.899, 5.899);
    mangueiras_[1] = adiciona(1, 2, 5, 5.899, 5.899);
    mangueiras_[2] = adiciona(2, 1, 6, 6.099, 6.099);
    programa_ = std::make_unique<testing::ProgramaSupervisionado>(KORVANE_PROGRAM_PATH, home_.Path());
    return true;
  }

  Int32 Entrega(int bico, double litros, double preco, double encerrante) {
    auto enfileira = servidor_->Funcao<Int32 (*)(Int32, double, double, double, Int32, Int64, Int32, Int16, Int16, double)>(
        "EzFakeEnfileiraEntrega");
    return enfileira(mangueiras_[bico], litros, preco, litros * preco, 0, 0, 0, 1, 1, encerrante);
  }
  Int32 Pendentes() const { return servidor_->Funcao<Int32 (*)()>("EzFakeEntregasPendentes")(); }

  std::string Campo(const std::string& sql) const {
    const auto r = banco_->Connect()->Execute(sql);
    if (r.Rows() == 0) return "<nada>";
    return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<testing::PgTestDatabase> banco_;
  std::unique_ptr<ServidorFalso> servidor_;
  std::unique_ptr<testing::ProgramaSupervisionado> programa_;
  Int32 mangueiras_[3] = {0, 0, 0};
};

TEST_F(PontaAPontaEztech, EntregasGravadasUmaVezELimpasNoServidor) {
  if (!MontaEstacao()) return;
  const Int32 primeira = Entrega(0, 10, 5.899, 110);
  const Int32 segunda = Entrega(1, 12.5, 5.899, 212.5);
  const Int32 terceira = Entrega(2, 6, 6.099, 306);
  programa_->Inicia({});
  ASSERT_TRUE(Ate([&] { return Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "3"; }))
      << programa_->Log();
  // A few more cycles: nothing read twice.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(Campo("SELECT string_agg(regcbc || ':' || codcb || ':' || qtdecbc || ':' || encerrante_automacao, ' ' "
                  "ORDER BY regcbc) FROM abastecimentos"),
            std::to_string(primeira) + ":04:10.000:110.000 " + std::to_string(segunda) + ":05:12.500:212.500 " +
                std::to_string(terceira) + ":06:6.000:306.000");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos a WHERE NOT EXISTS "
                  "(SELECT 1 FROM cripto c WHERE c.cri_id_registro = a.controle)"),
            "0");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

TEST_F(PontaAPontaEztech, EstadosEPrecoProgramadoChegam) {
  if (!MontaEstacao()) return;
  // Pump 1 delivering on nozzle 05's hose; pump 2 idle.
  servidor_->Funcao<void (*)(Int32, Int16, Int32, double, double)>("EzFakeDefineEstadoBomba")(1, 8, mangueiras_[1],
                                                                                               3.5, 20.65);
  servidor_->Funcao<void (*)(Int32, Int16, Int32, double, double)>("EzFakeDefineEstadoBomba")(2, 3, 0, 0, 0);
  programa_->Inicia({});
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT string_agg(codcb || '=' || bic_fl_status, ',' ORDER BY codcb) FROM bombas") ==
           "04=A,05=A,06=B";
  })) << programa_->Log();
  EXPECT_EQ(Campo("SELECT bic_vl_valor_andamento FROM bombas WHERE codcb = '05'"), "20.650");

  // Pump 2 idle takes the new diesel price; the server holds it before the database shows it.
  servidor_->Funcao<void (*)(Int32, Int16, Int32, double, double)>("EzFakeDefineEstadoBomba")(1, 3, 0, 0, 0);
  banco_->Connect()->Execute(
      "INSERT INTO preco_programado (codpro, preco_previsto, situ, autorizada) VALUES ('00002', 6.299, 'N', 'S')");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT situ FROM preco_programado") == "S"; })) << programa_->Log();
  EXPECT_EQ(Campo("SELECT preco FROM bombas WHERE codcb = '06'"), "6.299");
  // Asked at the server as any client would.
  const std::u16string servidor = u"127.0.0.1";
  ASSERT_EQ(servidor_->Funcao<ezclient::FnClientLogonEx>("ClientLogonEx")(99, 1, servidor.c_str(), 5123, 5124, 10000,
                                                                         0, 0, 0),
            0);
  Int16 duracao = 0, tipo = 0;
  double precos[4] = {0, 0, 0, 0};
  ASSERT_EQ(servidor_->Funcao<ezclient::FnGetHosePricesEx>("GetHosePricesEx")(mangueiras_[2], &duracao, &tipo,
                                                                             &precos[0], &precos[1], &precos[2],
                                                                             &precos[3]),
            0);
  EXPECT_DOUBLE_EQ(precos[0], 6.299);
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

}  // namespace
}  // namespace korvane
