// The JSON client data set over the wire: routes, parameters and bodies of
// reads, writes and removals, and the asynchronous forms.
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "platform/main_thread_dispatcher.hpp"
#include "remote/json_client_data_set.hpp"
#include "remote/tests/tabela_teste.hpp"
#include "remote/tests/conexao_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::Erro;
using testing::Linhas;

using testing::ConexaoTeste;
using testing::Json;
using testing::RequisicaoRecebida;
using testing::RetaguardaTeste;

constexpr auto kGET = TRESTRequestMethod::rmGET;
constexpr auto kPOST = TRESTRequestMethod::rmPOST;
// The two rows name the same field in two ways, cli_cd_cliente in snake case and cliDsNome in
// camel case, so a load that shows "1:Ana;2:Bia" proves that both spellings reach the table's
// fields.
const std::string kDuasLinhas =
    R"({"OBJ":[{"cli_cd_cliente":1,"cliDsNome":"Ana"},{"cli_cd_cliente":2,"cliDsNome":"Bia"}]})";

// Records what the table asked of it; called from the request's thread.
class ComponenteGravador : public IComponenteEspera {
 public:
  // One name goes into each of the two lists. The same struct must come back to Habilita, which is
  // how the tests see "habilita botao,item".
  TComponentesDesabilitados DesabilitaHabilitados() override {
    std::lock_guard trava(mutex_);
    eventos_.push_back("desabilita");
    return {{"botao"}, {"item"}};
  }
  // Both lists are read with at(0), so an empty list throws here instead of recording a wrong
  // event.
  void Habilita(const TComponentesDesabilitados& d) override {
    std::lock_guard trava(mutex_);
    eventos_.push_back("habilita " + d.Componentes.at(0) + "," + d.ComponentesLayoutControl.at(0));
  }
  // The event is recorded before the promise is set, so a test woken by the promise finds
  // "indicador" in the list. A promise can be set once, so each recorder serves a single failed
  // request.
  void DesligaIndicadorAtividade() override {
    {
      std::lock_guard trava(mutex_);
      eventos_.push_back("indicador");
    }
    indicador.set_value();
  }
  // Returns a copy made under the lock, so the caller can compare it while a request thread is
  // still adding events.
  std::vector<std::string> Eventos() {
    std::lock_guard trava(mutex_);
    return eventos_;
  }
  std::promise<void> indicador;

 private:
  std::mutex mutex_;
  std::vector<std::string> eventos_;
};

// Members are destroyed in reverse order: the connection goes first and waits for its threads,
// then the table and the server they use, and the temporary home last. Keep that order when adding
// members.
class JsonClientDataSetRedeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabela.AddFieldDef("cli_cd_cliente", TFieldType::ftInteger);
    tabela.AddFieldDef("cli_ds_nome", TFieldType::ftString, 40);
    tabela.Rotina = "cliente";
    tabela.Funcao = "lista";
    // With initial values off, an appended row holds only what the test sets. The exact request
    // bodies depend on this, because a filled-in default would show up as an extra member.
    tabela.InicializarCampos = false;
    tabela.JsonConnection = &*conexao;
  }

  // Leaves the posted row as the current one, which is the row that ApplyUpdates and Remove work
  // on.
  void LinhaAtual(int codigo, const std::string& nome) {
    tabela.Append();
    tabela.FieldByName("cli_cd_cliente").SetValue(codigo);
    tabela.FieldByName("cli_ds_nome").SetValue(nome);
    tabela.Post();
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no request
  // at all it returns an empty one, so the caller's own checks fail without reading past the list.
  RequisicaoRecebida Unica() {
    const auto todas = servidor.Requisicoes();
    EXPECT_EQ(todas.size(), 1u);
    return todas.empty() ? RequisicaoRecebida{} : todas.front();
  }

  testing::TempKorvaneHome home;
  RetaguardaTeste servidor;
  TJsonClientDataSet tabela{"Clientes"};
  // Declared last, so its destructor waits for the request threads first.
  ConexaoTeste conexao{servidor.Url()};
};

// --- Open ---

struct CasoLeitura {
  const char* nome;
  // Together with chave this picks the route: RESTful gives routine and function, a key gives
  // routine and id, and neither gives a POST to the procedure.
  bool restful;
  const char* chave;
  // What the caller asks for. It can differ from metodoHttp: the procedure cases ask for GET and
  // are sent as POST.
  TRESTRequestMethod metodo;
  bool usaPacote;
  const char* metodoHttp;
  const char* caminho;
  std::map<std::string, std::string> consulta;
  const char* corpo;
};

class LeituraTest : public JsonClientDataSetRedeTest, public ::testing::WithParamInterface<CasoLeitura> {};

// Each case runs the same table, with one parameter for each type that has its own text form, and
// changes only the route settings. The server is primed for a single method and path, and the
// recorded request is then compared piece by piece.
TEST_P(LeituraTest, RotaParametrosECarga) {
  const CasoLeitura& caso = GetParam();
  tabela.RESTful = caso.restful;
  tabela.ChavePrimaria = caso.chave;
  // Set in every case but expected on the wire only when usaPacote is true, where it takes the
  // place of the parameters: the id sent is then 5 and not 7.
  tabela.Pacote = R"({"cli_cd_cliente":5,"cli_ds_nome":"Eva"})";
  tabela.Params.Add("cli_cd_cliente", TFieldType::ftInteger, 7);
  tabela.Params.Add("cli_ds_nome", TFieldType::ftString, "Ana Maria");
  tabela.Params.Add("cli_vl_saldo", TFieldType::ftFloat, 12.5);
  tabela.Params.Add("cli_dt_inicio", TFieldType::ftDate, TDateTime::De(2024, 3, 25));
  tabela.Params.Add("cli_ts_desde", TFieldType::ftDateTime, TDateTime::De(2024, 3, 25, 14, 5, 9));
  tabela.Params.Add("cli_js_filtro", TFieldType::ftWideMemo, R"({"x":1})");
  tabela.Params.Add("cli_ds_vazio", TFieldType::ftString);  // unassigned: never sent
  // The stale row has code 99, so an id taken from the row and not from the parameters would show
  // up as /cliente/99.
  LinhaAtual(99, "antiga");
  servidor.Enfileira(caso.metodoHttp, caso.caminho, Json(200, kDuasLinhas));

  EXPECT_TRUE(tabela.Open(caso.usaPacote, caso.metodo));

  const RequisicaoRecebida r = Unica();
  EXPECT_EQ(r.metodo, caso.metodoHttp);
  EXPECT_EQ(r.caminho, caso.caminho);
  EXPECT_EQ(r.parametros, caso.consulta);
  EXPECT_EQ(r.corpo, caso.corpo);
  EXPECT_EQ(Linhas(tabela), "1:Ana;2:Bia");  // the old row went with the Close
  // Open ends on the first row, unlike a plain LoadFromJson, which stays on the last row it added.
  EXPECT_EQ(tabela.RecNo(), 1);
  EXPECT_EQ(tabela.Retorno(), kDuasLinhas);
}

// Query names are in camel case, numbers use a dot and dates are ISO 8601. The unassigned
// cli_ds_vazio has no entry, so sending it as an empty text would fail the comparison.
const std::map<std::string, std::string> kConsulta = {{"cliCdCliente", "7"},
                                                      {"cliDsNome", "Ana Maria"},
                                                      {"cliVlSaldo", "12.5"},
                                                      {"cliDtInicio", "2024-03-25"},
                                                      {"cliTsDesde", "2024-03-25T14:05:09.000"},
                                                      {"cliJsFiltro", R"({"x":1})"}};
const std::map<std::string, std::string> kConsultaPacote = {{"cliCdCliente", "5"}, {"cliDsNome", "Eva"}};

// With a key, GET puts the id in the path only when the parameter named by the key is an integer:
// cli_cd_cliente gives /cliente/7, while cli_ds_nome leaves /cliente. The query still carries
// every assigned parameter. POST moves them to a JSON body. The procedure form uses upper-case
// names and day-first dates, except for the memo, which keeps cliJsFiltro, and it sends a packet
// exactly as written. Each case's nome becomes part of a test name, so it must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Formas, LeituraTest,
    ::testing::Values(
        CasoLeitura{"RestGet", true, "", kGET, false, "GET", "/cliente/lista", kConsulta, ""},
        CasoLeitura{"RestGetPacote", true, "", kGET, true, "GET", "/cliente/lista", kConsultaPacote, ""},
        CasoLeitura{"ChaveGetComId", false, "cli_cd_cliente", kGET, false, "GET", "/cliente/7", kConsulta, ""},
        CasoLeitura{"ChavePost",
                    false,
                    "cli_cd_cliente",
                    kPOST,
                    false,
                    "POST",
                    "/cliente",
                    {},
                    R"({"cliCdCliente":7,"cliDsNome":"Ana Maria","cliVlSaldo":12.5,"cliDtInicio":"2024-03-25",)"
                    R"("cliTsDesde":"2024-03-25T14:05:09.000","cliJsFiltro":{"x":1}})"},
        CasoLeitura{"ChaveGetSemParametroInteiro", false, "cli_ds_nome", kGET, false, "GET", "/cliente", kConsulta, ""},
        CasoLeitura{"Procedimento",
                    false,
                    "",
                    kGET,
                    false,
                    "POST",
                    "/cliente/lista",
                    {},
                    R"({"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana Maria","CLI_VL_SALDO":12.5,"CLI_DT_INICIO":"25/03/2024",)"
                    R"("CLI_TS_DESDE":"25/03/2024 14:05:09","cliJsFiltro":{"x":1}})"},
        CasoLeitura{"ProcedimentoPacote",
                    false,
                    "",
                    kGET,
                    true,
                    "POST",
                    "/cliente/lista",
                    {},
                    R"({"cli_cd_cliente":5,"cli_ds_nome":"Eva"})"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JsonClientDataSetRedeTest, OpenVerificaConfiguracaoAntesDeRequisitar) {
  struct Caso {
    // Takes away one setting from a table that is otherwise ready, so the message can only come
    // from that one check.
    std::function<void(TJsonClientDataSet&)> desfaz;
    const char* erro;
  };
  for (const Caso& caso :
       {Caso{[](auto& t) { t.Rotina.clear(); }, "Não existe rotina configurada para o componente Clientes"},
        Caso{[](auto& t) { t.Funcao.clear(); }, "Não existe função configurada para o componente Clientes"},
        Caso{[](auto& t) { t.ClearFields(); }, "Não existem campos definidos para o componente Clientes"},
        Caso{[](auto& t) { t.JsonConnection = nullptr; },
             "Não existe JsonConnection configurada para o componente Clientes"}}) {
    // A new table for each case keeps the setting removed by one case from affecting the next.
    TJsonClientDataSet t("Clientes");
    t.AddFieldDef("cli_cd_cliente", TFieldType::ftInteger);
    t.Rotina = "cliente";
    t.Funcao = "lista";
    t.JsonConnection = &*conexao;
    caso.desfaz(t);
    EXPECT_EQ(Erro([&] { t.Open(); }), caso.erro);
  }
  // The checks come before the network: after four failed calls the server has still seen no
  // request.
  EXPECT_TRUE(servidor.Requisicoes().empty());
}

// A 404 makes Open return false even though its body holds a loadable row, so the status decides
// before the content does. On the procedure route an empty body with status 200 counts as a
// successful read without rows.
TEST_F(JsonClientDataSetRedeTest, OpenSemSucessoNaoCarregaEVaziaDoProcedimentoNaoFalha) {
  tabela.RESTful = true;
  servidor.Enfileira("GET", "/cliente/lista", Json(404, R"({"OBJ":[{"cli_cd_cliente":1}]})"));
  EXPECT_FALSE(tabela.Open());
  EXPECT_TRUE(tabela.IsEmpty());

  tabela.RESTful = false;
  servidor.Enfileira("POST", "/cliente/lista", Json(200, ""));
  EXPECT_TRUE(tabela.Open());
  EXPECT_TRUE(tabela.IsEmpty());
}

// --- writes ---

struct CasoGravacao {
  const char* nome;
  const char* chave;
  // Zero stands for a row that has no id yet: with a key set, it turns the update into a creation.
  int codigo;
  bool enviarArray;
  bool comDetalhe;
  const char* metodoHttp;
  const char* caminho;
  const char* corpo;
};

class GravacaoTest : public JsonClientDataSetRedeTest, public ::testing::WithParamInterface<CasoGravacao> {};

// The detail table is filled in every case but linked only when comDetalhe is set, so the other
// bodies also show that an unlinked detail is not sent.
TEST_P(GravacaoTest, RotaECorpoDaLinhaAtual) {
  const CasoGravacao& caso = GetParam();
  TJsonClientDataSet detalhe("Itens");
  detalhe.AddFieldDef("ite_cd_item", TFieldType::ftInteger);
  detalhe.LoadFromJson(R"({"OBJ":[{"ite_cd_item":10},{"ite_cd_item":11}]})");
  TJsonDataSource fonte;
  fonte.DataSet = &detalhe;
  if (caso.comDetalhe) tabela.DetailSource = &fonte;
  tabela.ChavePrimaria = caso.chave;
  tabela.EnviarArray = caso.enviarArray;
  LinhaAtual(caso.codigo, "Ana");
  servidor.Enfileira(caso.metodoHttp, caso.caminho, Json(200, R"({"RET":0})"));

  // The function name matters only on the procedure route. The key cases pass "gravar" too, yet
  // their paths are /cliente/7 and /cliente.
  EXPECT_TRUE(tabela.ApplyUpdates("gravar"));

  const RequisicaoRecebida r = Unica();
  EXPECT_EQ(r.metodo, caso.metodoHttp);
  EXPECT_EQ(r.caminho, caso.caminho);
  EXPECT_EQ(r.corpo, caso.corpo);
  EXPECT_EQ(tabela.Retorno(), R"({"RET":0})");
}

// Code 7 with a key gives PUT and the id in the path. Code 0 gives POST without an id, and the
// zero is left out of the body as well. EnviarArray wraps the row in a list, and a linked detail
// adds its rows to that same list: one master and two detail rows make three elements side by
// side.
INSTANTIATE_TEST_SUITE_P(
    Formas, GravacaoTest,
    ::testing::Values(
        CasoGravacao{"ChaveComId", "cli_cd_cliente", 7, false, false, "PUT", "/cliente/7",
                     R"({"cliCdCliente":7,"cliDsNome":"Ana"})"},
        CasoGravacao{"ChaveSemId", "cli_cd_cliente", 0, false, false, "POST", "/cliente", R"({"cliDsNome":"Ana"})"},
        CasoGravacao{"Procedimento", "", 7, false, false, "POST", "/cliente/gravar",
                     R"({"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana"})"},
        CasoGravacao{"EnviarArray", "", 7, true, false, "POST", "/cliente/gravar",
                     R"([{"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana"}])"},
        CasoGravacao{"ComDetalhe", "", 7, true, true, "POST", "/cliente/gravar",
                     R"([{"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana"},{"ITE_CD_ITEM":10},{"ITE_CD_ITEM":11}])"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The row returned under MES is added after the one that was sent and becomes current, so the
// position is 2. The two failures that follow show that a write checks the routine and the
// connection with messages of its own, different from those of Open.
TEST_F(JsonClientDataSetRedeTest, RespostaDaGravacaoECarregadaSemIrAoPrimeiro) {
  LinhaAtual(7, "Ana");
  servidor.Enfileira("POST", "/cliente/gravar",
                     Json(200, R"({"RET":0,"MES":{"cli_cd_cliente":8,"cli_ds_nome":"Nova"}})"));
  EXPECT_TRUE(tabela.ApplyUpdates("gravar"));
  EXPECT_EQ(Linhas(tabela), "7:Ana;8:Nova");
  EXPECT_EQ(tabela.RecNo(), 2);

  tabela.Rotina.clear();
  EXPECT_EQ(Erro([&] { tabela.ApplyUpdates(); }), "Não há rotina configurada");
  tabela.Rotina = "cliente";
  tabela.JsonConnection = nullptr;
  EXPECT_EQ(Erro([&] { tabela.ApplyUpdatesAll(); }), "Não há JSONConnection configurado");
}

TEST_F(JsonClientDataSetRedeTest, ApplyUpdatesAllEnviaTodasAsLinhas) {
  // Added before the first Append creates the rows. Row 7 leaves this memo null, so the member is
  // absent from its object in both bodies.
  tabela.AddFieldDef("cli_js_dados", TFieldType::ftWideMemo);
  LinhaAtual(7, "Ana");
  LinhaAtual(8, "Bia");
  // LinhaAtual left row 8 current, so the memo goes into that row alone.
  tabela.Edit();
  tabela.FieldByName("cli_js_dados").SetValue(R"({"a":""})");
  tabela.Post();
  // The first reply is empty and adds nothing. The second adds row 9 only after its request was
  // built, so both bodies list just rows 7 and 8.
  servidor.Enfileira("POST", "/cliente/gravarTodos", Json(200, ""));
  servidor.Enfileira("POST", "/cliente", Json(200, R"({"OBJ":{"cli_cd_cliente":9}})"));

  EXPECT_TRUE(tabela.ApplyUpdatesAll("gravarTodos"));
  tabela.ChavePrimaria = "cli_cd_cliente";
  EXPECT_TRUE(tabela.ApplyUpdatesAll());

  const auto r = servidor.Requisicoes();
  ASSERT_EQ(r.size(), 2u);
  // The procedure form cleans empty texts out of the body; the REST form sends it as it is.
  EXPECT_EQ(r[0].corpo,
            R"([{"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana"},{"CLI_CD_CLIENTE":8,"CLI_DS_NOME":"Bia","CLI_JS_DADOS":{}}])");
  EXPECT_EQ(
      r[1].corpo,
      R"([{"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana"},{"CLI_CD_CLIENTE":8,"CLI_DS_NOME":"Bia","CLI_JS_DADOS":{"a":""}}])");
  EXPECT_EQ(Linhas(tabela), "7:Ana;8:Bia;9:");
}

// The removal takes its id from the current row, and the reopening goes to /cliente without an id
// because no parameter is set. The read replaces the rows, so row 1 is current when the second
// part removes through the procedure route, whose body is that whole row.
TEST_F(JsonClientDataSetRedeTest, RemoveExcluiEReabre) {
  tabela.ChavePrimaria = "cli_cd_cliente";
  LinhaAtual(7, "Ana");
  servidor.Enfileira("DELETE", "/cliente/7", Json(200, ""));
  servidor.Enfileira("GET", "/cliente", Json(200, kDuasLinhas));
  EXPECT_TRUE(tabela.Remove(true));
  const auto r = servidor.Requisicoes();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].metodo + " " + r[0].caminho, "DELETE /cliente/7");
  EXPECT_EQ(r[1].metodo + " " + r[1].caminho, "GET /cliente");
  EXPECT_EQ(Linhas(tabela), "1:Ana;2:Bia");

  tabela.ChavePrimaria.clear();
  servidor.Enfileira("POST", "/cliente/EXCLUIR", Json(500, "falhou", {{"X-Lumadock-Erro-Codigo", "9"}}));
  EXPECT_FALSE(tabela.Remove(true));
  EXPECT_EQ(servidor.Requisicoes().back().corpo, R"({"CLI_CD_CLIENTE":1,"CLI_DS_NOME":"Ana"})");
  EXPECT_EQ(servidor.Requisicoes().size(), 3u);  // no refresh after a failure
  EXPECT_EQ(tabela.Retorno(), "falhou");
}

// --- asynchronous forms ---

struct CasoRotaAssincrona {
  const char* chave;
  TRESTRequestMethod metodo;
  const char* funcao;
  const char* metodoHttp;
  const char* caminho;
};

class LeituraAssincronaTest : public JsonClientDataSetRedeTest,
                              public ::testing::WithParamInterface<CasoRotaAssincrona> {};

// The callback is the last thing expected: rows, position, reply text, request count and enabled
// controls are all checked right after it fires, with no further waiting. The wait is limited to
// 60 seconds so that a lost completion fails the test instead of hanging it.
TEST_P(LeituraAssincronaTest, CompletaCarregandoEReabilitando) {
  const CasoRotaAssincrona& caso = GetParam();
  tabela.RESTful = true;
  tabela.ChavePrimaria = caso.chave;
  tabela.Funcao = caso.funcao;
  tabela.Params.Add("cli_cd_cliente", TFieldType::ftInteger, 7);
  LinhaAtual(99, "antiga");
  servidor.Enfileira(caso.metodoHttp, caso.caminho, Json(200, kDuasLinhas));
  // Shared ownership lets the request keep the recorder for as long as it needs it, while the test
  // still holds it to read the events.
  auto componente = std::make_shared<ComponenteGravador>();
  std::promise<void> completou;

  tabela.OpenAsync([&] { completou.set_value(); }, componente, caso.metodo);
  ASSERT_EQ(completou.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

  EXPECT_EQ(Unica().caminho, caso.caminho);
  EXPECT_EQ(Linhas(tabela), "1:Ana;2:Bia");
  EXPECT_EQ(tabela.RecNo(), 1);
  EXPECT_EQ(tabela.RequisicoesEmAndamento(), 0);
  EXPECT_EQ(tabela.Retorno(), kDuasLinhas);
  EXPECT_EQ(componente->Eventos(), (std::vector<std::string>{"desabilita", "habilita botao,item"}));
}

// GET with a key uses the id from the parameter, 7, and not the 99 of the current row. POST
// ignores the key and uses the function, or the routine alone when the function is empty. Without
// key and function the path is just the routine.
INSTANTIATE_TEST_SUITE_P(Rotas, LeituraAssincronaTest,
                         ::testing::Values(CasoRotaAssincrona{"cli_cd_cliente", kGET, "lista", "GET", "/cliente/7"},
                                           CasoRotaAssincrona{"cli_cd_cliente", kPOST, "lista", "POST",
                                                              "/cliente/lista"},
                                           CasoRotaAssincrona{"cli_cd_cliente", kPOST, "", "POST", "/cliente"},
                                           CasoRotaAssincrona{"", kGET, "", "GET", "/cliente"}));

// On failure the caller's callback stays silent and the old row remains, so the table is cleared
// only once there is a good reply. The indicator is the last event, which makes it the one signal
// the test can wait for here.
TEST_F(JsonClientDataSetRedeTest, LeituraAssincronaSemSucessoDesligaOIndicador) {
  tabela.RESTful = true;
  LinhaAtual(99, "antiga");
  servidor.Enfileira("GET", "/cliente/lista", Json(404, "sem rota"));
  auto componente = std::make_shared<ComponenteGravador>();
  bool completou = false;

  tabela.OpenAsync([&] { completou = true; }, componente);
  ASSERT_EQ(componente->indicador.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

  EXPECT_FALSE(completou);
  EXPECT_EQ(Linhas(tabela), "99:antiga");
  EXPECT_EQ(tabela.Retorno(), "sem rota");
  EXPECT_EQ(tabela.RequisicoesEmAndamento(), 0);
  EXPECT_EQ(componente->Eventos(), (std::vector<std::string>{"desabilita", "habilita botao,item", "indicador"}));
}

TEST_F(JsonClientDataSetRedeTest, TabelaDestruidaAntesDaConclusaoNaoEUsada) {
  platform::MainThreadDispatcher despachante;
  // Completions now queue up in this dispatcher until Run is called, which lets the test destroy
  // the table between the request and its completion.
  conexao->Despachante = &despachante;
  servidor.Enfileira("GET", "/cliente/lista", Json(200, kDuasLinhas));
  // Enabling the controls is the completion's first step: it ends the loop below.
  class ParaODespachante : public ComponenteGravador {
   public:
    explicit ParaODespachante(platform::MainThreadDispatcher& d) : d_(d) {}
    // Stopping from inside the completion lets Run return once that step is done. Without it the
    // test would wait in the loop for ever.
    void Habilita(const TComponentesDesabilitados& desabilitados) override {
      ComponenteGravador::Habilita(desabilitados);
      d_.Stop();
    }

   private:
    platform::MainThreadDispatcher& d_;
  };
  auto componente = std::make_shared<ParaODespachante>(despachante);
  bool completou = false;
  auto efemera = std::make_unique<TJsonClientDataSet>("Efemera");
  efemera->AddFieldDef("cli_cd_cliente", TFieldType::ftInteger);
  efemera->Rotina = "cliente";
  efemera->Funcao = "lista";
  efemera->RESTful = true;
  efemera->JsonConnection = &*conexao;

  efemera->OpenAsync([&] { completou = true; }, componente);
  // The completion cannot have run yet, since only Run below executes it. It therefore finds the
  // table gone: it must still enable the controls, but neither load the rows nor call the
  // callback.
  efemera.reset();
  despachante.Run();  // the completion runs here, on this thread

  EXPECT_FALSE(completou);
  EXPECT_EQ(componente->Eventos(), (std::vector<std::string>{"desabilita", "habilita botao,item"}));
  // The connection belongs to the fixture and outlives this local dispatcher, so the pointer is
  // cleared before the dispatcher goes out of scope.
  conexao->Despachante = nullptr;
}

// The refusals come before the controls are disabled, so no event is recorded and no request is
// counted. A later check would leave the form disabled with nothing to enable it again.
TEST_F(JsonClientDataSetRedeTest, FormasAssincronasSoRest) {
  auto componente = std::make_shared<ComponenteGravador>();
  EXPECT_EQ(Erro([&] { tabela.OpenAsync(nullptr, componente); }), "Apenas RESTful suportado.");
  EXPECT_EQ(Erro([&] { tabela.RemoveAsync(false, nullptr, componente); }), "Apenas RESTful suportado.");
  tabela.RESTful = true;
  tabela.Funcao.clear();  // not needed by the asynchronous read
  tabela.Rotina.clear();
  EXPECT_EQ(Erro([&] { tabela.OpenAsync(nullptr, componente); }),
            "Não existe rotina configurada para o componente Clientes");
  EXPECT_TRUE(componente->Eventos().empty());
  EXPECT_EQ(tabela.RequisicoesEmAndamento(), 0);
}

// RESTful is not set here: the primary key is enough for the asynchronous removal. The deletion
// callback fires before the reopening, so the test waits for the second callback and then finds
// the first one counted once. Each of the two requests disables and enables the controls for
// itself, hence the two pairs of events.
TEST_F(JsonClientDataSetRedeTest, RemocaoAssincronaReabreAssincrona) {
  tabela.ChavePrimaria = "cli_cd_cliente";
  LinhaAtual(7, "Ana");
  servidor.Enfileira("DELETE", "/cliente/7", Json(200, ""));
  servidor.Enfileira("GET", "/cliente", Json(200, kDuasLinhas));
  auto componente = std::make_shared<ComponenteGravador>();
  std::promise<void> consultou;
  int excluiu = 0;

  tabela.RemoveAsync(
      true, [&] { ++excluiu; }, componente, [&] { consultou.set_value(); });
  ASSERT_EQ(consultou.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

  EXPECT_EQ(excluiu, 1);
  const auto r = servidor.Requisicoes();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].metodo + " " + r[0].caminho, "DELETE /cliente/7");
  EXPECT_EQ(r[1].metodo + " " + r[1].caminho, "GET /cliente");
  EXPECT_EQ(Linhas(tabela), "1:Ana;2:Bia");
  EXPECT_EQ(componente->Eventos(),
            (std::vector<std::string>{"desabilita", "habilita botao,item", "desabilita", "habilita botao,item"}));
}

}  // namespace
}  // namespace korvane
