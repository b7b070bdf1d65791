// The EZTech driver's cards through the real binding and the fake client
// library: card reads, identification cards (the server's attendants) and
// vehicle cards (its card clients).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drivers/eztech/eztech.hpp"
#include "drivers/tests/eztech_teste.hpp"

namespace korvane {
namespace {

using testing::EztechTeste;
using testing::FakeEZClient;
using testing::LogContem;
using Chamadas = std::vector<std::string>;

// The date is 30 December 1899, where Delphi's TDateTime counts zero days, so just the fraction of
// the day is left: 06:00 gives 0.25 and 00:00 gives 0.
TTime Hora(int hora, int minuto) { return TTime(TDateTime::De(1899, 12, 30, hora, minuto)); }

// Every employee built here has the code 77, so tests that register several cards tell the
// attendants apart by id or by tag, not by number. With the default times the card has no shift,
// and with verificar false the driver does not look for the card among the attendants first.
CadastroCartaoFuncionario Funcionario(const std::string& cartao, TTime inicio = {}, TTime fim = {},
                                      bool verificar = false) {
  return {"Joao da Silva", "77", cartao, "7", "2", inicio, fim, verificar};
}

class EztechCartoesTeste : public EztechTeste {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can take the logon
  // for granted. The calls made by the logon stay recorded until a test reads fake.Chamadas().
  void SetUp() override { ASSERT_TRUE(FakeEZClient::Conecta(driver)); }

  // The attendant with that id as the server holds it; none when there is none.
  std::optional<TCartaoIdenficacao> Atendente(std::int32_t id) {
    // This asks the library directly instead of going through the driver's own list, so a mistake
    // in the driver's reading cannot hide one in its writing.
    std::int32_t numero = 0;
    char16_t *nome = nullptr, *apelido = nullptr, *senha = nullptr, *tag = nullptr;
    std::int16_t a0 = 0, a1 = 0, b0 = 0, b1 = 0, habilitado = 0;
    const auto resultado = driver.Biblioteca().GetAttendantPropertiesEx(id, &numero, &nome, &apelido, &senha, &tag, &a0,
                                                                        &a1, &b0, &b1, &habilitado);
    // All four texts go through TomaTextoLargo before the result is looked at, so the early return
    // for a failed call skips none of them.
    TomaTextoLargo(nome);
    TomaTextoLargo(apelido);
    TomaTextoLargo(senha);
    TCartaoIdenficacao cartao;
    cartao.Cartao = TomaTextoLargo(tag);
    if (resultado != 0) return std::nullopt;
    // Here idCartao takes the attendant's number, which is the employee's code (77). In the list
    // the driver returns, the same field holds the attendant's id, so the two must not be compared
    // with each other.
    cartao.idCartao = numero;
    cartao.turnoInicialA = std::to_string(a0);
    cartao.turnoFinalA = std::to_string(a1);
    cartao.turnoInicialB = std::to_string(b0);
    cartao.turnoFinalB = std::to_string(b1);
    cartao.ativo = habilitado != 0;
    return cartao;
  }
};

TEST_F(EztechCartoesTeste, CadaLeituraDeCartaoEntregueUmaVez) {
  fake.LeituraCartao(1234567890123, 2);
  fake.LeituraCartao(42, 1);
  fake.LeituraCartao(77, 3);
  // Reading the recorded calls also empties the record. Without this line the count further down
  // would start from the logon of SetUp.
  fake.Chamadas();

  // All three in one call: every id is taken before the first deletion.
  const auto lidos = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(lidos.size(), 3u);
  EXPECT_EQ(lidos[0]->Sensor, "2");
  EXPECT_EQ(lidos[0]->Cartao, "1234567890123");
  EXPECT_EQ(lidos[1]->Sensor, "1");
  EXPECT_EQ(lidos[1]->Cartao, "42");
  EXPECT_EQ(lidos[2]->Cartao, "77");
  // Dias() counts in days, so 1.0 / 24 allows one hour of difference either way.
  EXPECT_LT(std::abs(lidos[0]->DataHora.Dias() - TDateTime::Agora().Dias()), 1.0 / 24);
  for (const char* linha : {"Cartao:1234567890123", "Numero:1", "sensor:2", "Hora Cartao foi passado: "})
    EXPECT_TRUE(LogContem(linha)) << linha;
  const Chamadas chamadas = fake.Chamadas();
  EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "DeleteCardRead"), 3);

  // The reads were deleted as they were delivered, so the second poll gets a count of zero and
  // stops there, with no other call to the library.
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  EXPECT_EQ(fake.Chamadas(), Chamadas{"GetCardReadsCount"});
}

TEST_F(EztechCartoesTeste, LeituraNaoApagadaOuNaoLidaVoltaNaProximaVez) {
  fake.LeituraCartao(11, 1);
  fake.LeituraCartao(22, 1);

  // The forced result applies to one call only. It hits the properties of card 11, which is
  // skipped and stays at the server, while card 22 is still delivered and deleted in the same
  // poll.
  fake.ProximoResultado("GetCardReadProperties", -13);
  auto lidos = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(lidos.size(), 1u);
  EXPECT_EQ(lidos[0]->Cartao, "22");

  // A failed deletion does not hold back the read: card 11 is delivered now and again on the next
  // poll, when the deletion works. Callers can therefore see the same read twice, but do not lose
  // it.
  fake.ProximoResultado("DeleteCardRead", -13);
  lidos = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(lidos.size(), 1u);
  EXPECT_EQ(lidos[0]->Cartao, "11");

  lidos = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(lidos.size(), 1u);
  EXPECT_EQ(lidos[0]->Cartao, "11");
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());

  // When the count itself fails the poll returns nothing, although card 33 is waiting.
  fake.ProximoResultado("GetCardReadsCount", -13);
  fake.LeituraCartao(33, 1);
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
}

TEST_F(EztechCartoesTeste, TurnosDoCartaoEmMinutosDoDia) {
  // Shifts become minutes of the day, 08:30 being 8 * 60 + 30 = 510. One that crosses midnight is
  // split in two: 22:00 to 06:00 gives 0 to 360 in period A and 1320 to 1439, the last minute of
  // the day, in period B. A shift within one day uses A alone and leaves B at zero. Start and end
  // both at 00:00 mean no shift, and then the call without Ex is used.
  const struct {
    const char* nome;
    TTime inicio, fim;
    const char* funcao;
    std::string a0, a1, b0, b1;
  } casos[] = {
      {"22:00 a 06:00", Hora(22, 0), Hora(6, 0), "SetAttendantPropertiesEx", "0", "360", "1320", "1439"},
      {"06:00 a 14:00", Hora(6, 0), Hora(14, 0), "SetAttendantPropertiesEx", "360", "840", "0", "0"},
      {"00:00 a 08:30", Hora(0, 0), Hora(8, 30), "SetAttendantPropertiesEx", "0", "510", "0", "0"},
      {"sem turno", Hora(0, 0), Hora(0, 0), "SetAttendantProperties", "0", "0", "0", "0"},
  };
  int numero = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The increment serves two purposes: the first case registers CARTAO0000000010 and leaves
    // numero at 1, which is the id the server's first attendant gets and the one read back below.
    // Adding 10 keeps two digits at the end, so each tag has 16 characters.
    const std::string cartao = "CARTAO00000000" + std::to_string(10 + numero++);
    fake.Chamadas();
    EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(cartao, caso.inicio, caso.fim)),
              TRetornoCadastroCartao::Cadastrado);
    const Chamadas chamadas = fake.Chamadas();
    ASSERT_FALSE(chamadas.empty());
    // The attendants are read before the new one is written, so the write is the last call, and
    // its name shows which of the two forms was chosen.
    EXPECT_EQ(chamadas.back(), caso.funcao);
    const auto atendente = Atendente(numero);
    ASSERT_TRUE(atendente);
    EXPECT_EQ(atendente->Cartao, cartao);
    EXPECT_EQ(atendente->idCartao, 77);  // the employee's code as the attendant's number
    EXPECT_EQ(atendente->turnoInicialA, caso.a0);
    EXPECT_EQ(atendente->turnoFinalA, caso.a1);
    EXPECT_EQ(atendente->turnoInicialB, caso.b0);
    EXPECT_EQ(atendente->turnoFinalB, caso.b1);
    EXPECT_TRUE(atendente->ativo);
  }
}

// The list gives each card under its attendant's id, and new attendants get
// ids that no attendant has, whatever ids were deleted before.
TEST_F(EztechCartoesTeste, IdsDosAtendentesSaoOsDoServidor) {
  for (const char* cartao : {"CARTAO0000000001", "CARTAO0000000002", "CARTAO0000000003"})
    ASSERT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario(cartao, Hora(6, 0), Hora(14, 0))),
              TRetornoCadastroCartao::Cadastrado);

  auto lista = driver.ConsultarListaCartoesIdentificacao();
  ASSERT_EQ(lista.size(), 3u);
  // This is the attendant's id at the server. All three were registered with the number 77, so a
  // list filled with numbers would fail here.
  EXPECT_EQ(lista[1]->idCartao, 2);
  EXPECT_EQ(lista[1]->Cartao, "CARTAO0000000002");
  EXPECT_EQ(lista[1]->turnoInicialA, "360");
  EXPECT_EQ(lista[1]->turnoFinalA, "840");
  EXPECT_EQ(lista[1]->turnoInicialB, "0");
  EXPECT_EQ(lista[1]->turnoFinalB, "0");
  EXPECT_TRUE(lista[1]->ativo);
  EXPECT_EQ(lista[1]->tipo, "");
  EXPECT_FALSE(lista[1]->excluir);
  EXPECT_TRUE(LogContem("Cartao:CARTAO0000000002"));
  // The deletion goes by the idCartao of the list entry, so the entry must come from the driver's
  // list, not from Atendente().
  ASSERT_TRUE(driver.ExcluirCartaoIdentificacao(*lista[1]));
  EXPECT_FALSE(Atendente(2));

  // Now attendant 3 is the second one of the list.
  lista = driver.ConsultarListaCartoesIdentificacao();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[1]->idCartao, 3);
  EXPECT_EQ(lista[1]->Cartao, "CARTAO0000000003");

  // Attendants 1 and 3 remain. An id taken from the count, 2 + 1 = 3, would write over attendant
  // 3, so the new one has to be 4 and the card of 3 must be unchanged.
  ASSERT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000004")), TRetornoCadastroCartao::Cadastrado);
  EXPECT_EQ(Atendente(3).value_or(TCartaoIdenficacao{}).Cartao, "CARTAO0000000003");
  EXPECT_EQ(Atendente(4).value_or(TCartaoIdenficacao{}).Cartao, "CARTAO0000000004");

  // The list was read before card 4 was registered, and its second entry still names id 3.
  // Deleting it twice shows that the id is not reused for another attendant: the second attempt
  // gets result 2 and returns false.
  ASSERT_TRUE(driver.ExcluirCartaoIdentificacao(*lista[1]));
  EXPECT_FALSE(Atendente(3));
  EXPECT_TRUE(Atendente(1));
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao(*lista[1]));
  EXPECT_TRUE(LogContem("Retorno:2 = OBJECT_DOES_NOT_EXIST_RESULT"));
}

TEST_F(EztechCartoesTeste, CartaoJaCadastradoSoComVerificacao) {
  ASSERT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000001")), TRetornoCadastroCartao::Cadastrado);
  fake.Chamadas();
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000001", {}, {}, true)),
            TRetornoCadastroCartao::CartaoJaExistente);
  // The search ends at the first attendant with the same tag, and nothing is written.
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"GetAttendantsCount", "GetAttendantByOrdinal", "GetAttendantProperties"}));
  // Without the check the server has its say: the tag is in use.
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000001")),
            TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000009", {}, {}, true)),
            TRetornoCadastroCartao::Cadastrado);
  // Id 2 also shows that the refused attempts before it left no attendant behind.
  EXPECT_EQ(Atendente(2).value_or(TCartaoIdenficacao{}).Cartao, "CARTAO0000000009");

  CadastroCartaoFuncionario semCodigo = Funcionario("CARTAO0000000005");
  // A code that is not a number raises an exception instead of giving one of the
  // TRetornoCadastroCartao results, so callers have to handle both.
  semCodigo.Codigo = "A7";
  EXPECT_THROW(driver.CadastrarCartaoIdentificacao(semCodigo), ErroConversao);
}

TEST_F(EztechCartoesTeste, SemLerTodosOsAtendentesNaoCadastra) {
  ASSERT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000001")), TRetornoCadastroCartao::Cadastrado);
  ASSERT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000002")), TRetornoCadastroCartao::Cadastrado);
  for (const char* funcao : {"GetAttendantsCount", "GetAttendantByOrdinal"}) {
    SCOPED_TRACE(funcao);
    // A free id can only be chosen when all attendants are known, so a failure in either step must
    // end the registration before the write. The card has no shift, which is why the write to look
    // for is SetAttendantProperties.
    fake.ProximoResultado(funcao, -13);
    fake.Chamadas();
    EXPECT_EQ(driver.CadastrarCartaoIdentificacao(Funcionario("CARTAO0000000003")),
              TRetornoCadastroCartao::NaoCadastrado);
    const Chamadas chamadas = fake.Chamadas();
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "SetAttendantProperties"), 0);
  }
  // The list keeps what it could read.
  fake.ProximoResultado("GetAttendantByOrdinal", -13);
  // A failed ordinal ends the list: the failure hits the first of two attendants and neither is
  // returned. Failed properties, in the next step, drop that attendant alone and leave the one
  // with id 2.
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
  fake.ProximoResultado("GetAttendantPropertiesEx", -13);
  const auto lista = driver.ConsultarListaCartoesIdentificacao();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]->idCartao, 2);
  fake.ProximoResultado("GetAttendantsCount", -13);
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
}

TEST_F(EztechCartoesTeste, CartaoDeVeiculoNovoEAtualizado) {
  const TDateTime agora = TDateTime::De(2024, 3, 15, 10, 30);
  // The clock is pinned because the expiry date written to the client is derived from the current
  // day.
  platform::SetNowForTests([agora] { return agora.Instante(); });
  fake.Grade(1, "Etanol", "ET", 1);
  fake.Grade(2, "Gasolina", "GC", 2);

  // The last field is the short name of a grade: GC belongs to grade 2, which is what tipoGrade
  // must hold. The expiry is a whole date, without the 10:30 of the pinned clock.
  EXPECT_TRUE(driver.CadastrarCartaoVeiculo({501, 100, true, "ABC1D23", "Frota", "CLI0000000000001", "GC"}));
  auto detalhes = fake.DetalhesCliente(1);
  ASSERT_TRUE(detalhes);
  EXPECT_EQ(detalhes->placa, "ABC1D23");
  EXPECT_EQ(detalhes->nivelPreco, 1);
  EXPECT_EQ(detalhes->tipoGrade, 2);
  EXPECT_EQ(detalhes->tipoCartao, 1);
  EXPECT_EQ(detalhes->tipoLimite, 3);
  EXPECT_DOUBLE_EQ(detalhes->limite, 100);
  EXPECT_EQ(detalhes->tipoEntrada, 1);
  EXPECT_DOUBLE_EQ(detalhes->expiracao, TDateTime::De(2024, 3, 15).Dias());
  EXPECT_EQ(detalhes->pai, -1);

  // The same card again: the same client, with its number, and the new values.
  EXPECT_TRUE(driver.CadastrarCartaoVeiculo({999, 250, false, "XYZ9A99", "Frota 2", "CLI0000000000001", "XX"}));
  EXPECT_FALSE(fake.DetalhesCliente(2));
  detalhes = fake.DetalhesCliente(1);
  ASSERT_TRUE(detalhes);
  EXPECT_EQ(detalhes->placa, "XYZ9A99");
  EXPECT_EQ(detalhes->tipoGrade, -1);
  EXPECT_DOUBLE_EQ(detalhes->limite, 250);
  EXPECT_DOUBLE_EQ(detalhes->expiracao, TDateTime::De(2024, 3, 16).Dias());
  std::int32_t numero = 0;
  char16_t *nome = nullptr, *tag = nullptr;
  // It starts at -1 so that the 0 expected below can only have come from the library.
  std::int16_t habilitado = -1;
  ASSERT_EQ(driver.Biblioteca().GetCardClientProperties(1, &numero, &nome, &tag, &habilitado), 0);
  EXPECT_EQ(numero, 501);
  EXPECT_EQ(TomaTextoLargo(nome), "Frota 2");
  EXPECT_EQ(TomaTextoLargo(tag), "CLI0000000000001");
  EXPECT_EQ(habilitado, 0);
}

TEST_F(EztechCartoesTeste, ClienteNovoNumIdQueNenhumClienteTem) {
  for (const char* cartao : {"CLI0000000000001", "CLI0000000000002", "CLI0000000000003"})
    ASSERT_TRUE(driver.CadastrarCartaoVeiculo({1, 100, true, "ABC1D23", "Frota", cartao, "GC"}));
  // With clients 1 and 3 left, the count plus one would give 3, which is in use. The next client
  // must get 4 and client 3 must keep its tag.
  ASSERT_EQ(driver.Biblioteca().DeleteCardClient(2), 0);

  EXPECT_TRUE(driver.CadastrarCartaoVeiculo({4, 100, true, "ABC1D23", "Frota", "CLI0000000000004", "GC"}));
  const auto tagDoCliente = [&](std::int32_t id) {
    std::int32_t numero = 0;
    char16_t *nome = nullptr, *tag = nullptr;
    std::int16_t habilitado = 0;
    const auto resultado = driver.Biblioteca().GetCardClientProperties(id, &numero, &nome, &tag, &habilitado);
    TomaTextoLargo(nome);
    const std::string texto = TomaTextoLargo(tag);
    // A missing client gives a text of its own, so it cannot be mistaken for a client whose tag is
    // empty.
    return resultado == 0 ? texto : std::string("(nenhum)");
  };
  EXPECT_EQ(tagDoCliente(3), "CLI0000000000003");
  EXPECT_EQ(tagDoCliente(4), "CLI0000000000004");

  // Without every client read, no new one: it could take an id in use.
  fake.ProximoResultado("GetCardClientByOrdinal", -13);
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo({5, 100, true, "ABC1D23", "Frota", "CLI0000000000005", "GC"}));
  EXPECT_EQ(tagDoCliente(5), "(nenhum)");
  fake.ProximoResultado("GetCardClientsCount", -13);
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo({5, 100, true, "ABC1D23", "Frota", "CLI0000000000005", "GC"}));
}

}  // namespace
}  // namespace korvane
