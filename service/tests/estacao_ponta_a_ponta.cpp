/*
 * Drives the real program against a simulated controller and a real database, and checks that each
 * fueling is stored and acknowledged once. MontaEstacao builds everything and must come first; the
 * test then queues fuelings with Abastece, starts the service and waits with EsperaTudoLido.
 * Meanwhile each frame the controller receives passes through Observa, which compares
 * acknowledgements with the committed rows and notes violations for ConfereCadaAbastecimentoUmaVez
 * to report. The observer's lists and counters are shared with the test under mutex_.
 */
#include "service/tests/estacao_ponta_a_ponta.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "core/parametros.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Names the pseudo-terminal link (dev/COM3) and fills con_cd_porta_serial, so both sides must come
// from this one number.
constexpr int kPortaSerial = 3;

// Keeps the end of a long text, where the latest events are: Final("abcdef", 4) gives "...cdef".
// The dots come on top of the size asked for.
std::string Final(const std::string& texto, std::size_t tamanho) {
  return texto.size() <= tamanho ? texto : "..." + texto.substr(texto.size() - tamanho);
}

}  // namespace

std::string NomeLigacao(const ::testing::TestParamInfo<Ligacao>& info) {
  return info.param == Ligacao::Tcp ? "Tcp" : "Pty";
}

// GTEST_SKIP needs a void function to return from, hence the lambda. The constant false lets
// MontaEstacao write the skip and its own answer as one return.
bool EstacaoPontaAPonta::Pula(const std::string& motivo) {
  [&] { GTEST_SKIP() << motivo; }();
  return false;
}

void EstacaoPontaAPonta::TearDown() {
  // The observer captures this and uses the connection and lists below, so it is detached before
  // anything is taken down. Frames sent while the program is stopping are therefore no longer
  // checked.
  if (controlador_) controlador_->DefineObservador({});
  if (programa_) programa_->Para(10s);
  if (HasFailure() && programa_) {
    // The whole log outlives the station folder, for the failure report.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterized tests contain slashes, which would read as folders: "Le/Tcp" becomes
    // "Le_Tcp".
    for (char& c : nome)
      if (c == '/') c = '_';
    const auto arquivo = std::filesystem::temp_directory_path() / ("korvane-ponta-a-ponta-" + nome + ".log");
    std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
    saida << programa_->Log() << "\n";
    if (controlador_) {
      for (const auto& quadro : controlador_->Quadros()) saida << quadro << "\n";
    }
    std::cerr << "log completo: " << arquivo.string() << "\n";
  }
  // controlador_ only borrows the simulator owned by simulador_ or horustech_, so it is cleared
  // before they go. The observer's connection and the program are likewise released before the
  // database they use.
  controlador_ = nullptr;
  simulador_.reset();
  segundo_.reset();
  horustech_.reset();
  conexaoObservador_.reset();
  programa_.reset();
  banco_.reset();
  cluster_.reset();
}

// The condition is asked at least once, even with a limit of zero, and once more after the
// deadline, because it may have come true during the last sleep.
bool EstacaoPontaAPonta::Ate(const std::function<bool()>& condicao, std::chrono::seconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (std::chrono::steady_clock::now() < fim) {
    if (condicao()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condicao();
}

bool EstacaoPontaAPonta::MontaEstacao(Ligacao ligacao, Servidor servidor, Familia familia) {
  if (GetMachineGuid().empty()) return Pula("sem /etc/machine-id nesta maquina");
  // The device registration asks the public-address service: not the internet.
  home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_IP_EXTERNO=http://127.0.0.1:1/\n");
  // Only one of banco_ and cluster_ gets filled, and Conecta picks the server by looking at
  // cluster_.
  if (servidor == Servidor::Compartilhado) {
    if (auto motivo = testing::PgTestDatabase::Unavailable()) return Pula(*motivo);
    banco_ = std::make_unique<testing::PgTestDatabase>();
    banco_->WriteConnectionIni(home_, testing::kSecaoIntegridadeTeste);
  } else {
    if (auto motivo = testing::ClusterPgPrivado::Indisponivel()) return Pula(*motivo);
    cluster_ = std::make_unique<testing::ClusterPgPrivado>();
    nomeBancoPrivado_ = "estacao";
    cluster_->CriaBanco(nomeBancoPrivado_);
    cluster_->EscreveIniConexao(home_, nomeBancoPrivado_, testing::kSecaoIntegridadeTeste);
  }

  auto conexao = Conecta();
  testing::CarregaEsquemaEstacao(*conexao);
  conexao->Execute(testing::TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" / "estacao_exemplo.sql"));

  const auto link = home_.Path() / "dev" / ("COM" + std::to_string(kPortaSerial));
  if (ligacao == Ligacao::Pty) std::filesystem::create_directories(link.parent_path());
  int porta = 0;
  if (familia == Familia::Companytec) {
    simulador_ = ligacao == Ligacao::Tcp
                     ? std::make_unique<testing::SimuladorCompanytecTeste>()
                     : std::make_unique<testing::SimuladorCompanytecTeste>(testing::SimuladorCompanytecTeste::Modo::Pty, link);
    controlador_ = &simulador_->Simulador();
    porta = simulador_->Porta();
    // The read frame is only a beginning, which Observa matches as a prefix; the acknowledgement
    // and status frames are compared whole.
    quadroLeitura_ = "(&A";
    quadroConfirmacao_ = "(&I)";
    quadroStatus_ = "(&S)";
  } else {
    horustech_ = ligacao == Ligacao::Tcp
                     ? std::make_unique<testing::SimuladorHorustechTeste>()
                     : std::make_unique<testing::SimuladorHorustechTeste>(testing::SimuladorHorustechTeste::Modo::Pty, link);
    controlador_ = &horustech_->Simulador();
    porta = horustech_->Porta();
    // quadroStatus_ stays empty for this family, which turns off the counting of cycles in
    // Observa.
    quadroLeitura_ = ">?000402A1";
    quadroConfirmacao_ = ">?00020667";
    conexao->Execute("UPDATE concentrador SET con_ds_modelo = 'HORUSTECH', con_ds_protocolo = 'HORUSTECH' "
                     "WHERE con_cd_concentrador = 1");
  }
  if (ligacao == Ligacao::Tcp) {
    // The simulator tells its port only once it exists, so the sample row is corrected here,
    // before the program reads it.
    conexao->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1 WHERE con_cd_concentrador = 1", {porta});
  } else {
    conexao->Execute(
        "UPDATE concentrador SET con_fl_usa_rede = 'N', con_cd_porta_serial = $1 WHERE con_cd_concentrador = 1",
        {kPortaSerial});
  }
  // The controller holds the sample nozzles with their decimal code and price.
  const auto bicos = conexao->Execute(
      "SELECT codcb, bic_ds_cod_virgula, to_char(preco, 'FM999990.000') FROM bombas "
      "WHERE bic_cd_concentrador = 1 ORDER BY codcb");
  for (int i = 0; i < bicos.Rows(); ++i) {
    const std::string preco(bicos.Text(i, 2));
    // All price levels get the database's price, so controller and station start out agreeing.
    const std::string precos = " preco=" + preco + " preco1=" + preco + " preco2=" + preco;
    if (familia == Familia::Companytec) {
      Comando("bico " + std::string(bicos.Text(i, 0)) + " cv=" + std::string(bicos.Text(i, 1)) + precos);
    } else {
      // The Horustech record gives each field's decimal places; the decimal
      // code packs them two bits each (total, volume, price).
      const int cv = std::stoi(std::string(bicos.Text(i, 1)), nullptr, 16);
      // With cv 3E, binary 11 11 10, the lowest pair gives 2, the next 3 and the highest 3, so the
      // nozzle gets decimais=233.
      const std::string decimais = std::to_string(cv & 3) + std::to_string((cv >> 2) & 3) + std::to_string((cv >> 4) & 3);
      // The trip through stoi drops the leading zero, so code "04" is sent as "4".
      Comando("bico " + std::to_string(std::stoi(std::string(bicos.Text(i, 0)))) + " decimais=" + decimais + precos);
    }
  }

  // Nozzle 01 has a trigger printer, so its fuelings queue a print request.
  const std::string impressora = std::string(conexao->Execute(
      "INSERT INTO impressora_disparo (imd_ds_porta, imd_ds_modelo, imd_bl_corta_papel) "
      "VALUES ('SEM_IMPRESSAO', 'ESCPOS', false) RETURNING imd_cd_impressora").Text(0, 0));
  conexao->Execute("UPDATE bombas SET bic_cd_impressora_disparo = $1 WHERE codbom = '01'", {std::stoi(impressora)});

  // Each row arrives as "code quantity" and is split at the first space. This is the baseline
  // ConfereTanques subtracts sales from, so it must be read before the program can store a
  // fueling.
  for (const auto& linha : Coluna("SELECT codtan || ' ' || qtdeat FROM tanques")) {
    tanquesIniciais_[linha.substr(0, linha.find(' '))] = std::stod(linha.substr(linha.find(' ') + 1));
  }
  // Installed before the program exists, so its very first frame is already observed.
  controlador_->DefineObservador([this](const std::string& quadro) { return Observa(quadro); });
  programa_ = std::make_unique<testing::ProgramaSupervisionado>(KORVANE_PROGRAM_PATH, home_.Path());
  return true;
}

// Safe to call repeatedly: the simulator and its rows are created on the first call and later
// calls return the same one. It needs the database from MontaEstacao.
testing::SimuladorCompanytecTeste& EstacaoPontaAPonta::SegundoControlador() {
  if (segundo_) return *segundo_;
  segundo_ = std::make_unique<testing::SimuladorCompanytecTeste>();
  for (const char* codigo : {"04", "05"}) {
    const std::string linha = std::string("bico ") + codigo + " cv=3E preco=5,899 preco1=5,899 preco2=5,899";
    // rfind with position 0 can match only at the start, so this asks whether the answer begins
    // with "ok".
    EXPECT_EQ(segundo_->Comando(linha).rfind("ok", 0), 0u) << linha;
  }
  auto conexao = Conecta();
  conexao->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_ds_ip, con_cd_porta_tcp, con_cd_porta_serial, "
      "con_fl_usa_rede, con_ds_modelo, con_ds_protocolo, con_cd_ultimo_reg, con_cd_porta_tcp_aux, "
      "con_cd_limite_descontinuidade, con_fl_integracaoweb) "
      "VALUES (2, '127.0.0.1', $1, 0, 'S', 'CBC06', 'IDENTFID2', 0, 0, 2000, 'N')",
      {segundo_->Porta()});
  conexao->Execute(
      "INSERT INTO bombas (codbom, codpro, codpdv, codtan, codcb, ilha, ultimoabastecimento, "
      "bic_vl_encerrante_automacao, preco, bic_fl_gera_multiplicador, bic_fl_ativo, bic_fl_abastecimento_manual, "
      "multiplicador, bic_bl_bloq_num_abast, bic_cd_concentrador, bic_ds_cod_virgula, bic_fl_tabela_preco, "
      "bic_cd_max_abastecimentos, bic_fl_integracaoweb) "
      "VALUES ('11', '00001', '001', '01', '04', 3, 0, 0, 5.899, 'N', 'S', 'N', 0, false, 2, '3E', 'A', 0, 'N'), "
      "('12', '00001', '001', '01', '05', 3, 0, 0, 5.899, 'N', 'S', 'N', 0, false, 2, '3E', 'A', 0, 'N')");
  return *segundo_;
}

// The setting reaches sessions opened afterwards; connections already open keep their old value.
// ALTER DATABASE takes no bound parameters, which is why the statement is put together as text.
void EstacaoPontaAPonta::AjusteDoBanco(const std::string& parametro, const std::string& valor) {
  auto conexao = Conecta();
  const std::string banco(conexao->Execute("SELECT current_database()").Text(0, 0));
  conexao->Execute("ALTER DATABASE " + conexao->QuoteIdentifier(banco) + " SET " + conexao->QuoteIdentifier(parametro) +
                   " = '" + valor + "'");
}

void EstacaoPontaAPonta::CartaoPreco(const std::string& cartao, const std::string& preco, int minutosRetorno,
                                     const std::vector<std::string>& bicosDoLeitor) {
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = $1",
                   {minutosRetorno});
  // The reader finds its nozzles through bic_ds_sensor_idf; nozzles left out of the list keep the
  // value they had.
  for (const std::string& bico : bicosDoLeitor)
    conexao->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = $1", {bico});
  conexao->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco, "
      "cpp_fl_bc_preco_venda) VALUES ($1, '00001', 'V', $2::numeric, 'A')",
      {cartao, preco});
}

void EstacaoPontaAPonta::IniciaServico() { programa_->Inicia({}); }

// ASSERT_EQ leaves only this method: after a refusal the test is marked failed, but the caller
// goes on with its next line.
void EstacaoPontaAPonta::Comando(const std::string& linha) {
  const std::string resposta = controlador_->Executa(linha);
  ASSERT_EQ(resposta.rfind("ok", 0), 0u) << linha << ": " << resposta;
}

// The controller answers "ok 57" for register 57, and the number is cut out after the third
// character. The position in registros_ is later taken as the controller's memory index, so
// fuelings for this controller have to be queued through here, in order. A refusal adds a failure
// and returns -1 without recording anything.
int EstacaoPontaAPonta::Abastece(const std::string& argumentos) {
  const std::string resposta = controlador_->Executa("abastecimento " + argumentos);
  if (resposta.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << argumentos << ": " << resposta;
    return -1;
  }
  const int registro = std::stoi(resposta.substr(3));
  std::lock_guard trava(mutex_);
  registros_.push_back(registro);
  return registro;
}

// Opens a new connection at each call, so queries made through it see what is committed and do not
// depend on a session that a server restart has ended.
std::unique_ptr<pg::Connection> EstacaoPontaAPonta::Conecta() const {
  return cluster_ ? cluster_->Conecta(nomeBancoPrivado_) : banco_->Connect();
}

std::string EstacaoPontaAPonta::Campo(const std::string& sql, const pg::Params& params) const {
  const auto r = Conecta()->Execute(sql, params);
  if (r.Rows() == 0) return "<nada>";
  return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
}

std::vector<std::string> EstacaoPontaAPonta::Coluna(const std::string& sql, const pg::Params& params) const {
  const auto r = Conecta()->Execute(sql, params);
  std::vector<std::string> valores;
  for (int i = 0; i < r.Rows(); ++i) valores.emplace_back(r.IsNull(i, 0) ? "<null>" : std::string(r.Text(i, 0)));
  return valores;
}

// May be swapped while the program is running: Observa takes its copy under the same lock.
void EstacaoPontaAPonta::DefineAcao(std::function<bool(const std::string&)> acao) {
  std::lock_guard trava(mutex_);
  acao_ = std::move(acao);
}

// Runs for each frame before the controller acts on it, so the pointer still names the fueling
// being acknowledged. The check comes first and the test's action second, so a dropped
// acknowledgement has been verified too. The answer decides whether the frame goes through.
bool EstacaoPontaAPonta::Observa(const std::string& quadro) {
  std::optional<Confirmacao> confirmacao;
  if (quadro == quadroConfirmacao_) {
    const std::size_t indice = controlador_->Ponteiro();
    if (indice < controlador_->Memoria()) {
      confirmacao.emplace();
      confirmacao->indice = indice;
      VerificaConfirmacao(indice, *confirmacao);
      std::lock_guard trava(mutex_);
      if (!quadroStatus_.empty()) confirmacao->ciclo = leiturasStatus_;
    } else {
      // With the pointer at the end of memory there is no fueling left to acknowledge, so this is
      // counted apart and expected to be zero at the end.
      std::lock_guard trava(mutex_);
      ++confirmacoesSemAbastecimento_;
    }
  }
  std::function<bool(const std::string&)> acao;
  {
    std::lock_guard trava(mutex_);
    // The action is copied and then called with the mutex free. It may then call
    // LeiturasDeAbastecimento or DefineAcao, which lock the same non-recursive mutex and would
    // otherwise deadlock.
    acao = acao_;
    // Counted before the action decides, so reads that the test drops are included.
    if (quadro.rfind(quadroLeitura_, 0) == 0) ++leiturasAbastecimento_;
    if (!quadroStatus_.empty() && quadro == quadroStatus_) ++leiturasStatus_;
  }
  const bool aceita = acao ? acao(quadro) : true;
  // Recorded only now because the action decides whether the frame was accepted; dropped
  // acknowledgements are kept, with aceita false.
  if (confirmacao) {
    confirmacao->aceita = aceita;
    std::lock_guard trava(mutex_);
    confirmacoes_.push_back(*confirmacao);
  }
  return aceita;
}

void EstacaoPontaAPonta::VerificaConfirmacao(std::size_t indice, Confirmacao& confirmacao) {
  int registro = 0;
  long esperados = 0;  // stored rows of that register up to this fueling
  {
    std::lock_guard trava(mutex_);
    if (indice >= registros_.size()) {
      violacoes_.push_back("confirmação de um abastecimento que o teste não enfileirou: " + std::to_string(indice));
      return;
    }
    registro = registros_[indice];
    // Register numbers can repeat, so one stored row is not always enough. With registers 3, 4, 3
    // queued, acknowledging index 0 requires one row for register 3, and index 2 requires two.
    for (std::size_t i = 0; i <= indice; ++i) esperados += registros_[i] == registro ? 1 : 0;
  }
  // A connection broken by a server restart is opened again once.
  for (int tentativa = 0; tentativa < 2 && !confirmacao.verificada; ++tentativa) {
    try {
      if (!conexaoObservador_) conexaoObservador_ = Conecta();
      const auto r = conexaoObservador_->Execute(
          "SELECT (SELECT count(*) FROM abastecimentos WHERE regcbc = $1), c.con_cd_ultimo_reg "
          "FROM concentrador c WHERE c.con_cd_concentrador = 1",
          {registro});
      // Set once the query has answered, so a second attempt happens only when connecting or
      // querying failed. If both attempts fail it stays false and no violation is noted.
      confirmacao.verificada = true;
      const long gravados = std::stol(std::string(r.Text(0, 0)));
      const std::string ultimo = r.IsNull(0, 1) ? "<null>" : std::string(r.Text(0, 1));
      std::lock_guard trava(mutex_);
      // Only missing rows count as a violation here; surplus ones are found when
      // ConfereCadaAbastecimentoUmaVez compares the full lists.
      if (gravados < esperados) {
        violacoes_.push_back("registro " + std::to_string(registro) + " confirmado ao controlador com " +
                             std::to_string(gravados) + " gravado(s) de " + std::to_string(esperados));
      }
      if (ultimo != std::to_string(registro)) {
        violacoes_.push_back("registro " + std::to_string(registro) +
                             " confirmado ao controlador com con_cd_ultimo_reg " + ultimo);
      }
    } catch (const std::exception&) {
      // Dropping the connection makes the next attempt, or the next acknowledgement, open a new
      // one.
      conexaoObservador_.reset();
    }
  }
}

// One deadline covers both phases: first the pointer reaches the end of memory and enough rows
// exist, then the program reads again. At least `linhas` rows suffice, so duplicates do not cause
// a hang here and are left to the later checks.
bool EstacaoPontaAPonta::EsperaTudoLido(int linhas, std::chrono::seconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  for (;;) {
    if (std::chrono::steady_clock::now() > fim) return false;
    if (controlador_->Ponteiro() == controlador_->Memoria()) {
      try {
        if (std::stoi(Campo("SELECT count(*) FROM abastecimentos")) >= linhas) break;
      } catch (const std::exception&) {
        // The server may be down on purpose.
      }
    }
    std::this_thread::sleep_for(100ms);
  }
  // Counting starts after everything is stored: from a base of 7 it waits for 9, which gives a
  // repeated fueling time to appear.
  const int base = LeiturasDeAbastecimento();
  while (LeiturasDeAbastecimento() < base + 2) {
    if (std::chrono::steady_clock::now() > fim) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::vector<std::string> EstacaoPontaAPonta::RegistrosGravados() const {
  return Coluna("SELECT regcbc FROM abastecimentos ORDER BY controle");
}

// Converted to text so the list compares directly with what RegistrosGravados reads from the
// database.
std::vector<std::string> EstacaoPontaAPonta::RegistrosEnfileirados() const {
  std::lock_guard trava(mutex_);
  std::vector<std::string> textos;
  for (int r : registros_) textos.push_back(std::to_string(r));
  return textos;
}

// Call it once EsperaTudoLido has succeeded, as it compares final states without waiting.
// Comparing whole lists catches a lost, repeated or reordered fueling in one step.
void EstacaoPontaAPonta::ConfereCadaAbastecimentoUmaVez(bool exigeVerificacao) {
  EXPECT_EQ(RegistrosGravados(), RegistrosEnfileirados()) << Diagnostico();
  // Each stored fueling must also have its row in cripto, tied by controle.
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos a WHERE NOT EXISTS "
                  "(SELECT 1 FROM cripto c WHERE c.cri_id_registro = a.controle)"),
            "0");
  EXPECT_EQ(controlador_->Ponteiro(), controlador_->Memoria());
  // One counter per fueling in memory. Dropped acknowledgements are left out, since the program
  // has to repeat those and only the accepted one moves the pointer.
  std::vector<int> aceitas(controlador_->Memoria(), 0);
  for (const Confirmacao& c : Confirmacoes()) {
    if (c.aceita && c.indice < aceitas.size()) ++aceitas[c.indice];
    if (exigeVerificacao) {
      EXPECT_TRUE(c.verificada) << "confirmação do abastecimento " << c.indice << " não verificada";
    }
  }
  for (std::size_t i = 0; i < aceitas.size(); ++i) {
    EXPECT_EQ(aceitas[i], 1) << "o ponteiro do controlador avançou " << aceitas[i] << " vez(es) no abastecimento "
                             << i;
  }
  // Built before locking, so the program's log and the simulator are not queried while holding the
  // mutex the observer needs. The fields are read directly below because Violacoes() would lock it
  // again.
  const std::string diagnostico = Diagnostico();
  std::lock_guard trava(mutex_);
  EXPECT_EQ(confirmacoesSemAbastecimento_, 0) << quadroConfirmacao_ << " com a memória do controlador já lida\n"
                                             << diagnostico;
  EXPECT_TRUE(violacoes_.empty()) << ::testing::PrintToString(violacoes_) << "\n" << diagnostico;
}

// Amounts are compared as text with three decimals, which avoids floating-point noise: a tank
// starting at 5000 that sold 10.5 must read "4989.500". IS DISTINCT FROM keeps rows where imprimiu
// is null, which a plain <> would leave out.
void EstacaoPontaAPonta::ConfereTanques(const std::map<std::string, double>& litrosPorBico) const {
  char texto[32];
  for (const auto& [bico, litros] : litrosPorBico) {
    std::snprintf(texto, sizeof texto, "%.3f", litros);
    EXPECT_EQ(Campo("SELECT sum(qtdecbc) FROM abastecimentos WHERE codcb = $1 AND imprimiu IS DISTINCT FROM 'X'",
                    {bico}),
              texto)
        << "bico " << bico;
  }
  // The tank loses the volume stored with each accepted fueling, once.
  for (const auto& [tanque, inicial] : tanquesIniciais_) {
    // coalesce gives 0 for a tank without sales; otherwise Campo would return "<null>" and stod
    // would throw.
    const double vendido = std::stod(Campo(
        "SELECT coalesce(sum(a.litros), 0) FROM abastecimentos a JOIN bombas b ON b.codbom = a.bomba "
        "WHERE b.codtan = $1 AND a.imprimiu IS DISTINCT FROM 'X'",
        {tanque}));
    std::snprintf(texto, sizeof texto, "%.3f", inicial - vendido);
    EXPECT_EQ(Campo("SELECT qtdeat FROM tanques WHERE codtan = $1", {tanque}), texto) << "tanque " << tanque;
  }
  // The server does the comparison and answers "t" when equal. It can hold only if the vendasturno
  // of all tanks added up to zero at the start.
  EXPECT_EQ(Campo("SELECT (SELECT sum(vendasturno) FROM tanques) = "
                  "(SELECT coalesce(sum(total), 0) FROM abastecimentos WHERE imprimiu IS DISTINCT FROM 'X')"),
            "t");
}

// Returns a copy made under the lock, so a test can walk it while the observer keeps adding
// entries.
std::vector<EstacaoPontaAPonta::Confirmacao> EstacaoPontaAPonta::Confirmacoes() const {
  std::lock_guard trava(mutex_);
  return confirmacoes_;
}

std::vector<std::string> EstacaoPontaAPonta::Violacoes() const {
  std::lock_guard trava(mutex_);
  return violacoes_;
}

int EstacaoPontaAPonta::LeiturasDeAbastecimento() const {
  std::lock_guard trava(mutex_);
  return leiturasAbastecimento_;
}

// Rewrites the Conf/Ip.ini that MontaEstacao wrote, so it has to be called after it. The address
// comes from the running back office, which must therefore be created first.
void EstacaoPontaAPonta::AbreRetaguarda() {
  retaguarda_ = std::make_unique<testing::RetaguardaTeste>();
  retaguarda_->RespondeSempre("POST", "/KORVANE_PDV/TOKEN_PDV",
                              testing::Json(200, R"({"TOK_CD_REDE":5,"TOK_CD_UNIDADE_NEGOCIO":1,"TOK_CD_USUARIO":1,)"
                                                 R"("TOK_CD_PERFIL":2,"TOK_CD_PERFIL_SERVIDOR":104,)"
                                                 R"("TOK_CD_BANCO_DADOS":7,"TOK_TX_REFRESH_TOKEN":"r"})"));
  retaguarda_->RespondeSempre("POST", "/access_token", testing::Json(200, R"({"access_token":"a","expires_in":3600})"));
  home_.WriteFile("Conf/Ip.ini",
                  "[SERVIDOR]\nURL_PRODUCAO=" + retaguarda_->Url() + "\nURL_IP_EXTERNO=http://127.0.0.1:1/\n");
}

// Limits the output to the last 30000 bytes of log and 40 frames, and leaves out whatever has not
// been created yet, so it also works after a partial setup.
std::string EstacaoPontaAPonta::Diagnostico() const {
  std::ostringstream texto;
  if (programa_) texto << "log do programa:\n" << Final(programa_->Log(), 30000) << "\n";
  if (controlador_) {
    const auto quadros = controlador_->Quadros();
    texto << "quadros recebidos (" << quadros.size() << "), os últimos:";
    // The size is unsigned, so subtracting 40 from a shorter list would wrap around to a huge
    // index. With 100 frames it starts at 60, with 12 at 0.
    for (std::size_t i = quadros.size() > 40 ? quadros.size() - 40 : 0; i < quadros.size(); ++i)
      texto << " " << quadros[i];
    texto << "\n";
  }
  return texto.str();
}

}  // namespace korvane
