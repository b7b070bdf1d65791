// Non-fiscal printing: the company header, the date line, the copies, and
// the report files of "SEM_IMPRESSAO".
#include "pos/nao_fiscal_business.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.hpp"
#include "pos/tests/estacao_impressao.hpp"
#include "testsupport/impressora_rede_teste.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string Brancos(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Counts matches that do not overlap, because each search resumes just past the end of the
// previous match. trecho must not be empty.
size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  size_t n = 0;
  for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}

// The street is in mixed case and the state registration carries blanks and dots on purpose: the
// header has to give the street in capitals and the registration as bare digits, 255123456.
TEmpresa Empresa() {
  TEmpresa e;
  e.unn_ds_razao_social = "POSTO EXEMPLO LTDA";
  e.unn_ds_logradouro = "Rua das Flores";
  e.unn_cd_numero = "120";
  e.unn_ds_cep = "88000-000";
  e.cid_ds_cidade = "Florianopolis";
  e.unn_ds_uf = "SC";
  e.unn_ds_cnpj = "12.345.678/0001-90";
  e.unn_ds_inscricao_estadual = " 255.123.456 ";
  return e;
}

TEST(CabecalhoEmpresa, FiveLinesCentredAndTheLastOneExactlyWide) {
  // A centred text gets half of the free columns plus one on its left and the rest on its right.
  // The 18 characters of the company name leave 30 of 48 columns, so 16 go before and 14 after.
  // The street counts as 21 columns, with "º" as one, and gets 14 and 13. The last line adds up to
  // 23 + 2 + 11 + 12 = 48.
  const std::vector<std::string> esperado48 = {
      Brancos(16) + "POSTO EXEMPLO LTDA" + Brancos(14),
      Brancos(14) + "RUA DAS FLORES Nº 120" + Brancos(13),  // letters a to z only: "º" stays
      Brancos(17) + "CEP - 88000-000" + Brancos(16),
      Brancos(16) + "Florianopolis - SC" + Brancos(14),
      "CNPJ:12.345.678/0001-90" + Brancos(2) + Brancos(11) + "IE:255123456",
  };
  EXPECT_EQ(LinhasCabecalhoEmpresa(Empresa(), 48), esperado48);

  // Narrow printers: texts are never cut, the state registration disappears.
  for (const int W : {25, 20}) {
    // The CNPJ text and its two blanks already take 25 columns, so neither width has room for the
    // registration and both give the same last line.
    const auto linhas = LinhasCabecalhoEmpresa(Empresa(), W);
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[4], "CNPJ:12.345.678/0001-90  ") << W;
  }
  // At 20 columns the 18-character name still gets (20 - 18) / 2 + 1 = 2 blanks. The 21-character
  // street is wider than the line and keeps one leading blank.
  const auto linhas20 = LinhasCabecalhoEmpresa(Empresa(), 20);
  EXPECT_EQ(linhas20[0], "  POSTO EXEMPLO LTDA");
  EXPECT_EQ(linhas20[1], " RUA DAS FLORES Nº 120");
  // No column count configured: one blank before each centred text.
  const auto linhas0 = LinhasCabecalhoEmpresa(Empresa(), 0);
  EXPECT_EQ(linhas0[0], " POSTO EXEMPLO LTDA");
  EXPECT_EQ(linhas0[3], " Florianopolis - SC");
}

// Prints through a real printer component whose port is a plain file, so a test can read back
// exactly what was sent. The clock is fixed, which makes the date line and the report names
// predictable.
class NaoFiscalBusinessTest : public teste::EstacaoImpressaoTest {
 protected:
  void SetUp() override {
    EstacaoImpressaoTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked again here
    // before going on.
    if (IsSkipped()) return;
    const TDateTime agora = TDateTime::De(2024, 3, 25, 14, 5, 9, 123);
    platform::SetNowForTests([agora] { return agora.Instante(); });
  }

  // A printer component writing into a file of the station folder.
  std::unique_ptr<ImpressoraEscPos> ImpressoraArquivo() const {
    auto impressora = std::make_unique<ImpressoraEscPos>();
    impressora->DefinePorta(ArquivoImpressora().string());
    return impressora;
  }
  // Jobs add to this file instead of replacing it. A test that counts or searches the output of a
  // single job removes the file first.
  fs::path ArquivoImpressora() const { return home_.Path() / "impressora.prn"; }
  std::string Impresso() const { return Arquivo(ArquivoImpressora()); }

  const std::vector<std::string> texto_{"PRIMEIRA LINHA", "SEGUNDA LINHA"};
};

TEST_F(NaoFiscalBusinessTest, HeaderAndDateLineFollowTheirFlagsAndTheKey) {
  // The date line needs both this key and the rodapeTef argument; the header depends on its own
  // argument alone.
  InsereChave("000", "ECF", "IMPRIME_DATA_HORA_REL_GERENCIAL", "SIM");
  const std::string dataHora = "Data:25/03/2024 - Hora:14:05:09";
  struct Caso {
    bool cabecalho, rodapeTef, comCabecalho, comData;
  };
  // The four rows are all the combinations of the two flags, which shows that neither one
  // influences the other.
  for (const auto& c : std::vector<Caso>{{true, true, true, true},
                                         {true, false, false, false},
                                         {false, true, false, true},
                                         {false, false, false, false}}) {
    // Without the removal, the text of earlier cases would still be there and the count of one
    // below would fail from the second case on.
    fs::remove(ArquivoImpressora());
    TNaoFiscalBusiness impressao(*conexao_, ImpressoraArquivo());
    EXPECT_TRUE(impressao.ImprimeTexto(texto_, false, c.cabecalho, c.rodapeTef));
    // The port is closed again after each job, before the file is read.
    EXPECT_FALSE(impressao.Device().Ativo());
    const std::string impresso = Impresso();
    EXPECT_EQ(Ocorrencias(impresso, "SEGUNDA LINHA"), 1u);
    EXPECT_EQ(impresso.find("POSTO EXEMPLO LTDA") != std::string::npos, c.comCabecalho) << c.cabecalho << c.rodapeTef;
    EXPECT_EQ(impresso.find(dataHora) != std::string::npos, c.comData) << c.cabecalho << c.rodapeTef;
    // The order is compared only when the text is expected: find gives npos, the largest value,
    // for a missing one, and the comparison would then say nothing about position.
    if (c.comCabecalho) {
      EXPECT_LT(impresso.find("POSTO EXEMPLO LTDA"), impresso.find("PRIMEIRA LINHA"));
    }
    if (c.comData) {
      EXPECT_GT(impresso.find(dataHora), impresso.find("SEGUNDA LINHA"));
    }
  }

  // Exactly "SIM": the key is read when the printing object is made.
  for (const std::string valor : {"sim", " SIM"}) {
    // The change comes before a new object is built, since an existing one would keep the value it
    // had read.
    conexao_->Execute("UPDATE configpista SET valor_configuracao = $1", {valor});
    fs::remove(ArquivoImpressora());
    EXPECT_TRUE(TNaoFiscalBusiness(*conexao_, ImpressoraArquivo()).ImprimeTexto(texto_, false, true, true));
    EXPECT_EQ(Impresso().find("Data:"), std::string::npos) << valor;
  }
}

TEST_F(NaoFiscalBusinessTest, RepeatPrintsASecondCopy) {
  TNaoFiscalBusiness impressao(*conexao_, ImpressoraArquivo());
  EXPECT_TRUE(impressao.ImprimeTexto(texto_, true, false, false));
  EXPECT_EQ(Ocorrencias(Impresso(), "PRIMEIRA LINHA"), 2u);
  // One object prints any number of times.
  EXPECT_TRUE(impressao.ImprimeTexto(texto_, false, false, false));
  // Two copies from the first call and one from the second add up in the same file.
  EXPECT_EQ(Ocorrencias(Impresso(), "PRIMEIRA LINHA"), 3u);
}

TEST_F(NaoFiscalBusinessTest, SemImpressaoWritesAReportUnderTheStationFolderAndReturnsFalse) {
  const fs::path besideExecutable = platform::ExecutableFolder() / "Relatorios";
  // The folder may exist from earlier runs, so the test compares its presence before and after
  // instead of demanding that it be absent.
  const bool existiaAoLadoDoExecutavel = fs::exists(besideExecutable);
  DefineLinhaComando({"pos_tests", "SEM_IMPRESSAO"});

  TNaoFiscalBusiness impressao(*conexao_, ImpressoraArquivo());
  // Copy, header and date line are all requested here, yet the report holds the text once and
  // nothing else.
  EXPECT_FALSE(impressao.ImprimeTexto(texto_, true, true, true));
  // The name ends in hour, minute and millisecond without the seconds: 14:05:09.123 gives 1405123.
  const fs::path primeiro = home_.Path() / "Relatorios" / "RelatorioGerencial_2024_03_25-1405123.txt";
  ASSERT_TRUE(fs::exists(primeiro));
  EXPECT_EQ(Arquivo(primeiro), "PRIMEIRA LINHA\nSEGUNDA LINHA\n") << "no header, no date line";
  EXPECT_FALSE(fs::exists(ArquivoImpressora())) << "the printer is not touched";
  EXPECT_EQ(fs::exists(besideExecutable), existiaAoLadoDoExecutavel);

  // Same minute and millisecond: a second file, the first one kept.
  EXPECT_FALSE(impressao.ImprimeTexto({"OUTRO"}, false, false, false));
  // With the clock fixed, the second report meets a name already taken and gets the suffix _2
  // rather than overwriting.
  EXPECT_EQ(Arquivo(primeiro), "PRIMEIRA LINHA\nSEGUNDA LINHA\n");
  EXPECT_EQ(Arquivo(home_.Path() / "Relatorios" / "RelatorioGerencial_2024_03_25-1405123_2.txt"), "OUTRO\n");

  // The word is case-sensitive.
  DefineLinhaComando({"pos_tests", "sem_impressao"});
  // The same object now prints, so the command line is looked up at each call and not kept from
  // construction.
  EXPECT_TRUE(impressao.ImprimeTexto(texto_, false, false, false));
  EXPECT_NE(Impresso().find("PRIMEIRA LINHA"), std::string::npos);
}

TEST_F(NaoFiscalBusinessTest, AReportThatCannotBeSavedIsLoggedAndPrinted) {
  home_.WriteFile("Relatorios", "");  // a plain file where the folder should be
  DefineLinhaComando({"pos_tests", "SEM_IMPRESSAO"});
  TNaoFiscalBusiness impressao(*conexao_, ImpressoraArquivo());
  // The result is true because the text falls back to the printer when the report cannot be
  // written.
  EXPECT_TRUE(impressao.ImprimeTexto(texto_, false, false, false));
  EXPECT_NE(Impresso().find("PRIMEIRA LINHA"), std::string::npos);
  EXPECT_NE(Log().find("Erro ao gravar relatorio SEM_IMPRESSAO"), std::string::npos) << Log();
}

TEST_F(NaoFiscalBusinessTest, ANetworkPrinterThatDoesNotAnswerItsStatusDoesNotCountAsPrinted) {
  testing::ImpressoraRedeTeste impressora;
  impressora.Mudo(true);
  auto device = std::make_unique<ImpressoraEscPos>();
  device->DefinePorta("TCP:" + impressora.Endereco());
  // Bounds the wait for the status answer, which this printer does not give.
  device->TempoLimite = std::chrono::milliseconds(100);
  TNaoFiscalBusiness impressao(*conexao_, std::move(device));
  EXPECT_FALSE(impressao.ImprimeTexto(texto_, false, false, false));
  EXPECT_FALSE(impressao.Device().Ativo());
  // What was received is complete only once the connection has closed.
  ASSERT_TRUE(impressora.AguardaFechamento());
  EXPECT_NE(impressora.Recebido().find("PRIMEIRA LINHA"), std::string::npos) << "sent, never confirmed";
}

TEST_F(NaoFiscalBusinessTest, WithoutAPrinterTheLocalPosPrinterIsConfigured) {
  // PDV=3 selects the settings stored under "003", the number padded to three digits.
  home_.WriteFile("Conf/Pdv.ini", "[CONFIGURAÇÃO]\r\nPDV=3\r\n");
  InsereChave("003", "NAO_FISCAL", "NAO_FISCAL_CAMINHO", ArquivoImpressora().string());
  // With 40 columns the 18-character company name leaves 22 free, so it is centred with 12 blanks
  // before and 10 after.
  InsereChave("003", "NAO_FISCAL", "NAO_FISCAL_COLUNAS_FONTE_NORMAL", "40");
  TNaoFiscalBusiness impressao(*conexao_);
  EXPECT_EQ(impressao.Device().Porta(), ArquivoImpressora().string());
  EXPECT_EQ(impressao.Device().Colunas(), 40);
  EXPECT_TRUE(impressao.ImprimeTexto(texto_, false, true, true));
  // The header is laid out to the printer's 40 columns.
  EXPECT_NE(Impresso().find(Brancos(12) + "POSTO EXEMPLO LTDA" + Brancos(10)), std::string::npos);

  // The component's refusal of the speed reaches the caller: no object.
  InsereChave("003", "NAO_FISCAL", "NAO_FICAL_VELOCIDADE_PORTA", "0");
  // The port speed of 0 is refused while the constructor configures the device, so the exception
  // leaves the constructor.
  EXPECT_THROW(TNaoFiscalBusiness{*conexao_}, std::invalid_argument);
}

}  // namespace
}  // namespace korvane
