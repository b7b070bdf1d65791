// An EZTech station with the real program: the vendor's client library (our
// fake, which keeps its forecourt in a file both processes share) in the
// folder where the service looks for it. Deliveries queued at the server are
// stored sealed exactly once and cleared there (deliveries queued on one
// hose in the order they were made, whatever the server's version); pump
// states and a scheduled
// price reach the database and the server; a nozzle blocked for pending
// fuelings has its hose switched off and on again, never an authorisation.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "drivers/eztech/ezclient.hpp"
#include "service/tests/estacao_biblioteca_fake.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using ezclient::Int16;
using ezclient::Int32;
using ezclient::Int64;

class PontaAPontaEztech : public testing::EstacaoBibliotecaFake {
 protected:
  bool MontaEstacao() {
    // The server at 127.0.0.1; the port is this client's id at the server.
    if (!EstacaoBibliotecaFake::MontaEstacao(
            {EZCLIENT_FAKE_SO, "EZClient.so", "EZCLIENT_FAKE_ESTADO",
             "UPDATE concentrador SET con_ds_modelo = 'EZTECH', con_ds_protocolo = 'EZTECH', con_cd_porta_tcp = 7, "
             "con_bl_ler_status = true WHERE con_cd_concentrador = 1"}))
      return false;
    servidor_ = &Fake();
    servidor_->Funcao<void (*)()>("EzFakeReinicia")();
    // Nozzles 04 and 05 on pump 1, 06 on pump 2: hoses by physical number.
    auto adiciona = servidor_->Funcao<Int32 (*)(Int32, Int32, Int32, double, double)>("EzFakeAdicionaMangueira");
    mangueiras_[0] = adiciona(1, 1, 4, 5.899, 5.899);
    mangueiras_[1] = adiciona(1, 2, 5, 5.899, 5.899);
    mangueiras_[2] = adiciona(2, 1, 6, 6.099, 6.099);
    programa_ = &Programa();
    return true;
  }

  Int32 Entrega(int bico, double litros, double preco, double encerrante) {
    auto enfileira = servidor_->Funcao<Int32 (*)(Int32, double, double, double, Int32, Int64, Int32, Int16, Int16, double)>(
        "EzFakeEnfileiraEntrega");
    return enfileira(mangueiras_[bico], litros, preco, litros * preco, 0, 0, 0, 1, 1, encerrante);
  }
  Int32 Pendentes() const { return servidor_->Funcao<Int32 (*)()>("EzFakeEntregasPendentes")(); }
  // The hose's enabled flag as the server holds it; -1 while it cannot be
  // asked (the program not logged on yet).
  int Habilitada(int bico) const {
    Int16 habilitada = -1;
    const Int32 r = servidor_->Funcao<ezclient::FnGetHosePropertiesEx2>("GetHosePropertiesEx2")(
        mangueiras_[bico], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, &habilitada);
    return r == 0 ? habilitada : -1;
  }
  // How many times the library's export was called so far.
  int Chamadas(const std::string& funcao) const {
    auto chamadas = servidor_->Funcao<Int32 (*)(char*, Int32)>("EzFakeChamadas");
    std::string texto(static_cast<std::size_t>(chamadas(nullptr, 0)) + 1, '\0');
    chamadas(texto.data(), static_cast<Int32>(texto.size()));
    std::istringstream linhas(texto.c_str());
    int n = 0;
    for (std::string linha; std::getline(linhas, linha);) n += linha == funcao ? 1 : 0;
    return n;
  }

  testing::FakeCarregado* servidor_ = nullptr;
  testing::ProgramaSupervisionado* programa_ = nullptr;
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
  Banco().Connect()->Execute(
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

TEST_F(PontaAPontaEztech, BicoComPendentesDemaisTemAMangueiraDesligadaEReligadaSemAutorizacao) {
  if (!MontaEstacao()) return;
  auto conexao = Banco().Connect();
  conexao->Execute("UPDATE empresa SET pcx_bl_bloq_bico_qtd_aberto = true");
  conexao->Execute("UPDATE bombas SET bic_cd_max_abastecimentos = 1 WHERE codbom = '01'");
  Entrega(0, 10, 5.899, 110);
  programa_->Inicia({});

  // One fueling pending at the point of sale: nozzle 04 blocked by switching its hose off.
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'") == "t"; }))
      << programa_->Log();
  ASSERT_TRUE(Ate([&] { return Habilitada(0) == 0; })) << programa_->Log();
  EXPECT_EQ(Habilitada(1), 1);
  EXPECT_EQ(Habilitada(2), 1);
  EXPECT_EQ(Campo("SELECT string_agg(codbom, ',') FROM bombas WHERE bic_bl_bloq_num_abast"), "01");

  // Settled: released by switching the hose on again. Authorise would let the
  // pump deliver without anyone asking; it must not be called.
  conexao->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'") == "f"; }))
      << programa_->Log();
  ASSERT_TRUE(Ate([&] { return Habilitada(0) == 1; })) << programa_->Log();
  EXPECT_EQ(Chamadas("Authorise"), 0) << programa_->Log();
  EXPECT_EQ(Chamadas("TagAuthorise"), 0) << programa_->Log();
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_bl_bloq_num_abast"), "0");
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

TEST_F(PontaAPontaEztech, EntregaComDataZeroLevaAHoraDaLeituraEANota) {
  if (!MontaEstacao()) return;
  const Int32 entrega = Entrega(0, 10, 5.899, 110);
  servidor_->Funcao<void (*)(Int32, double)>("EzFakeDefineConcluida")(entrega, 0);
  programa_->Inicia({});
  ASSERT_TRUE(Ate([&] { return Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == "1"; }))
      << programa_->Log();
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
  // Stored with the day it was read (never the zero date, never none), and
  // the invalid-date note.
  EXPECT_EQ(Campo("SELECT data = CURRENT_DATE OR data = CURRENT_DATE - 1 FROM abastecimentos"), "t");
  EXPECT_EQ(Campo("SELECT position('[Data Hora Tempo inv' in motivo_erro) > 0 FROM abastecimentos"), "t");
  EXPECT_EQ(Campo("SELECT imprimiu IS DISTINCT FROM 'X' FROM abastecimentos"), "t");
}

// Deliveries that queued on one hose while the service was stopped, or while
// the point of sale blocked the reading, are each judged against the
// totalizer of the one before: the litres stored are the litres delivered,
// with no totalizer-jump fueling and no discontinuity.
class PontaAPontaEztechFila : public PontaAPontaEztech, public ::testing::WithParamInterface<const char*> {
 protected:
  // Queues litros on nozzle 04's hose, each totalizer after the one before.
  void Enfileira(std::initializer_list<double> litros) {
    for (const double l : litros) {
      encerrante_ += l;
      Entrega(0, l, 5.899, encerrante_);
    }
  }
  bool GravadosAte(int quantos) {
    return Ate([&] {
      return Pendentes() == 0 && Campo("SELECT count(*) FROM abastecimentos") == std::to_string(quantos);
    });
  }
  void ConfereLitros(const std::string& litros) {
    EXPECT_EQ(Campo("SELECT sum(qtdecbc) FROM abastecimentos"), litros) << programa_->Log();
    EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE motivo_erro LIKE '%SALTO%' OR imprimiu = 'X'"), "0")
        << programa_->Log();
    EXPECT_EQ(Campo("SELECT count(*) FROM descontinuidade_encerrante"), "0") << programa_->Log();
    EXPECT_EQ(Campo("SELECT string_agg(encerrante_automacao::text, ' ' ORDER BY controle) FROM abastecimentos"),
              esperados_) << programa_->Log();
  }

  double encerrante_ = 0;
  std::string esperados_;
};

TEST_P(PontaAPontaEztechFila, EntregasEnfileiradasGravadasNaOrdemEmQueForamFeitas) {
  if (!MontaEstacao()) return;
  servidor_->Funcao<void (*)(const char*)>("EzFakeDefineVersao")(GetParam());
  Enfileira({10});
  programa_->Inicia({});
  ASSERT_TRUE(GravadosAte(1)) << programa_->Log();

  // Stopped: 5 L and then 3 L queue on the same hose.
  ASSERT_TRUE(programa_->Para()) << programa_->Log();
  Enfileira({5, 3});
  programa_->Inicia({});
  ASSERT_TRUE(GravadosAte(3)) << programa_->Log();
  esperados_ = "10.000 15.000 18.000";
  ConfereLitros("18.000");

  // Reading blocked by the point of sale: 2 L and then 4 L queue.
  Banco().Connect()->Execute("UPDATE concentrador SET con_bl_leitura_abast_bloq = true");
  const int bloqueios = programa_->ContaNoLog("Leitura de Abastecimento Bloqueada pelo PDV.");
  ASSERT_TRUE(Ate([&] { return programa_->ContaNoLog("Leitura de Abastecimento Bloqueada pelo PDV.") > bloqueios; }))
      << programa_->Log();
  Enfileira({2, 4});
  ASSERT_TRUE(Ate([&] {
    return programa_->ContaNoLog("Leitura de Abastecimento Bloqueada pelo PDV.") > bloqueios + 1;
  })) << programa_->Log();
  EXPECT_EQ(Pendentes(), 2);
  Banco().Connect()->Execute("UPDATE concentrador SET con_bl_leitura_abast_bloq = false");
  ASSERT_TRUE(GravadosAte(5)) << programa_->Log();
  // A few more cycles: nothing more is stored.
  std::this_thread::sleep_for(2s);
  esperados_ += " 20.000 24.000";
  ConfereLitros("24.000");
  EXPECT_TRUE(programa_->Para()) << programa_->Log();
}

INSTANTIATE_TEST_SUITE_P(Versoes, PontaAPontaEztechFila, ::testing::Values("EZServer 2,5,7,2", "EZServer 2,5,7,3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(15) == "2" ? std::string("Versao2572")
                                                                             : std::string("Versao2573");
                         });

}  // namespace
}  // namespace korvane
