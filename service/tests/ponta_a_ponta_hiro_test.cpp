// A HIRO station with the real program: the communication server's plug-in
// (our fake, which keeps its forecourt in a file both processes share) in the
// folder where the service looks for it. Fuelings queued at the server are
// stored sealed exactly once, and confirmed there only once they are
// committed; a stop that blocks a nozzle is undone after a kill.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "core/data_hora.hpp"
#include "core/parametros.hpp"
#include "platform/pg_connection.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/hiro_fake/controle_fake.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// The test's own handle on the fake: the same forecourt file as the program's.
class ServidorHiroFalso {
 public:
  explicit ServidorHiroFalso(const std::filesystem::path& plugin)
      : handle_(::dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~ServidorHiroFalso() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  ServidorHiroFalso(const ServidorHiroFalso&) = delete;
  ServidorHiroFalso& operator=(const ServidorHiroFalso&) = delete;

  bool Carregado() const { return handle_ != nullptr; }
  template <class F>
  F Funcao(const char* nome) const {
    return reinterpret_cast<F>(::dlsym(handle_, nome));
  }

  std::int32_t Pendentes() const { return Funcao<std::int32_t (*)()>("HiroFakePendentes")(); }
  // How many of the calls so far are exactly this one.
  int Chamadas(const std::string& chamada) const {
    const auto leitura = Funcao<std::int32_t (*)(char*, std::int32_t)>("HiroFakeChamadas");
    std::string texto(static_cast<std::size_t>(leitura(nullptr, 0)) + 1, '\0');
    leitura(texto.data(), static_cast<std::int32_t>(texto.size()));
    std::istringstream linhas(texto.c_str());
    int vezes = 0;
    for (std::string linha; std::getline(linhas, linha);)
      if (linha == chamada) ++vezes;
    return vezes;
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

class PontaAPontaHiro : public ::testing::Test {
 protected:
  void TearDown() override {
    if (programa_) programa_->Para(10s);
    if (HasFailure() && programa_) std::cerr << programa_->Log() << "\n";
    ::unsetenv("HIRO_FAKE_ESTADO");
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
    // The server reports no decimal code with its fuelings: the station's
    // nozzles hold none.
    conexao->Execute(
        "UPDATE concentrador SET con_ds_modelo = 'HIRO', con_ds_protocolo = 'HIRO', con_bl_ler_status = true "
        "WHERE con_cd_concentrador = 1");
    conexao->Execute("UPDATE bombas SET bic_ds_cod_virgula = ''");

    // The plug-in where the service looks for it, its forecourt in a file.
    std::filesystem::create_directories(home_.Path() / "INTERFACE");
    std::filesystem::copy_file(HIRO_FAKE_SO, home_.Path() / "INTERFACE" / "HiroPlugin.so");
    ::setenv("HIRO_FAKE_ESTADO", (home_.Path() / "forecourt.hiro").c_str(), 1);
    servidor_ = std::make_unique<ServidorHiroFalso>(HIRO_FAKE_SO);
    if (!servidor_->Carregado()) {
      ADD_FAILURE() << ::dlerror();
      return false;
    }
    servidor_->Funcao<void (*)()>("HiroFakeReinicia")();
    // Nozzles 04 and 05 of gasoline, 06 of diesel: free, delivering, blocked.
    const auto bico =
        servidor_->Funcao<void (*)(std::int32_t, std::int32_t, const char*, double)>("HiroFakeDefineBico");
    bico(4, 'L', "110", 5.899);
    bico(5, 'O', "212,5", 5.899);
    bico(6, 'C', "306", 6.099);
    programa_ = std::make_unique<testing::ProgramaSupervisionado>(KORVANE_PROGRAM_PATH, home_.Path());
    return true;
  }

  void Abastecimento(const std::string& endereco, std::int32_t bico, double litros, double preco, double valor,
                     const std::string& encerrante, double dataHora = 45376.5 /* 25/03/2024 12:00 */) {
    const HiroFakeAbastecimento a{endereco.c_str(),
                                  1,
                                  bico,
                                  encerrante.c_str(),
                                  valor,
                                  litros,
                                  preco,
                                  dataHora,
                                  {nullptr, nullptr},
                                  {nullptr, nullptr},
                                  {nullptr, nullptr},
                                  {nullptr, nullptr}};
    servidor_->Funcao<void (*)(const HiroFakeAbastecimento*)>("HiroFakeEnfileiraAbastecimento")(&a);
  }

  std::string Campo(const std::string& sql) const {
    const auto r = banco_->Connect()->Execute(sql);
    if (r.Rows() == 0) return "<nada>";
    return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<testing::PgTestDatabase> banco_;
  std::unique_ptr<ServidorHiroFalso> servidor_;
  std::unique_ptr<testing::ProgramaSupervisionado> programa_;
};

TEST_F(PontaAPontaHiro, AbastecimentosGravadosUmaVezEConfirmadosNoServidor) {
  if (!MontaEstacao()) return;
  // One address that is no number: it must confirm its own fueling.
  Abastecimento("101", 4, 10, 5.899, 58.99, "110");
  Abastecimento("A-7", 5, 12.5, 5.899, 73.73, "212,5");
  Abastecimento("103", 6, 6, 6.099, 36.59, "306");
  programa_->Inicia({});
  ASSERT_TRUE(Ate([&] {
    return servidor_->Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "3";
  })) << programa_->Log();
  // A few more cycles: nothing read twice.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(Campo("SELECT string_agg(regcbc || ':' || codcb || ':' || qtdecbc || ':' || pu || ':' || total || ':' || "
                  "encerrante_automacao, ' ' ORDER BY controle) FROM abastecimentos"),
            "101:04:10.000:5.899:58.99:110.000 0:05:12.500:5.899:73.73:212.500 103:06:6.000:6.099:36.59:306.000");
  EXPECT_EQ(Campo("SELECT string_agg(split_part(string_full, ';', 1), ' ' ORDER BY controle) FROM abastecimentos"),
            "101 A-7 103");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos a WHERE NOT EXISTS "
                  "(SELECT 1 FROM cripto c WHERE c.cri_id_registro = a.controle)"),
            "0");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
  for (const char* endereco : {"101", "A-7", "103"})
    EXPECT_EQ(servidor_->Chamadas(std::string("SetConfirmacaoLeituraAbastecimento ") + endereco), 1) << endereco;
  EXPECT_EQ(servidor_->Chamadas("GetMemoriaDeAbastecimentos 0"), 0);
  EXPECT_TRUE(Ate([&] {
    return Campo("SELECT string_agg(codcb || '=' || bic_fl_status, ',' ORDER BY codcb) FROM bombas") ==
           "04=L,05=A,06=B";
  })) << programa_->Log();
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

TEST_F(PontaAPontaHiro, ConfirmadoSoDepoisDoCommit) {
  if (!MontaEstacao()) return;
  // Every commit that stores a fueling fails while the switch is on.
  banco_->Connect()->Execute(R"(
    CREATE TABLE teste_falha_commit (ativa boolean NOT NULL);
    INSERT INTO teste_falha_commit VALUES (true);
    CREATE FUNCTION teste_falha_commit() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
      IF (SELECT ativa FROM teste_falha_commit) THEN RAISE EXCEPTION 'commit recusado pelo teste'; END IF;
      RETURN NULL;
    END $$;
    CREATE CONSTRAINT TRIGGER teste_falha_commit AFTER INSERT ON abastecimentos
      DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION teste_falha_commit();
  )");
  Abastecimento("B-1", 4, 10, 5.899, 58.99, "110");
  programa_->Inicia({});
  // Two cycles that stored it and failed to commit: the server still holds it.
  ASSERT_TRUE(Ate([&] { return programa_->ContaNoLog("commit recusado pelo teste") >= 2; })) << programa_->Log();
  EXPECT_EQ(servidor_->Pendentes(), 1);
  EXPECT_EQ(servidor_->Chamadas("GetMemoriaDeAbastecimentos B-1"), 0);
  EXPECT_EQ(servidor_->Chamadas("SetConfirmacaoLeituraAbastecimento B-1"), 0);
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "0");

  banco_->Connect()->Execute("UPDATE teste_falha_commit SET ativa = false");
  ASSERT_TRUE(Ate([&] {
    return servidor_->Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "1";
  })) << programa_->Log();
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "1");
  EXPECT_EQ(Campo("SELECT split_part(string_full, ';', 1) FROM abastecimentos"), "B-1");
  EXPECT_EQ(servidor_->Chamadas("SetConfirmacaoLeituraAbastecimento B-1"), 1);
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

// A diesel car's plate at a gasoline nozzle: the stop blocks the nozzle at
// this server, and the program is killed before that fueling is in. Started
// again, it keeps the nozzle blocked until the fueling is stored, then frees it.
TEST_F(PontaAPontaHiro, UmaParadaPorCombustivelErradoEhLiberadaDepoisDeUmaMorte) {
  if (!MontaEstacao()) return;
  auto conexao = banco_->Connect();
  conexao->Execute("INSERT INTO fipe (fip_ds_placa, fip_js_dados, fip_ds_combustivel) VALUES ('ABC1D23', '{}', 'Diesel')");
  conexao->Execute(
      "UPDATE bombas SET bic_ds_ultima_placa = 'ABC1D23', bic_bl_validar_produto = true, bic_vl_valor_andamento = 5 "
      "WHERE codbom = '01'");
  // Restarted only after a pause long enough for the car to leave meanwhile.
  programa_->Inicia({}, 3s);
  ASSERT_TRUE(Ate([&] { return servidor_->Chamadas("BloquearBico 4") >= 1; })) << programa_->Log();
  ASSERT_EQ(Campo("SELECT count(*) FROM estado_temporario_bico WHERE etb_cd_bico = '01' AND etb_ts_parada IS NOT NULL"),
            "1");

  const int inicios = programa_->Inicios();
  ASSERT_TRUE(programa_->MataComSigkill());
  conexao->Execute("UPDATE bombas SET bic_ds_ultima_placa = NULL, bic_vl_valor_andamento = 0 WHERE codbom = '01'");
  // Each cycle asks the server for its next fueling once.
  const int ciclos = servidor_->Chamadas("GetLeituraDeAbastecimento");
  ASSERT_TRUE(programa_->EsperaInicios(inicios + 1, 60s)) << programa_->Log();
  ASSERT_TRUE(Ate([&] { return servidor_->Chamadas("GetLeituraDeAbastecimento") >= ciclos + 3; }))
      << programa_->Log();
  EXPECT_EQ(servidor_->Chamadas("DesbloquearBico 4"), 0) << programa_->Log();

  // The stopped fueling comes in: the next vehicle may fuel.
  Abastecimento("201", 4, 3, 5.899, 17.70, "113", TDateTime::Agora().Dias() + 1.0 / (24 * 60));
  ASSERT_TRUE(Ate([&] {
    return servidor_->Chamadas("DesbloquearBico 4") == 1 && Campo("SELECT count(*) FROM estado_temporario_bico") == "0";
  })) << programa_->Log();
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "1");
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

}  // namespace
}  // namespace korvane
