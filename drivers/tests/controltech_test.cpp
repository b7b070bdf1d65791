// The ControlTech driver over the fake library: connection and the
// configuration walk, status letters, totals, presets, prices, authorise
// and cancel, the operations it does not carry out, and a missing library.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/tests/controltech_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane::testing {
namespace {

using ConexaoControlTech = ControlTechTeste;
using StatusControlTech = ControlTechTeste;
using OperacoesControlTech = ControlTechTeste;

// Serial passes the port number first and 0 last; TCP passes 0 first, then the address and port.
// The one-card or two-card choice does not appear in the call. A serial port must be a plain
// number, so "COM1" throws.
TEST_F(ConexaoControlTech, SerialETcpPassamOsArgumentosDoInicio) {
  EXPECT_TRUE(
      driver.Conectar(TModeloEquipamento::CBC, TEquipamentoProtocolo::Serial, TTipoStringFull::DOISCARTOES, "3", ""));
  // The first call is checked because the configuration reads follow it in the same list. Taking
  // the list also clears it, so the next front() belongs to the second connection.
  EXPECT_EQ(fake.Chamadas().front(), "InicializaCom(3,,0)");
  // The overload without the model connects the same way.
  EXPECT_TRUE(driver.Conectar(TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO, "2001", "127.0.0.1"));
  EXPECT_EQ(fake.Chamadas().front(), "InicializaCom(0,127.0.0.1,2001)");
  EXPECT_THROW(driver.Conectar(TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "COM1", ""), ErroConversao);
}

TEST_F(ConexaoControlTech, ConectarRespondeOQueOInicioRespondeu) {
  fake.Config(1, 1, RegistroConfig({"01", "02"}));
  fake.ProximoResultado("InicializaCom", 9);
  EXPECT_FALSE(Conecta(driver));
  EXPECT_FALSE(driver.LinkAtivo());
  // Nothing more is asked of a library that refused to start.
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"InicializaCom(1,,0)"});
  EXPECT_TRUE(driver.BicosControlTech().empty());
  EXPECT_TRUE(Log("InicializaCom ControlTech retornou 9"));

  // The forced result applied to one call only. The same driver now connects without a reset, so a
  // refused start does not leave it blocked.
  EXPECT_TRUE(Conecta(driver));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_EQ(driver.BicosControlTech(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(ConexaoControlTech, ConfiguracaoPercorreOs24RegistrosEmOrdem) {
  // Places holding "00" are unused and skipped, not treated as the end: 3, 4 and 5 are still found
  // after them.
  fake.Config(1, 1, RegistroConfig({"01", "02", "00", "03", "04", "00", "00", "05"}));
  fake.Config(2, 3, RegistroConfig({"00", "00", "00", "00", "00", "00", "00", "12"}));
  // A record the library did not fill adds nothing, whatever it holds.
  fake.Config(6, 4, RegistroConfig({"40", "41"}), 1);
  ASSERT_TRUE(Conecta(driver));
  EXPECT_EQ(driver.BicosControlTech(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 12}));

  const auto chamadas = fake.Chamadas();
  // One start plus 6 x 4 configuration reads make 25 calls. The record that failed at (6,4) is
  // still asked for.
  ASSERT_EQ(chamadas.size(), 25u);
  std::vector<std::string> esperadas{"InicializaCom(1,,0)"};
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 4; ++j) esperadas.push_back("GetConfig(" + std::to_string(i) + "," + std::to_string(j) + ")");
  EXPECT_EQ(chamadas, esperadas);

  // A new connection replaces the list.
  fake.Reinicia();
  fake.Config(3, 2, RegistroConfig({"07"}));
  ASSERT_TRUE(Conecta(driver));
  EXPECT_EQ(driver.BicosControlTech(), (std::vector<std::int32_t>{7}));
}

TEST_F(ConexaoControlTech, LugarDaConfiguracaoQueNaoENumeroLevantaErro) {
  // The explicit length keeps both zero bytes; built from the literal alone, the string would be
  // empty. A blank is refused too, so " 1" is not read as 1.
  for (const std::string& lugar : {std::string("0A"), std::string(" 1"), std::string("\0\0", 2)}) {
    fake.Reinicia();
    fake.Config(1, 1, RegistroConfig({"01", lugar}));
    EXPECT_THROW(Conecta(driver), ErroConversao);
  }
  // A short record is read byte by byte: its missing places are no number.
  fake.Reinicia();
  fake.Config(1, 1, RegistroConfig({"01"}).substr(0, 12));
  EXPECT_THROW(Conecta(driver), ErroConversao);
}

// The library holds a single link per process, so a second driver must be turned away before it
// calls the library. Otherwise it would move the first driver's link to another controller.
TEST_F(ConexaoControlTech, SegundoControladorNoMesmoProcessoERecusado) {
  fake.Config(1, 1, RegistroConfig({"01", "02", "03", "04"}));
  ASSERT_TRUE(Conecta(driver));
  fake.Chamadas();
  {
    TControlTech outro(std::make_shared<ListaBicos>());
    EXPECT_FALSE(Conecta(outro));
    EXPECT_FALSE(outro.LinkAtivo());
    EXPECT_TRUE(Log("ControlTech: a biblioteca ControlTech32 mantem uma so ligacao por processo"));
    // The refused driver throws instead of answering null, since null means that there is no
    // fueling to read.
    EXPECT_THROW(outro.LerAbastecimento(0), std::runtime_error);
    // The library was never re-pointed: the first keeps its controller.
    EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{});
    for (int i = 1; i <= 4; ++i) fake.Status(i, "P");
    // One "L" for each of the four configured places shows that the first driver's link and
    // configuration are untouched.
    EXPECT_EQ(driver.LerStatus(), "LLLL");
    // The owner of the link may connect again, even while the refused driver still exists.
    EXPECT_TRUE(Conecta(driver));
  }
}

// Only the first character of the answer counts, so "Pxyz" reads as "P". Both "O" and "e" become
// "F", and a letter with no translation, such as "X", passes through unchanged.
TEST_F(StatusControlTech, CadaRespostaDaSuaLetra) {
  const struct {
    const char* resposta;
    const char* letra;
  } casos[] = {{"P", "L"}, {"O", "F"}, {"L", "C"}, {"A", "A"}, {"B", "B"}, {"e", "F"}, {"X", "X"}, {"Pxyz", "L"}};
  fake.Config(1, 1, RegistroConfig({"01"}));
  ASSERT_TRUE(Conecta(driver));
  // Held by reference, so the letter that LerStatus writes into the nozzle can be checked beside
  // the string it returns.
  TBico& bico = fake.AdicionaBico("01");
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    fake.Status(1, caso.resposta);
    EXPECT_EQ(driver.LerStatus(), caso.letra);
    EXPECT_EQ(bico.bic_fl_status, caso.letra);
  }
}

TEST_F(StatusControlTech, PercorreOsIndicesDaConfiguracaoEDaALetraAoBicoDeMesmoNumero) {
  // The places hold 11 to 14, yet the driver asks for indices 1 to 4: the configuration sets how
  // many are polled, not which numbers are used.
  fake.Config(1, 1, RegistroConfig({"11", "12", "13", "14"}));
  ASSERT_TRUE(Conecta(driver));
  TBico& um = fake.AdicionaBico("1");
  // Codes are matched by number, so blanks and leading zeros do not matter: " 02 " takes the
  // letter of index 2. "AB" is no number and is passed over without an error.
  TBico& dois = fake.AdicionaBico(" 02 ");
  TBico& quatro = fake.AdicionaBico("04");
  TBico& outroQuatro = fake.AdicionaBico("4");
  TBico& cinco = fake.AdicionaBico("05");
  TBico& texto = fake.AdicionaBico("AB");
  for (int i = 1; i <= 5; ++i) fake.Status(i, "B");
  fake.Status(2, "P");
  fake.Status(3, "O", 4);  // a failed call: no letter
  fake.Chamadas();
  // Index 3 failed and leaves no gap: B, L and B come from indices 1, 2 and 4. After a failure, a
  // position in this string no longer equals the index.
  EXPECT_EQ(driver.LerStatus(), "BLB");
  EXPECT_EQ(fake.Chamadas(),
            (std::vector<std::string>{"GetStatusBico(1)", "GetStatusBico(2)", "GetStatusBico(3)", "GetStatusBico(4)"}));
  EXPECT_EQ(um.bic_fl_status, "B");
  EXPECT_EQ(dois.bic_fl_status, "L");
  EXPECT_EQ(quatro.bic_fl_status, "B");
  EXPECT_EQ(outroQuatro.bic_fl_status, "");  // only the first of that number
  EXPECT_EQ(cinco.bic_fl_status, "");        // beyond the configured places
  EXPECT_EQ(texto.bic_fl_status, "");
}

TEST_F(StatusControlTech, BufferCheioOuVazioNaoELidoAlemDoFim) {
  fake.Config(1, 1, RegistroConfig({"01", "02"}));
  ASSERT_TRUE(Conecta(driver));
  fake.Excesso(32);
  // Only the first "P" matters, but the buffer arrives without a terminating zero, so the driver
  // has to stop at its size.
  fake.Status(1, "PPPPPPPPPPPPPPPP");  // fills all 8 bytes and more
  fake.Status(2, std::string(1, '\0'));
  // Index 2 begins with a zero byte and gives no letter; it is logged instead, and index 1 still
  // answers.
  EXPECT_EQ(driver.LerStatus(), "L");
  EXPECT_TRUE(Log("nula"));
  // A byte that is no letter gives none either.
  fake.Status(2, "\xFF");
  EXPECT_EQ(driver.LerStatus(), "L");
  EXPECT_TRUE(Log("Status ControlTech inválido no índice 2: \\xFF"));
  // Not connected: no configured place, nothing asked.
  TControlTech novo(fake.Bicos());
  fake.Chamadas();
  EXPECT_EQ(novo.LerStatus(), "");
  EXPECT_TRUE(fake.Chamadas().empty());
}

TEST_F(OperacoesControlTech, TotaisDoBico) {
  //                       4-11 volume  20-23 price
  const std::string registro = "XXX01234567ZZZZZZZZ5499Y";
  fake.Encerrantes(3, registro);
  // The blank is dropped to get nozzle 3 for the call, but the code returned is the first two
  // characters as given, hence " 0".
  const auto totais = driver.LeituraTotaisBico(" 03");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, " 0");
  // Volume digits 01234567 are hundredths, giving 12345.67; price digits 5499 are thousandths,
  // giving 5.499.
  EXPECT_DOUBLE_EQ(totais.Encerrante, 12345.67);
  EXPECT_DOUBLE_EQ(totais.Preco, 5.499);

  // Fields that are no number count 0; a record filling the whole buffer,
  // and past it, is read to its end only.
  fake.Excesso(16);
  fake.Encerrantes(4, "XXX0123456AZZZZZZZZ12345678901234567890");
  const auto parcial = driver.LeituraTotaisBico("04");
  EXPECT_EQ(parcial.BicDsCodigoConcentrador, "04");
  // Each field is converted by itself: "0123456A" counts 0 while the price "1234" still gives
  // 1.234.
  EXPECT_DOUBLE_EQ(parcial.Encerrante, 0);
  EXPECT_DOUBLE_EQ(parcial.Preco, 1.234);

  fake.Encerrantes(5, registro, 2);
  const auto falha = driver.LeituraTotaisBico("05");
  // When the library call fails the whole result stays blank, even though the fake held a valid
  // record. The empty code sets this apart from a nozzle whose totals are zero.
  EXPECT_EQ(falha.BicDsCodigoConcentrador, "");
  EXPECT_EQ(falha.Preco, 0);
  EXPECT_EQ(falha.Encerrante, 0);
  EXPECT_THROW(driver.LeituraTotaisBico("X1"), ErroConversao);
}

TEST_F(OperacoesControlTech, PresetEmCentavosDeSeteDigitos) {
  EXPECT_TRUE(driver.Preset("02", 50.0));
  EXPECT_TRUE(driver.Preset(" 3 ", 12.345));
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"PresetValor(2,0005000)", "PresetValor(3,0001234)"}));
  fake.ProximoResultado("PresetValor", 1);
  EXPECT_FALSE(driver.Preset("02", 10));
  fake.Chamadas();
  // Amounts that seven digits cannot carry are refused, nothing sent.
  for (double valor : {100000.0, -1.0, std::nan("")}) EXPECT_FALSE(driver.Preset("02", valor));
  EXPECT_TRUE(fake.Chamadas().empty());
  EXPECT_TRUE(Log("Preset bico 02 valor fora da faixa: 100000"));
  EXPECT_THROW(driver.Preset("B2", 10), ErroConversao);
}

// The price goes out in four digits, times 100 for code 2 and times 1000 for code 3. It is
// rounded: 5.499 under code 2 is 549.9, sent as 0550, and 5.50 is returned, so the caller learns
// the price really sent. 100.0 under code 2 and 10.0 under code 3 both need five digits and are
// refused.
TEST_F(OperacoesControlTech, PrecoPorCodigoDeVirgulaEOPrecoFormatadoEOEnviado) {
  const struct {
    const char* codVirgula;
    double preco;
    const char* texto;  // null: refused, nothing sent
    double formatado;
  } casos[] = {
      {"2", 5.49, "0549", 5.49}, {"2", 5.499, "0550", 5.50},   {"3", 5.499, "5499", 5.499}, {"3", 5.49, "5490", 5.49},
      {"3", 0.5, "0500", 0.5},   {" 3", 4.129, "4129", 4.129}, {"2", 99.99, "9999", 99.99}, {"2", 100.0, nullptr, 0},
      {"3", 10.0, nullptr, 0},   {"3", -1.0, nullptr, 0},      {"1", 5.49, nullptr, 0},     {"4", 5.49, nullptr, 0},
      {"0", 5.49, nullptr, 0},   {"3E", 5.49, nullptr, 0},
  };
  // The loop changes the decimal code through this reference, so the driver has to look it up on
  // each call.
  TBico& bico = fake.AdicionaBico("07");
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.codVirgula) + " " + std::to_string(caso.preco));
    bico.bic_ds_cod_virgula = caso.codVirgula;
    fake.Chamadas();
    // The price level does not appear in the call that reaches the library.
    const auto r = driver.AlteraPreco("07", caso.preco, TNivelPreco::PRECO_B);
    EXPECT_EQ(r.sucesso, caso.texto != nullptr);
    EXPECT_DOUBLE_EQ(r.precoFormatado, caso.formatado);
    if (caso.texto != nullptr)
      EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{std::string("AlteraPreco(7,") + caso.texto + ")"});
    else
      EXPECT_TRUE(fake.Chamadas().empty());
  }
  EXPECT_TRUE(Log("Cod Virgula 4 do bico 07 não suportado (aceitos 2 e 3)"));
  EXPECT_TRUE(Log("Preço 100 fora da faixa do bico 07"));

  // The library refused it: the price that was sent, not taken.
  bico.bic_ds_cod_virgula = "3";
  fake.ProximoResultado("AlteraPreco", 5);
  const auto recusado = driver.AlteraPreco("07", 5.499, TNivelPreco::PRECO_A);
  EXPECT_FALSE(recusado.sucesso);
  // A refusal by the library still returns the price that was sent, while a refusal before sending
  // returns 0. This tells the two failures apart.
  EXPECT_DOUBLE_EQ(recusado.precoFormatado, 5.499);
}

// Three ways to have no decimal code: "07" has none, "09" is not in the list, and "8" does not
// find "08", because here the code is matched as text and not by number as in the status reading.
// Without a code the scale is unknown, so nothing may be sent.
TEST_F(OperacoesControlTech, PrecoDeBicoSemCodigoDeVirgulaNaoEEnviado) {
  fake.AdicionaBico("07", "");
  fake.AdicionaBico("08", "3");
  fake.Chamadas();
  for (const char* codigo : {"07", "09", "8"}) {
    SCOPED_TRACE(codigo);
    const auto r = driver.AlteraPreco(codigo, 5.49, TNivelPreco::PRECO_A);
    EXPECT_FALSE(r.sucesso);
    EXPECT_EQ(r.precoFormatado, 0);
    EXPECT_TRUE(Log(std::string("Cod Virgula  bico ") + codigo + " não configurado"));
  }
  EXPECT_TRUE(fake.Chamadas().empty());
}

// The answer is false even when the command was sent, so a caller cannot take it as a failure;
// only the recorded calls show what happened. Release and single authorisation share one command,
// as do block and stop, and the sensor modes send nothing.
TEST_F(OperacoesControlTech, AutorizaECancelaSempreRespondemFalso) {
  const struct {
    TEquipamentoModoBomba modo;
    const char* chamada;  // null: nothing sent
  } casos[] = {
      {TEquipamentoModoBomba::Libera, "AutorizaAbastecimento(4)"},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "AutorizaAbastecimento(4)"},
      {TEquipamentoModoBomba::Bloqueia, "CancelaAutorizacao(4)"},
      {TEquipamentoModoBomba::ParaAbastecimento, "CancelaAutorizacao(4)"},
      {TEquipamentoModoBomba::DesabilitarSensor, nullptr},
      {TEquipamentoModoBomba::HabilitarSensor, nullptr},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(static_cast<int>(caso.modo));
    EXPECT_FALSE(driver.AlteraEstadoBico("04", caso.modo));
    const auto chamadas = fake.Chamadas();
    if (caso.chamada != nullptr)
      EXPECT_EQ(chamadas, std::vector<std::string>{caso.chamada});
    else
      EXPECT_TRUE(chamadas.empty());
  }
}

// These operations answer false, NaoCadastrado or an empty list and leave a line in the log,
// without throwing, so code written for any driver can call them.
TEST_F(OperacoesControlTech, OperacoesNaoRealizadasDaoARespostaNeutra) {
  EXPECT_FALSE(driver.PresetIdentificado("01", 10, "1234567890123456", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  EXPECT_TRUE(Log("CadastroCartaoVeiculo não implementado para ControlTech"));
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo(CadastroCartaoVeiculo{}));
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(CadastroCartaoFuncionario{}), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_TRUE(Log("Funcionalidade não habilitada para esse modelo"));
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(TCartaoIdenficacao{}));
  EXPECT_TRUE(Log("ExcluirCartaoIdentificacao não implementado para esse equipamento"));
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
  EXPECT_TRUE(Log("ConsultarListaCartoesIdentificacao não implementado para esse equipamento"));
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  EXPECT_TRUE(Log("LerCartaoNaoCadastrado não implementado para esse equipamento"));
  // None of the operations above may reach the library.
  EXPECT_TRUE(fake.Chamadas().empty());
}

// A plain TEST, since each half needs a fake built around a different library. The inner block
// ends the first fake and its driver before the second pair is made.
TEST(BibliotecaControlTech, BibliotecaOuFuncaoAusenteFalhaNaPrimeiraChamada) {
  {
    FakeControlTech semBiblioteca(std::nullopt);
    // Building the driver does not throw, even with no library; the error comes from the first
    // call that needs it.
    TControlTech driver(semBiblioteca.Bicos());
    try {
      driver.Conectar(TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "1", "");
      ADD_FAILURE() << "conectou sem biblioteca";
    } catch (const std::runtime_error& erro) {
      // The message has to name the library file, so that whoever installs the system can tell
      // what is missing.
      EXPECT_NE(std::string(erro.what()).find("ControlTech32.so"), std::string::npos) << erro.what();
    }
  }
  FakeControlTech semPreset{std::filesystem::path(CONTROLTECH_FAKE_SEM_PRESET_SO)};
  TControlTech driver(semPreset.Bicos());
  // Connecting works although PresetValor is absent: a missing function is reported when it is
  // first called, not when the library is loaded.
  EXPECT_TRUE(driver.Conectar(TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "1", ""));
  try {
    driver.Preset("01", 10);
    ADD_FAILURE() << "preset sem a função";
  } catch (const std::runtime_error& erro) {
    EXPECT_NE(std::string(erro.what()).find("Função PresetValor não encontrada"), std::string::npos) << erro.what();
  }
  // The other exports go on working.
  EXPECT_FALSE(driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Libera));
  // Checking the last call is enough here, because the connection's own calls come before it in
  // the list.
  EXPECT_EQ(semPreset.Chamadas().back(), "AutorizaAbastecimento(1)");
}

}  // namespace
}  // namespace korvane::testing
