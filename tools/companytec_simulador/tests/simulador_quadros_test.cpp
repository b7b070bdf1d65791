// The frames the simulated controller answers, straight through Responde.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tools/companytec_simulador/simulador_companytec.hpp"

namespace korvane::simulador {
namespace {

// The maker's example record, without its parentheses.
constexpr const char* kRegistroExemplo = "00038600386010003E001C0812164002068300000807890098";

std::string ComCs(const std::string& corpo) { return "(" + corpo + SimuladorCompanytec::Checksum(corpo) + ")"; }

std::string Status(std::initializer_list<std::pair<int, char>> posicoes) {
  std::string letras(48, 'F');
  for (const auto& [p, letra] : posicoes) letras[static_cast<std::size_t>(p - 1)] = letra;
  return "(S" + letras + ")";
}

class SimuladorQuadrosTest : public ::testing::Test {
 protected:
  SimuladorQuadrosTest() {
    EXPECT_EQ(sim_.Executa("bico 04 cv=3E preco=5,49"), "ok");
    EXPECT_EQ(sim_.Executa("bico 0a cv=2A preco=5,49 preco1=5,39 encerrante=100"), "ok");
  }
  SimuladorCompanytec sim_;
};

TEST_F(SimuladorQuadrosTest, CommandsAndTheirReplies) {
  struct Caso {
    std::string quadro, resposta;
  };
  const Caso casos[] = {
      {"(&S)", Status({{1, 'L'}, {7, 'L'}})},
      {"(&V)", "(0)"},
      {ComCs("&P04005000"), "(P04)"},
      {"(&P0400500000)", "(E)"},  // wrong checksum (FF is right)
      {"(&P04005000)", "(E)"},    // none at all
      {ComCs("&P99005000"), "(E)"},  // no such nozzle
      {ComCs("&M0AB"), "(M0A)"},
      {"(&S)", Status({{1, 'L'}, {7, 'B'}})},
      {ComCs("&M0AL"), "(M0A)"},
      {ComCs("&M0AX"), "(M?m)"},
      {ComCs("&T0Al"), ComCs("T0Al0000010000")},
      {ComCs("&U0A000559"), "(U0A)"},
      {ComCs("&T0AU"), ComCs("TU0A05390559")},
      {"(&H141523)", "(H)"},
      {"(&I)", ""},  // never answered
      {"&S", "(E)"},
      {"(&Z)", "(E)"},
      {"()", "(E)"},
  };
  for (const auto& caso : casos) EXPECT_EQ(sim_.Responde(caso.quadro), caso.resposta) << caso.quadro;
  EXPECT_EQ(sim_.UltimoRelogio(), "141523");
  EXPECT_EQ(sim_.Bico("04")->ultimoPreset, "&P04005000");
}

// The mode letters as the maker documents them: only L frees a blocked
// nozzle; H and I switch the card reader and nothing else.
TEST_F(SimuladorQuadrosTest, ModeLettersFreeBlockAndSwitchTheReaderApart) {
  struct Caso {
    const char* letras;  // sent in order to nozzle 0A
    char estado;
    bool identificador;
  };
  const Caso casos[] = {
      {"IB", 'B', false}, {"IBH", 'B', true}, {"IBL", 'L', false}, {"IBLH", 'L', true},
      {"BA", 'B', true},  {"BP", 'B', true},  {"I", 'L', false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.letras);
    SimuladorCompanytec sim;
    ASSERT_EQ(sim.Executa("bico 0a"), "ok");
    for (const char* l = caso.letras; *l != '\0'; ++l)
      ASSERT_EQ(sim.Responde(ComCs(std::string("&M0A") + *l)), "(M0A)");
    EXPECT_EQ(sim.Bico("0A")->estado, caso.estado);
    EXPECT_EQ(sim.Bico("0A")->identificador, caso.identificador);
    // A vehicle can fuel only at a nozzle that is not blocked.
    EXPECT_EQ(sim.Executa("levanta 0A 5").rfind("ok", 0) == 0, caso.estado != 'B');
  }
  EXPECT_EQ(sim_.Responde(ComCs("&M99L")), "(M?b)");
  EXPECT_EQ(sim_.Responde(ComCs("&M04Z")), "(M?m)");
  // A stop ends the fueling in progress.
  ASSERT_EQ(sim_.Executa("levanta 04 3"), "ok");
  EXPECT_EQ(sim_.Responde(ComCs("&M04S")), "(M04)");
  EXPECT_EQ(sim_.Bico("04")->estado, 'L');
  EXPECT_EQ(sim_.Bico("04")->valorAndamento, 0);
}

TEST_F(SimuladorQuadrosTest, ValuesInProgressInOneFrameOrOnePerNozzle) {
  struct Caso {
    const char* forma;
    const char* ambos;  // both nozzles delivering
    const char* um;     // 0A only
  };
  const Caso casos[] = {
      {"valores juntos", "(04001234" "0A000000)", "(0A000000)"},
      {"valores separados", "(04001234)(0A000000)", "(0A000000)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.forma);
    ASSERT_EQ(sim_.Executa(caso.forma), "ok");
    EXPECT_EQ(sim_.Responde("(&V)"), "(0)");
    ASSERT_EQ(sim_.Executa("levanta 04 12,34"), "ok");
    ASSERT_EQ(sim_.Executa("levanta 0A"), "ok");
    EXPECT_EQ(sim_.Responde("(&V)"), caso.ambos);
    EXPECT_EQ(sim_.Responde("(&S)"), Status({{1, 'A'}, {7, 'A'}}));
    ASSERT_EQ(sim_.Executa("solta 04"), "ok");
    EXPECT_EQ(sim_.Responde("(&V)"), caso.um);
    ASSERT_EQ(sim_.Executa("solta 0A"), "ok");
  }
  EXPECT_NE(sim_.Executa("mostra").find(" valores=separados "), std::string::npos);
}

TEST_F(SimuladorQuadrosTest, StatusPositionsFollowTheCodeTable) {
  const std::pair<const char*, int> casos[] = {{"04", 1}, {"44", 1}, {"C4", 1}, {"0A", 7}, {"1A", 23},
                                               {"33", 48}, {"F3", 48}, {"34", 0}, {"03", 0}, {"4", 0}};
  for (const auto& [codigo, p] : casos) EXPECT_EQ(SimuladorCompanytec::PosicaoStatus(codigo), p) << codigo;
}

TEST_F(SimuladorQuadrosTest, Cbc04AcceptsTwoPriceLevelsAndNoCards) {
  SimuladorCompanytec cbc04(Modelo::CBC04);
  ASSERT_EQ(cbc04.Executa("bico 0A cv=2A preco=5"), "ok");
  EXPECT_EQ(cbc04.Responde(ComCs("&U0A000549")), "(U0A)");
  EXPECT_EQ(cbc04.Responde(ComCs("&U0A100539")), "(U0A)");
  EXPECT_EQ(cbc04.Responde(ComCs("&U0A200529")), "");     // no level 2: no answer
  EXPECT_EQ(cbc04.Responde(ComCs("&U0A20000529")), "");   // nor a six-digit price
  EXPECT_EQ(cbc04.Responde(ComCs("&U0A00000529")), "");
  EXPECT_EQ(cbc04.Bico("0A")->precos, (std::array<std::int64_t, 3>{549, 539, 0}));
  EXPECT_EQ(cbc04.Responde(ComCs("?A")), "(E)");
  EXPECT_EQ(cbc04.Responde(ComCs("&A")), "(E)");
  EXPECT_EQ(cbc04.Responde("(&A)"), "(0)");
}

// Price change and read-back as the maker's document gives them: four price
// digits for levels 0 and 1, six for levels 0 to 2, "(U?b)" for a nozzle the
// controller does not have and "(U?t)" when the pump does not take it.
TEST_F(SimuladorQuadrosTest, PriceChangesAndReadBackInTheMakersForms) {
  ASSERT_EQ(sim_.Executa("bico 08 cv=3E preco=1 preco1=1 preco2=1"), "ok");
  ASSERT_EQ(sim_.Executa("recusa preco 1 08"), "ok");
  struct Caso {
    std::string quadro, resposta;
  };
  const Caso casos[] = {
      {"(&U0400123409)", "(U04)"},  // the maker's example
      {ComCs("&U08000999"), "(U?t)"},
      {ComCs("&U08000999"), "(U08)"},  // the refusal was for one change
      {ComCs("&U08102222"), "(U08)"},
      {ComCs("&U0820003333"), "(U08)"},
      {ComCs("&U08200444"), ""},  // level 2 in four digits is not in the document: no answer
      {ComCs("&U08300444"), ""},
      {ComCs("&U0830000444"), ""},
      {ComCs("&T08U"), ComCs("TU0822220999")},          // level 1, level 0
      {ComCs("&T08u"), ComCs("TU08222209993333")},      // and level 2
      {ComCs("&U0800001111"), "(U08)"},
      {ComCs("&T08U"), ComCs("TU0822221111")},
      {ComCs("&U99001234"), "(U?b)"},
      {ComCs("&T99U"), "(E)"},
      {"(&U0800123400)", "(E)"},  // wrong checksum
  };
  for (const auto& caso : casos) EXPECT_EQ(sim_.Responde(caso.quadro), caso.resposta) << caso.quadro;
  EXPECT_EQ(sim_.Bico("04")->precos[0], 1234);

  // The switch back to taking level 2 in four digits, for older tests.
  ASSERT_EQ(sim_.Executa("nivel2 quatro aceita"), "ok");
  EXPECT_EQ(sim_.Responde(ComCs("&U08200444")), "(U08)");
  EXPECT_EQ(sim_.Bico("08")->precos[2], 444);
  ASSERT_EQ(sim_.Executa("nivel2 quatro ignora"), "ok");
  EXPECT_EQ(sim_.Responde(ComCs("&U08200555")), "");
  // Refusals for any nozzle.
  ASSERT_EQ(sim_.Executa("recusa preco 2"), "ok");
  EXPECT_EQ(sim_.Responde(ComCs("&U04001000")), "(U?t)");
  EXPECT_EQ(sim_.Responde(ComCs("&U08001000")), "(U?t)");
  EXPECT_EQ(sim_.Responde(ComCs("&U04001000")), "(U04)");
}

TEST_F(SimuladorQuadrosTest, Cbc04RecordMatchesTheMakersExample) {
  ASSERT_EQ(sim_.Executa("bico 08 cv=3E preco=1 encerrante=804,03"), "ok");
  ASSERT_EQ(sim_.Executa("abastecimento 08 3,86 1 duracao=28 data=12/02 hora=16:40 registro=683"), "ok 683");
  EXPECT_EQ(sim_.Responde("(&A)"), std::string("(") + kRegistroExemplo + ")");
}

TEST_F(SimuladorQuadrosTest, IdentificationRecordsPlaceEveryField) {
  ASSERT_EQ(sim_.Executa("abastecimento 0A 10 5,49 data=31/12/2024 hora=23:59 duracao=300 registro=42 "
                         "cartao=ABCDEF0123456789 cartao2=77 tanque=1234,5"),
            "ok 42");
  const std::string cbc04 = sim_.Responde("(&A)");
  const std::string um = sim_.Responde(ComCs("&A"));
  const std::string dois = sim_.Responde(ComCs("&A2"));
  ASSERT_EQ(cbc04.size(), 52u);
  ASSERT_EQ(um.size(), 75u);
  ASSERT_EQ(dois.size(), 123u);
  // Positions counted from 1, "(" being the first.
  auto campo = [](const std::string& r, std::size_t inicio, std::size_t n) { return r.substr(inicio - 1, n); };
  EXPECT_EQ(campo(cbc04, 2, 6), "005490");   // 54,90 with 2 decimals
  EXPECT_EQ(campo(cbc04, 8, 6), "001000");   // 10,00 litres
  EXPECT_EQ(campo(cbc04, 14, 4), "0549");
  EXPECT_EQ(campo(cbc04, 18, 2), "2A");
  EXPECT_EQ(campo(cbc04, 20, 4), "012C");    // 300 s
  EXPECT_EQ(campo(cbc04, 24, 2), "0A");
  EXPECT_EQ(campo(cbc04, 26, 8), "31235912");  // day, hour, minute, month
  EXPECT_EQ(campo(cbc04, 34, 4), "0042");
  EXPECT_EQ(campo(cbc04, 38, 10), "0000011000");  // 100 + 10 litres, in hundredths
  EXPECT_EQ(campo(um, 3, 48), campo(cbc04, 2, 48));
  EXPECT_EQ(campo(um, 51, 16), "ABCDEF0123456789");
  EXPECT_EQ(campo(um, 67, 6), "000000");  // four and two more characters after the card
  EXPECT_EQ(campo(um, 73, 3), SimuladorCompanytec::Checksum(campo(um, 2, 71)) + ")");
  EXPECT_EQ(campo(dois, 13, 24), campo(cbc04, 2, 24));
  EXPECT_EQ(campo(dois, 37, 10), "3123591224");  // day, hour, minute, month, year
  EXPECT_EQ(campo(dois, 47, 6), "000042");
  EXPECT_EQ(campo(dois, 53, 10), "0000011000");
  EXPECT_EQ(campo(dois, 79, 8), "00123450");  // tank volume, with the volume's two decimals
  EXPECT_EQ(campo(dois, 87, 16), "ABCDEF0123456789");
  EXPECT_EQ(campo(dois, 103, 16), "0000000000000077");
  EXPECT_EQ(campo(dois, 119, 2), "00");
}

TEST_F(SimuladorQuadrosTest, MemoryIsReadAtThePointerUntilTheLastFueling) {
  EXPECT_EQ(sim_.Responde("(&A)"), "(0)");
  EXPECT_EQ(sim_.Responde("(&I)"), "");  // nothing to move past
  ASSERT_EQ(sim_.Executa("abastecimento 04 1 5,49 registro=9999"), "ok 9999");
  ASSERT_EQ(sim_.Executa("abastecimento 0A 2 5,49"), "ok 0");  // the counter has four digits
  const std::string primeiro = sim_.Responde("(&A)");
  EXPECT_EQ(primeiro.substr(33, 4), "9999");
  EXPECT_EQ(sim_.Responde("(&A)"), primeiro);  // the same until the pointer moves
  EXPECT_EQ(sim_.Responde("(&I)"), "");
  EXPECT_EQ(sim_.Responde("(&A)").substr(33, 4), "0000");  // four digits wrap
  EXPECT_EQ(sim_.Responde(ComCs("&A2")).substr(46, 6), "000000");
  EXPECT_EQ(sim_.Responde("(&I)"), "");
  EXPECT_EQ(sim_.Responde("(&A)"), "(0)");
  EXPECT_EQ(sim_.Ponteiro(), 2u);
  EXPECT_EQ(sim_.Memoria(), 2u);
  // The totalizer went on with each fueling.
  EXPECT_EQ(sim_.Bico("0A")->encerrante, 10200);
}

TEST_F(SimuladorQuadrosTest, RegisterCounterWrapsAfterFourDigits) {
  ASSERT_EQ(sim_.Executa("registro 9998"), "ok");
  for (const char* esperado : {"ok 9998", "ok 9999", "ok 0", "ok 1"})
    EXPECT_EQ(sim_.Executa("abastecimento 04 1 5,49"), esperado);
  EXPECT_NE(sim_.Executa("mostra").find(" proximo_registro=2 "), std::string::npos);
}

TEST_F(SimuladorQuadrosTest, Cbc04ShortFormOnlyForTheRecordWithoutChecksum) {
  ASSERT_EQ(sim_.Executa("abastecimento 0A 10 5,49 data=31/12 hora=23:59 duracao=300 registro=42"), "ok 42");
  const std::string longo = sim_.Responde("(&A)");
  ASSERT_EQ(sim_.Executa("formato curto"), "ok");
  const std::string curto = sim_.Responde("(&A)");
  ASSERT_EQ(curto.size(), 34u);
  // Total, volume, price, duration, nozzle, day, hour, minute, month.
  EXPECT_EQ(curto, ComCs("005490" "001000" "0549" "012C" "0A" "31" "23" "59" "12"));
  EXPECT_EQ(sim_.Responde(ComCs("&A")).size(), 75u);  // the identification records keep their form
  EXPECT_NE(sim_.Executa("mostra").find(" formato=curto"), std::string::npos);
  ASSERT_EQ(sim_.Executa("formato longo"), "ok");
  EXPECT_EQ(sim_.Responde("(&A)"), longo);
}

TEST_F(SimuladorQuadrosTest, CardsCarryAnyByteWithTheChecksumOverTheBytes) {
  ASSERT_EQ(sim_.Executa("abastecimento 04 1 5,49 cartao=AB\\xFF\\x00\\x1B\\\\C cartao2=\\xe9"), "ok 1");
  const std::string cartao = std::string("000000000AB\xFF") + '\0' + "\x1B\\C";
  ASSERT_EQ(cartao.size(), 16u);
  const std::string um = sim_.Responde(ComCs("&A"));
  ASSERT_EQ(um.size(), 75u);
  EXPECT_EQ(um.substr(50, 16), cartao);
  EXPECT_EQ(um.substr(72, 2), SimuladorCompanytec::Checksum(um.substr(1, 71)));
  const std::string dois = sim_.Responde(ComCs("&A2"));
  ASSERT_EQ(dois.size(), 123u);
  EXPECT_EQ(dois.substr(86, 16), cartao);
  EXPECT_EQ(dois.substr(102, 16), std::string(15, '0') + "\xE9");
}

TEST_F(SimuladorQuadrosTest, IdentificationCardsRegisterListAndDelete) {
  const std::string cartao = "00000000CAFE0001";
  const std::string semCartao(16, 'F');
  auto registro = [&](int i) {
    char indice[8];
    std::snprintf(indice, sizeof indice, "%06d", i);
    return sim_.Responde(ComCs(std::string("?LF") + indice));
  };
  // Position at 4-9, cards stored at 10-15, card at 16-31 (from 1, "(" being 1).
  auto guardadosDo = [](const std::string& r) { return r.substr(9, 6); };
  auto cartaoDo = [](const std::string& r) { return r.substr(15, 16); };
  for (int i : {0, 1, 999999}) {
    EXPECT_EQ(cartaoDo(registro(i)), semCartao) << i;
    EXPECT_EQ(guardadosDo(registro(i)), "000000") << i;
  }

  EXPECT_EQ(sim_.Responde(ComCs("?F20G" + cartao + "0000220006002359")), "(FG000001)");
  EXPECT_EQ(sim_.Responde(ComCs("?F1PG" + std::string("1111222233334444") + "0000000000000000")), "(FG000002)");
  const std::string primeiro = registro(1);
  EXPECT_EQ(primeiro, ComCs("LF000001000002" + cartao + "0000220006002359" + "20"));
  EXPECT_EQ(registro(2), ComCs("LF000002000002" "1111222233334444" "0000000000000000" "1P"));
  EXPECT_EQ(registro(3), ComCs("LF000003000002" + semCartao + std::string(16, '0') + "00"));

  // Only the control code the card was stored with deletes it.
  for (const char* controle : {"FF", "1P", "02"})
    EXPECT_EQ(sim_.Responde(ComCs("?F" + std::string(controle) + "A" + cartao + "00" + "000001" + "00000000")),
              "(FA000000)")
        << controle;
  const std::string apaga = ComCs("?F20A" + cartao + "00" + "000001" + "00000000");
  EXPECT_EQ(sim_.Responde(apaga), "(FA000001)");
  EXPECT_EQ(sim_.Responde(apaga), "(FA000000)");  // no longer there
  // A hole where it was; the card after it stays where it is.
  EXPECT_EQ(registro(1), ComCs("LF000001000001" + semCartao + std::string(16, '0') + "00"));
  EXPECT_EQ(cartaoDo(registro(2)), "1111222233334444");
  EXPECT_EQ(guardadosDo(registro(2)), "000001");
  // A new card takes the freed slot.
  EXPECT_EQ(sim_.Responde(ComCs("?F10G" + std::string("5555666677778888") + std::string(16, '0'))), "(FG000001)");
  EXPECT_EQ(guardadosDo(registro(7)), "000002");
  // The wrong position still finds the card by its code.
  EXPECT_EQ(sim_.Responde(ComCs("?F1PA1111222233334444" "00" "000009" "00000000")), "(FA000002)");
}

TEST_F(SimuladorQuadrosTest, CardReadsAndIdentifiedPreset) {
  EXPECT_EQ(sim_.Responde(ComCs("?A")), "(0)");
  ASSERT_EQ(sim_.Executa("cartao le 1234 02"), "ok");
  const std::string leitura = sim_.Responde(ComCs("?A"));
  EXPECT_EQ(leitura, ComCs("A000000000000123402"));
  EXPECT_EQ(sim_.Responde(ComCs("?A")), leitura);  // until acknowledged
  EXPECT_EQ(sim_.Responde(ComCs("?I")), "(I)");
  EXPECT_EQ(sim_.Responde(ComCs("?A")), "(0)");

  const std::string preset = "?F04P" + std::string("ABCDEF0123456789") + "0S005000" + "99$00000";
  EXPECT_EQ(sim_.Responde(ComCs(preset)), "(F04)");
  EXPECT_EQ(sim_.Bico("04")->ultimoPreset, preset);
}

TEST_F(SimuladorQuadrosTest, ScriptedLinkBehaviourAppliesToTheNextReplies) {
  ASSERT_EQ(sim_.Executa("mudo 2"), "ok");
  EXPECT_EQ(sim_.Processa("(&S)").resposta, "");
  EXPECT_EQ(sim_.Processa("(&S)").resposta, "");
  ASSERT_EQ(sim_.Executa("lixo (12)"), "ok");
  EXPECT_EQ(sim_.Processa("(&S)").resposta, "(12)");
  ASSERT_EQ(sim_.Executa("corta"), "ok");
  ASSERT_EQ(sim_.Executa("atraso 250"), "ok");
  ASSERT_EQ(sim_.Executa("pausa 40"), "ok");
  const Entrega cortada = sim_.Processa("(&S)");
  EXPECT_TRUE(cortada.corta);
  EXPECT_EQ(cortada.atraso, std::chrono::milliseconds(250));
  EXPECT_EQ(cortada.pausa, std::chrono::milliseconds(40));
  ASSERT_EQ(sim_.Executa("atraso 0"), "ok");
  ASSERT_EQ(sim_.Executa("pausa 0"), "ok");
  const Entrega normal = sim_.Processa("(&S)");
  EXPECT_FALSE(normal.corta);
  EXPECT_EQ(normal.atraso.count(), 0);
  EXPECT_EQ(normal.pausa.count(), 0);
  EXPECT_EQ(normal.resposta, Status({{1, 'L'}, {7, 'L'}}));
  EXPECT_EQ(sim_.QuadrosRecebidos(), 5u);
  ASSERT_EQ(sim_.Executa("tardio 300"), "ok");  // the other name of atraso
  EXPECT_EQ(sim_.Processa("(&S)").atraso, std::chrono::milliseconds(300));
  ASSERT_EQ(sim_.Executa("tardio 0"), "ok");

  // A frame without answer still takes what was scripted for the next one:
  // the garbage comes, the cut drops the link.
  ASSERT_EQ(sim_.Executa("lixo (I)"), "ok");
  ASSERT_EQ(sim_.Executa("corta"), "ok");
  const Entrega incremento = sim_.Processa("(&I)");
  EXPECT_EQ(incremento.resposta, "(I)");
  EXPECT_TRUE(incremento.corta);
  EXPECT_EQ(sim_.Processa("(&I)").resposta, "");
  EXPECT_TRUE(sim_.EsperaQuadros("(&I)", 2, std::chrono::milliseconds(0)));
  EXPECT_FALSE(sim_.EsperaQuadros("(&I)", 3, std::chrono::milliseconds(0)));
}

TEST_F(SimuladorQuadrosTest, BadControlLinesAreRefused) {
  for (const char* linha : {"", "voa", "abastecimento 99 1 1", "abastecimento 04 x 1", "abastecimento 04 1",
                            "abastecimento 04 1 1 cor=azul", "abastecimento 04 1 1 duracao=70000",
                            "levanta 99", "estado 04", "bico 4", "bico 04 cv=ZZ", "atraso -1", "modelo cbc99",
                            "cartao le 12345678901234567", "cartao apaga 99", "registro x", "registro 10000",
                            "pausa -1", "pausa", "atraso 3600001", "tardio x", "mudo -1", "levanta 04 -1",
                            "abastecimento 04 1 1 registro=10000", "abastecimento 04 1 1 tanque=x",
                            "abastecimento 04 1 1 cartao=12\\xG1", "abastecimento 04 1 1 cartao2=12\\x4",
                            "abastecimento 04 1 1 cartao=12\\", "formato", "formato medio", "valores", "valores meio"})
    EXPECT_EQ(sim_.Executa(linha).rfind("erro", 0), 0u) << linha;
  EXPECT_EQ(sim_.Executa("mostra").rfind("ok modelo=cbc06 memoria=0", 0), 0u);
}

}  // namespace
}  // namespace korvane::simulador
