// The fueling ticket: its lines, and what reaches a network printer.
#include "pos/ticket_abastecimento.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pos/abastecimento_impressora_dao.hpp"
#include "pos/comandos_escpos.hpp"
#include "pos/impressora_disparo_dao.hpp"
#include "pos/ini_pista.hpp"
#include "pos/tests/estacao_impressao.hpp"
#include "testsupport/impressora_rede_teste.hpp"
#include "testsupport/porta_fechada.hpp"

namespace korvane {
namespace {

std::string Brancos(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The log lines of the printing itself that begin with "Status: " (the
// component logs its own, prefixed with "PosPrinter: "), without the time.
std::vector<std::string> LinhasStatus(const std::string& log) {
  std::vector<std::string> linhas;
  std::istringstream in(log);
  std::string linha;
  // sizeof counts the terminating null, hence the - 1. The stamp with its trailing blank is 24
  // characters long.
  constexpr size_t kCarimbo = sizeof("2024-03-25 14:05:09.123 ") - 1;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    // The length check comes first because compare throws when its start lies past the end of the
    // line. The text must stand right after the stamp, which leaves out the component's own
    // prefixed lines.
    if (linha.size() > kCarimbo && linha.compare(kCarimbo, 8, "Status: ") == 0) linhas.push_back(linha.substr(kCarimbo));
  }
  return linhas;
}

TEST(FormataNumeroMascara, ThousandsDecimalsAndRoundingHalfAwayFromZero) {
  struct Caso {
    double valor;
    int casas;
    std::string esperado;
  };
  // Values such as 5.8995 have no exact binary form; they round up because the decision is made on
  // 15 decimal digits. 999.9996 carries into a new thousands group, and -0.0004 loses its sign
  // because nothing but zeros remains.
  const std::vector<Caso> casos = {
      {5.899, 3, "5,899"},         {176.97, 2, "176,97"},         {30, 3, "30,000"},
      {0, 3, "0,000"},             {0.0005, 3, "0,001"},          {2.0005, 3, "2,001"},
      {5.8995, 3, "5,900"},        {999.9996, 3, "1.000,000"},    {1234567.5, 2, "1.234.567,50"},
      {-1234.5, 2, "-1.234,50"},   {-0.0004, 3, "0,000"},         {-1.5, 0, "-2"},
      {123456789012.25, 2, "123.456.789.012,25"},
  };
  for (const auto& c : casos) EXPECT_EQ(FormataNumeroMascara(c.valor, c.casas), c.esperado) << c.valor;
  EXPECT_EQ(FormataNumeroMascara(1234.5, 2, kFormatoPonto), "1,234.50");
}

class TicketAbastecimentoTest : public teste::EstacaoImpressaoTest {};

TEST_F(TicketAbastecimentoTest, TheTicketAt48Columns) {
  // 41 is the key of the fueling and 7 its register. The ticket shows the register twice: padded
  // to twelve digits in the barcode and plain below it.
  InsereAbastecimento(41, 7);
  const std::string tracos(48, '-');
  // The volume line is two padded parts: 13 characters filled up to 20, then 22 filled up to 28,
  // together 48. The 24-character title gets 13 blanks on its left and 11 on its right.
  const std::vector<std::string> esperado = {
      tracos,
      Brancos(13) + "COMANDA DE ABASTECIMENTO" + Brancos(11),
      tracos,
      "Data Abastecimento: 25/03/2024 14:05:09",
      "Funcionario: JOAO DA SILVA",
      "Valor Unit: R$:5,899",
      Brancos(48),
      Brancos(48),
      "Bico: 01 - GASOLINA COMUM",
      Brancos(48),
      Brancos(48),
      "Volume:30,000" + Brancos(7) + "Valor Total: R$:176,97" + Brancos(6),
      Brancos(48),
      Brancos(48),
      "Placa:__________________",
      Brancos(48),
      "KM:_____________________",
      Brancos(48),
      "</ce><code128>Q000000000007</code128>",
      Brancos(24) + "7" + Brancos(23),
      Brancos(48),
      Brancos(9) + "lumaDockPDV - www.korvane.com.br" + Brancos(7),
  };
  const auto linhas = LinhasTicketAbastecimento(LeDadosTicketAbastecimento(*conexao_, 41), 48, SitePdv());
  EXPECT_EQ(linhas, esperado);

  // An attendant reference that names no employee: the line is left out.
  InsereAbastecimento(42, 123, "00099");
  const auto semFrentista = LinhasTicketAbastecimento(LeDadosTicketAbastecimento(*conexao_, 42), 48, "site");
  // The full ticket has 22 lines. Without the attendant, everything after the date moves up by
  // one, so the barcode is at index 17 instead of 18.
  ASSERT_EQ(semFrentista.size(), 21u);
  EXPECT_EQ(semFrentista[4], "Valor Unit: R$:5,899");
  EXPECT_EQ(semFrentista[17], "</ce><code128>Q000000000123</code128>");
  EXPECT_EQ(semFrentista[18], Brancos(23) + "123" + Brancos(22));
}

TEST_F(TicketAbastecimentoTest, AMissingFuelingGivesEmptyValuesAndLongPartsAreNotCut) {
  DadosTicketAbastecimento dados = LeDadosTicketAbastecimento(*conexao_, 999);
  EXPECT_EQ(dados.bico, "");
  EXPECT_EQ(dados.nomeProduto, "");
  EXPECT_EQ(dados.nomeFuncionario, "");
  EXPECT_EQ(dados.registroAutomacao, 0);

  // The volume part is 21 characters and the total part 29, each one more than its share of 20 and
  // 28. Both stay whole without padding, and the line becomes 50 wide.
  dados.volume = 12345678.5;
  dados.total = 72825707.47;
  const auto linhas = LinhasTicketAbastecimento(dados, 48, "site");
  EXPECT_EQ(linhas[10], "Volume:12.345.678,500Valor Total: R$:72.825.707,47" + Brancos(0));
  // A missing fueling has register 0, which still gives a barcode of the full length.
  EXPECT_EQ(linhas[17], "</ce><code128>Q000000000000</code128>");
}

TEST_F(TicketAbastecimentoTest, ARequestPrintsItsTicketOnItsNetworkPrinterAndStaysPending) {
  testing::ImpressoraRedeTeste impressora;
  InsereAbastecimento(41, 7);
  const int id = InsereImpressora("TCP:" + impressora.Endereco(), "EPSON");
  const auto pedido = TAbastecimentoImpressoraDao(*conexao_).IncluirPedido(41, id);

  EXPECT_TRUE(pedido->imprimir(*conexao_));
  // The received bytes are read only after the printer has seen the connection close, so the cut
  // at the very end is included.
  ASSERT_TRUE(impressora.AguardaFechamento());
  const std::string recebido = impressora.Recebido();
  const ComandosModelo comandos(ModeloImpressoraPos::EscPosEpson);
  // The expected bytes come from the command set of the same model the printer row names, so the
  // test checks that the tag became that model's command.
  const auto codigo = recebido.find(comandos.CodigoBarras128("Q000000000007"));
  ASSERT_NE(codigo, std::string::npos) << "the Code 128 command of the register";
  EXPECT_EQ(recebido.find("<code128>"), std::string::npos) << "tags are interpreted, not printed";
  EXPECT_NE(recebido.find("COMANDA DE ABASTECIMENTO"), std::string::npos);
  EXPECT_NE(recebido.find("POSTO EXEMPLO LTDA"), std::string::npos) << "the company header";
  // Either kind of cut is accepted. The last occurrence is taken, since the cut has to come after
  // everything else.
  const auto corte = recebido.find(comandos.Corte(true)) != std::string::npos ? recebido.rfind(comandos.Corte(true))
                                                                                 : recebido.rfind(comandos.Corte(false));
  ASSERT_NE(corte, std::string::npos) << "the paper cut";
  EXPECT_GT(corte, codigo);
  // No lines between tickets set: the cut follows the footer's line end at once.
  ASSERT_GE(corte, 2u);
  // One line feed right before the cut and no second one means that no empty line was fed in
  // between.
  EXPECT_EQ(recebido[corte - 1], '\n');
  EXPECT_NE(recebido[corte - 2], '\n');

  // Printing again is allowed and writes nothing.
  conexao_->Execute("UPDATE abastecimento_impressora SET abi_bl_impresso = true");
  // imprimir does not look at the printed mark: it prints a request already marked and leaves its
  // row as it was.
  EXPECT_TRUE(pedido->imprimir(*conexao_));
  const pg::Result r = conexao_->Execute("SELECT count(*), bool_and(abi_bl_impresso) FROM abastecimento_impressora");
  EXPECT_EQ(r.Text(0, 0), "1");
  EXPECT_EQ(r.Text(0, 1), "t");
}

TEST_F(TicketAbastecimentoTest, AStatusThatForbidsPrintingIsLoggedByNameAndNothingIsPrinted) {
  struct Caso {
    std::uint8_t impressora, offLine, papel;
    std::vector<std::string> linhas;
  };
  // Each case sets extra bits on top of 0x12 in one or more of the three status bytes. The last
  // one yields two names, logged one per line in this order. Its paper bits alone do not prevent
  // printing, as the end of the test shows, so the open cover is what stops it.
  const std::vector<Caso> casos = {
      {0x12, 0x12 | 0x20, 0x12 | 0x60, {"Status: stSemPapel"}},
      {0x12 | 0x08, 0x12, 0x12, {"Status: stOffLine"}},
      {0x12, 0x12 | 0x04, 0x12 | 0x0C, {"Status: stPoucoPapel", "Status: stTampaAberta"}},
  };
  InsereAbastecimento(41, 7);
  for (const auto& caso : casos) {
    testing::ImpressoraRedeTeste impressora;
    impressora.DefineStatus(caso.impressora, caso.offLine, caso.papel);
    // A request built in memory is enough, because imprimir uses only its two ids.
    TAbastecimentoImpressora pedido;
    pedido.abi_cd_abastecimento = 41;
    // The address is stored here without the "TCP:" prefix that other tests use, and still reaches
    // the network printer.
    pedido.abi_cd_impressora = InsereImpressora(impressora.Endereco());
    // The log keeps growing over the cases, so only what is added after this point belongs to the
    // current one.
    const auto antes = Log().size();

    EXPECT_FALSE(pedido.imprimir(*conexao_));
    ASSERT_TRUE(impressora.AguardaFechamento());
    EXPECT_EQ(impressora.Recebido().find("COMANDA"), std::string::npos);
    EXPECT_EQ(LinhasStatus(Log().substr(antes)), caso.linhas);
  }

  // Little paper alone prints.
  testing::ImpressoraRedeTeste impressora;
  impressora.DefineStatus(0x12, 0x12, 0x12 | 0x0C);
  TAbastecimentoImpressora pedido;
  pedido.abi_cd_abastecimento = 41;
  pedido.abi_cd_impressora = InsereImpressora(impressora.Endereco());
  EXPECT_TRUE(pedido.imprimir(*conexao_));
  ASSERT_TRUE(impressora.AguardaFechamento());
  EXPECT_NE(impressora.Recebido().find("COMANDA"), std::string::npos);
}

TEST_F(TicketAbastecimentoTest, ANetworkPrinterThatDoesNotTakeTheTicketFailsTheRequestWithAClearLogLine) {
  struct Caso {
    const char* nome;
    std::function<void(testing::ImpressoraRedeTeste&)> estraga;
  };
  // Each case breaks the exchange at a different stage, yet all must end in the same way: false, a
  // log line naming the port, and the request still pending.
  const std::vector<Caso> casos = {
      {"never reads", [](testing::ImpressoraRedeTeste& p) { p.NaoLe(true); }},
      {"never answers its status", [](testing::ImpressoraRedeTeste& p) { p.Mudo(true); }},
      {"resets during the ticket", [](testing::ImpressoraRedeTeste& p) { p.ReiniciaAoReceber("COMANDA"); }},
  };
  InsereAbastecimento(41, 7);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Removes the request of the previous case, so that exactly one pending request is expected at
    // the end of each round.
    conexao_->Execute("DELETE FROM abastecimento_impressora");
    testing::ImpressoraRedeTeste impressora;
    caso.estraga(impressora);
    const std::string porta = "TCP:" + impressora.Endereco();
    const auto pedido = TAbastecimentoImpressoraDao(*conexao_).IncluirPedido(41, InsereImpressora(porta));
    // Takes the same steps as imprimir, but by hand, because the time limit has to be shortened on
    // the device before it is handed over.
    auto device = TImpressoraDisparoDao(*conexao_, false).Read(Variante(pedido->abi_cd_impressora))->getDevice();
    device->TempoLimite = std::chrono::milliseconds(200);
    const auto antes = Log().size();

    EXPECT_FALSE(ImprimeTicketAbastecimento(*conexao_, 41, std::move(device)));
    const std::string log = Log().substr(antes);
    const auto linha = log.find("Erro ao imprimir");
    ASSERT_NE(linha, std::string::npos) << log;
    // The search starts at the error message, so a port mentioned earlier in the log does not
    // count.
    EXPECT_NE(log.find(porta, linha), std::string::npos) << "the port is named: " << log;
    EXPECT_EQ(TAbastecimentoImpressoraDao(*conexao_).Consultar().size(), 1u) << "still pending";
  }
}

TEST_F(TicketAbastecimentoTest, AnUnreachablePrinterFailsTheRequestWithAClearLogLine) {
  InsereAbastecimento(41, 7);
  const testing::PortaFechada fechada;
  const std::string endereco = "127.0.0.1:" + fechada.Porta();
  const auto pedido = TAbastecimentoImpressoraDao(*conexao_).IncluirPedido(41, InsereImpressora("TCP:" + endereco));
  // Here the connection itself fails, so the message is the one for activating the printer, not
  // the one for printing.
  EXPECT_FALSE(pedido->imprimir(*conexao_));
  const std::string log = Log();
  const auto linha = log.find("Erro ao ativar Nao fiscal");
  ASSERT_NE(linha, std::string::npos) << log;
  EXPECT_NE(log.find(endereco, linha), std::string::npos) << "the port is named: " << log;
  EXPECT_EQ(TAbastecimentoImpressoraDao(*conexao_).Consultar().size(), 1u) << "still pending";

  // A printer id without a row: the component's speed refusal, before any print.
  TAbastecimentoImpressora semImpressora;
  semImpressora.abi_cd_abastecimento = 41;
  semImpressora.abi_cd_impressora = 999;
  // A wrong printer setup surfaces as an exception, unlike a printer that fails, which gives
  // false.
  EXPECT_THROW(semImpressora.imprimir(*conexao_), std::invalid_argument);
}

}  // namespace
}  // namespace korvane
