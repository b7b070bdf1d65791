// The fuelings of the ControlTech driver, read through the fake library:
// every field of the record, the records that give none, the decimal codes
// and the deletion once stored.
#include <gtest/gtest.h>

#include "drivers/tests/controltech_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane::testing {
namespace {

using AbastecimentoControlTech = ControlTechTeste;

// One row of the table below: a record to queue and what the driver must make of it. Numbers are
// expected after scaling, while bico and cartao must arrive with the record's own characters, so
// "03" keeps its leading zero.
struct CasoRegistro {
  const char* nome;
  RegistroControlTech registro;
  // Only the price follows codVirgula: the same digits give 5.499 by default and 54.99 under code
  // "2". Volume is in thousandths ("00000001" gives 0.001), while amount and totalizer are in
  // hundredths.
  double preco, volume, valor, encerrante;
  std::int32_t numero;
  const char* bico;
  const char* cartao;
  const char* data;  // dd/mm/yyyy
  const char* hora;  // hh:mm:ss
};

// Returns a default record after one edit, so that a row states only what differs. The parameter
// is a plain function pointer, so the lambdas passed here cannot capture anything.
RegistroControlTech Com(void (*muda)(RegistroControlTech&)) {
  RegistroControlTech r;
  muda(r);
  return r;
}

TEST_F(AbastecimentoControlTech, CadaCampoDoRegistroChegaAoAbastecimento) {
  const CasoRegistro casos[] = {
      {"tres casas", RegistroControlTech{}, 5.499, 10.5, 577.40, 712345678 / 100.0, 42, "03", "ABCD1234", "25/03/2024",
       "14:05:09"},
      {"duas casas", Com([](RegistroControlTech& r) { r.codVirgula = "2"; }), 54.99, 10.5, 577.40, 712345678 / 100.0,
       42, "03", "ABCD1234", "25/03/2024", "14:05:09"},
      {"encerrante sem digitos altos", Com([](RegistroControlTech& r) {
         // The high digits stand before the low ones: "00" and "00000150" join to 150 hundredths,
         // which is 1.50.
         r.encerranteAlto = "00";
         r.encerranteBaixo = "00000150";
         r.registro = "9999";
         r.bico = "12";
         r.cartao = "00000000";
         r.volume = "00000001";
         r.valor = "00000001";
       }),
       5.499, 0.001, 0.01, 1.50, 9999, "12", "00000000", "25/03/2024", "14:05:09"},
      {"encerrante com dez digitos", Com([](RegistroControlTech& r) {
         // All ten digits in use: 9999999999 does not fit in 32 bits, so the joined totalizer has
         // to be held in something wider.
         r.encerranteAlto = "99";
         r.encerranteBaixo = "99999999";
         r.dia = "31";
         r.mes = "12";
         r.ano = "23";
         r.hora = "23";
         r.minuto = "59";
         r.segundo = "59";
       }),
       5.499, 10.5, 577.40, 9999999999 / 100.0, 42, "03", "ABCD1234", "31/12/2023", "23:59:59"},
  };
  // The fake is not reset between rows. Each row must delete its own record at the end, or the
  // next row would read the old one again.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string texto = caso.registro.Texto();
    fake.Abastecimento(texto);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Integridade);
    EXPECT_EQ(a->abt_ds_string_full, texto);
    EXPECT_EQ(a->abt_ds_cod_virgula, caso.registro.codVirgula);
    EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, caso.preco);
    EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, caso.volume);
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, caso.valor);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, caso.encerrante);
    EXPECT_EQ(a->abt_cd_reg_automacao, caso.numero);
    EXPECT_EQ(a->abt_ds_codigo_cbc, caso.bico);
    EXPECT_EQ(a->abt_ds_cartao_1, caso.cartao);
    EXPECT_EQ(a->abt_ds_cartao_2, "");
    EXPECT_EQ(a->abt_dt_abastecimento.TextoData(), caso.data);
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), caso.hora);
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_ds_erro, "");
    EXPECT_TRUE(Log("[RX]-GetAbast-" + texto));
    // Deleting through the converted fueling empties the queue. This is an ASSERT because a record
    // left behind would make the following rows fail for the wrong reason.
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
    EXPECT_EQ(fake.Pendentes(), 0);
  }
}

TEST_F(AbastecimentoControlTech, RegistroSemAbastecimentoOuInvalidoNaoDaNenhum) {
  // Nothing queued: the fake answers the "A" record.
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_TRUE(Log("[RX]-GetAbast-o0000A"));

  RegistroControlTech semA;
  // A complete record, unlike the short "o0000A", still gives no fueling when its situation is
  // 'A', but its text is logged all the same.
  semA.situacao = 'A';
  fake.Abastecimento(semA.Texto());
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_TRUE(Log("[RX]-GetAbast-" + semA.Texto()));

  // Reading does not remove a record, so the 'A' one is still at the front and has to be cleared
  // before the next is queued.
  fake.Reinicia();
  RegistroControlTech invalido;
  invalido.valido = 'x';
  fake.Abastecimento(invalido.Texto());
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);

  // A failed call gives none and logs no record.
  fake.ProximoResultado("GetAbastecimento", 3);
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
}

// Reading only looks at the front of the queue; deletion is what advances it. Both reads give 42,
// and 43 appears only once 42 has been deleted, so a fueling that was read but not stored can be
// read again.
TEST_F(AbastecimentoControlTech, OMesmoAbastecimentoAteSerApagado) {
  RegistroControlTech primeiro, segundo;
  segundo.registro = "0043";
  fake.Abastecimento(primeiro.Texto());
  fake.Abastecimento(segundo.Texto());
  const auto a = driver.LerAbastecimento(0);
  const auto b = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 42);
  EXPECT_EQ(b->abt_cd_reg_automacao, 42);
  // Chamadas() hands over the recorded calls and clears them. Draining it here leaves only the
  // deletion to compare.
  fake.Chamadas();
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"ApagaAbastecimento(42)"});
  EXPECT_EQ(driver.LerAbastecimento(0)->abt_cd_reg_automacao, 43);
  // A deletion the library refuses answers false.
  fake.ProximoResultado("ApagaAbastecimento", 7);
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*a));
}

TEST_F(AbastecimentoControlTech, RegistroGuardadoComoRejeitadoApagaPeloTextoDoRegistro) {
  RegistroControlTech r;
  r.registro = "0077";
  fake.Abastecimento(r.Texto());
  // What the cycle stores when a record never converts: the raw text, no
  // register of its own.
  TAbastecimento rejeitado;
  rejeitado.abt_ds_string_full = r.Texto();
  // With only the raw text filled in, the driver has to take register 77 out of that text. Without
  // this, a record that cannot be converted would stay at the front and hold back those behind it.
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(rejeitado));
  EXPECT_EQ(fake.Pendentes(), 0);
}

// A bad date or time does not cost the sale: the fueling is still delivered, stamped with the
// current moment and marked in abt_ds_erro, and its price is converted as usual.
TEST_F(AbastecimentoControlTech, DataOuHoraInvalidaDaOAbastecimentoComAgora) {
  // Each row spoils one part only: three are digits out of range, and "7A" is not a number at all.
  const char* campos[][2] = {{"hora", "25"}, {"dia", "32"}, {"mes", "13"}, {"minuto", "7A"}};
  for (const auto& campo : campos) {
    SCOPED_TRACE(campo[0]);
    RegistroControlTech r;
    const std::string nome = campo[0];
    (nome == "hora" ? r.hora : nome == "dia" ? r.dia : nome == "mes" ? r.mes : r.minuto) = campo[1];
    fake.Reinicia();
    fake.Abastecimento(r.Texto());
    const TDateTime antes = TDateTime::Agora();
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_dt_abastecimento.TextoData(), antes.TextoData());
    EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.499);
  }
}

// Only "2" and "3" give the price a scale. With another code the driver throws, since a guessed
// scale would be wrong by a factor of ten or more.
TEST_F(AbastecimentoControlTech, CodigoDeVirgulaSemEscalaConhecidaERecusado) {
  for (const char* codigo : {"1", "4", "0", " ", "E"}) {
    SCOPED_TRACE(codigo);
    RegistroControlTech r;
    r.codVirgula = codigo;
    fake.Reinicia();
    fake.Abastecimento(r.Texto());
    try {
      driver.LerAbastecimento(0);
      ADD_FAILURE() << "convertido com o codigo " << codigo;
    } catch (const ErroRegistroAbastecimento& erro) {
      // The exception carries the raw record, which is the text a rejected fueling needs in order
      // to be deleted later.
      EXPECT_EQ(erro.Registro(), r.Texto());
    }
    EXPECT_TRUE(Log(std::string("Cod Virgula '") + codigo + "' do abastecimento não suportado"));
  }
}

TEST_F(AbastecimentoControlTech, CampoNumericoInvalidoLevantaErroDoRegistro) {
  const char* nomes[] = {"volume", "preco", "valor", "encerranteBaixo", "encerranteAlto", "registro"};
  for (const char* nome : nomes) {
    SCOPED_TRACE(nome);
    RegistroControlTech r;
    const std::string n = nome;
    // A reference, so that the edit below changes the field inside r and not a copy.
    std::string& campo = n == "volume"            ? r.volume
                         : n == "preco"           ? r.preco
                         : n == "valor"           ? r.valor
                         : n == "encerranteBaixo" ? r.encerranteBaixo
                         : n == "encerranteAlto"  ? r.encerranteAlto
                                                  : r.registro;
    // Overwriting the last digit keeps the field's length, so the other fields stay in place.
    // "0042" becomes "004 ", which a lenient parser would take as 4; the driver must refuse it.
    campo[campo.size() - 1] = ' ';
    fake.Reinicia();
    fake.Abastecimento(r.Texto());
    EXPECT_THROW(driver.LerAbastecimento(0), ErroRegistroAbastecimento);
  }
  // A record that ends before the totalizer's high digits.
  fake.Reinicia();
  fake.Abastecimento(RegistroControlTech{}.Texto().substr(0, 91));
  EXPECT_THROW(driver.LerAbastecimento(0), ErroRegistroAbastecimento);
}

TEST_F(AbastecimentoControlTech, RegistroQueEncheOBufferNaoELidoAlemDele) {
  // The fake fills all 101 bytes with no zero after them, and more bytes
  // past them; the record is read to its declared end and no further.
  const std::string texto = RegistroControlTech{}.Texto();
  // The test means something only if the record fills the 101 bytes exactly, leaving no room for a
  // terminating zero.
  ASSERT_EQ(texto.size(), 101u);
  // 18 is the length of the junk text appended below, so all of it can land past the declared end.
  fake.Excesso(18);
  fake.Abastecimento(texto + "LIXO-DEPOIS-DO-FIM");
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_ds_string_full, texto);

  // A shorter record after a longer one shows none of the older bytes.
  ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  fake.Abastecimento("o0000A");
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  // The line break straight after the 'A' proves that nothing of the longer record follows it;
  // either line ending is accepted.
  EXPECT_TRUE(Log("[RX]-GetAbast-o0000A\n") || Log("[RX]-GetAbast-o0000A\r\n"));
}

}  // namespace
}  // namespace korvane::testing
