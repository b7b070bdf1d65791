// The Horustech driver against the simulated controller, over real TCP and a
// real pseudo-terminal.
#include "drivers/horustech/horustech.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "drivers/fabrica_equipamento.hpp"
#include "drivers/campos/quadro_horustech.hpp"
#include "drivers/tests/horustech_teste.hpp"
#include "forecourt/abastecimento.hpp"
#include "testsupport/porta_fechada.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::AmbienteHorustech;
using testing::FixaRelogio;
using testing::LogContem;
using testing::ModoHorustech;
using testing::RespostaHorustech;

// Unlike the card tests, the link is not opened in SetUp: each test first gives the simulator its
// nozzles and fuelings and the driver its nozzle list, then calls Conecta. What the driver returns
// is checked against the frames the simulator received and the state it ended in.
class HorustechTeste : public ::testing::TestWithParam<ModoHorustech> {
 protected:
  void SetUp() override { FixaRelogio(2024, 3, 15, 10, 30); }

  bool Conecta(TTipoStringFull tipo = TTipoStringFull::UMCARTAO) { return ambiente.Conecta(driver, tipo); }
  std::size_t QuantosQuadros(const std::string& quadro) {
    const auto quadros = ambiente.Quadros();
    return static_cast<std::size_t>(std::count(quadros.begin(), quadros.end(), quadro));
  }

  // Declared before driver, whose initializer takes the nozzle list from it.
  AmbienteHorustech ambiente{GetParam()};
  THORUSTECH driver{ambiente.Bicos(), false};
};

TEST_P(HorustechTeste, AbastecimentoNosDoisModosComTodosOsCampos) {
  ambiente.Sim("bico 3 encerrante=12345,67");
  // The values are the defaults of the record helper, which is why the raw reply can be compared
  // with RegistroHorustech({}) below. The simulator answers with the register it stored.
  EXPECT_EQ(ambiente.Sim("abastecimento 3 10,5 5,49 valor=57,64 data=14/03/2024 hora=09:15:30 duracao=75 "
                         "frentista=ABCDEF0123456789 cliente=1111222233334444 tanque=123,456 registro=42"),
            "ok 42");

  // Both cards have fixed places in the record, whatever the mode.
  for (const TTipoStringFull tipo : {TTipoStringFull::UMCARTAO, TTipoStringFull::DOISCARTOES}) {
    SCOPED_TRACE(static_cast<int>(tipo));
    ASSERT_TRUE(Conecta(tipo));
    EXPECT_EQ(driver.TipoStringFull(), tipo);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ambiente.UltimoQuadro(), ">?000402A1D7");
    EXPECT_EQ(a->abt_ds_string_full, testing::RegistroHorustech({}));
    testing::ConfereAbastecimentoExemplo(*a);
  }
  // Two reads under two card modes gave the same record and left the controller's pointer at 0:
  // reading alone never moves it.
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
}

// The controller repeats a fueling until its pointer is moved, so a record that was read but not
// stored is not lost. IncrementarPonteiroAbastecimento also checks that the register now pointed
// at follows the one handed in, with 9999 followed by 0000.
TEST_P(HorustechTeste, OMesmoAbastecimentoVoltaAteOIncrementoQueConfereORegistro) {
  ambiente.Sim("abastecimento 1 1 5,49 registro=9999");
  ambiente.Sim("abastecimento 2 2 5,49");  // register 0000 follows 9999
  ASSERT_TRUE(Conecta());

  const auto primeiro = driver.LerAbastecimento(0);
  const auto repetido = driver.LerAbastecimento(0);
  ASSERT_NE(primeiro, nullptr);
  ASSERT_NE(repetido, nullptr);
  EXPECT_EQ(repetido->abt_ds_string_full, primeiro->abt_ds_string_full);
  EXPECT_EQ(primeiro->abt_cd_reg_automacao, 9999);

  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*primeiro));
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?00020667");
  const auto segundo = driver.LerAbastecimento(0);
  ASSERT_NE(segundo, nullptr);
  EXPECT_EQ(segundo->abt_cd_reg_automacao, 0);
  EXPECT_EQ(segundo->abt_ds_codigo_cbc, "02");
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*segundo));
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 2u);

  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);  // ">!00020245"
  // The controller's next register is 0001: not the one after register 5.
  TAbastecimento outro;
  // Register 5 would have to be followed by 6, but the controller stands at 1. The call returns
  // false, so the caller learns that the pointer and its record do not belong together.
  outro.abt_cd_reg_automacao = 5;
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(outro));
  EXPECT_TRUE(LogContem("Ponteiro de abastecimentos no registro 1, esperado 6"));
}

TEST_P(HorustechTeste, RespostaCortadaOuDefeituosaNaoEUsadaNemConfirmada) {
  ambiente.Sim("abastecimento 1 1 5,49 registro=7");
  ASSERT_TRUE(Conecta());
  // Asks the simulator directly, without the link, for the bytes the driver would get. This gives
  // the good record to damage below and to compare with at the end.
  const std::string bom = ambiente.Controlador().Responde(">?000402A1D7");
  ASSERT_EQ(bom.size(), 126u);
  std::string trocado = bom;
  trocado[30] = trocado[30] == '1' ? '2' : '1';  // one digit of the total changed on the way

  // Cut, mixed with other bytes or another command's: the link's doing, read again.
  struct Caso {
    std::string resposta;
    std::string motivo;
  };
  const Caso casos[] = {
      {bom.substr(0, 100), "Abastecimento recusado (tamanho 100 diferente de 126 (quadro cortado))"},
      {"xx" + bom, "Abastecimento recusado (2 caracteres antes do quadro)"},
      {">!00020C56", "Abastecimento recusado (indice '0C' diferente de '02')"},
  };
  // These three return null instead of throwing: the damage is put down to the link, and reading
  // again is expected to cure it. Each "lixo" replaces one reply only, so the stored fueling is
  // untouched.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    ambiente.Sim("lixo " + caso.resposta);
    EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
    EXPECT_TRUE(LogContem(caso.motivo));
  }
  // Whole by its length field and still no record: the cycle's three reads
  // decide, with the reply as it came.
  const std::string curto = RespostaHorustech("02" + std::string(114, '0'));
  // These two have the length their own header announces, so they are not cut replies. The driver
  // throws with the raw reply, which leaves it to the caller to count how often the same one comes
  // back.
  const std::pair<std::string, std::string> inteiros[] = {
      {trocado, "Abastecimento recusado (checksum"},
      {curto, "Abastecimento recusado (tamanho 124 diferente de 126 do registro de abastecimento)"},
  };
  for (const auto& [resposta, motivo] : inteiros) {
    SCOPED_TRACE(resposta);
    ambiente.Sim("lixo " + resposta);
    try {
      driver.LerAbastecimento(0);
      ADD_FAILURE() << "sem erro";
    } catch (const ErroRegistroAbastecimento& erro) {
      // Compares only the start of the message, because the checksum text goes on with the two
      // sums, which depend on the record.
      EXPECT_EQ(std::string(erro.what()).rfind(motivo, 0), 0u) << erro.what();
      EXPECT_EQ(erro.Registro(), resposta);
    }
  }
  EXPECT_TRUE(LogContem("sera lido novamente: " + bom.substr(0, 100)));
  // Neither taken nor acknowledged: the same record comes whole next time.
  EXPECT_EQ(QuantosQuadros(">?00020667"), 0u);
  // Seven refused or failed reads above... each left the pointer alone, so the fueling is still
  // the next one to be read.
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_ds_string_full, bom);
}

// The link drops mid-record: the half is not used, and over TCP the link
// is made again for the next read.
TEST_P(HorustechTeste, RegistroCortadoPelaQuedaDaLigacao) {
  ambiente.Sim("abastecimento 1 1 5,49");
  ASSERT_TRUE(Conecta());
  // The simulator sends half of the next reply, 63 of 126 characters, and drops the link. The
  // following read must work without the test calling Conecta again.
  ambiente.Sim("corta");
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_TRUE(LogContem("Abastecimento recusado (tamanho 63 diferente de 126 (quadro cortado))"));
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 1);
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
}

// A reply that comes after the driver gave up is thrown away before the next
// command; a reply of another command is refused by its index.
TEST_P(HorustechTeste, RespostaAtrasadaNuncaPassaPelaDoComandoSeguinte) {
  ambiente.AdicionaBico("01", "001");
  ambiente.Sim("abastecimento 1 1 5,49 registro=7");
  ASSERT_TRUE(Conecta());
  // The reply is held back for 1.5 seconds, longer than the driver waits for a record, so the read
  // returns null while the record is still on its way.
  ambiente.Sim("atraso 1500");
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);  // nothing within the deadline
  ambiente.Sim("atraso 0");
  // Waits until the late record has really been sent. Without it, the status command could go out
  // first, and the test would depend on timing instead of on bytes already waiting in the link.
  ASSERT_TRUE(ambiente.Controlador().EsperaRespostasEnviadas(1, 10s));  // the late record

  EXPECT_EQ(driver.LerStatus(), RespostaHorustech("01LLLL"));
  EXPECT_TRUE(LogContem("Descartados 126 caracteres de resposta atrasada"));
  EXPECT_EQ(driver.GetBicos()[0]->bic_fl_status, "L");

  // The record once more, where the increment's reply should be.
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  // Here the stray record arrives after the command was sent, so discarding old bytes cannot help.
  // Only the index, 02 where 06 is due, shows that it is not the increment's reply.
  ambiente.Sim("lixo " + a->abt_ds_string_full);
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_TRUE(
      LogContem("Resposta recusada para o incremento do ponteiro de abastecimentos (indice '02' diferente de '06')"));
}

// The reply has one letter per nozzle number, from 1 up to the highest the simulator knows. The
// driver picks the letter by the number in each nozzle's code, not by the order of its own list,
// so "4" and "04" would mean the same place.
TEST_P(HorustechTeste, StatusComALetraDeCadaNumeroDeBico) {
  // Driver codes: decimal numbers of the controller's nozzles, one without a
  // nozzle there, one past the letters, and codes that are no number.
  for (const char* codigo : {"01", "02", "03", "4", "05", "06", "07", "A", "0"}) ambiente.AdicionaBico(codigo, "X");
  // Nozzle 6 stretches the reply to six letters. Nozzle 5 was never set up and shows "-", while
  // code "07" lies past the end and gets a blank, as do "A" and "0".
  ambiente.Sim("bico 6");
  // Puts nozzle 2 on the pump of nozzle 1, so lifting nozzle 1 turns the letter of nozzle 2 into
  // "#", which the driver stores as "B".
  ambiente.Sim("bico 2 bomba=1");
  ambiente.Sim("levanta 1 12,34");
  ambiente.Sim("estado 3 !");
  ambiente.Sim("estado 4 P");
  ASSERT_TRUE(Conecta());

  const std::string resposta = RespostaHorustech("01A#!P-L");
  EXPECT_EQ(driver.LerStatus(), resposta);
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?00020162");
  // "#": another nozzle of the pump delivers, the nozzle is busy; "!": failure.
  const char* esperados[] = {"A", "B", "F", "P", "-", "L", " ", " ", " "};
  const ListaBicos& bicos = driver.GetBicos();
  for (std::size_t i = 0; i < std::size(esperados); ++i)
    EXPECT_EQ(bicos[i]->bic_fl_status, esperados[i]) << bicos[i]->bic_ds_concentrador;

  // A reply that fails the checks, or none, leaves the letters as they were.
  ambiente.Sim("solta 1");
  ambiente.Sim("lixo " + RespostaHorustech("01LLLLLL").substr(0, 12));
  // LerStatus returns the text it received even when it refuses it, and an empty string when
  // nothing came. The return value therefore does not tell whether the nozzle letters were
  // updated.
  EXPECT_EQ(driver.LerStatus(), RespostaHorustech("01LLLLLL").substr(0, 12));
  ambiente.Sim("lixo " + RespostaHorustech("02LLLLLL"));
  driver.LerStatus();
  ambiente.Sim("mudo 1");
  EXPECT_EQ(driver.LerStatus(), "");
  for (std::size_t i = 0; i < std::size(esperados); ++i) EXPECT_EQ(bicos[i]->bic_fl_status, esperados[i]);
  EXPECT_TRUE(LogContem("Status recusado (indice '02' diferente de '01')"));
}

TEST_P(HorustechTeste, PresetEPresetIdentificado) {
  ASSERT_TRUE(Conecta());
  EXPECT_TRUE(driver.Preset("01", 10.0));
  // Two digits of nozzle and six of value in hundredths: 10.0 goes as 001000 and 123.45 as 012345.
  // The length 000A is 10, the index included.
  EXPECT_EQ(ambiente.UltimoQuadro(), MontaChecksum(">?000A0901001000", true));
  EXPECT_EQ(ambiente.Controlador().Bico(1)->ultimoPreset, "01001000");
  EXPECT_TRUE(driver.Preset("2", 123.45));  // the code as a number in two digits
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("09", "02012345"));

  // The maker's example, with "99" where the maker's frame has "30".
  EXPECT_TRUE(driver.PresetIdentificado("01", 10.0, "B328000000000012", TIdentificadorPreset::Frentista,
                                        TTipoPreset::Dinheiro, true));
  // After nozzle and card come 0 for Frentista or 1 for Cliente, S or N for the last argument, the
  // value in hundredths, and $ for money or V for volume. From the index on that is 36 characters,
  // the 0024 of the header.
  EXPECT_EQ(ambiente.UltimoQuadro(), MontaChecksum(">?00242601B3280000000000120S00100099$00000", true));
  EXPECT_TRUE(driver.PresetIdentificado("03", 25.5, "0123456789ABCDEF", TIdentificadorPreset::Cliente,
                                        TTipoPreset::Volume, false));
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("26", "030123456789ABCDEF1N00255099V00000"));
  EXPECT_EQ(ambiente.Controlador().Bico(3)->ultimoPreset, "030123456789ABCDEF1N00255099V00000");
  // The controller takes the maker's own frame too.
  EXPECT_EQ(ambiente.Controlador().Responde(">?00242601B3280000000000120S00100030$000000B"), ">!00042600AD");

  EXPECT_FALSE(driver.Preset("09", 5.0));  // no such nozzle on the controller
  EXPECT_TRUE(LogContem("ERRO->Concentrador recusou o preset do bico 09: erro E7"));
  ambiente.Sim("recusa 26");
  EXPECT_FALSE(driver.PresetIdentificado("01", 10.0, "B328000000000012", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  EXPECT_TRUE(LogContem("Concentrador recusou o preset identificado do bico 01: erro E5"));
}

// What does not fit the frame is stopped before sending: 10000.0 is 1000000 hundredths, seven
// digits for six places, and a nozzle code must be a number from 0 to 99. Otherwise the fields
// after it would shift and the controller could read another nozzle or value.
TEST_P(HorustechTeste, PresetForaDoPadraoNaoEEnviado) {
  ASSERT_TRUE(Conecta());
  const auto antes = ambiente.Quadros().size();
  EXPECT_FALSE(driver.Preset("01", 10000.0));
  EXPECT_FALSE(driver.Preset("01", -1.0));
  EXPECT_FALSE(driver.Preset("AB", 10.0));
  EXPECT_FALSE(driver.Preset("100", 10.0));
  EXPECT_FALSE(driver.PresetIdentificado("01", 12345.67, "0123456789ABCDEF", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  EXPECT_FALSE(driver.PresetIdentificado("01", 10, "0123456789ABC\x01\x02\x03", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  // An identification of the wrong length, 15 or 17 characters here, throws, while one of 16 with
  // control bytes only returns false. Callers have to be ready for both.
  for (const std::string id : {"0123456789ABCDE", "0123456789ABCDEF0"}) {
    try {
      driver.PresetIdentificado("01", 10, id, TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro, true);
      ADD_FAILURE() << "enviado com " << id;
    } catch (const std::runtime_error& erro) {
      EXPECT_STREQ(erro.what(), "IdPreset fora do padrao.");
    }
  }
  // No new frame since the connection: each of the calls above was refused by the driver itself
  // and not by the controller.
  EXPECT_EQ(ambiente.Quadros().size(), antes);
  EXPECT_TRUE(LogContem("ERRO->Preset do bico 01 recusado: valor 10000 nao cabe em 6 digitos"));
  EXPECT_TRUE(LogContem("codigo de bico 'AB' nao e um numero de 0 a 99"));
  EXPECT_TRUE(LogContem("IDF funcionario possui mais de 16 caracteres."));
}

TEST_P(HorustechTeste, MudancasDeModo) {
  ASSERT_TRUE(Conecta());
  struct Caso {
    TEquipamentoModoBomba modo;
    const char* codigo;
    char estado;  // the simulated nozzle's own state afterwards
  };
  // The cases run on the same nozzle and build on each other. It reaches P with the third;
  // stopping with no fueling under way and switching the reader off then leave it at P. Changing
  // the order changes the expected states.
  const Caso casos[] = {
      {TEquipamentoModoBomba::Bloqueia, "03", 'B'},
      {TEquipamentoModoBomba::Libera, "01", 'L'},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "02", 'P'},
      {TEquipamentoModoBomba::ParaAbastecimento, "04", 'P'},
      {TEquipamentoModoBomba::DesabilitarSensor, "07", 'P'},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    EXPECT_TRUE(driver.AlteraEstadoBico("02", caso.modo));
    EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("13", std::string("02") + caso.codigo));
    const auto bico = ambiente.Controlador().Bico(2);
    EXPECT_EQ(bico->ultimoModo, caso.codigo);
    EXPECT_EQ(bico->estado, caso.estado);
  }
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?000613020732");
  EXPECT_FALSE(ambiente.Controlador().Bico(2)->leitorLigado);

  EXPECT_FALSE(driver.AlteraEstadoBico("09", TEquipamentoModoBomba::Bloqueia));
  ambiente.Sim("recusa 13");
  EXPECT_FALSE(driver.AlteraEstadoBico("02", TEquipamentoModoBomba::Bloqueia));
  EXPECT_TRUE(LogContem("Concentrador recusou a mudanca de modo do bico 02: erro E5"));
  // The state is still P, so neither the refused block nor the one sent to nozzle 09 touched
  // nozzle 2.
  EXPECT_EQ(ambiente.Controlador().Bico(2)->estado, 'P');
  // Taken but not answered: not confirmed either.
  ambiente.Sim("mudo 1");
  EXPECT_FALSE(driver.AlteraEstadoBico("02", TEquipamentoModoBomba::Bloqueia));
}

// The maker's examples: ">?00061301032D" blocks, ">?00061301012B" frees,
// both answered ">!00041300A9".
TEST_P(HorustechTeste, LiberacaoDesfazOBloqueioEReligaOLeitorSoOndeOBicoUsa) {
  // HabilitarSensor undoes a block in two steps: mode 01 frees the nozzle, then mode 06 turns its
  // reader back on. The second goes only when the nozzle has a reader code that is not blank and
  // the station works with identification.
  struct Caso {
    const char* nome;
    TTipoStringFull tipo;
    std::string leitor;  // bic_ds_sensor_idf
    std::vector<std::string> liberacao;
    bool leitorLigado;
  };
  const Caso casos[] = {
      {"com leitor", TTipoStringFull::UMCARTAO, "01", {">?00061301012B", ">?000613010630"}, true},
      {"sem leitor", TTipoStringFull::UMCARTAO, "  ", {">?00061301012B"}, false},
      {"sem identificacao", TTipoStringFull::SEMIDENTIFICACAO, "01", {">?00061301012B"}, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // These two hide the fixture's members of the same name, so each case starts with its own
    // simulator, an unblocked nozzle and no earlier frames.
    AmbienteHorustech ambiente{GetParam()};
    THORUSTECH driver{ambiente.Bicos(), false};
    ambiente.AdicionaBico("01", "001").bic_ds_sensor_idf = caso.leitor;
    ASSERT_TRUE(ambiente.Conecta(driver, caso.tipo));
    // The block by pending count: reader off, then blocked.
    EXPECT_TRUE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::DesabilitarSensor));
    EXPECT_TRUE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Bloqueia));
    EXPECT_EQ(ambiente.UltimoQuadro(), ">?00061301032D");
    // Lifting the nozzle at the simulator shows that the block really holds; the same command
    // answers "ok" after the release.
    EXPECT_EQ(ambiente.Controlador().Executa("levanta 1"), "erro bico bloqueado");

    // Remembers how many frames had gone, so that the slice below holds only those of the release,
    // in the order they were sent.
    const auto antes = ambiente.Quadros().size();
    EXPECT_TRUE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::HabilitarSensor));
    const auto quadros = ambiente.Quadros();
    EXPECT_EQ(std::vector<std::string>(quadros.begin() + static_cast<std::ptrdiff_t>(antes), quadros.end()),
              caso.liberacao);
    EXPECT_EQ(ambiente.Controlador().Bico(1)->leitorLigado, caso.leitorLigado);
    EXPECT_EQ(ambiente.Controlador().Executa("levanta 1"), "ok");
  }
}

// The reader is turned on only after the controller accepted the release. The last frame is still
// the mode 01 one, so no mode 06 followed, and the nozzle stays blocked.
TEST_P(HorustechTeste, LiberacaoRecusadaNaoReligaOLeitor) {
  ambiente.AdicionaBico("01", "001").bic_ds_sensor_idf = "01";
  ASSERT_TRUE(Conecta());
  EXPECT_TRUE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Bloqueia));
  ambiente.Sim("recusa 13");
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::HabilitarSensor));
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?00061301012B");
  EXPECT_EQ(ambiente.Controlador().Bico(1)->estado, 'B');
}

TEST_P(HorustechTeste, LeituraDeTotais) {
  // The decimal code packs two bits per field: total, volume << 2, price << 4. 3E is 2 + (3 << 2)
  // + (3 << 4), so prices have three places; 2A is 2 in all three, the decimais=222 given to
  // nozzle 4 below.
  ambiente.AdicionaBico("03", "003", "3E");
  ambiente.AdicionaBico("04", "004", "2A");
  ambiente.AdicionaBico("09", "009", "3E");
  ambiente.AdicionaBico("02", "002", "");
  ambiente.Sim("bico 3 encerrante=12345,67 preco=4,899");
  ambiente.Sim("bico 4 decimais=222 preco=5,49 encerrante=7,5");
  ASSERT_TRUE(Conecta());

  const retornoTotaisBico totais = driver.LeituraTotaisBico("03");
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("05", "0304"));
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "03");
  EXPECT_DOUBLE_EQ(totais.Encerrante, 12345.67);
  EXPECT_DOUBLE_EQ(totais.Preco, 4.899);
  const retornoTotaisBico duasCasas = driver.LeituraTotaisBico("04");
  EXPECT_DOUBLE_EQ(duasCasas.Encerrante, 7.5);
  EXPECT_DOUBLE_EQ(duasCasas.Preco, 5.49);

  // Refused, garbled, another nozzle's or another type's totals, or without
  // a decimal code: the empty record.
  std::vector<retornoTotaisBico> vazios{driver.LeituraTotaisBico("09")};
  // In order: a reply cut at 34 of its 38 characters, one without nozzle and type, one for nozzle
  // 04 and one for type 01. The last three are valid frames, so only the comparison with what was
  // asked keeps another total from being taken for this one.
  for (const std::string& outra :
       {RespostaHorustech("05" "0304" + std::string(24, '1')).substr(0, 34), RespostaHorustech("05" + std::string(24, '1')),
        RespostaHorustech("05" "0404" + std::string(24, '1')), RespostaHorustech("05" "0301" + std::string(24, '1'))}) {
    ambiente.Sim("lixo " + outra);
    vazios.push_back(driver.LeituraTotaisBico("03"));
  }
  vazios.push_back(driver.LeituraTotaisBico("02"));
  for (const retornoTotaisBico& vazio : vazios) {
    // The empty code is what marks a failed reading. The zeros beside it must not be taken for a
    // meter at zero, so callers have to look at the code first.
    EXPECT_EQ(vazio.BicDsCodigoConcentrador, "");
    EXPECT_EQ(vazio.Encerrante, 0);
    EXPECT_EQ(vazio.Preco, 0);
  }
  EXPECT_TRUE(LogContem("Cod Virgula  bico 02 nao configurado"));
  EXPECT_TRUE(LogContem("Resposta de totais do bico 03 fora do formato: " + RespostaHorustech("05" "0404" + std::string(24, '1'))));
}

// The maker's example: ">?00060501042F" answered
// ">!001E050104000057478400012211561111DA" (nozzle and type echoed).
TEST_P(HorustechTeste, TotaisNoExemploDoFabricante) {
  ambiente.AdicionaBico("01", "001", "3E");
  ambiente.Sim("bico 1 decimais=233 preco=1,111 encerrante=5747,84");
  // Zero volume with a value of 12211,56 leaves the meter at 5747,84, as the maker's reply shows
  // it.
  ambiente.Sim("abastecimento 1 0 1,111 valor=12211,56");
  ASSERT_TRUE(Conecta());
  const retornoTotaisBico totais = driver.LeituraTotaisBico("01");
  EXPECT_EQ(ambiente.UltimoQuadro(), ">?00060501042F");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "01");
  EXPECT_DOUBLE_EQ(totais.Encerrante, 5747.84);
  EXPECT_DOUBLE_EQ(totais.Preco, 1.111);
  // The maker's reply itself, not the simulator's rendering of it.
  ambiente.Sim("lixo >!001E050104000057478400012211561111DA");
  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Encerrante, 5747.84);
}

// The parameters are two digits of nozzle, one of level (0, 1 and 2 for A, B and C) and six of
// price without a separator. The nozzle's decimal code sets the scale: 5.59 with three places goes
// as 005590, and 5.49 with two places as 000549.
TEST_P(HorustechTeste, TrocaDePrecoPeloNumeroDoBicoNoConcentrador) {
  // The station's own numbering (reference, bic_cd_fusion_bico) never names
  // the nozzle at the controller: its code does.
  ambiente.AdicionaBico("03", "012");
  // Three identities that disagree on purpose: code 4, reference XYZ and station number 7. The
  // frame must carry 04; sending 07 would change the price of another nozzle.
  ambiente.AdicionaBico("4", "XYZ").bic_cd_fusion_bico = 7;
  ambiente.AdicionaBico("01", "B1", "2A");  // two decimals in the price
  ambiente.AdicionaBico("05", "005");       // not on the controller
  ambiente.AdicionaBico("AB", "006");       // not a number
  ambiente.AdicionaBico("07", "007", "");   // no decimal code
  ASSERT_TRUE(Conecta());

  struct Caso {
    const char* codigo;
    double preco;
    TNivelPreco nivel;
    const char* parametros;
  };
  const Caso casos[] = {
      {"03", 5.59, TNivelPreco::PRECO_B, "031005590"}, {"03", 5.69, TNivelPreco::PRECO_A, "030005690"},
      {"03", 5.79, TNivelPreco::PRECO_C, "032005790"}, {"4", 4.899, TNivelPreco::PRECO_A, "040004899"},
      {"01", 5.49, TNivelPreco::PRECO_C, "012000549"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.parametros);
    const retornoTrocaPreco r = driver.AlteraPreco(caso.codigo, caso.preco, caso.nivel);
    EXPECT_TRUE(r.sucesso);
    EXPECT_DOUBLE_EQ(r.precoFormatado, caso.preco);
    EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("32", caso.parametros));
  }
  const auto bico3 = ambiente.Controlador().Bico(3);
  // The simulator keeps a price per level as an integer, 5690 for 5.690. Checking all three shows
  // that a change at one level does not overwrite the others.
  EXPECT_EQ(bico3->precos[0], 5690);
  EXPECT_EQ(bico3->precos[1], 5590);
  EXPECT_EQ(bico3->precos[2], 5790);
  EXPECT_EQ(ambiente.Controlador().Bico(4)->precos[0], 4899);

  const retornoTrocaPreco recusada = driver.AlteraPreco("05", 5.0, TNivelPreco::PRECO_A);
  EXPECT_FALSE(recusada.sucesso);
  // The formatted price comes back even when the controller refused it, so only sucesso tells
  // whether the new price is in force.
  EXPECT_DOUBLE_EQ(recusada.precoFormatado, 5.0);
  EXPECT_TRUE(LogContem("Concentrador recusou a troca de preco do bico 05: erro E7"));
  ambiente.Sim("recusa 32");
  EXPECT_FALSE(driver.AlteraPreco("03", 5.0, TNivelPreco::PRECO_A).sucesso);
  EXPECT_TRUE(LogContem("Concentrador recusou a troca de preco do bico 03: erro E5"));

  // None of these four may send a frame: a code that is no number, a nozzle without a decimal
  // code, a price of 1000.0 that needs seven digits with three places, and a nozzle that is not in
  // the driver's list.
  const auto antes = ambiente.Quadros().size();
  EXPECT_FALSE(driver.AlteraPreco("AB", 5.0, TNivelPreco::PRECO_A).sucesso);
  EXPECT_FALSE(driver.AlteraPreco("07", 5.0, TNivelPreco::PRECO_A).sucesso);
  EXPECT_FALSE(driver.AlteraPreco("03", 1000.0, TNivelPreco::PRECO_A).sucesso);
  EXPECT_FALSE(driver.AlteraPreco("99", 5.0, TNivelPreco::PRECO_A).sucesso);
  EXPECT_EQ(ambiente.Quadros().size(), antes);
  EXPECT_TRUE(LogContem("Recusado a troca de preco: codigo de bico 'AB' nao e um numero de 0 a 99"));
  EXPECT_TRUE(LogContem("Cod Virgula  bico 07 nao configurado"));
  EXPECT_TRUE(LogContem("Troca de preco do bico 03 recusada: preco 1000 nao cabe em 6 digitos"));
}

TEST_P(HorustechTeste, RelogioComODiaDaSemanaSoDepoisDeAbrirALigacao) {
  struct Caso {
    int dia;
    const char* parametros;
  };
  // 17/03/2024 was a Sunday.
  const Caso casos[] = {{17, "24031701152309"}, {18, "24031802152309"}, {16, "24031607152309"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.parametros);
    FixaRelogio(2024, 3, caso.dia, 15, 23, 9);
    // A new driver with the clock flag on for each day, connected only after the clock was set,
    // because the frame goes out as part of connecting.
    THORUSTECH comRelogio(ambiente.Bicos(), true);
    EXPECT_TRUE(ambiente.Conecta(comRelogio));
    EXPECT_EQ(ambiente.UltimoQuadro(), QuadroHorustech("0A", caso.parametros));
    EXPECT_EQ(ambiente.Controlador().UltimoRelogio(), caso.parametros);
  }
  EXPECT_EQ(ambiente.UltimoQuadro(), MontaChecksum(">?00100A24031607152309", true));
  EXPECT_TRUE(LogContem("HORUSTECH Conectar"));
  EXPECT_TRUE(LogContem("AtualizaHoraConcentrador -> " + RespostaHorustech("0A00")));

  // Without the flag no clock frame goes.
  const auto antes = ambiente.Quadros().size();
  // The fixture's driver was built with the flag off, so connecting it must leave the frame count
  // alone.
  EXPECT_TRUE(Conecta());
  EXPECT_EQ(ambiente.Quadros().size(), antes);
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, HorustechTeste, ::testing::Values(ModoHorustech::Tcp, ModoHorustech::Pty),
                         testing::NomeLigacaoHorustech);

// Over TCP a late reply and the fresh one, or the fresh one and stray
// bytes, reach the driver in one read.
TEST(HorustechTcp, RespostaColadaAOutraNaoEUsadaNemConfirmada) {
  FixaRelogio(2024, 3, 15, 10, 30);
  AmbienteHorustech ambiente{ModoHorustech::Tcp};
  THORUSTECH driver{ambiente.Bicos(), false};
  ambiente.Sim("abastecimento 1 1 5,49 registro=7");
  ASSERT_TRUE(ambiente.Conecta(driver));
  // Both replies are fetched straight from the simulator: the status has 14 characters and the
  // record 126, which gives the 140 against 14 in the log below.
  const std::string status = ambiente.Controlador().Responde(">?00020162");
  const std::string fresco = ambiente.Controlador().Responde(">?000402A1D7");

  // The length field of the first frame decides, and anything left after it gets the whole reply
  // refused. The good record is not cut out of the pile, since nothing tells which command each
  // part answers; it is simply read again.
  const std::string casos[] = {status + fresco, fresco + ">!00", fresco + "\r\n"};
  for (const std::string& resposta : casos) {
    SCOPED_TRACE(resposta);
    ambiente.Sim("lixo " + resposta);
    EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  }
  EXPECT_TRUE(LogContem("Abastecimento recusado (tamanho 140 diferente de 14 (caracteres depois do quadro))"));
  EXPECT_TRUE(LogContem("Abastecimento recusado (tamanho 130 diferente de 126 (caracteres depois do quadro))"));
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_ds_string_full, fresco);
}

// The waits of each command, as the fixed waits show them (wait + 100 ms).
TEST(HorustechTcp, CadaComandoComASuaEspera) {
  FixaRelogio(2024, 3, 15, 10, 30);
  AmbienteHorustech ambiente{ModoHorustech::Tcp};
  std::vector<std::chrono::milliseconds> esperas;
  // Records each wait instead of sleeping, so the test can compare exact times and still run fast.
  platform::SetSleeperForTests([&esperas](std::chrono::milliseconds d) { esperas.push_back(d); });
  CanalCompanytec::DefineEsperasFixas(true);
  // Puts the setting back when the test ends, also when an ASSERT returns early. It belongs to the
  // channel class and not to one channel, so it would otherwise reach later tests.
  struct Volta {
    ~Volta() { CanalCompanytec::DefineEsperasFixas(false); }
  } volta;
  ambiente.AdicionaBico("01", "001");
  ambiente.Sim("abastecimento 1 1 5,49");
  ambiente.Sim("cartao le 1234 03");
  // Built with the clock flag on, so connecting already sends one command, and its wait is the
  // first of the list.
  THORUSTECH driver(ambiente.Bicos(), true);

  ASSERT_TRUE(ambiente.Conecta(driver));
  driver.LerStatus();
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_TRUE(driver.Preset("01", 10));
  EXPECT_TRUE(driver.PresetIdentificado("01", 10, "0123456789ABCDEF", TIdentificadorPreset::Frentista,
                                        TTipoPreset::Dinheiro, true));
  EXPECT_TRUE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Libera));
  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Preco, 5.49);
  EXPECT_TRUE(driver.AlteraPreco("01", 5.49, TNivelPreco::PRECO_A).sucesso);
  EXPECT_EQ(driver.LerCartaoNaoCadastrado().size(), 1u);
  driver.ConfirmarLeituraCartao();
  CadastroCartaoFuncionario funcionario;
  funcionario.Cartao = "0123456789ABCDEF";
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(funcionario), TRetornoCadastroCartao::Cadastrado);
  TCartaoIdenficacao cartao;
  cartao.Cartao = funcionario.Cartao;
  EXPECT_TRUE(driver.ExcluirCartaoIdentificacao(cartao));

  // One entry per command, in the order of the calls above: thirteen commands, thirteen waits. A
  // command added, dropped or moved above needs the same change here. Each value includes the
  // extra 100 ms, so the 2100 of the card delete is a wait of 2000.
  const std::vector<std::chrono::milliseconds> esperadas{
      400ms,                  // clock
      400ms,  400ms,  400ms,  // status, fueling, increment
      1100ms, 1100ms,         // presets
      400ms,  400ms,  400ms,  // mode, totals, price
      600ms,  600ms,          // card read and its acknowledgement
      400ms,  2100ms,         // card register, card delete
  };
  EXPECT_EQ(esperas, esperadas);
}

TEST(Horustech, LigacaoQueNaoAbreNaoLevaORelogio) {
  testing::TempKorvaneHome home;
  // Waits between attempts are skipped, so a connection that cannot succeed fails at once.
  platform::SetSleeperForTests([](std::chrono::milliseconds) {});
  testing::PortaFechada fechada;
  THORUSTECH driver(std::make_shared<ListaBicos>(), true);
  // The clock flag is on, yet no clock frame may go: it is sent only after the link has opened, as
  // the log checks below confirm.
  EXPECT_FALSE(driver.Conectar(TModeloEquipamento::HORUSTECH, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO,
                               fechada.Porta(), "127.0.0.1"));
  // No such serial port: no error either, and nothing sent.
  EXPECT_FALSE(driver.Conectar(TModeloEquipamento::HORUSTECH, TEquipamentoProtocolo::Serial,
                               TTipoStringFull::DOISCARTOES, "99", ""));
  EXPECT_FALSE(driver.LinkAtivo());
  // The card mode of the latest Conectar is kept even though that call failed.
  EXPECT_EQ(driver.TipoStringFull(), TTipoStringFull::DOISCARTOES);
  EXPECT_TRUE(LogContem("HORUSTECH Conectar"));
  EXPECT_FALSE(LogContem("Envio ->"));
  EXPECT_FALSE(LogContem("AtualizaHoraConcentrador"));
  platform::SetSleeperForTests({});
}

TEST(Horustech, FabricaCriaODriverComASuaListaESempreComORelogio) {
  testing::TempKorvaneHome home;
  auto bicos = std::make_shared<ListaBicos>();
  // The last argument is false, and still the driver is expected to report ler_status_concentrador
  // as true.
  auto equipamento = CriaEquipamento("HORUSTECH", bicos, false);
  auto* driver = dynamic_cast<THORUSTECH*>(equipamento.get());
  ASSERT_NE(driver, nullptr);
  EXPECT_TRUE(driver->ler_status_concentrador());
  // Compares addresses: the driver works on the caller's own list and not on a copy, so status
  // letters it writes are seen by whoever shares the list.
  EXPECT_EQ(&driver->GetBicos(), bicos.get());
  EXPECT_FALSE(driver->CadastrarCartaoVeiculo({}));
  EXPECT_TRUE(LogContem("CadastroCartaoVeiculo nao implementado para Horustech!"));
}

}  // namespace
}  // namespace korvane
