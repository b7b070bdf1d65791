// The controller record, its driver factory and its data access.
#include "drivers/concentrador.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "drivers/concentrador_dao.hpp"
#include "drivers/fabrica_equipamento.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;


// A driver that only records how it was asked to connect.
class EquipamentoFalso : public EquipamentoBase {
 public:
  // One recorded call, holding the arguments as they arrived, so a test can see what the record
  // derived from its columns.
  struct Chamada {
    TModeloEquipamento modelo;
    TEquipamentoProtocolo protocolo;
    TTipoStringFull tipoStringFull;
    std::string porta;
    std::string ip;
  };

  explicit EquipamentoFalso(std::shared_ptr<ListaBicos> bicos = nullptr) : EquipamentoBase(std::move(bicos)) {}

  using EquipamentoBase::Conectar;
  // The using declaration above keeps the base's other overloads of this name visible, which this
  // override would otherwise hide. The call is recorded before an error is thrown, so a failed
  // attempt is counted too.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override {
    chamadas.push_back({pModelo, pTipoProtocolo, pTipoStringFull, Porta, IP});
    if (erro) throw std::runtime_error(*erro);
    return resposta;
  }
  // Not part of these tests (and the fueling record is not complete here).
  std::unique_ptr<TAbastecimento> LerAbastecimento(int) override { throw std::logic_error("LerAbastecimento"); }
  // An empty status satisfies the interface; no test here looks at it.
  std::string LerStatus() override { return {}; }

  std::vector<Chamada> chamadas;
  // What Conectar returns when no error is set; a set erro wins over it.
  bool resposta = true;
  std::optional<std::string> erro;
};

// Turns the outcome of an action into text, so that success and failure can be compared in the
// same way. Success gives a marker instead of an empty string, which keeps it apart from an
// exception with an empty message. Exceptions outside std::exception pass through and fail the
// test.
std::string MensagemDe(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<sem erro>";
}

// ------------------------------------------------------------------ factory

TEST(FabricaEquipamento, ProtocoloEscolheODriverPorTextoExato) {
  const std::string kSemBicos = "Função LerBicos não foi chamada.";
  struct Caso {
    std::string protocolo;
    bool comBicos;
    std::string esperado;  // "" : no driver and no error
  };
  const std::vector<Caso> casos = {
      // CTECH and the Companytec drivers start without nozzles when none were
      // loaded; the others need them first. The built drivers have their
      // tests beside them.
      {"IONICS", false, kSemBicos},
      {"EZTECH", false, kSemBicos},
      {"HIRO", false, kSemBicos},
      {"FUSION", false, kSemBicos},
      {"VLTECH", false, kSemBicos},
      {"HORUSTECH", false, kSemBicos},
      // Letter case, blanks and unknown texts name no driver.
      {"cbcprotocolo", false, ""},
      {"CBCPROTOCOLO ", true, ""},
      {" IDENTFID2", true, ""},
      {"Horustech", false, ""},
      {"", false, ""},
      {"CBC06", true, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE("'" + caso.protocolo + "'");
    // A null list stands for nozzles not loaded, while an empty list counts as loaded. The two
    // must not be merged, since the factory's error depends on the difference.
    auto bicos = caso.comBicos ? std::make_shared<ListaBicos>() : nullptr;
    std::unique_ptr<IEquipamento> driver;
    // The driver is assigned inside the lambda, so it stays null if the factory throws, and the
    // null check below is reached only when nothing was thrown.
    const std::string mensagem = MensagemDe([&] { driver = CriaEquipamento(caso.protocolo, bicos, false); });
    if (caso.esperado.empty()) {
      EXPECT_EQ(mensagem, "<sem erro>");
      EXPECT_EQ(driver, nullptr);
    } else {
      EXPECT_EQ(mensagem, caso.esperado);
    }
  }
}

// Base for the tests that need no database. GoogleTest builds a new fixture for each test, so each
// one gets its own home_, declared here so that it outlives the records in the test body.
class ConcentradorTest : public ::testing::Test {
 protected:
  TempKorvaneHome home_;
};

// Equipamento() creates the driver on demand. A failed creation must leave nothing behind: no
// half-made driver that a second read would return, and no empty nozzle list that would let the
// second read past the check.
TEST_F(ConcentradorTest, SemLerBicosOEquipamentoQueExigeBicosFalhaEORegistroFicaSemDriver) {
  TConcentrador c;
  c.con_ds_protocolo = "HORUSTECH";
  EXPECT_EQ(MensagemDe([&] { c.Equipamento(); }), "Função LerBicos não foi chamada.");
  // Still no driver: the next read tries again and fails the same way.
  EXPECT_EQ(MensagemDe([&] { c.Equipamento(); }), "Função LerBicos não foi chamada.");
  EXPECT_EQ(c.Bicos(), nullptr);
}

// There are two ways to end up without a driver: the factory answers null, and Conectar itself
// names the protocol and controller, or the factory throws, and its message is passed on. Both get
// the same prefix, and the flag Conectado stays false.
TEST_F(ConcentradorTest, ConectarSemDriverFalhaPeloEnvelopeELoga) {
  struct Caso {
    std::string protocolo;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"CBCPROTOCOLO ", "Erro ao conectar no Equipamento: Nenhum driver para o protocolo 'CBCPROTOCOLO ' do "
                        "concentrador 7"},
      {"HORUSTECH", "Erro ao conectar no Equipamento: Função LerBicos não foi chamada."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.protocolo);
    TConcentrador c;
    // The key appears in the message of the unknown protocol, "do concentrador 7", so it must be
    // set for the text to match.
    c.con_cd_concentrador = 7;
    c.con_ds_protocolo = caso.protocolo;
    c.con_fl_usa_rede = "S";
    EXPECT_EQ(MensagemDe([&] { c.Conectar(false); }), caso.mensagem);
    EXPECT_FALSE(c.Conectado);
    const auto log = testing::MensagensDoLog();
    // Guards the index size() - 2 below, which would wrap round on a log with fewer than two
    // lines.
    ASSERT_GE(log.size(), 2u);
    // Read from the end of the log, so lines left by the case before do not matter. The attempt is
    // logged first and the error after it, with its accents removed.
    EXPECT_EQ(log[log.size() - 2], "Conectar Equipamento");
    EXPECT_EQ(log.back(), RemoveAcentos(caso.mensagem));
  }
}

// Column texts are matched exactly: "CBC06" and "CBC04" share one model, while lower case or a
// trailing blank gives SEMMODELO. For the network flag only "S" means TCP; the other texts tried,
// the empty one included, fall back to serial.
TEST_F(ConcentradorTest, ModeloProtocoloEIdentificacaoVemDasColunas) {
  const std::vector<std::pair<std::string, TModeloEquipamento>> modelos = {
      {"CBC06", TModeloEquipamento::CBC},
      {"CBC04", TModeloEquipamento::CBC},
      {"HORUSTECH", TModeloEquipamento::HORUSTECH},
      {"EZTECH", TModeloEquipamento::EZTECH},
      {"WAYNEFUSION", TModeloEquipamento::WAYNEFUSION},
      {"cbc06", TModeloEquipamento::SEMMODELO},
      {"CBC06 ", TModeloEquipamento::SEMMODELO},
      {"VWTECH", TModeloEquipamento::SEMMODELO},
      {"", TModeloEquipamento::SEMMODELO},
  };
  for (const auto& [texto, modelo] : modelos) {
    TConcentrador c;
    c.con_ds_modelo = texto;
    EXPECT_EQ(c.getModelo(), modelo) << "'" << texto << "'";
  }
  const std::vector<std::pair<std::string, TEquipamentoProtocolo>> redes = {
      {"S", TEquipamentoProtocolo::TCP},
      {"s", TEquipamentoProtocolo::Serial},
      {"N", TEquipamentoProtocolo::Serial},
      {"", TEquipamentoProtocolo::Serial},
      {"S ", TEquipamentoProtocolo::Serial},
  };
  for (const auto& [texto, protocolo] : redes) {
    TConcentrador c;
    c.con_fl_usa_rede = texto;
    EXPECT_EQ(c.getProtocolo(), protocolo) << "'" << texto << "'";
  }
  TConcentrador c;
  // A new record has the double identification flag off, so one card is the default.
  EXPECT_EQ(c.getTipoStrinFull(), TTipoStringFull::UMCARTAO);
  c.con_bl_dupla_identificacao = true;
  EXPECT_EQ(c.getTipoStrinFull(), TTipoStringFull::DOISCARTOES);
  EXPECT_TRUE(c.gravaComando("qualquer"));
}

// Conectar has to pick one of three port columns and pass it as text. With "S" the argument
// chooses between 2001 and 2002; otherwise the serial port 3 goes, whatever the argument. The
// address is filled in for each case, so the empty address in the serial cases proves that it is
// held back.
TEST_F(ConcentradorTest, ConectarEscolheAPortaPeloMeioEPeloArgumento) {
  struct Caso {
    std::string rede;
    bool auxiliar;
    TEquipamentoProtocolo protocolo;
    std::string porta;
    std::string ip;
  };
  const std::vector<Caso> casos = {
      {"S", false, TEquipamentoProtocolo::TCP, "2001", "10.0.0.5"},
      {"S", true, TEquipamentoProtocolo::TCP, "2002", "10.0.0.5"},
      // Serial: the argument has no effect and no address goes.
      {"N", false, TEquipamentoProtocolo::Serial, "3", ""},
      {"N", true, TEquipamentoProtocolo::Serial, "3", ""},
      {"s", true, TEquipamentoProtocolo::Serial, "3", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.rede + (caso.auxiliar ? " aux" : ""));
    TConcentrador c;
    c.con_fl_usa_rede = caso.rede;
    c.con_ds_ip = "10.0.0.5";
    c.con_cd_porta_tcp = 2001;
    c.con_cd_porta_tcp_aux = 2002;
    c.con_cd_porta_serial = 3;
    c.con_ds_modelo = "CBC06";
    c.con_bl_dupla_identificacao = true;
    auto falso = std::make_unique<EquipamentoFalso>();
    // The raw pointer is taken before the move, because falso is empty afterwards. The record owns
    // the driver from then on, so the pointer is good only while c lives.
    EquipamentoFalso* driver = falso.get();
    // A refusal without an exception: Conectar must hand back false as it is and leave Conectado
    // unset, without turning it into an error.
    driver->resposta = false;
    c.SetEquipamento(std::move(falso));

    EXPECT_FALSE(c.Conectar(caso.auxiliar));  // the driver's answer, as it is
    EXPECT_FALSE(c.Conectado);
    // Exactly one call, so Conectar does not retry after a refusal. The assertion also stops the
    // test before chamadas[0] is read from an empty list.
    ASSERT_EQ(driver->chamadas.size(), 1u);
    const auto& chamada = driver->chamadas[0];
    EXPECT_EQ(chamada.modelo, TModeloEquipamento::CBC);
    EXPECT_EQ(chamada.protocolo, caso.protocolo);
    EXPECT_EQ(chamada.tipoStringFull, TTipoStringFull::DOISCARTOES);
    EXPECT_EQ(chamada.porta, caso.porta);
    EXPECT_EQ(chamada.ip, caso.ip);
    EXPECT_EQ(c.Equipamento(), driver);  // kept, not recreated from the protocol
  }
}

// An exception from the driver itself takes the same path as a missing driver: prefixed for the
// caller and logged without accents, "inválida" becoming "invalida".
TEST_F(ConcentradorTest, ErroDoDriverAoConectarVoltaComOPrefixo) {
  TConcentrador c;
  auto falso = std::make_unique<EquipamentoFalso>();
  falso->erro = "porta inválida";
  c.SetEquipamento(std::move(falso));
  EXPECT_EQ(MensagemDe([&] { c.Conectar(false); }), "Erro ao conectar no Equipamento: porta inválida");
  EXPECT_EQ(testing::MensagensDoLog().back(), "Erro ao conectar no Equipamento: porta invalida");
}

// Operations that a driver does not override must answer with a harmless value instead of
// throwing, so callers can try them on every model: false, an empty list, or a result whose fields
// are empty or zero.
TEST_F(ConcentradorTest, OperacoesNaoFeitasDaoRespostasNeutras) {
  auto bicos = std::make_shared<ListaBicos>();
  // The test keeps its own share of the list, which lets it check below that the driver works on
  // this object and not on a copy.
  EquipamentoFalso driver(bicos);

  EXPECT_EQ(driver.CadastrarCartaoIdentificacao({}), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_EQ(testing::MensagensDoLog().back(), "Funcionalidade nao habilitada para esse modelo");
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao({}));
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo({}));
  EXPECT_FALSE(driver.Preset("01", 10));
  EXPECT_FALSE(driver.PresetIdentificado("01", 10, "X", TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro, true));
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Bloqueia));
  const retornoTotaisBico totais = driver.LeituraTotaisBico("01");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "");
  EXPECT_EQ(totais.Preco, 0);
  EXPECT_EQ(totais.Encerrante, 0);
  const retornoTrocaPreco troca = driver.AlteraPreco("01", 5.99, TNivelPreco::PRECO_A);
  EXPECT_FALSE(troca.sucesso);
  EXPECT_EQ(troca.precoFormatado, 0);

  // The driver reads the list it was given; updateBicos fills that same list.
  ListaBicos novos;
  novos.push_back(std::make_unique<TBico>());
  novos.back()->bic_ds_concentrador = "0A";
  driver.updateBicos(std::move(novos));
  ASSERT_EQ(bicos->size(), 1u);
  // Compares addresses, not contents: replacing the list inside the driver would leave the record
  // and the driver looking at different nozzles.
  EXPECT_EQ(&driver.GetBicos(), bicos.get());
  EXPECT_EQ((*bicos)[0]->bic_ds_concentrador, "0A");

  // Started without nozzles: an empty list, never none.
  EquipamentoFalso semBicos;
  EXPECT_TRUE(semBicos.GetBicos().empty());
}

// The order and number of the properties are fixed here, so adding, removing or moving one in the
// map means changing this test too. Equipamento and Conectado are listed but not mapped: they live
// in memory and have no column.
TEST(ConcentradorMapa, PropriedadesNaOrdemComOsAtributos) {
  const Mapeamento& mapa = TConcentrador::MapaClasse();
  EXPECT_EQ(mapa.Tabela(), "concentrador");
  EXPECT_EQ(mapa.PrimeiraChave(), "con_cd_concentrador");
  EXPECT_EQ(mapa.Gerador(), "select nextval('public.concentrador_con_cd_concentrador_seq' )");
  const auto& props = mapa.Propriedades();
  ASSERT_EQ(props.size(), 28u);
  EXPECT_EQ(props.front().Nome(), "Equipamento");
  EXPECT_FALSE(props.front().Mapeada());
  EXPECT_EQ(props[1].Nome(), "con_cd_concentrador");
  EXPECT_EQ(props.back().Nome(), "Conectado");
  EXPECT_FALSE(props.back().Mapeada());
  const Propriedade* bloqueio = mapa.Busca("con_bl_leitura_abast_bloq");
  // The pointer is null for an unknown name, so this must stop the test before the attributes are
  // read through it.
  ASSERT_NE(bloqueio, nullptr);
  ASSERT_EQ(bloqueio->Atributos().size(), 2u);
  // ReadOnly is what keeps this column out of updates; the database test on refresh and update
  // below shows the effect on a real row.
  EXPECT_EQ(bloqueio->Atributos()[0].tipo, AtributoPropriedade::Tipo::ReadOnly);
  EXPECT_EQ(bloqueio->Atributos()[1].tipo, AtributoPropriedade::Tipo::FieldName);
}

// ------------------------------------------------------------ with database

class ConcentradorDaoTest : public EstacaoDatabaseTest {
 protected:
  // The base comes first because it provides conexao_. A skip in the base ends only the base's own
  // SetUp, so the flag must be checked here before the connection is used.
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    dao_ = std::make_unique<TConcentradorDao>(*conexao_);
  }

  // Inserts a network controller and returns the key the database gave it. An empty mac is stored
  // as NULL, not as an empty text. The status is derived from the protocol, so "CTECH" gives
  // "status CTECH" and tests can tell the rows apart. Columns not named take their defaults.
  int NovoConcentrador(const std::string& protocolo, const std::string& mac = "") {
    const pg::Result r = conexao_->Execute(
        "INSERT INTO concentrador (con_ds_protocolo, con_ds_modelo, con_fl_usa_rede, con_ds_ip, con_cd_porta_tcp, "
        "con_ds_mac, con_ds_stringstatus) VALUES ($1, 'CBC06', 'S', '10.1.1.1', 2001, $2, $3) "
        "RETURNING con_cd_concentrador",
        {protocolo, mac.empty() ? pg::Value() : pg::Value(mac), "status " + protocolo});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Without a controller the column gets NULL, which makes a nozzle that belongs to none.
  void NovoBico(const std::string& codbom, const std::string& codcb, const std::string& ativo,
                std::optional<int> concentrador) {
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, bic_fl_ativo, bic_cd_concentrador) VALUES ($1, $2, $3, $4)",
        {codbom, codcb, ativo, concentrador ? pg::Value(*concentrador) : pg::Value()});
  }

  // Reads the first field of the first row straight from the database, past the DAO under test.
  // The query must return a row; NULL comes back as a marker, so it is not mistaken for an empty
  // text.
  std::string Campo(const std::string& sql) {
    const pg::Result r = conexao_->Execute(sql);
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  TempKorvaneHome home_;
  std::unique_ptr<TConcentradorDao> dao_;
};

TEST_F(ConcentradorDaoTest, ListaRefreshEAlteracaoRespeitamOMapa) {
  const int a = NovoConcentrador("IDENTFID2");
  const int b = NovoConcentrador("HORUSTECH");
  auto lista = dao_->getListConcentrador();
  ASSERT_EQ(lista.size(), 2u);
  // A reference into the list, valid as long as lista keeps the record; the changes below are made
  // to this object.
  TConcentrador& segundo = *lista[1];
  EXPECT_EQ(lista[0]->con_cd_concentrador, a);
  EXPECT_EQ(segundo.con_cd_concentrador, b);
  EXPECT_EQ(segundo.con_ds_protocolo, "HORUSTECH");
  EXPECT_EQ(segundo.con_cd_limite_descontinuidade, 2000);  // the column default

  // Another program changes the row; refresh takes every mapped column.
  conexao_->Execute(
      "UPDATE concentrador SET con_cd_porta_tcp = 4001, con_ds_mac = 'outro', con_bl_leitura_abast_bloq = true, "
      "con_ts_ultimaleitura = '2024-05-06 07:08:09', con_cd_ultimo_reg = 55 WHERE con_cd_concentrador = $1",
      {b});
  // Both values differ from what the row says, so the refresh shows which fields it overwrites:
  // the status column is replaced, while Conectado, which has no column, survives.
  segundo.con_ds_stringstatus = "em memória";
  segundo.Conectado = true;
  dao_->refresh(segundo);
  EXPECT_EQ(segundo.con_cd_porta_tcp, 4001);
  EXPECT_EQ(segundo.con_ds_mac, "outro");
  EXPECT_TRUE(segundo.con_bl_leitura_abast_bloq);
  EXPECT_EQ(segundo.con_cd_ultimo_reg, 55);
  EXPECT_EQ(segundo.con_ts_ultimaleitura, TDateTime::De(2024, 5, 6, 7, 8, 9));
  EXPECT_EQ(segundo.con_ds_stringstatus, "status HORUSTECH");
  EXPECT_TRUE(segundo.Conectado);  // not a column
  // The other record still has the port it was inserted with, so refresh touched only the object
  // it was given.
  EXPECT_EQ(lista[0]->con_cd_porta_tcp, 2001);

  // An update writes the cycle's columns but never the point of sale's block.
  conexao_->Execute("UPDATE concentrador SET con_bl_leitura_abast_bloq = false WHERE con_cd_concentrador = $1", {b});
  // At this point the record in memory still holds true for the block while the row says false. If
  // the update wrote that column, the row would turn true again and the text below would be
  // "56|true".
  segundo.con_cd_ultimo_reg = 56;
  ASSERT_TRUE(dao_->alterar(segundo));
  EXPECT_EQ(Campo("SELECT con_cd_ultimo_reg || '|' || con_bl_leitura_abast_bloq FROM concentrador "
                  "WHERE con_cd_concentrador = " + std::to_string(b)),
            "56|false");

  // Every turn writes a controller's row, which moves it in the table: the
  // walk still goes by key.
  conexao_->Execute("UPDATE concentrador SET con_cd_ultimo_reg = 1 WHERE con_cd_concentrador = $1", {a});
  // Checks the setup: a query without an order now gives b before a. Without this the next check
  // would prove nothing, since the rows might still lie in key order by chance.
  ASSERT_EQ(Campo("SELECT string_agg(con_cd_concentrador::text, ',') FROM concentrador"),
            std::to_string(b) + "," + std::to_string(a));
  const auto relida = dao_->getListConcentrador();
  ASSERT_EQ(relida.size(), 2u);
  EXPECT_EQ(relida[0]->con_cd_concentrador, a);
  EXPECT_EQ(relida[1]->con_cd_concentrador, b);
}

// The sequence is set to 40, so the next value is 41. The key must land both in the row and in the
// object passed in, which callers need for later updates.
TEST_F(ConcentradorDaoTest, IncluirTomaAChaveDaSequencia) {
  conexao_->Execute("SELECT setval('public.concentrador_con_cd_concentrador_seq', 40)");
  TConcentrador c;
  c.con_ds_protocolo = "CBCPROTOCOLO";
  c.con_cd_limite_descontinuidade = 2000;
  ASSERT_TRUE(dao_->incluir(c));
  EXPECT_EQ(c.con_cd_concentrador, 41);
  EXPECT_EQ(Campo("SELECT con_ds_protocolo FROM concentrador WHERE con_cd_concentrador = 41"), "CBCPROTOCOLO");
}

// An empty table gives a null pointer and an empty status, not an error. Key 0 stands for no
// particular controller and gives the status of the first one here, while a key that does not
// exist gives an empty text.
TEST_F(ConcentradorDaoTest, LeituraUnicaEStatus) {
  EXPECT_EQ(dao_->lerUnico(), nullptr);
  EXPECT_EQ(dao_->GetStringStatus(0), "");
  const int a = NovoConcentrador("CTECH");
  const int b = NovoConcentrador("VLTECH");
  auto unico = dao_->lerUnico();
  ASSERT_NE(unico, nullptr);
  EXPECT_EQ(unico->con_cd_concentrador, a);
  EXPECT_EQ(dao_->GetStringStatus(b), "status VLTECH");
  EXPECT_EQ(dao_->GetStringStatus(0), "status CTECH");
  EXPECT_EQ(dao_->GetStringStatus(b + 100), "");
}

// An in-memory data set with the fields that consultar is to fill. The definitions must all be
// added before CreateDataSet, which builds the set from them.
TClientDataSet DataSetDoConfigurador() {
  TClientDataSet cds;
  cds.AddFieldDef("con_cd_concentrador", TFieldType::ftInteger);
  cds.AddFieldDef("con_ds_stringstatus", TFieldType::ftString, 300);
  cds.AddFieldDef("con_fl_usa_rede", TFieldType::ftString, 1);
  cds.AddFieldDef("con_ds_ip", TFieldType::ftString, 15);
  cds.AddFieldDef("con_ds_modelo", TFieldType::ftString, 15);
  cds.AddFieldDef("con_ds_protocolo", TFieldType::ftString, 15);
  cds.AddFieldDef("con_cd_porta_tcp", TFieldType::ftInteger);
  cds.AddFieldDef("con_cd_porta_serial", TFieldType::ftInteger);
  cds.AddFieldDef("con_bl_usa_cartao_preco", TFieldType::ftBoolean);
  cds.AddFieldDef("con_cd_tempo_retorno", TFieldType::ftInteger);
  cds.AddFieldDef("con_bl_encerrante_fiscal", TFieldType::ftBoolean);
  cds.AddFieldDef("con_bl_dupla_identificacao", TFieldType::ftBoolean);
  cds.AddFieldDef("con_bl_abst_valor_zerado", TFieldType::ftBoolean);
  cds.AddFieldDef("con_ts_ultimaleitura", TFieldType::ftDateTime);
  cds.AddFieldDef("con_bl_ativo", TFieldType::ftBoolean);
  cds.AddFieldDef("con_bl_descartar_abast_bico", TFieldType::ftBoolean);
  cds.AddFieldDef("con_bl_ler_status", TFieldType::ftBoolean);
  cds.AddFieldDef("con_bl_verificar_data_caixa", TFieldType::ftBoolean);
  cds.AddFieldDef("con_cd_limite_descontinuidade", TFieldType::ftInteger);
  cds.AddFieldDef("con_bl_sincronizar_idf", TFieldType::ftBoolean);
  cds.CreateDataSet();
  return cds;
}

// The active flag is worked out by comparing the mac stored in the row with this machine's
// identifier. The three rows cover the cases: equal, different and NULL; only the first counts as
// active.
TEST_F(ConcentradorDaoTest, ConsultarEncheODataSetEMarcaOsLidosPorEstaMaquina) {
  TClientDataSet cds = DataSetDoConfigurador();
  // A row left from before goes, and an empty table leaves nothing.
  cds.Append();
  // The table has no such controller, so a consultar that only appended would leave this row
  // behind.
  cds.FieldByName("con_cd_concentrador").SetValue(99);
  cds.Post();
  dao_->consultar(cds);
  EXPECT_TRUE(cds.IsEmpty());

  const std::string maquina = GetMachineGuid();
  // An empty identifier would make NovoConcentrador store NULL, and the row meant to be ours would
  // look like the free one.
  ASSERT_FALSE(maquina.empty()) << "this test needs /etc/machine-id";
  const int nosso = NovoConcentrador("IDENTFID2", maquina);
  const int alheio = NovoConcentrador("HORUSTECH", "outra-maquina");
  const int livre = NovoConcentrador("EZTECH");
  dao_->consultar(cds);
  ASSERT_EQ(cds.RecordCount(), 3);
  cds.First();
  std::vector<std::pair<int, bool>> ativos;
  for (; !cds.Eof(); cds.Next()) {
    ativos.emplace_back(cds.FieldByName("con_cd_concentrador").AsInteger(),
                        cds.FieldByName("con_bl_ativo").AsBoolean());
  }
  // Compares the pairs as a whole, so the order of the rows is checked along with the flags.
  EXPECT_EQ(ativos, (std::vector<std::pair<int, bool>>{{nosso, true}, {alheio, false}, {livre, false}}));
  // The loop left the cursor past the last row; it must go back before fields are read again.
  cds.First();
  EXPECT_EQ(cds.FieldByName("con_ds_protocolo").AsString(), "IDENTFID2");
  EXPECT_EQ(cds.FieldByName("con_ds_ip").AsString(), "10.1.1.1");
  EXPECT_EQ(cds.FieldByName("con_cd_porta_tcp").AsInteger(), 2001);
  EXPECT_EQ(cds.FieldByName("con_cd_limite_descontinuidade").AsInteger(), 2000);
  EXPECT_TRUE(cds.FieldByName("con_bl_ler_status").AsBoolean());
}

// Of the five nozzles only two qualify: "02" is inactive, "04" belongs to another controller and
// "05" to none. "03" is inserted before "01" on purpose, so the expected list shows that the
// result is sorted and not in order of insertion.
TEST_F(ConcentradorDaoTest, LerBicosCarregaUmaVezOsAtivosDoConcentrador) {
  const int id = NovoConcentrador("HORUSTECH");
  const int outro = NovoConcentrador("IDENTFID2");
  NovoBico("03", "0C", "S", id);
  NovoBico("01", "0A", "S", id);
  NovoBico("02", "0B", "N", id);
  NovoBico("04", "0D", "S", outro);
  NovoBico("05", "0E", "S", std::nullopt);

  auto lista = dao_->getListConcentrador();
  // The first record is the one of id, because the list goes by key and id was inserted first.
  TConcentrador& c = *lista[0];
  c.lerBicos(*conexao_);
  ASSERT_NE(c.Bicos(), nullptr);
  std::vector<std::string> codigos;
  for (const auto& bico : *c.Bicos()) codigos.push_back(bico->bic_ds_referencia + "/" + bico->bic_ds_concentrador);
  EXPECT_EQ(codigos, (std::vector<std::string>{"01/0A", "03/0C"}));

  // Loaded once: a nozzle added later does not come in.
  NovoBico("06", "0F", "S", id);
  // The second call must keep the list already there, since a driver may hold the same one; the
  // count stays at 2 although three nozzles now qualify.
  c.lerBicos(*conexao_);
  EXPECT_EQ(c.Bicos()->size(), 2u);

  // With its nozzles the family is past the check and gets its driver, on the same list.
  IEquipamento* driver = nullptr;
  EXPECT_EQ(MensagemDe([&] { driver = c.Equipamento(); }), "<sem erro>");
  ASSERT_NE(driver, nullptr);
  // Equal addresses show that the factory was given the record's list itself and not a copy.
  EXPECT_EQ(&driver->GetBicos(), c.Bicos());
}

// The reverse order of the test before: the driver is in place first and the nozzles come after.
// lerBicos must then reach the existing driver as well, or it would go on with the empty list it
// started with.
TEST_F(ConcentradorDaoTest, DriverCriadoAntesDosBicosRecebeOsMesmos) {
  const int id = NovoConcentrador("IDENTFID2");
  NovoBico("01", "0A", "S", id);
  TConcentrador c;
  // The record is not read through the DAO, so the key is set by hand; lerBicos uses it to select
  // the nozzles.
  c.con_cd_concentrador = id;
  auto falso = std::make_unique<EquipamentoFalso>();
  EquipamentoFalso* driver = falso.get();
  c.SetEquipamento(std::move(falso));
  c.lerBicos(*conexao_);
  ASSERT_EQ(driver->GetBicos().size(), 1u);
  EXPECT_EQ(driver->GetBicos()[0]->bic_ds_concentrador, "0A");
  // Record and driver end up sharing one list, so a later change to a nozzle is seen by both.
  EXPECT_EQ(c.Bicos(), &driver->GetBicos());
}

}  // namespace
}  // namespace korvane
