/*
 * Checks how the controller's data page turns a stored TConcentrador into lists, texts and panels
 * and back into the row to write. Carrega fills a DadosConcentrador from a row, the Escolhe calls
 * change a choice and what depends on it, Paineis tells which panels show, and Monta builds the
 * new row from the current state or throws ErroConversao with the field's name. Order matters:
 * Carrega comes first, and the type is chosen before the identification answer, because changing
 * to another type sets that answer back to "Não". The tables pin single rules, the longer tests
 * follow a sequence of choices.
 */
#include "configurator/dados_concentrador.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/numeros.hpp"

namespace korvane {
namespace {

// A new controller as F1 loads it.
TConcentrador Novo() {
  TConcentrador c;
  c.con_cd_limite_descontinuidade = 2000;
  c.con_bl_ler_status = true;
  return c;
}

TEST(ListaValores, EscolhaPorValorAparadoENenhumaQuandoNaoHa) {
  // Stored values may carry blanks: " X " is found as "X" and is also given back trimmed.
  ListaValores lista({{"A", " X "}, {"B", "Y"}, {"C", "Y"}});
  // Nothing is chosen yet. That gives an empty value rather than the second argument, and it does
  // not count as equal to "".
  EXPECT_EQ(lista.Valor(true, "padrao"), "");
  EXPECT_FALSE(lista.ValorIgual(""));
  lista.SelecionaValor("Y");
  EXPECT_EQ(lista.Indice(), 1);  // the first row with that value
  lista.SelecionaValor("X");
  EXPECT_EQ(lista.Indice(), 0);
  EXPECT_EQ(lista.Valor(true, "padrao"), "X");
  EXPECT_TRUE(lista.ValorIgual("X"));
  // With false the choice is passed over and the second argument comes back, though "X" is still
  // chosen.
  EXPECT_EQ(lista.Valor(false, "padrao"), "padrao");
  lista.SelecionaValor("Z");
  EXPECT_EQ(lista.Indice(), -1);
  EXPECT_EQ(lista.TextoEscolhido(), "");
}

// What the user picks, in this order, and the panels that follow.
struct CasoPaineis {
  const char* nome;
  // Without a value the call is skipped and the list keeps what Carrega left in it. A given value
  // names a list row by its stored value, not by its shown text.
  std::optional<std::string_view> tipo;  // none: never picked
  std::optional<std::string_view> possuiIdentifid;
  std::optional<std::string_view> trocaPreco;
  std::optional<std::string_view> conexao;
  PaineisDados esperado;
};

constexpr const char* kTcp = "Porta TCP do concentrador:";
constexpr const char* kSerial = "Porta Serial do concentrador:";

class VisibilidadeTest : public ::testing::TestWithParam<CasoPaineis> {};

// The card-price question shows for EZTECH, or for CBCPROTOCOLO once identification is "SIM". The
// model panel needs that question both visible and answered "SIM", so HorustechTrocaEscondida
// answers it and still gets no model. The IP panel and the port label follow the connection alone;
// without a choice the serial label stands.
TEST_P(VisibilidadeTest, PaineisSeguemAsEscolhas) {
  const CasoPaineis& caso = GetParam();
  DadosConcentrador dados;
  dados.Carrega(Novo());
  if (caso.tipo) dados.EscolheTipo(dados.tipo.IndiceDoValor(*caso.tipo));
  if (caso.possuiIdentifid) dados.EscolhePossuiIdentifid(dados.possuiIdentifid.IndiceDoValor(*caso.possuiIdentifid));
  if (caso.trocaPreco) dados.EscolheTrocaPrecoIdf(dados.trocaPrecoIdf.IndiceDoValor(*caso.trocaPreco));
  if (caso.conexao) dados.EscolheTipoConexao(dados.tipoConexao.IndiceDoValor(*caso.conexao));
  EXPECT_EQ(dados.Paineis(), caso.esperado);
}

// Columns of esperado: identifid, dupla identificação, troca de preço, modelo, IP, port label.
INSTANTIATE_TEST_SUITE_P(
    Matriz, VisibilidadeTest,
    ::testing::Values(
        CasoPaineis{"NovoSemEscolha", {}, {}, {}, {}, {false, false, false, false, false, kSerial}},
        CasoPaineis{"CompanytecIdentfidTrocaRede", "CBCPROTOCOLO", "SIM", "SIM", "SIM",
                    {true, true, true, true, true, kTcp}},
        CasoPaineis{"CompanytecIdentfidSemTrocaSerial", "CBCPROTOCOLO", "SIM", "NÃO", "NÃO",
                    {true, true, true, false, false, kSerial}},
        CasoPaineis{"CompanytecSemIdentfid", "CBCPROTOCOLO", "NÃO", "SIM", "SIM",
                    {true, true, false, false, true, kTcp}},
        CasoPaineis{"EztechComTroca", "EZTECH", {}, "SIM", {}, {false, false, true, true, false, kSerial}},
        CasoPaineis{"EztechSemTroca", "EZTECH", {}, "NÃO", {}, {false, false, true, false, false, kSerial}},
        CasoPaineis{"HorustechTrocaEscondida", "HORUSTECH", {}, "SIM", "SIM",
                    {false, false, false, false, true, kTcp}},
        CasoPaineis{"SemAutomacao", "KORVANE", {}, {}, "NÃO", {false, false, false, false, false, kSerial}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(DadosConcentrador, OutroTipoZeraIdentifidEEscondeTrocaEDupla) {
  DadosConcentrador dados;
  dados.Carrega(Novo());
  dados.EscolheTipo(dados.tipo.IndiceDoValor("CBCPROTOCOLO"));
  dados.EscolhePossuiIdentifid(dados.possuiIdentifid.IndiceDoValor("SIM"));
  dados.EscolheTrocaPrecoIdf(dados.trocaPrecoIdf.IndiceDoValor("SIM"));
  dados.duplaIdentificacao = true;
  // Carrega gives a new row's port as "0", which Monta refuses; without this the build further
  // down would throw.
  dados.porta = "1";
  ASSERT_TRUE(dados.Paineis().modelo);

  dados.EscolheTipo(dados.tipo.IndiceDoValor("HORUSTECH"));
  // The answer becomes "NÃO", not an empty choice, so it is still a definite answer when the
  // question returns. The card-price answer is not reset: it stays "SIM" behind its hidden panel.
  EXPECT_EQ(dados.possuiIdentifid.Valor(true, ""), "NÃO");
  EXPECT_FALSE(dados.Paineis().identifid);
  EXPECT_FALSE(dados.Paineis().duplaIdentificacao);
  EXPECT_FALSE(dados.Paineis().trocaPrecoIdf);
  EXPECT_FALSE(dados.Paineis().modelo);
  // Hidden, the tick is still written; the hidden card-price answer too.
  const auto c = dados.Monta(Novo());
  EXPECT_EQ(c->con_ds_protocolo, "HORUSTECH");
  EXPECT_TRUE(c->con_bl_dupla_identificacao);
  EXPECT_TRUE(c->con_bl_usa_cartao_preco);
  EXPECT_EQ(c->con_ds_modelo, "CBC04");

  // Back on Companytec the question shows again, answered "Não".
  dados.EscolheTipo(dados.tipo.IndiceDoValor("CBCPROTOCOLO"));
  EXPECT_TRUE(dados.Paineis().identifid);
  EXPECT_EQ(dados.possuiIdentifid.TextoEscolhido(), "Não");
  EXPECT_FALSE(dados.Paineis().trocaPrecoIdf);
}

struct CasoCarga {
  const char* nome;
  const char* protocolo;
  const char* modelo;
  const char* rede;
  std::string tipoMostrado;
  std::string identifidMostrado;
  std::string modeloMostrado;
  std::string porta;
  std::string conexaoMostrada;
};

class CargaTest : public ::testing::TestWithParam<CasoCarga> {};

TEST_P(CargaTest, CarregaALinha) {
  const CasoCarga& caso = GetParam();
  TConcentrador linha;
  linha.con_ds_protocolo = caso.protocolo;
  linha.con_ds_modelo = caso.modelo;
  linha.con_fl_usa_rede = caso.rede;
  // The two ports differ so that the shown one tells its column: "S" reads 2001 from the TCP
  // column, "N" and an empty flag read 3 from the serial one.
  linha.con_cd_porta_tcp = 2001;
  linha.con_cd_porta_serial = 3;
  linha.con_cd_tempo_retorno = 5;
  linha.con_ds_ip = "10.0.0.7";
  DadosConcentrador dados;
  dados.Carrega(linha);
  EXPECT_EQ(dados.tipo.TextoEscolhido(), caso.tipoMostrado);
  EXPECT_EQ(dados.possuiIdentifid.TextoEscolhido(), caso.identifidMostrado);
  EXPECT_EQ(dados.modelo.TextoEscolhido(), caso.modeloMostrado);
  EXPECT_EQ(dados.porta, caso.porta);
  EXPECT_EQ(dados.tipoConexao.TextoEscolhido(), caso.conexaoMostrada);
  EXPECT_EQ(dados.tempoRetorno, "5");
  EXPECT_EQ(dados.ip, "10.0.0.7");
}

// IDENTFID2 and CBCPROTOCOLO are the same type on the page, told apart by the identification
// answer. An unknown protocol or model leaves its own list without a choice while the other fields
// still load: CBC99 shows no type, yet its model reads "Wayne Fusion".
INSTANTIATE_TEST_SUITE_P(
    Linhas, CargaTest,
    ::testing::Values(
        CasoCarga{"Identfid", "IDENTFID2", "CBC06", "S", "COMPANYTEC", "Sim", "CBC06", "2001", "Rede"},
        CasoCarga{"CompanytecSemIdentfid", "CBCPROTOCOLO", "CBC04", "S", "COMPANYTEC", "Não", "CBC04 (Não funciona)",
                  "2001", "Rede"},
        CasoCarga{"SemAutomacaoSerial", "KORVANE", "", "N", "SEM AUTOMAÇÃO", "Não", "", "3", "Serial"},
        CasoCarga{"ProtocoloDesconhecido", "CBC99", "WAYNEFUSION", "S", "", "Não", "Wayne Fusion", "2001", "Rede"},
        CasoCarga{"ModeloDesconhecido", "EZTECH", "XPTO", "", "EZTECH", "Não", "", "3", "Serial"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The F1 example without a database: Companytec with identification, network, port 2001.
TEST(DadosConcentrador, ExemploF1MontaALinhaDaInclusao) {
  DadosConcentrador dados;
  dados.Carrega(Novo());
  EXPECT_EQ(dados.porta, "0");
  EXPECT_EQ(dados.trocaPrecoIdf.TextoEscolhido(), "Não");
  dados.EscolheTipo(dados.tipo.IndiceDoValor("CBCPROTOCOLO"));
  dados.EscolhePossuiIdentifid(dados.possuiIdentifid.IndiceDoValor("SIM"));
  dados.EscolheTipoConexao(dados.tipoConexao.IndiceDoValor("SIM"));
  dados.porta = "2001";
  const auto c = dados.Monta(Novo());
  EXPECT_EQ(c->con_cd_concentrador, 0);
  // Two choices make this one column, the reverse of the load: type CBCPROTOCOLO with
  // identification "SIM" is stored as IDENTFID2.
  EXPECT_EQ(c->con_ds_protocolo, "IDENTFID2");
  EXPECT_EQ(c->con_fl_usa_rede, "S");
  EXPECT_EQ(c->con_cd_porta_tcp, 2001);
  // The single port text feeds one column, picked by the connection; the other is written as 0.
  EXPECT_EQ(c->con_cd_porta_serial, 0);
  EXPECT_EQ(c->con_cd_limite_descontinuidade, 2000);
  EXPECT_TRUE(c->con_bl_ler_status);
  EXPECT_FALSE(c->con_bl_usa_cartao_preco);
  EXPECT_EQ(c->con_ds_modelo, "CBC04");
  EXPECT_EQ(c->con_cd_tempo_retorno, 0);
  EXPECT_EQ(c->con_fl_integracaoweb, "N");
  EXPECT_EQ(c->con_ds_mac, "");
  EXPECT_EQ(c->con_cd_ultimo_reg, 0);
}

TEST(DadosConcentrador, MontaConformeOsPaineis) {
  // The row holds values the lists do not know or the page does not edit, which shows what
  // survives a load and a build: the key 7 does, several others do not.
  TConcentrador linha = Novo();
  linha.con_cd_concentrador = 7;
  linha.con_ds_protocolo = "CBC99";  // none of the list's values
  linha.con_ds_modelo = "XPTO";
  linha.con_fl_usa_rede = "N";
  linha.con_cd_porta_serial = 4;
  linha.con_ds_ip = "10.1.1.1";
  linha.con_cd_ultimo_reg = 55;
  linha.con_ds_mac = "maquina";
  DadosConcentrador dados;
  dados.Carrega(linha);
  auto c = dados.Monta(linha);
  EXPECT_EQ(c->con_cd_concentrador, 7);
  // An unknown protocol leaves the type without a choice, so it is built as an empty text and
  // CBC99 is not carried over.
  EXPECT_EQ(c->con_ds_protocolo, "");
  EXPECT_EQ(c->con_ds_modelo, "CBC04");  // model panel hidden
  EXPECT_EQ(c->con_fl_usa_rede, "N");
  EXPECT_EQ(c->con_cd_porta_serial, 4);
  EXPECT_EQ(c->con_cd_porta_tcp, 0);
  EXPECT_EQ(c->con_ds_ip, "10.1.1.1");  // written for a serial controller too
  // Columns the page does not edit go back to their empty values.
  EXPECT_EQ(c->con_ds_mac, "");
  EXPECT_EQ(c->con_cd_ultimo_reg, 0);

  dados.EscolheTipo(dados.tipo.IndiceDoValor("KORVANE"));
  EXPECT_EQ(dados.Monta(linha)->con_ds_protocolo, "KORVANE");

  // Model panel shown with an unknown model: an empty model.
  dados.EscolheTipo(dados.tipo.IndiceDoValor("EZTECH"));
  dados.EscolheTrocaPrecoIdf(dados.trocaPrecoIdf.IndiceDoValor("SIM"));
  ASSERT_TRUE(dados.Paineis().modelo);
  EXPECT_EQ(dados.Monta(linha)->con_ds_modelo, "");
  dados.modelo.SelecionaValor("HORUSTECH");
  EXPECT_EQ(dados.Monta(linha)->con_ds_modelo, "HORUSTECH");
  // "Não": CBC04 whatever the model list shows, the time still converted.
  dados.EscolheTrocaPrecoIdf(dados.trocaPrecoIdf.IndiceDoValor("NÃO"));
  dados.tempoRetorno = "15";
  c = dados.Monta(linha);
  EXPECT_EQ(c->con_ds_modelo, "CBC04");
  EXPECT_EQ(c->con_cd_tempo_retorno, 15);
  EXPECT_FALSE(c->con_bl_usa_cartao_preco);

  // No connection type chosen: empty flag, the port goes to the serial column.
  dados.EscolheTipoConexao(-1);
  c = dados.Monta(linha);
  EXPECT_EQ(c->con_fl_usa_rede, "");
  EXPECT_EQ(c->con_cd_porta_serial, 4);
}

// Each row has at most one bad field, so the table does not fix which message wins when several
// are wrong.
TEST(DadosConcentrador, CamposForaDoQueAColunaGuardaParamAMontagemComONomeDoCampo) {
  struct Caso {
    bool rede;
    std::string porta;
    std::string tempo;
    std::string ip;
    std::string mensagem;  // empty: it builds
  };
  const std::string tcp = "Campo \"Porta TCP do concentrador\": ";
  const std::string serial = "Campo \"Porta Serial do concentrador\": ";
  const std::string tempo = "Campo \"Tempo para voltar preço da bomba\": ";
  const std::string ip = "Campo \"IP do concentrador\": informe um endereço IP ou um nome de máquina de até 15 caracteres";
  const std::vector<Caso> casos = {
      {true, "", "0", "", tcp + "'' não é um valor inteiro válido"},
      {true, "20a1", "0", "", tcp + "'20a1' não é um valor inteiro válido"},
      {true, "2001 ", "0", "", tcp + "'2001 ' não é um valor inteiro válido"},
      {true, "99999999999", "0", "", tcp + "'99999999999' não é um valor inteiro válido"},
      {true, "0", "0", "", tcp + "informe um número de 1 a 65535 ('0')"},
      {true, "65536", "0", "", tcp + "informe um número de 1 a 65535 ('65536')"},
      {true, "-1", "0", "", tcp + "informe um número de 1 a 65535 ('-1')"},
      {true, "1", "0", "", ""},
      {true, "65535", "0", "", ""},
      {false, "x", "0", "", serial + "'x' não é um valor inteiro válido"},
      {false, "100000", "0", "", serial + "informe um número de 1 a 99999 ('100000')"},
      {false, "0", "0", "", serial + "informe um número de 1 a 99999 ('0')"},
      {false, "1", "0", "", ""},
      {false, "3", "", "", tempo + "'' não é um valor inteiro válido"},
      {false, "3", "100000", "", tempo + "informe um número de 0 a 99999 ('100000')"},
      {false, "3", "-1", "", tempo + "informe um número de 0 a 99999 ('-1')"},
      {false, "3", "99999", "", ""},
      {true, "2001", "0", "192.168.100.100", ""},
      {true, "2001", "0", "posto-1.local", ""},
      {true, "2001", "0", "CONCENTRADOR", ""},
      {true, "2001", "0", "192.168.100.1000", ip + " ('192.168.100.1000')"},
      {true, "2001", "0", "192.168.0.256", ip + " ('192.168.0.256')"},
      {true, "2001", "0", "nome-longo-demais", ip + " ('nome-longo-demais')"},
      {true, "2001", "0", "posto 1", ip + " ('posto 1')"},
      {true, "2001", "0", "-posto", ip + " ('-posto')"},
      {true, "2001", "0", "posto..local", ip + " ('posto..local')"},
      {false, "3", "0", "1.2.3.4.5", ip + " ('1.2.3.4.5')"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.porta + "/" + caso.tempo + "/" + caso.ip);
    DadosConcentrador dados;
    dados.Carrega(Novo());
    // The connection decides which label and upper limit the port text gets: 65535 for TCP, 99999
    // for serial.
    dados.EscolheTipoConexao(dados.tipoConexao.IndiceDoValor(caso.rede ? kSim : kNao));
    dados.porta = caso.porta;
    dados.tempoRetorno = caso.tempo;
    dados.ip = caso.ip;
    try {
      const auto c = dados.Monta(Novo());
      // Reached when the build did not throw, so a row that expects a message fails here; one that
      // expects none but throws fails in the catch below.
      EXPECT_EQ(caso.mensagem, "") << "built";
      EXPECT_EQ(c->con_ds_ip, caso.ip);
    } catch (const ErroConversao& e) {
      EXPECT_EQ(e.what(), caso.mensagem);
    }
  }
  // A leading blank and a plus sign are accepted, although the trailing blank of "2001 " is
  // refused above.
  EXPECT_EQ(TextoParaInteiro(" +12"), 12);
  EXPECT_EQ(TextoParaInteiro("-3"), -3);
}

}  // namespace
}  // namespace korvane
