// The printer components that the trigger-printer and non-fiscal records
// configure: every setting they carry over, and the component's refusals.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "pos/configuracao_nao_fiscal.hpp"
#include "pos/impressora_disparo.hpp"

namespace korvane {
namespace {

// A record that getDevice accepts, so each test changes only the field it is about. The speed has
// to be set: a record left at its defaults is refused.
TImpressoraDisparo Disparo() {
  TImpressoraDisparo d;
  d.imd_cd_impressora = 3;
  d.imd_ds_porta = "COM1";
  d.imd_ds_modelo = "EPSON";
  d.imd_bl_corta_papel = true;
  d.imd_cd_velocidade_porta = 9600;
  return d;
}

// The empty name yields EscBematech. The suffix matters: "ELGIN32" selects EscEpsonP2, while plain
// "ELGIN" ends at the same model as an empty name.
TEST(ImpressoraDisparoDevice, ModelNamesAreComparedWithoutCase) {
  struct Caso {
    std::string nome;
    ModeloImpressoraPos modelo;
  };
  const std::vector<Caso> casos = {
      {"epson", ModeloImpressoraPos::EscPosEpson},     {"Epson", ModeloImpressoraPos::EscPosEpson},
      {"EPSON", ModeloImpressoraPos::EscPosEpson},     {"BEMAFI32", ModeloImpressoraPos::EscBematech},
      {"daruma32", ModeloImpressoraPos::EscDaruma},    {"DIEBOLD", ModeloImpressoraPos::EscDiebold},
      {"ELGIN32", ModeloImpressoraPos::EscEpsonP2},    {"ELGIN", ModeloImpressoraPos::EscBematech},
      {"ZJiang", ModeloImpressoraPos::EscZJiang},      {"CUSTOMPOS", ModeloImpressoraPos::CustomPos},
      {"", ModeloImpressoraPos::EscBematech},
  };
  for (const auto& caso : casos) {
    TImpressoraDisparo d = Disparo();
    d.imd_ds_modelo = caso.nome;
    EXPECT_EQ(d.getDevice()->Modelo(), caso.modelo) << caso.nome;
  }
}

TEST(ImpressoraDisparoDevice, NumbersAndFlagsAreTakenAsStored) {
  TImpressoraDisparo d = Disparo();
  d.imd_bl_corta_papel = false;
  d.imd_cd_espaco_linhas = 300;
  d.imd_cd_linha_entre_cupons = 0;  // a null column: not the component's 21
  d.imd_cd_velocidade_porta = 19200;
  const auto impressora = d.getDevice();
  EXPECT_FALSE(impressora->CortaPapel);
  // The line spacing keeps only the low byte of the stored number: 300 - 256 = 44.
  EXPECT_EQ(impressora->EspacoEntreLinhas, 44);
  EXPECT_EQ(impressora->LinhasEntreCupons, 0);
  EXPECT_EQ(impressora->Baud(), 19200);
  // The record built here sets no column count, so 48 is what the device gets without one.
  EXPECT_EQ(impressora->Colunas(), 48);
  EXPECT_TRUE(impressora->ControlePorta);
  EXPECT_FALSE(impressora->IgnorarTags);
  EXPECT_TRUE(impressora->Logo.IgnorarLogo);
  EXPECT_EQ(impressora->ArqLOG, CaminhoArquivoLog());
  // getDevice only configures the component; activating it is a separate step.
  EXPECT_FALSE(impressora->Ativo());

  struct CasoEspaco {
    std::int32_t coluna;
    int esperado;
  };
  // Values from 0 to 255 pass unchanged and others wrap modulo 256 without an error: 256 becomes 0
  // and -1 becomes 255.
  for (const auto& c : std::vector<CasoEspaco>{{0, 0}, {255, 255}, {256, 0}, {300, 44}, {-1, 255}}) {
    d.imd_cd_espaco_linhas = c.coluna;
    EXPECT_EQ(d.getDevice()->EspacoEntreLinhas, c.esperado) << c.coluna;
  }
}

TEST(ImpressoraDisparoDevice, TheComponentRefusesSpeedsOutsideItsRange) {
  // Both ends of the range, 50 and 4000000, are accepted.
  for (const std::int32_t baud : {50, 9600, 4000000}) {
    TImpressoraDisparo d = Disparo();
    d.imd_cd_velocidade_porta = baud;
    EXPECT_EQ(d.getDevice()->Baud(), baud);
  }
  // One step outside each end, plus zero and a negative speed. The exception comes from getDevice
  // itself, so a caller has to expect it before any printing starts.
  for (const std::int32_t baud : {0, 49, 4000001, -9600}) {
    TImpressoraDisparo d = Disparo();
    d.imd_cd_velocidade_porta = baud;
    EXPECT_THROW(d.getDevice(), std::invalid_argument) << baud;
  }
  // A printer id without a row reads as an empty record.
  EXPECT_THROW(TImpressoraDisparo().getDevice(), std::invalid_argument);
}

// Serial names, device paths, TCP and host:port addresses, and file paths are kept as they are. A
// bare name such as "cozinha" gets the "RAW:" prefix, and "RAW:cozinha" is not prefixed a second
// time.
TEST(ImpressoraDisparoDevice, APortOfNoKnownKindGoesToTheSystemQueueOnce) {
  struct Caso {
    std::string porta, esperada;
  };
  const std::vector<Caso> casos = {
      {"COM1", "COM1"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"TCP:192.168.0.50", "TCP:192.168.0.50"},
      {"192.168.0.50:9100", "192.168.0.50:9100"},
      {"/var/spool/ticket.prn", "/var/spool/ticket.prn"},
      {"RAW:cozinha", "RAW:cozinha"},
      {"cozinha", "RAW:cozinha"},
      {"", "RAW:"},
  };
  for (const auto& caso : casos) {
    TImpressoraDisparo d = Disparo();
    d.imd_ds_porta = caso.porta;
    const auto impressora = d.getDevice();
    EXPECT_EQ(impressora->Porta(), caso.esperada) << caso.porta;
    // "RAW:" without a queue name still names nothing; activating it fails.
    if (!caso.porta.empty()) {
      // Whatever the port text was, the result has to be of a kind the component recognises.
      EXPECT_NE(impressora->TipoDispositivoPorta(), TipoDispositivo::Nenhum) << caso.porta;
    }
  }
}

TEST(ImpressoraDisparoDevice, OnlyTheCustomModelGetsTheStoredLogoKeyCodes) {
  TImpressoraDisparo d = Disparo();
  d.imd_ds_modelo = "CustomPos";
  const auto custom = d.getDevice();
  // The test sets no key codes, so 1 and 0 are what an otherwise untouched record hands to the
  // custom model.
  EXPECT_EQ(custom->Logo.KeyCode1, 1);
  EXPECT_EQ(custom->Logo.KeyCode2, 0);
  d.imd_ds_modelo = "EPSON";
  const auto epson = d.getDevice();
  // Compared with a default ConfigLogo instead of fixed numbers: for other models the component's
  // own defaults must stay untouched.
  EXPECT_EQ(epson->Logo.KeyCode1, ConfigLogo{}.KeyCode1);
  EXPECT_EQ(epson->Logo.KeyCode2, ConfigLogo{}.KeyCode2);
}

// The same component is configured here from text values, so each number is parsed first. The line
// spacing "300" is then narrowed to 44, just as with the numeric column of the trigger printer.
TEST(ConfigPistaNaoFiscalDevice, TextKeysBecomeTheComponentsSettings) {
  TConfigPistaNaoFiscal c;
  c.NAO_FISCAL_MODELO = "daruma32";
  c.NAO_FISCAL_CAMINHO = "COM2";
  c.NAO_FICAL_VELOCIDADE_PORTA = "115200";
  c.NAO_FISCAL_CORTA_PAPEL = "SIM";
  c.NAO_FISCAL_LINHA_ENTRE_CUPONS = "5";
  c.NAO_FISCAL_LINHA_BUFFER = "3";
  c.NAO_FISCAL_ESPACO_ENTRE_LINHAS = "300";
  c.NAO_FISCAL_COLUNAS_FONTE_NORMAL = "40";
  c.NAO_FISCAL_IMPRIMIR_LOGO = "SIM";
  const auto impressora = c.getDevice();
  EXPECT_EQ(impressora->Modelo(), ModeloImpressoraPos::EscDaruma);
  EXPECT_EQ(impressora->Porta(), "COM2");
  EXPECT_EQ(impressora->Baud(), 115200);
  EXPECT_TRUE(impressora->CortaPapel);
  EXPECT_EQ(impressora->LinhasEntreCupons, 5);
  EXPECT_EQ(impressora->LinhasBuffer, 3);
  EXPECT_EQ(impressora->EspacoEntreLinhas, 44);
  EXPECT_EQ(impressora->Colunas(), 40);
  // The setting is inverted on the way: "SIM" for printing the logo means IgnorarLogo is false.
  EXPECT_FALSE(impressora->Logo.IgnorarLogo);
  EXPECT_TRUE(impressora->ControlePorta);
  EXPECT_FALSE(impressora->IgnorarTags);
  EXPECT_EQ(impressora->ArqLOG, CaminhoArquivoLog());

  // Nothing configured: the fall-backs of each key.
  const auto vazio = TConfigPistaNaoFiscal().getDevice();
  EXPECT_EQ(vazio->Modelo(), ModeloImpressoraPos::EscBematech);
  EXPECT_EQ(vazio->Porta(), "RAW:");
  // The speed falls back to 9600 and not to 0, which the component would refuse. That is why an
  // empty configuration still gives a device while an empty trigger-printer record throws.
  EXPECT_EQ(vazio->Baud(), 9600);
  EXPECT_FALSE(vazio->CortaPapel);
  EXPECT_EQ(vazio->LinhasEntreCupons, 0);
  EXPECT_EQ(vazio->LinhasBuffer, 0);
  EXPECT_EQ(vazio->EspacoEntreLinhas, 0);
  EXPECT_EQ(vazio->Colunas(), 0);
  EXPECT_TRUE(vazio->Logo.IgnorarLogo);
}

TEST(ConfigPistaNaoFiscalDevice, FlagsNeedExactlySimAndNumbersFallBack) {
  struct CasoSim {
    std::string texto;
    bool ligado;
  };
  // The text is compared exactly, with no trimming and no case folding; anything other than "SIM"
  // counts as off.
  for (const auto& c : std::vector<CasoSim>{{"SIM", true}, {"sim", false}, {" SIM", false}, {"SIM ", false},
                                            {"S", false}, {"", false}}) {
    TConfigPistaNaoFiscal config;
    config.NAO_FISCAL_CORTA_PAPEL = c.texto;
    config.NAO_FISCAL_IMPRIMIR_LOGO = c.texto;
    const auto impressora = config.getDevice();
    EXPECT_EQ(impressora->CortaPapel, c.ligado) << "'" << c.texto << "'";
    EXPECT_EQ(impressora->Logo.IgnorarLogo, !c.ligado) << "'" << c.texto << "'";
  }

  struct CasoBaud {
    std::string texto;
    int baud;
  };
  // A leading blank is tolerated, but any trailing character discards the whole number: "12x"
  // gives 9600, not 12, and "4800 " also falls back.
  for (const auto& c : std::vector<CasoBaud>{{"", 9600}, {"abc", 9600}, {"12x", 9600}, {" 4800", 4800},
                                             {"4800 ", 9600}, {"2400", 2400}}) {
    TConfigPistaNaoFiscal config;
    config.NAO_FICAL_VELOCIDADE_PORTA = c.texto;
    EXPECT_EQ(config.getDevice()->Baud(), c.baud) << "'" << c.texto << "'";
  }
  // The fall-back covers only text that is not a number. These parse correctly, so they reach the
  // component and its range check throws.
  for (const std::string texto : {"0", "49", "4000001"}) {
    TConfigPistaNaoFiscal config;
    config.NAO_FICAL_VELOCIDADE_PORTA = texto;
    EXPECT_THROW(config.getDevice(), std::invalid_argument) << texto;
  }

  TConfigPistaNaoFiscal config;
  config.NAO_FISCAL_LINHA_ENTRE_CUPONS = "abc";
  config.NAO_FISCAL_COLUNAS_FONTE_NORMAL = "";
  // Not truncated to 1: a fraction is not a whole number, so the value falls back to 0.
  config.NAO_FISCAL_ESPACO_ENTRE_LINHAS = "1.5";
  config.NAO_FISCAL_MODELO = "CUSTOMPOS";
  config.NAO_FISCAL_CAMINHO = "termica";
  const auto impressora = config.getDevice();
  EXPECT_EQ(impressora->LinhasEntreCupons, 0);
  EXPECT_EQ(impressora->Colunas(), 0);
  EXPECT_EQ(impressora->EspacoEntreLinhas, 0);
  EXPECT_EQ(impressora->Porta(), "RAW:termica");
  // The custom model gets the same logo key codes here as through the trigger-printer record.
  EXPECT_EQ(impressora->Logo.KeyCode1, 1);
  EXPECT_EQ(impressora->Logo.KeyCode2, 0);
}

}  // namespace
}  // namespace korvane
