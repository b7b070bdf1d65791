// Nozzle states and totalizers of the VL Tech driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numeros.hpp"
#include "drivers/tests/vltech_teste.hpp"

namespace korvane {
namespace {

using testing::LogContem;
using testing::VltechTeste;

// The status answer: the count, five unread characters, then the entries.
std::string StatusVL(const std::string& quantidade, const std::string& entradas) {
  // The count is not checked against the entries, so a case can make them disagree. StatusVL("02",
  // "01100270") gives "02xxxxx01100270".
  return quantidade + "xxxxx" + entradas;
}

// Puts nozzles 01, 02 and 03 on the list in that order, which is the order of the letters
// LerStatus returns.
class VltechStatusTest : public VltechTeste {
 protected:
  void SetUp() override {
    for (const char* codigo : {"01", "02", "03"}) fake.AdicionaBico(codigo);
  }
  // Reads the state stored in each nozzle, so a test can compare it with the returned letters.
  std::vector<std::string> Estados() const {
    std::vector<std::string> estados;
    for (std::size_t i = 0; i < 3; ++i) estados.push_back(fake.Bico(i).bic_fl_status);
    return estados;
  }
};

// Each entry has four characters, two for the nozzle and two for its state. In "01100270", 01 with
// 10 gives A, 02 with 70 gives B, and 03, which has no entry, gives F.
TEST_F(VltechStatusTest, RespostaViraLetrasNaOrdemDaLista) {
  struct Caso {
    const char* nome;
    std::string resposta;
    std::string letras;
  };
  const std::vector<Caso> casos = {
      {"liberado e bloqueado; bico ausente em falha", StatusVL("02", "01100270"), "ABF"},
      {"todos os estados", StatusVL("03", "012002100360"), "LAA"},
      {"falha, desconhecido e nao numerico", StatusVL("03", "0130029903x5"), "FFF"},
      {"bloqueado em ordem trocada", StatusVL("03", "037001200210"), "LAB"},
      {"bico fora da lista ignorado", StatusVL("02", "09200110"), "AFF"},
      {"nenhuma entrada", StatusVL("00", ""), "FFF"},
      // The count goes past the text: only the whole entries are read.
      {"contagem maior que o texto", StatusVL("05", "0120022"), "LFF"},
      {"contagem maxima sem entradas", StatusVL("99", ""), "FFF"},
      // Codes are compared exactly.
      {"codigo com outro formato", StatusVL("01", " 120"), "FFF"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Starting from L makes an F for an absent nozzle a real write and not a leftover of the case
    // before.
    for (auto& bico : *fake.Bicos()) bico->bic_fl_status = "L";
    fake.Status(caso.resposta);
    EXPECT_EQ(driver.LerStatus(), caso.letras);
    EXPECT_EQ(Estados(), (std::vector<std::string>{caso.letras.substr(0, 1), caso.letras.substr(1, 1),
                                                   caso.letras.substr(2, 1)}));
    EXPECT_TRUE(LogContem(caso.resposta));
  }
  // Comes from the case with count 5: "0120022" holds one whole entry, and the remaining "022" is
  // too short to be read.
  EXPECT_TRUE(LogContem("Status VL com 5 entradas, mas so 1 no texto"));
}

TEST_F(VltechStatusTest, EntradasAteOLimiteDoTexto) {
  // 62 entries fill the 255 characters; every one is read.
  std::string entradas;
  // Only the last entry names a nozzle of the list, so the B in "FFB" appears only if the 62nd
  // entry is read. The length is 7 + 62 x 4 = 255.
  for (int k = 0; k < 62; ++k) entradas += (k == 61 ? std::string("03") : std::string("09")) + "70";
  fake.Status(StatusVL("62", entradas).substr(0, 255));
  EXPECT_EQ(driver.LerStatus(), "FFB");
  EXPECT_FALSE(LogContem("Status VL com"));
}

// Neither a refused call nor an unreadable count may change the stored states.
TEST_F(VltechStatusTest, FalhaDaBibliotecaNaoMexeNosBicos) {
  for (auto& bico : *fake.Bicos()) bico->bic_fl_status = "L";
  fake.ProximoResultado("VL_AllStatus", 6);
  EXPECT_EQ(driver.LerStatus(), "");
  EXPECT_EQ(Estados(), (std::vector<std::string>{"L", "L", "L"}));
  EXPECT_TRUE(LogContem("Parametro Invalido."));

  // The count "AB" is not a number, so the conversion throws before any nozzle is written.
  fake.Status("AB");
  EXPECT_THROW(driver.LerStatus(), ErroConversao);
  EXPECT_EQ(Estados(), (std::vector<std::string>{"L", "L", "L"}));
}

// With "5490" and "0001234567" the price is 5490 / 1000 = 5.49 and the totalizer 1234567 / 100 =
// 12345.67.
TEST_F(VltechStatusTest, TotaisDoBico) {
  // Characters 24-27: the price in thousandths; 28-37: the totalizer in hundredths.
  fake.Totais(1, std::string(23, '-') + "5490" + "0001234567");
  fake.Totais(2, std::string(23, '-') + "0000" + "0000000000");
  // A blank inside the digits must throw rather than be read as a smaller price.
  fake.Totais(3, std::string(23, '-') + "54 0" + "0001234567");
  fake.Totais(4, std::string(23, '-') + "5490" + "00012345");

  auto totais = driver.LeituraTotaisBico("01");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "01");
  EXPECT_DOUBLE_EQ(totais.Preco, 5.49);
  EXPECT_DOUBLE_EQ(totais.Encerrante, 12345.67);
  // The code comes back as it was given, "2" and not "02", while the library receives the number
  // 2.
  totais = driver.LeituraTotaisBico("2");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "2");
  EXPECT_DOUBLE_EQ(totais.Preco, 0);
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"VL_LerDadosAtuais 255 1", "VL_LerDadosAtuais 255 2"}));

  EXPECT_THROW(driver.LeituraTotaisBico("03"), ErroConversao);
  EXPECT_THROW(driver.LeituraTotaisBico("04"), ErroConversao);  // totalizer cut short

  // The library refuses: an empty record.
  totais = driver.LeituraTotaisBico("05");
  EXPECT_TRUE(totais.BicDsCodigoConcentrador.empty());
  EXPECT_EQ(totais.Preco, 0);
  EXPECT_EQ(totais.Encerrante, 0);
  EXPECT_TRUE(LogContem("Parametro Invalido."));

  // A code that is no number never reaches the library.
  fake.Chamadas();
  EXPECT_THROW(driver.LeituraTotaisBico("A1"), ErroConversao);
  EXPECT_TRUE(fake.Chamadas().empty());
}

}  // namespace
}  // namespace korvane
