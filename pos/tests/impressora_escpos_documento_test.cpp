// What a document puts on the wire, read back from a network printer on
// loopback.
#include <gtest/gtest.h>

#include "core/impressora_pos.hpp"
#include "pos/impressora_escpos.hpp"
#include "pos/tests/impressora_escpos_teste.hpp"
#include "testsupport/impressora_rede_teste.hpp"

namespace korvane {
namespace {

using teste::Bytes;

// Compares the bytes a loopback printer received with what a list of tagged lines should become.
// The fixture holds one printer and one component set to EscPosEpson with three feed lines; a test
// changes impressora_ first and then calls Imprime, which prints, disconnects and returns the
// bytes without the confirmation query. Tests that print under several settings make a local
// printer and component per run, so each stream is read alone. The report test skips Imprime
// because it needs the queries and the connection count.
class DocumentoEscPosTest : public ::testing::Test {
 protected:
  DocumentoEscPosTest() {
    impressora_.DefineModelo(ModeloImpressoraPos::EscPosEpson);
    impressora_.LinhasEntreCupons = 3;
  }
  std::string Imprime(const std::vector<std::string>& linhas, bool logo = false, bool corta = true) {
    return teste::ImprimeNaRede(impressora_, rede_, linhas, logo, corta);
  }

  testing::ImpressoraRedeTeste rede_;
  ImpressoraEscPos impressora_;
};

TEST_F(DocumentoEscPosTest, WholeDocumentInitialisesAlignsPerLineFeedsAndCuts) {
  // The order matters: the reset comes first, since a later one would undo the code page, and the
  // code page has to precede the text encoded in it. The three line feeds before the cut are
  // LinhasEntreCupons.
  const std::string esperado = Bytes("1B 40") + Bytes("1B 74 02") +       // init, CP850
                               Bytes("1B 61 01") + "TITULO\n" + Bytes("1B 61 00") +  // centred line only
                               "linha\n" + "\n\n\n" + Bytes("1D 56 01");           // feeds, partial cut
  // Equality rather than a search, so one extra or missing byte anywhere in the document fails.
  EXPECT_EQ(Imprime({"</ce>TITULO", "linha"}), esperado);
}

TEST_F(DocumentoEscPosTest, BarcodeCarriesItsDataInCodeSetB) {
  const std::string r = Imprime({"</ce><code128>Q000000000123</code128>", "123"});
  EXPECT_NE(r.find(Bytes("1B 61 01") + Bytes("1D 68 50 1D 77 02 1D 48 00 1D 6B 49 0F") + "{BQ000000000123\n"),
            std::string::npos);
  // The tag is consumed: its name must not appear on paper beside the barcode.
  EXPECT_EQ(r.find("code128"), std::string::npos);
  EXPECT_NE(r.find("\n" + Bytes("1B 61 00") + "123\n"), std::string::npos);  // the next line is left-aligned
}

TEST_F(DocumentoEscPosTest, CutOnlyWhenAskedAndConfigured) {
  struct Caso {
    bool pedido;
    bool configurado;
    bool corta;
  };
  for (const Caso c : {Caso{true, true, true}, Caso{false, true, false}, Caso{true, false, false}}) {
    testing::ImpressoraRedeTeste rede;
    ImpressoraEscPos impressora;
    impressora.DefineModelo(ModeloImpressoraPos::EscPosEpson);
    impressora.CortaPapel = c.configurado;
    const std::string r = teste::ImprimeNaRede(impressora, rede, {"x"}, false, c.pedido);
    EXPECT_EQ(r.find(Bytes("1D 56")) != std::string::npos, c.corta) << c.pedido << c.configurado;
    // When there is a cut it has to be the last three bytes, after the feed; a cut sent earlier
    // would leave text on the next ticket.
    EXPECT_EQ(r.substr(r.size() - 3) == Bytes("1D 56 01"), c.corta);
  }
}

TEST_F(DocumentoEscPosTest, LogoOnlyWhenAskedAndNotIgnored) {
  // The logo is centred and the alignment put back at once, so the first text line starts at the
  // left. "20 20" are the default key codes.
  const std::string logo = Bytes("1B 61 01") + Bytes("1D 28 4C 06 00 30 45 20 20 01 01") + Bytes("1B 61 00");
  struct Caso {
    bool pedido;
    bool ignorado;
    bool impresso;
  };
  for (const Caso c : {Caso{true, false, true}, Caso{true, true, false}, Caso{false, false, false}}) {
    testing::ImpressoraRedeTeste rede;
    ImpressoraEscPos impressora;
    impressora.DefineModelo(ModeloImpressoraPos::EscPosEpson);
    impressora.Logo.IgnorarLogo = c.ignorado;
    const std::string r = teste::ImprimeNaRede(impressora, rede, {"x"}, c.pedido, true);
    EXPECT_EQ(r.find(Bytes("1D 28 4C")) != std::string::npos, c.impresso) << c.pedido << c.ignorado;
    // Before the first line.
    if (c.impresso) {
      // Offset 5: straight after the two setup commands and ahead of the text.
      EXPECT_EQ(r.find(logo), Bytes("1B 40 1B 74 02").size());
    }
  }
}

TEST_F(DocumentoEscPosTest, AccentsReachThePrinterInCp850) {
  const std::string r = Imprime({"Ação É óleo", "€ 😀"});
  // ç 87, ã C6, É 90, ó A2; the euro and the emoji have no CP850 place.
  EXPECT_NE(r.find("A" + Bytes("87 C6") + "o " + Bytes("90") + " " + Bytes("A2") + "leo\n"), std::string::npos);
  // The replacement goes by character, not by byte: the emoji is four bytes in UTF-8 but yields a
  // single "?".
  EXPECT_NE(r.find("\n? ?\n"), std::string::npos);
  EXPECT_EQ(r.find("\xC3"), std::string::npos);  // no UTF-8 lead byte left
}

TEST_F(DocumentoEscPosTest, OtherCodePageIsNamedAndUsed) {
  impressora_.PaginaCodigo = "CP860";
  const std::string r = Imprime({"ã"});
  // The selector has to change together with the encoding, 03 here against 02 for CP850; with only
  // one of them changed the printer would show wrong letters.
  EXPECT_EQ(r.substr(0, 5), Bytes("1B 40 1B 74 03"));
  EXPECT_NE(r.find(Bytes("84") + "\n"), std::string::npos);  // ã in CP860
}

TEST_F(DocumentoEscPosTest, UnknownCodePageFailsActivation) {
  impressora_.PaginaCodigo = "NAO-EXISTE";
  impressora_.DefinePorta(rede_.Endereco());
  // The page name is a plain field that accepts any text, so a bad name comes to light only on
  // activation, and the component must then stay inactive.
  EXPECT_THROW(impressora_.Ativar(), std::runtime_error);
  EXPECT_FALSE(impressora_.Ativo());
}

TEST_F(DocumentoEscPosTest, ControlBytesInTextNeverBecomeCommands) {
  // The literal is split after \x1B because a hex escape takes every hex digit that follows, and
  // "d" is one.
  const std::string r = Imprime({std::string("x\x1B") + "d\x05y\tz"});
  // ESC and 05 are dropped and the tab becomes a space. Had they passed, ESC "d" 05 would have
  // been a command to feed five lines.
  EXPECT_NE(r.find(Bytes("1B 74 02") + "xdy z\n"), std::string::npos) << r;
}

TEST_F(DocumentoEscPosTest, IgnoredTagsArePrintedAsText) {
  impressora_.IgnorarTags = true;
  const std::string r = Imprime({"</ce><code128>12</code128>"});
  EXPECT_NE(r.find("</ce><code128>12</code128>\n"), std::string::npos);
  // With tags ignored neither the barcode nor the centring command may be sent; printing the tag
  // text while still obeying it would be wrong too.
  EXPECT_EQ(r.find(Bytes("1D 6B")), std::string::npos);
  EXPECT_EQ(r.find(Bytes("1B 61 01")), std::string::npos);
}

TEST_F(DocumentoEscPosTest, CharacterModeAndRuleTags) {
  // The rule tags fill the width of the normal font, so 5 columns give exactly five dashes and
  // five equals signs.
  impressora_.ColunasFonteNormal = 5;
  const std::string r = Imprime({"<n>N</n>o<e>E", "</ad>d", "</linha_simples>", "</linha_dupla>"});
  // The <e> is never closed, yet its mode ends with the line: 1D 21 00 follows the line feed, so
  // the next line isn't printed wide.
  EXPECT_NE(r.find(Bytes("1B 45 01") + "N" + Bytes("1B 45 00") + "o" + Bytes("1D 21 10") + "E\n" +
                   Bytes("1D 21 00")),
            std::string::npos);
  EXPECT_NE(r.find(Bytes("1B 61 02") + "d\n" + Bytes("1B 61 00")), std::string::npos);
  EXPECT_NE(r.find("-----\n=====\n"), std::string::npos);
}

TEST_F(DocumentoEscPosTest, LineSpacingSentOnlyWhenSet) {
  // At the default value no spacing command is sent, which leaves the printer's own setting in
  // force.
  EXPECT_EQ(Imprime({"x"}).find(Bytes("1B 33")), std::string::npos);
  testing::ImpressoraRedeTeste rede;
  ImpressoraEscPos impressora;
  impressora.EspacoEntreLinhas = 44;
  // 44 is hex 2C, the last byte of the command.
  EXPECT_NE(teste::ImprimeNaRede(impressora, rede, {"x"}, false, false).find(Bytes("1B 33 2C")), std::string::npos);
}

TEST_F(DocumentoEscPosTest, ReportCopiesAreWholeDocuments) {
  // Set up by hand instead of through Imprime, which would print a plain document and strip the
  // last confirmation query.
  impressora_.DefinePorta(rede_.Endereco());
  CriaDanfeEscPos(impressora_, "site")->ImprimirRelatorio({"x"}, 2, true, false);
  impressora_.Desativar();
  rede_.AguardaFechamento();
  // Four line feeds: one ends "x" and three come from LinhasEntreCupons. Each copy has its own
  // setup, cut and confirmation query, so a failure can be tied to one copy.
  const std::string umaVia = Bytes("1B 40 1B 74 02") + "x\n\n\n\n" + Bytes("1D 56 01") + teste::kConfirmacao;
  EXPECT_EQ(rede_.Recebido(), umaVia + umaVia);
  EXPECT_EQ(rede_.Conexoes(), 1);  // active until deactivated
}

}  // namespace
}  // namespace korvane
