// Faults on the road of a fueling, with the real program restarted as
// systemd does: the program killed around the acknowledgement, the link
// dropped or garbled, the database stopped. Once things are back every
// fueling is stored exactly once, and the controller never heard an
// acknowledgement of a fueling that was not committed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "data/sistema_script_business.hpp"
#include "service/tests/estacao_ponta_a_ponta.hpp"
#include "testsupport/sessao_travada.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr const char* kConfirmacao = "(&I)";
constexpr const char* kLeitura = "(&A";

bool EhLeitura(const std::string& quadro) { return quadro.rfind(kLeitura, 0) == 0; }

// ---------------------------------------------------------------- SIGKILL

// Where the program dies at the second fueling: while its record is read
// (before any transaction), after the commit but before the increment
// reaches the controller, or once the increment reached it.
enum class Morte { NaLeitura, AntesDoIncremento, DepoisDoIncremento };

class ProgramaMorto : public EstacaoPontaAPonta, public ::testing::WithParamInterface<Morte> {};

TEST_P(ProgramaMorto, NoSegundoAbastecimentoNenhumSePerdeNemSeRepete) {
  if (!MontaEstacao()) return;
  Abastece("04 10 5,899");
  Abastece("05 12 5,899");
  Abastece("06 6 6,099");

  // At the second fueling, once, the program dies; before the increment the
  // controller never sees it.
  auto morto = std::make_shared<std::atomic<bool>>(false);
  const Morte morte = GetParam();
  const std::string alvo = morte == Morte::NaLeitura ? kLeitura : kConfirmacao;
  const bool descarta = morte == Morte::AntesDoIncremento;
  DefineAcao([this, morto, alvo, descarta](const std::string& quadro) {
    if (quadro.rfind(alvo, 0) != 0 || Controlador().Simulador().Ponteiro() != 1 || morto->exchange(true)) return true;
    Programa().MataComSigkill();
    return !descarta;
  });
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  ASSERT_TRUE(*morto);
  ConfereCadaAbastecimentoUmaVez();
  EXPECT_GE(Programa().Inicios(), 2);

  // Killed between commit and increment, the fueling was read again by the
  // next copy, which only moved the pointer.
  int confirmacoesDoSegundo = 0;
  for (const auto& c : Confirmacoes()) confirmacoesDoSegundo += c.indice == 1 ? 1 : 0;
  EXPECT_EQ(confirmacoesDoSegundo, descarta ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(PontaAPonta, ProgramaMorto,
                         ::testing::Values(Morte::NaLeitura, Morte::AntesDoIncremento, Morte::DepoisDoIncremento),
                         [](const ::testing::TestParamInfo<Morte>& info) {
                           switch (info.param) {
                             case Morte::NaLeitura:
                               return "NaLeitura";
                             case Morte::AntesDoIncremento:
                               return "AntesDoIncremento";
                             case Morte::DepoisDoIncremento:
                               break;
                           }
                           return "DepoisDoIncremento";
                         });

// ------------------------------------------------------------ the link

struct FalhaLigacao {
  const char* nome;
  Ligacao ligacao;
  const char* linha;   // control line that shapes the reply: "corta", "lixo" or "atraso <ms>"
  const char* quadro;  // the frame whose reply it spoils
};

void PrintTo(const FalhaLigacao& falha, std::ostream* saida) { *saida << falha.nome; }

class LigacaoComFalha : public EstacaoPontaAPonta, public ::testing::WithParamInterface<FalhaLigacao> {};

TEST_P(LigacaoComFalha, UmaRespostaEstragadaNaoPerdeNemRepeteAbastecimento) {
  const FalhaLigacao& falha = GetParam();
  if (!MontaEstacao(falha.ligacao)) return;
  Abastece("04 10 5,899");
  Abastece("05 12 5,899");
  Abastece("04 4 5,899");

  // Spoils the reply to the chosen frame at the second fueling, once.
  // A delay holds for that one reply: the next frame takes it back.
  auto feito = std::make_shared<std::atomic<bool>>(false);
  auto atrasado = std::make_shared<std::atomic<bool>>(false);
  const std::string alvo = falha.quadro;
  const std::string linha = falha.linha;
  DefineAcao([this, feito, atrasado, alvo, linha](const std::string& quadro) {
    if (atrasado->exchange(false)) Comando("atraso 0");
    if (quadro.rfind(alvo, 0) != 0 || Controlador().Simulador().Ponteiro() != 1 || feito->exchange(true)) return true;
    Comando(linha);
    if (linha.rfind("atraso", 0) == 0) *atrasado = true;
    return true;
  });
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  ASSERT_TRUE(*feito);
  ConfereCadaAbastecimentoUmaVez();
}

INSTANTIATE_TEST_SUITE_P(
    PontaAPonta, LigacaoComFalha,
    ::testing::Values(FalhaLigacao{"TcpCaiNoMeioDoRegistro", Ligacao::Tcp, "corta", kLeitura},
                      FalhaLigacao{"TcpCaiNoMeioDaConfirmacao", Ligacao::Tcp, "corta", kConfirmacao},
                      FalhaLigacao{"TcpRegistroEmbaralhado", Ligacao::Tcp, "lixo", kLeitura},
                      FalhaLigacao{"TcpConfirmacaoEmbaralhada", Ligacao::Tcp, "lixo", kConfirmacao},
                      FalhaLigacao{"TcpRegistroAtrasado", Ligacao::Tcp, "atraso 1500", kLeitura},
                      // The controller never answers "&I": only a late record can come late.
                      FalhaLigacao{"PtyRegistroAtrasado", Ligacao::Pty, "atraso 1500", kLeitura},
                      FalhaLigacao{"PtyRegistroCortado", Ligacao::Pty, "corta", kLeitura},
                      FalhaLigacao{"PtyRegistroEmbaralhado", Ligacao::Pty, "lixo", kLeitura}),
    [](const ::testing::TestParamInfo<FalhaLigacao>& info) { return std::string(info.param.nome); });

// -------------------------------------------------------- the database

using BancoParado = EstacaoPontaAPonta;

TEST_F(BancoParado, AbastecimentosEsperamOBancoVoltarEChegamUmaVez) {
  if (!MontaEstacao(Ligacao::Tcp, Servidor::Privado)) return;
  Abastece("04 10 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();

  ClusterPrivado().Para();
  Abastece("05 12 5,899");
  Abastece("04 4 5,899");
  // The program meets the stopped server and ends; systemd starts it again,
  // and again, while the server is away.
  const int inicios = Programa().Inicios();
  ASSERT_TRUE(Programa().EsperaInicios(inicios + 2, 120s)) << Diagnostico();
  EXPECT_EQ(Controlador().Simulador().Ponteiro(), 1u);

  ClusterPrivado().Inicia();
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();
}

// A station server that commits without waiting for its disk: what the
// controller is acknowledged after is still on disk before the answer. The
// rows record the setting their own transaction ran with.
TEST_F(BancoParado, OQueSeConfirmaAoControladorEstaEmDiscoMesmoComCommitAssincrono) {
  if (!MontaEstacao()) return;
  AjusteDoBanco("synchronous_commit", "off");
  auto conexao = Conecta();
  conexao->Execute(
      "CREATE TABLE compromisso (tabela text, sincrono text);"
      "CREATE FUNCTION anota_compromisso() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "INSERT INTO compromisso VALUES (TG_TABLE_NAME, current_setting('synchronous_commit')); RETURN NEW; END $$;"
      "CREATE TRIGGER anota_compromisso AFTER INSERT ON abastecimentos FOR EACH ROW "
      "EXECUTE FUNCTION anota_compromisso();"
      "CREATE TRIGGER anota_compromisso AFTER INSERT ON cartao_nao_cadastrado FOR EACH ROW "
      "EXECUTE FUNCTION anota_compromisso();"
      "UPDATE concentrador SET con_bl_usa_cartao_preco = true");
  Abastece("04 10 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  Comando("cartao le 0000000000054321 01");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM cartao_nao_cadastrado") == "1"; })) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  // The station's own setting stands for everything else.
  EXPECT_EQ(Campo("SELECT current_setting('synchronous_commit')"), "off");
  EXPECT_EQ(Coluna("SELECT tabela || ' ' || sincrono FROM compromisso ORDER BY tabela"),
            (std::vector<std::string>{"abastecimentos on", "cartao_nao_cadastrado on"}));
}

TEST_F(BancoParado, OBancoCaiEnquantoUmAbastecimentoELidoENadaSeConfirmaSemCommit) {
  if (!MontaEstacao(Ligacao::Tcp, Servidor::Privado)) return;
  Abastece("04 10 5,899");
  Abastece("05 12 5,899");
  Abastece("04 4 5,899");

  // The server goes down while the second fueling is read (on another
  // thread: the reply must not wait for it), and comes back later.
  struct Pedido {
    std::mutex mutex;
    std::condition_variable chegou;
    bool parar = false;
  };
  auto pedido = std::make_shared<Pedido>();
  DefineAcao([this, pedido](const std::string& quadro) {
    if (EhLeitura(quadro) && Controlador().Simulador().Ponteiro() == 1) {
      std::lock_guard trava(pedido->mutex);
      pedido->parar = true;
      pedido->chegou.notify_all();
    }
    return true;
  });
  IniciaServico();
  {
    std::unique_lock trava(pedido->mutex);
    ASSERT_TRUE(pedido->chegou.wait_for(trava, 120s, [&] { return pedido->parar; })) << Diagnostico();
  }
  DefineAcao({});
  ClusterPrivado().Para();
  const int inicios = Programa().Inicios();
  ASSERT_TRUE(Programa().EsperaInicios(inicios + 1, 120s)) << Diagnostico();
  ClusterPrivado().Inicia();

  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  // An acknowledgement sent while the server was down cannot be checked at
  // that moment; its fueling is then found stored once at the end.
  ConfereCadaAbastecimentoUmaVez(false);
}

// ---------------------------------------------- the structure upgrade

class EstruturaPendente : public EstacaoPontaAPonta {
 protected:
  // Every script recorded but those from id on, and desfaz takes back what id did.
  void ScriptsPendentesDesde(int id, const std::string& desfaz) {
    auto conexao = Conecta();
    TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao);
    conexao->Execute(desfaz);
    conexao->Execute("DELETE FROM sistema_script WHERE scr_cd_id >= $1", {id});
  }
  // "1 true" for a script that ran once, at its first try.
  std::string Execucoes(int id) const {
    return Campo("SELECT scr_cd_execucoes || ' ' || (scr_ts_execucao IS NOT NULL) FROM sistema_script "
                 "WHERE scr_cd_id = $1",
                 {id});
  }
};

// The upgrade has yet to add a column that every fueling fills, and a point
// of sale holds the table when the service starts: the waiting script is
// cancelled. The fueling waits in the controller meanwhile, with no restart,
// and is stored once a later pass ran the script.
TEST_F(EstruturaPendente, UmScriptCanceladoRodaDepoisEOAbastecimentoChegaUmaVez) {
  if (!MontaEstacao()) return;
  ScriptsPendentesDesde(205, "ALTER TABLE abastecimentos DROP COLUMN abt_cd_km");
  Abastece("04 10 5,899");

  auto leitor = Conecta();
  leitor->Begin();
  leitor->Execute("SELECT count(*) FROM abastecimentos");
  IniciaServico();
  auto observador = Conecta();
  const std::string pid = testing::EsperaSessaoTravada(*observador, "ALTER TABLE abastecimentos ADD abt_cd_km");
  ASSERT_FALSE(pid.empty()) << Diagnostico();
  observador->Execute("SELECT pg_cancel_backend($1::int)", {pid});
  leitor->Commit();

  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();
  EXPECT_EQ(Programa().Inicios(), 1) << Diagnostico();
  EXPECT_EQ(Execucoes(205), "1 true");
  EXPECT_EQ(Programa().ContaNoLog("Script NAO executado: 205 - falha passageira"), 1) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("\"abt_cd_km\""), 0) << Diagnostico();
}

// A release whose pending script adds a column the reading object reads
// (188: empresa.pcx_bl_bloq_bico_qtd_aberto): the upgrade runs before
// anything reads the suite's tables, so the first start mends it by itself.
TEST_F(EstruturaPendente, UmaColunaQueOCicloLeEAdicionadaAntesDeQualquerLeitura) {
  if (!MontaEstacao()) return;
  ScriptsPendentesDesde(188, "ALTER TABLE empresa DROP COLUMN pcx_bl_bloq_bico_qtd_aberto");
  Abastece("04 10 5,899");
  IniciaServico();

  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();
  EXPECT_EQ(Programa().Inicios(), 1) << Diagnostico();
  EXPECT_EQ(Execucoes(188), "1 true");
  EXPECT_EQ(Programa().ContaNoLog("ServicoGerouException"), 0) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("pcx_bl_bloq_bico_qtd_aberto\""), 0) << Diagnostico();
}

// Another process holds the upgrade's lock for as long as it likes: a stop
// ends the wait for it at once, and nothing was registered.
TEST_F(EstruturaPendente, UmaParadaEncerraAEsperaPelaAtualizacaoDeOutroProcesso) {
  if (!MontaEstacao()) return;
  auto outro = Conecta();
  outro->Execute("SELECT pg_advisory_lock($1)", {sistema_script_internal::ChaveTrava()});
  IniciaServico();
  ASSERT_TRUE(Programa().EsperaNoLog("AtualizaEstruturaBanco - aguardando outra atualizacao do banco em andamento",
                                     60s))
      << Diagnostico();

  const auto pedido = std::chrono::steady_clock::now();
  EXPECT_TRUE(Programa().Para(10s)) << Diagnostico();
  EXPECT_LT(std::chrono::steady_clock::now() - pedido, 3s);
  EXPECT_EQ(Programa().Inicios(), 1);
  const auto saidas = Programa().Saidas();
  ASSERT_EQ(saidas.size(), 1u);
  EXPECT_TRUE(WIFEXITED(saidas[0]) && WEXITSTATUS(saidas[0]) == 0) << saidas[0];
  EXPECT_EQ(Programa().ContaNoLog("AtualizaEstruturaBanco - espera encerrada por pedido de parada"), 1)
      << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("Reinicia Processo!"), 0) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM sistema_registro"), "0");
}

// A point of sale holds an old snapshot while the service starts: the
// concurrent build of script 0 times out and the fueling-check index's build
// is cancelled, each leaving an invalid index. Neither is taken as done:
// once the snapshot is gone, later passes drop and build both, in the same
// process, and the fueling waiting in the controller is stored once.
TEST_F(EstruturaPendente, IndicesBarradosNoInicioSaoCriadosNumaPassagemSeguinte) {
  if (!MontaEstacao()) return;
  // At a station the point of sale's tables have the column script 0 indexes.
  Conecta()->Execute("ALTER TABLE itemped ADD COLUMN IF NOT EXISTS vei_cd_mesa int");
  Abastece("04 10 5,899");
  auto pdv = Conecta();
  pdv->Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
  pdv->Execute("SELECT count(*) FROM pdv");
  IniciaServico();

  auto observador = Conecta();
  const std::string indice = "idx_abastecimentos_string_full_trim";
  const std::string pid =
      testing::EsperaSessaoTravada(*observador, "CREATE INDEX CONCURRENTLY IF NOT EXISTS " + indice, 90s);
  ASSERT_FALSE(pid.empty()) << Diagnostico();
  observador->Execute("SELECT pg_cancel_backend($1::int)", {pid});
  ASSERT_TRUE(Programa().EsperaNoLog("ERRO->Demais indices ficam para uma proxima tentativa", 60s)) << Diagnostico();
  // Script 0 is still pending and its index invalid.
  EXPECT_EQ(Campo("SELECT count(*) FROM sistema_script WHERE scr_cd_id = 0"), "0");
  EXPECT_EQ(Campo("SELECT indisvalid::text FROM pg_index WHERE indexrelid = to_regclass('itemped_vei_cd_mesa_idx')"),
            "false");
  pdv->Execute("COMMIT");

  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();
  ASSERT_TRUE(Ate([&] { return Programa().ContaNoLog("Indices dos abastecimentos completos") == 1; }, 60s))
      << Diagnostico();
  EXPECT_EQ(Programa().Inicios(), 1) << Diagnostico();
  EXPECT_EQ(Execucoes(0), "1 true");
  EXPECT_EQ(Campo("SELECT count(*) FROM pg_index WHERE NOT indisvalid"), "0");
  for (const auto& nome : {std::string("itemped_vei_cd_mesa_idx"), indice}) {
    EXPECT_EQ(Campo("SELECT indisvalid::text FROM pg_index WHERE indexrelid = to_regclass($1)", {nome}), "true")
        << nome;
  }
  EXPECT_EQ(Programa().ContaNoLog("Script 0 - indice itemped_vei_cd_mesa_idx invalido (construcao interrompida)"),
            1)
      << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("Indice " + indice + " invalido (construcao interrompida) - sera recriado"), 1)
      << Diagnostico();
}

}  // namespace
}  // namespace korvane
