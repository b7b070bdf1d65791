// The component's settings: speed range, port kinds and the model dialects.
#include <gtest/gtest.h>

#include <stdexcept>

#include "pos/impressora_escpos.hpp"
#include "pos/tests/impressora_escpos_teste.hpp"
#include "testsupport/impressora_rede_teste.hpp"

namespace korvane {
namespace {

using teste::Bytes;

// Checks the settings from two sides: those read back directly (defaults, speed, port
// classification) and those that show only in printed bytes (model dialect, barcode data). The
// byte tests print one call's worth of lines through teste::ImprimeNaRede to a loopback printer
// and search what it received. Model, feed lines and logo keys have to be set before that call,
// because it sets the port, prints and disconnects in one go. Table rows that print get their own
// printer and component, so no byte or setting carries over to the next row.
TEST(ConfiguracaoEscPos, DefaultsOfANewComponent) {
  const ImpressoraEscPos p;
  EXPECT_EQ(p.Modelo(), ModeloImpressoraPos::EscBematech);
  EXPECT_EQ(p.Porta(), "");
  EXPECT_EQ(p.TipoDispositivoPorta(), TipoDispositivo::Nenhum);
  EXPECT_EQ(p.Baud(), 9600);
  EXPECT_TRUE(p.CortaPapel);
  EXPECT_EQ(p.LinhasEntreCupons, 21);
  EXPECT_EQ(p.Colunas(), 48);
  EXPECT_FALSE(p.ControlePorta);
  EXPECT_FALSE(p.IgnorarTags);
  EXPECT_FALSE(p.Logo.IgnorarLogo);
  EXPECT_EQ(p.PaginaCodigo, "CP850");
  EXPECT_FALSE(p.Ativo());
}

TEST(ConfiguracaoEscPos, SpeedOutsideRangeIsRefusedAndKeepsTheOldValue) {
  struct Caso {
    int baud;
    bool aceito;
  };
  // Both ends of the range are accepted, 50 and 4000000, and their direct neighbours 49 and
  // 4000001 are refused.
  for (const Caso c : {Caso{49, false}, Caso{50, true}, Caso{9600, true}, Caso{4000000, true},
                       Caso{4000001, false}, Caso{0, false}, Caso{-9600, false}}) {
    ImpressoraEscPos p;
    // 19200 is neither the default nor a value in the table, so a refused speed that was stored
    // anyway and a fall back to 9600 would both show in the last check.
    p.DefineBaud(19200);
    if (c.aceito) {
      EXPECT_NO_THROW(p.DefineBaud(c.baud));
      EXPECT_EQ(p.Baud(), c.baud);
      continue;
    }
    try {
      p.DefineBaud(c.baud);
      ADD_FAILURE() << c.baud << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.baud)), std::string::npos) << e.what();
    }
    EXPECT_EQ(p.Baud(), 19200);
  }
}

TEST(ConfiguracaoEscPos, PortTextsAreClassifiedFromTheTextAlone) {
  struct Caso {
    const char* porta;
    TipoDispositivo tipo;
  };
  using T = TipoDispositivo;
  const Caso casos[] = {
      {"COM1", T::Serial},           {"com3", T::Serial},          {"COM0", T::Nenhum},
      {"COM", T::Nenhum},            {"COMx", T::Nenhum},          {"/dev/ttyS0", T::Serial},
      {"/dev/ttyUSB0", T::Serial},   {"/dev/pts/3", T::Serial},    {"/dev/usb/lp0", T::Arquivo},
      {"/tmp/cupom.txt", T::Arquivo}, {"cupom.txt", T::Arquivo},   {"C:\\KORVANE\\cupom.prn", T::Arquivo},
      {"TCP:10.0.0.5:9100", T::Tcp}, {"TCP:10.0.0.5", T::Tcp},     {"tcp:impressora:9100", T::Tcp},
      {"10.0.0.5:9100", T::Tcp},     {"impressora:9100", T::Tcp},  {"[::1]:9100", T::Tcp},
      {"10.0.0.5:0", T::Nenhum},     {"10.0.0.5:70000", T::Nenhum}, {"TCP:", T::Nenhum},
      {"TCP:host:abc", T::Nenhum},   {"10.0.0.5", T::Nenhum},      {"impressora", T::Nenhum},
      {"", T::Nenhum},               {"LPT1", T::Nenhum},          {"RAW:x", T::Raw},
      {"raw:EPSON TM-T20", T::Raw},  {"RAW:", T::Nenhum},          {"RAW:impressora", T::Raw},
  };
  for (const auto& c : casos) EXPECT_EQ(ClassificaPorta(c.porta), c.tipo) << '"' << c.porta << '"';
  ImpressoraEscPos p;
  p.DefinePorta("TCP:10.0.0.5");
  EXPECT_EQ(p.TipoDispositivoPorta(), T::Tcp);
}

TEST(ConfiguracaoEscPos, ModelsSendTheirOwnCutBarcodeAndLogo) {
  struct Caso {
    ModeloImpressoraPos modelo;
    std::string corte;
    std::string barras;
    std::string logo;
    // 32 is hex 20, the "20 20" in the logo commands below. The CustomPos row sets 1 and 0
    // instead, which must come out as "01 00".
    int keyCode1 = 32;
    int keyCode2 = 32;
  };
  // The byte before the data is its length: 0F is 15, the two characters of "{B" plus the 13 of
  // Q000000000123. The Bematech row sends no "{B" and so has 0D, 13; the Daruma row has no length
  // and ends its data with 00.
  const std::string epsonBarras = Bytes("1D 68 50 1D 77 02 1D 48 00 1D 6B 49 0F") + "{BQ000000000123";
  const std::string nvLogo = Bytes("1D 28 4C 06 00 30 45 20 20 01 01");
  const Caso casos[] = {
      {ModeloImpressoraPos::EscPosEpson, Bytes("1D 56 01"), epsonBarras, nvLogo},
      {ModeloImpressoraPos::EscEpsonP2, Bytes("1D 56 01"), epsonBarras, nvLogo},
      {ModeloImpressoraPos::EscDiebold, Bytes("1D 56 01"), epsonBarras, nvLogo},
      {ModeloImpressoraPos::EscBematech, Bytes("1B 6D"),
       Bytes("1D 68 50 1D 77 02 1D 48 00 1D 6B 49 0D") + "Q000000000123", nvLogo},
      {ModeloImpressoraPos::EscDaruma, Bytes("1B 6D"), Bytes("1B 62 05 02 50 00") + "Q000000000123" + Bytes("00"),
       Bytes("1C 70 20 20")},
      {ModeloImpressoraPos::EscZJiang, Bytes("1D 56 42 00"), epsonBarras, Bytes("1C 70 20 20")},
      {ModeloImpressoraPos::CustomPos, Bytes("1B 6D"), epsonBarras, Bytes("1C 70 01 00"), 1, 0},
  };
  for (const auto& c : casos) {
    testing::ImpressoraRedeTeste rede;
    ImpressoraEscPos p;
    p.DefineModelo(c.modelo);
    p.LinhasEntreCupons = 0;
    p.Logo.KeyCode1 = c.keyCode1;
    p.Logo.KeyCode2 = c.keyCode2;
    const std::string r = teste::ImprimeNaRede(p, rede, {"<code128>Q000000000123</code128>"}, true, true);
    const int m = static_cast<int>(c.modelo);
    EXPECT_EQ(r.substr(0, 2), Bytes("1B 40")) << m;
    EXPECT_NE(r.find(c.barras + "\n"), std::string::npos) << m;
    EXPECT_NE(r.find(c.logo), std::string::npos) << m;
    // Nothing may follow the cut. This works because ImprimeNaRede has already taken off the
    // confirmation query that would otherwise be last.
    EXPECT_EQ(r.substr(r.size() - c.corte.size()), c.corte) << m;
  }
}

TEST(ConfiguracaoEscPos, BarcodeDataIsKeptToWhatTheCommandCarries) {
  testing::ImpressoraRedeTeste rede;
  ImpressoraEscPos p;
  p.DefineModelo(ModeloImpressoraPos::EscPosEpson);
  const std::string longo(300, '7');
  // The second tag is left unclosed on purpose: its barcode data then runs to the end of the line.
  const std::string r = teste::ImprimeNaRede(p, rede, {"<code128>a{b</code128>", "<code128>" + longo}, false, false);
  // A "{" in the data is doubled so that it isn't read as a code set switch, and the length counts
  // the result: "{B", "a", "{{" and "b" make 6.
  EXPECT_NE(r.find(Bytes("1D 6B 49 06") + "{Ba{{b\n"), std::string::npos);
  // One length byte holds at most 255 (FF). "{B" takes two of these, so 253 of the 300 digits are
  // sent and the rest is dropped.
  EXPECT_NE(r.find(Bytes("1D 6B 49 FF") + "{B" + std::string(253, '7') + "\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane
