// The fake EZTech server, through the real binding: the behaviour of the
// vendor's server that the driver relies on, and the state shared by
// several loads through EZCLIENT_FAKE_ESTADO.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/eztech/ezclient.hpp"
#include "drivers/tests/eztech_teste.hpp"
#include "tools/eztech_fake/controle_fake.hpp"

namespace korvane::testing {
namespace {

using ezclient::Int16;
using ezclient::Int32;
using ezclient::Int64;

// Exercises the fake server through the same TEZClient calls the driver uses. A FakeEZClient sets
// up the forecourt or scripts a result, the TEZClient asks, and the test compares the answer with
// these codes. The base fixture starts logged off, and the derived ones log on in SetUp because
// server calls are refused with 8 until then. The Le helpers gather the long lists of output
// arguments into structs. The last two tests put the state in a file named by an environment
// variable, which must be set before the library is loaded and used.
constexpr Int32 kNaoExiste = 2, kNaoConectado = 8, kSemEntrega = 26, kJaTravada = 34, kNaoTravada = 36,
                kTravadaPorOutro = 37, kTipoErrado = 39, kTagEmUso = 57, kFuncaoInvalida = -4, kConexaoCaiu = -14;

// The client number is what a delivery lock records as its owner: the default 25 comes back in
// travadaPor, and the lock test logs on as 26 to be someone else.
Int32 Logon(const TEZClient& ez, Int32 cliente = 25) {
  return ez.ClientLogonEx(cliente, 1, u"127.0.0.1", 5123, 5124, 10000, 0, 0, 0);
}

// Now as the library's day count, in local time.
double AgoraEmDias() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  // 25569 is the day number of 1 January 1970 in a count that starts on 30 December 1899.
  // tm_gmtoff is seconds east of UTC, so 06:00 local time on 2 January 1970 gives 25570.25 in any
  // time zone.
  return 25569.0 + static_cast<double>(agora + local.tm_gmtoff) / 86400.0;
}

// The fields start at zero, so a call that writes nothing leaves known values. In antes and
// depois, index 0 is the volume meter and index 2 the money total, as the meter test shows.
struct PropriedadesEntrega {
  Int32 mangueira = 0, travadaPor = 0, reservadaPor = 0, atendente = 0, idade = 0, duracao = 0, cliente = 0;
  Int16 estado = 0, tipo = 0, nivel = 0;
  double volume = 0, preco = 0, valor = 0, volume2 = 0, concluida = 0, limpa = 0;
  double antes[3] = {}, depois[3] = {};
  Int64 tag = 0;
};

// The arguments follow the library's order, not the struct's. Neighbours such as travadaPor,
// reservadaPor and atendente have the same type, so swapping two would compile and mix up the
// fields.
Int32 LeEntrega(const TEZClient& ez, Int32 id, PropriedadesEntrega& p) {
  return ez.GetDeliveryPropertiesEx3(id, &p.mangueira, &p.estado, &p.tipo, &p.volume, &p.nivel, &p.preco, &p.valor,
                                     &p.volume2, &p.concluida, &p.travadaPor, &p.reservadaPor, &p.atendente, &p.idade,
                                     &p.limpa, &p.antes[0], &p.antes[1], &p.antes[2], &p.depois[0], &p.depois[1],
                                     &p.depois[2], &p.tag, &p.duracao, &p.cliente);
}

struct PropriedadesMangueira {
  Int32 numero = 0, bomba = 0, tanque = 0, fisico = 0;
  double teoValor = 0, teoVolume = 0, eletValor = 0, eletVolume = 0, preco1 = 0, preco2 = 0;
  Int16 antena = 0, habilitada = 0;
};

// antena sits between the meters and the prices and habilitada comes last; both are 16-bit while
// the identifiers are 32-bit.
Int32 LeMangueira(const TEZClient& ez, Int32 id, PropriedadesMangueira& m) {
  return ez.GetHosePropertiesEx2(id, &m.numero, &m.bomba, &m.tanque, &m.fisico, &m.teoValor, &m.teoVolume, &m.eletValor,
                                 &m.eletVolume, &m.antena, &m.preco1, &m.preco2, &m.habilitada);
}

struct StatusBomba {
  Int16 estado = 0, reservadaPara = 0, numeroMangueira = 0, nivel = 0, pilha = 0;
  Int32 reservadaPor = 0, mangueira = 0, grade = 0;
  std::string nomeGrade, nomeCurto;
  double preco = 0, volume = 0, valor = 0;
};

Int32 LeStatus(const TEZClient& ez, Int32 bomba, StatusBomba& s) {
  // Null beforehand, because both pointers are handed on even when the call is refused, as for the
  // unknown pump 9, and would be indeterminate if nothing were written.
  char16_t* nome = nullptr;
  char16_t* curto = nullptr;
  const Int32 r =
      ez.GetPumpStatus(bomba, &s.estado, &s.reservadaPara, &s.reservadaPor, &s.mangueira, &s.numeroMangueira, &s.grade,
                       &nome, &curto, &s.nivel, &s.preco, &s.volume, &s.valor, &s.pilha);
  s.nomeGrade = TomaTextoLargo(nome);
  s.nomeCurto = TomaTextoLargo(curto);
  return r;
}

class EzFakeServidorTest : public ::testing::Test {
 protected:
  // Members are built in the order declared, so the fake library is in its folder before ez looks
  // for it, and ez is destroyed first. Swapping these two lines would leave ez without the fake.
  FakeEZClient fake;
  TEZClient ez;
};

TEST_F(EzFakeServidorTest, AntesDoLogonOServidorRecusaEALogonAbreASessao) {
  ASSERT_TRUE(ez.DllLoaded);
  Int32 n = 0;
  EXPECT_EQ(ez.TestConnection(), kNaoConectado);
  EXPECT_EQ(ez.GetPumpsCount(&n), kNaoConectado);
  EXPECT_EQ(ez.GetDeliveriesCount(&n), kNaoConectado);
  EXPECT_EQ(ez.LockDelivery(1), kNaoConectado);
  char16_t* texto = nullptr;
  EXPECT_EQ(ez.DllVersion(&texto), 0) << "a biblioteca responde sem servidor";
  // The text belongs to the caller; here it is released directly because its content is not
  // compared.
  std::free(texto);

  ASSERT_EQ(Logon(ez), 0);
  EXPECT_EQ(ez.TestConnection(), 0);
  ASSERT_EQ(ez.ServerVersion(&texto), 0);
  EXPECT_EQ(TomaTextoLargo(texto), "EZServer 2,5,7,3");
  // The version changes within the open session, and the next call sees it without a new logon.
  fake.Versao("EZServer 2,5,7,2");
  ASSERT_EQ(ez.ServerVersion(&texto), 0);
  EXPECT_EQ(TomaTextoLargo(texto), "EZServer 2,5,7,2");

  EXPECT_EQ(ez.ClientLogoff(), 0);
  EXPECT_EQ(ez.TestConnection(), kNaoConectado);
}

TEST_F(EzFakeServidorTest, ResultadoRoteirizadoValeParaUmaChamadaDaquelaFuncao) {
  // A scripted code replaces the call's effect as well as its result, so this logon opens no
  // session.
  fake.ProximoResultado("ClientLogonEx", 10);
  EXPECT_EQ(Logon(ez), 10);
  EXPECT_EQ(ez.TestConnection(), kNaoConectado) << "logon recusado não conecta";
  ASSERT_EQ(Logon(ez), 0);

  // Two results for one function form a queue: 12 comes out first, then 13, then the real answer.
  // The TestConnection in between takes neither.
  fake.ProximoResultado("GetPumpsCount", 12);
  fake.ProximoResultado("GetPumpsCount", 13);
  // Starts at -1 because the real count is 0, which would look the same as an untouched zero.
  Int32 n = -1;
  EXPECT_EQ(ez.TestConnection(), 0);
  EXPECT_EQ(ez.GetPumpsCount(&n), 12);
  EXPECT_EQ(n, -1) << "nada escrito";
  EXPECT_EQ(ez.GetPumpsCount(&n), 13);
  EXPECT_EQ(ez.GetPumpsCount(&n), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(EzFakeServidorTest, ConexaoDerrubadaRespondeQuebradaAteONovoLogon) {
  ASSERT_EQ(Logon(ez), 0);
  fake.DerrubaConexao();
  Int32 n = 0;
  EXPECT_EQ(ez.TestConnection(), kConexaoCaiu);
  EXPECT_EQ(ez.GetPumpsCount(&n), kConexaoCaiu);
  EXPECT_EQ(ez.ClientStatus(), kConexaoCaiu) << "também as que o sistema não usa";
  // Even the logoff is refused and does not clear the broken state; the logon that follows does.
  EXPECT_EQ(ez.ClientLogoff(), kConexaoCaiu);
  ASSERT_EQ(Logon(ez), 0);
  EXPECT_EQ(ez.TestConnection(), 0);
}

TEST_F(EzFakeServidorTest, RegistraAsChamadasEmOrdem) {
  // Discards whatever was recorded so far, so the comparison below starts from an empty list.
  fake.Chamadas();
  Logon(ez);
  ez.TestConnection();
  ez.ClientStatus();
  Int32 n = 0;
  ez.GetHosesCount(&n);
  EXPECT_EQ(fake.Chamadas(),
            std::vector<std::string>({"ClientLogonEx", "TestConnection", "ClientStatus", "GetHosesCount"}));
}

class EzFakeEntregasTest : public EzFakeServidorTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no derived test runs
    // without a session.
    ASSERT_EQ(Logon(ez), 0);
    // Hose 1 of pump 1, physical number 7. Adding a hose is also what makes the pump exist.
    mangueira = fake.Mangueira(1, 1, 7);
  }
  Int32 mangueira = 0;
};

TEST_F(EzFakeEntregasTest, FicamAteSeremTravadasELimpasPeloClienteQueTravou) {
  EntregaFake a;
  a.mangueira = mangueira;
  a.tipo = 2;
  const Int32 idA = fake.Entrega(a);
  EntregaFake b = a;
  b.estado = 3;
  const Int32 idB = fake.Entrega(b);

  Int32 n = 0, id = 0;
  ASSERT_EQ(ez.GetDeliveriesCount(&n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(ez.GetDeliveryByOrdinal(1, &id), 0);
  EXPECT_EQ(id, idA);
  ASSERT_EQ(ez.GetDeliveryByOrdinal(2, &id), 0);
  EXPECT_EQ(id, idB);
  // Ordinals start at 1, and one past the end answers 26, a code of its own, rather than the
  // general 2 given for an unknown id.
  EXPECT_EQ(ez.GetDeliveryByOrdinal(3, &id), kSemEntrega);

  // A delivery has to be locked before it is cleared. The lock cannot be taken twice, even by its
  // owner, and the clear must name the delivery's own type, here 2. The refused clear with type 1
  // changes nothing, since the next one succeeds on the same lock.
  EXPECT_EQ(ez.ClearDelivery(idA, 2), kNaoTravada);
  EXPECT_EQ(ez.LockDelivery(idA), 0);
  EXPECT_EQ(ez.LockDelivery(idA), kJaTravada);
  EXPECT_EQ(ez.ClearDelivery(idA, 1), kTipoErrado);
  EXPECT_EQ(ez.ClearDelivery(idA, 2), 0);
  PropriedadesEntrega p;
  EXPECT_EQ(LeEntrega(ez, idA, p), kNaoExiste);

  // The state-3 delivery is only locked: it stays until someone clears it.
  EXPECT_EQ(ez.LockDelivery(idB), 0);
  ASSERT_EQ(ez.GetDeliveriesCount(&n), 0);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(LeEntrega(ez, idB, p), 0);
  EXPECT_EQ(p.estado, 3);
  EXPECT_EQ(p.travadaPor, 25);

  // The lock outlives the session that took it: client 26 passes the right type and is still
  // refused, because client 25 remains the owner.
  ASSERT_EQ(ez.ClientLogoff(), 0);
  ASSERT_EQ(Logon(ez, 26), 0);
  EXPECT_EQ(ez.ClearDelivery(idB, 2), kTravadaPorOutro);
  EXPECT_EQ(ez.LockDelivery(99), kNaoExiste);
  EXPECT_EQ(fake.EntregasPendentes(), 1);
}

TEST_F(EzFakeEntregasTest, PropriedadesSaoAsEnfileiradasEOsEncerrantesAndam) {
  EntregaFake e;
  e.mangueira = mangueira;
  e.volume = 20.0;
  e.preco = 5.5;
  e.valor = 110.0;
  e.atendente = 4;
  e.tag = 1234;
  e.clienteCartao = 6;
  e.estado = 2;
  e.tipo = 1;
  e.encerrante = 1020.0;
  // Taken before queueing, to bound the completion time from below.
  const double antes = AgoraEmDias();
  const Int32 primeira = fake.Entrega(e);
  // The volume stays at 20.0 while the meter moves by 10.5, which shows where the opening reading
  // comes from: it is the previous closing one, 1020.0, not 1030.5 minus 20.0.
  e.encerrante = 1030.5;
  e.valor = 57.75;
  const Int32 segunda = fake.Entrega(e);

  PropriedadesEntrega p;
  ASSERT_EQ(LeEntrega(ez, primeira, p), 0);
  EXPECT_EQ(p.mangueira, mangueira);
  EXPECT_EQ(p.estado, 2);
  EXPECT_EQ(p.tipo, 1);
  EXPECT_DOUBLE_EQ(p.volume, 20.0);
  EXPECT_DOUBLE_EQ(p.preco, 5.5);
  EXPECT_DOUBLE_EQ(p.valor, 110.0);
  EXPECT_EQ(p.atendente, 4);
  EXPECT_EQ(p.tag, 1234);
  EXPECT_EQ(p.cliente, 6);
  EXPECT_EQ(p.travadaPor, 0);
  EXPECT_DOUBLE_EQ(p.depois[0], 1020.0);
  // The lower bound is cut to a whole second, 86400 to a day, so a timestamp without fractions
  // passes. The margin of 1e-9 day, under a tenth of a millisecond, absorbs rounding in the
  // doubles.
  EXPECT_GE(p.concluida, std::floor(antes * 86400) / 86400 - 1e-9);
  EXPECT_LE(p.concluida, AgoraEmDias() + 1e-9);

  ASSERT_EQ(LeEntrega(ez, segunda, p), 0);
  EXPECT_DOUBLE_EQ(p.antes[0], 1020.0);
  EXPECT_DOUBLE_EQ(p.depois[0], 1030.5);
  EXPECT_DOUBLE_EQ(p.antes[2], 110.0);
  // The money total accumulates per hose: 110.00 from the first delivery plus 57.75 gives 167.75.
  EXPECT_DOUBLE_EQ(p.depois[2], 167.75);
  PropriedadesMangueira m;
  ASSERT_EQ(LeMangueira(ez, mangueira, m), 0);
  EXPECT_DOUBLE_EQ(m.eletVolume, 1030.5);
  // Zero means nothing was queued; real ids are positive, which the two-process test relies on.
  EXPECT_EQ(fake.Entrega(EntregaFake{.mangueira = 99}), 0) << "mangueira que não existe";
}

class EzFakeBombasTest : public EzFakeEntregasTest {};

TEST_F(EzFakeBombasTest, StatusMostraAMangueiraEmUsoEAsPendentes) {
  const Int32 segunda = fake.Mangueira(1, 2, 8, 6.1, 6.0);
  // The pump is filling through hose 2 while the delivery queued below belongs to hose 1. The
  // pending count is therefore seen to be per pump, not per hose in use.
  fake.EstadoBomba(1, 8, segunda, 3.5, 21.35);
  EntregaFake e;
  e.mangueira = mangueira;
  fake.Entrega(e);

  StatusBomba s;
  ASSERT_EQ(LeStatus(ez, 1, s), 0);
  EXPECT_EQ(s.estado, 8);
  EXPECT_EQ(s.mangueira, segunda);
  EXPECT_EQ(s.numeroMangueira, 2);
  EXPECT_DOUBLE_EQ(s.preco, 6.1);
  EXPECT_DOUBLE_EQ(s.volume, 3.5);
  EXPECT_DOUBLE_EQ(s.valor, 21.35);
  EXPECT_EQ(s.pilha, 1);
  EXPECT_EQ(LeStatus(ez, 9, s), kNaoExiste);

  char16_t *estados = nullptr, *mangueiras = nullptr, *pendentes = nullptr;
  fake.Mangueira(2, 1, 9);
  ASSERT_EQ(ez.GetAllPumpStatuses(&estados, &mangueiras, &pendentes), 0);
  // One character per pump, in pump order: pump 1 is in state 8 on hose 2 with 1 pending, and pump
  // 2 is in state 3 with no hose and none pending.
  EXPECT_EQ(TomaTextoLargo(estados), "83");
  EXPECT_EQ(TomaTextoLargo(mangueiras), "20");
  EXPECT_EQ(TomaTextoLargo(pendentes), "10");
}

TEST_F(EzFakeBombasTest, AutorizaCancelaEParaConformeOEstado) {
  struct Caso {
    Int16 estado;
    Int32 autoriza;
    Int16 depois;
  };
  // Starting state, expected answer, state afterwards. From 3, 6 and 5 the pump ends authorised in
  // 5, so repeating the call is harmless; a refusal leaves the state as it was.
  const Caso casos[] = {{3, 0, 5}, {6, 0, 5}, {5, 0, 5}, {8, 24, 8}, {2, 12, 2}, {16, 12, 16}};
  for (const auto& caso : casos) {
    fake.EstadoBomba(1, caso.estado);
    EXPECT_EQ(ez.Authorise(1), caso.autoriza) << caso.estado;
    StatusBomba s;
    ASSERT_EQ(LeStatus(ez, 1, s), 0);
    EXPECT_EQ(s.estado, caso.depois) << caso.estado;
  }
  // The loop ended in state 16, so the pump is put back to authorised first. The second cancel
  // then finds nothing to cancel and answers 25.
  fake.EstadoBomba(1, 5);
  EXPECT_EQ(ez.CancelAuthorise(1), 0);
  EXPECT_EQ(ez.CancelAuthorise(1), 25);
  EXPECT_EQ(ez.TempStop(1), 31) << "parada só de quem abastece";
  fake.EstadoBomba(1, 8);
  EXPECT_EQ(ez.TempStop(1), 0);
  // Set again so that the termination starts from a filling pump and not from what the stop left
  // behind.
  fake.EstadoBomba(1, 8);
  EXPECT_EQ(ez.TerminateDelivery(1), 0);
  StatusBomba s;
  ASSERT_EQ(LeStatus(ez, 1, s), 0);
  EXPECT_EQ(s.estado, 15);
  EXPECT_EQ(ez.Authorise(7), kNaoExiste);
}

TEST_F(EzFakeBombasTest, PresetsSaoValidadosEGuardados) {
  struct Caso {
    Int16 limite;
    double valor;
    Int16 mangueira;
    Int32 resposta;
  };
  // The first two are accepted, the second with hose 0. The others each spoil one thing: limit
  // type 4, value 0, and hose 5, which the pump lacks.
  const Caso casos[] = {{2, 50.0, 1, 0}, {3, 20.0, 0, 0}, {4, 50.0, 1, 19}, {2, 0.0, 1, 32}, {2, 50.0, 5, 20}};
  for (const auto& caso : casos)
    EXPECT_EQ(ez.LoadPreset(1, caso.limite, caso.valor, caso.mangueira, 1), caso.resposta)
        << caso.limite << " " << caso.valor << " " << caso.mangueira;
  // The second case is still the stored one, so the three refusals after it overwrote nothing.
  const PresetFake carregado = fake.UltimoPreset(1);
  EXPECT_EQ(carregado.limite, 3);
  EXPECT_DOUBLE_EQ(carregado.valor, 20.0);
  EXPECT_EQ(carregado.tag, 0);

  // A tag authorisation names the hose by id, and authorises the pump.
  EXPECT_EQ(ez.TagAuthorise(1, 1234567890123LL, 2, 30.0, static_cast<Int16>(mangueira), 1), 0);
  const PresetFake comTag = fake.UltimoPreset(1);
  EXPECT_EQ(comTag.tag, 1234567890123LL);
  EXPECT_EQ(comTag.mangueira, mangueira);
  StatusBomba s;
  ASSERT_EQ(LeStatus(ez, 1, s), 0);
  EXPECT_EQ(s.estado, 5);
  fake.EstadoBomba(1, 8);
  EXPECT_EQ(ez.LoadPreset(1, 2, 50.0, 1, 1), 13);
  // With no preset stored for the pump, the fake returns a limit of 0, which none of the accepted
  // presets here uses.
  EXPECT_EQ(fake.UltimoPreset(5).limite, 0);
}

TEST_F(EzFakeBombasTest, PrecosComunsEEstendidosSegundoAVersao) {
  Int16 duracao = 0, tipo = 0;
  double p[4] = {};
  ASSERT_EQ(ez.GetHosePrices(mangueira, &duracao, &tipo, &p[0], &p[1]), 0);
  EXPECT_DOUBLE_EQ(p[0], 5.49);
  EXPECT_DOUBLE_EQ(p[1], 5.29);
  ASSERT_EQ(ez.SetHosePricesEx(mangueira, 2, 1, 6.0, 6.1, 6.2, 6.3), 0);
  ASSERT_EQ(ez.GetHosePricesEx(mangueira, &duracao, &tipo, &p[0], &p[1], &p[2], &p[3]), 0);
  EXPECT_EQ(duracao, 2);
  EXPECT_DOUBLE_EQ(p[2], 6.2);
  EXPECT_DOUBLE_EQ(p[3], 6.3);
  // The plain call replaces just the first two prices: 6.0 and 6.1 become 7.0 and 7.1, while the
  // third and fourth stay in place.
  ASSERT_EQ(ez.SetHosePrices(mangueira, 1, 1, 7.0, 7.1), 0);
  ASSERT_EQ(ez.GetHosePricesEx(mangueira, &duracao, &tipo, &p[0], &p[1], &p[2], &p[3]), 0);
  EXPECT_DOUBLE_EQ(p[0], 7.0);
  EXPECT_DOUBLE_EQ(p[2], 6.2) << "o preço C fica";

  // An older server does not know the extended functions.
  fake.Versao("EZServer 2,5,7,2");
  EXPECT_EQ(ez.SetHosePricesEx(mangueira, 1, 1, 8.0, 8.0, 8.0, 8.0), kFuncaoInvalida);
  EXPECT_EQ(ez.GetHosePricesEx(mangueira, &duracao, &tipo, &p[0], &p[1], &p[2], &p[3]), kFuncaoInvalida);
  ASSERT_EQ(ez.GetHosePrices(mangueira, &duracao, &tipo, &p[0], &p[1]), 0);
  // Still 7.0, so the refused write of 8.0 had no effect.
  EXPECT_DOUBLE_EQ(p[0], 7.0);
  EXPECT_EQ(ez.SetHosePrices(77, 1, 1, 1.0, 1.0), kNaoExiste);
}

TEST_F(EzFakeBombasTest, PropriedadesDaMangueiraVoltamComoGravadas) {
  PropriedadesMangueira m;
  ASSERT_EQ(LeMangueira(ez, mangueira, m), 0);
  EXPECT_EQ(m.habilitada, 1);
  // The write carries the whole record, so the fields meant to stay are read first and passed back
  // unchanged.
  ASSERT_EQ(
      ez.SetHosePropertiesEx2(mangueira, m.numero, m.bomba, m.tanque, m.fisico, 1.5, 2.5, 3.5, 4.5, 0, 6.5, 6.4, 0), 0);
  PropriedadesMangueira lida;
  ASSERT_EQ(LeMangueira(ez, mangueira, lida), 0);
  EXPECT_EQ(lida.fisico, 7);
  EXPECT_DOUBLE_EQ(lida.eletVolume, 4.5);
  EXPECT_DOUBLE_EQ(lida.preco1, 6.5);
  EXPECT_EQ(lida.habilitada, 0);
  // An unknown pump inside the record answers 6, unlike the 2 given when the hose itself is
  // unknown.
  EXPECT_EQ(ez.SetHosePropertiesEx2(mangueira, 1, 42, 1, 7, 0, 0, 0, 0, 0, 1, 1, 1), 6) << "bomba inexistente";
  EXPECT_EQ(LeMangueira(ez, 50, lida), kNaoExiste);
}

class EzFakeCadastrosTest : public EzFakeServidorTest {
 protected:
  void SetUp() override { ASSERT_EQ(Logon(ez), 0); }

  struct Atendente {
    Int32 numero = 0;
    std::string nome, curto, senha, tag;
    Int16 turnos[4] = {}, habilitado = 0;
  };
  // Takes over the four texts before returning, whatever the result, so the caller checks the code
  // before using the fields.
  Int32 LeAtendente(Int32 id, Atendente& a) {
    char16_t *nome = nullptr, *curto = nullptr, *senha = nullptr, *tag = nullptr;
    const Int32 r = ez.GetAttendantPropertiesEx(id, &a.numero, &nome, &curto, &senha, &tag, &a.turnos[0], &a.turnos[1],
                                                &a.turnos[2], &a.turnos[3], &a.habilitado);
    a.nome = TomaTextoLargo(nome);
    a.curto = TomaTextoLargo(curto);
    a.senha = TomaTextoLargo(senha);
    a.tag = TomaTextoLargo(tag);
    return r;
  }
};

TEST_F(EzFakeCadastrosTest, AtendentesPeloIdDadoComTurnosETagUnica) {
  // Kept in a variable so the buffer behind c_str() lives through the call.
  const auto nome = TextoLargo("João Ávila");
  ASSERT_EQ(ez.SetAttendantPropertiesEx(5, 12, nome.c_str(), u"Joao", u"", u"CARTAO-1", 0, 360, 1320, 1439, 1), 0);
  // Written after id 5 on purpose: ordinal 2 must then give 5, which insertion order would not.
  ASSERT_EQ(ez.SetAttendantProperties(2, 7, u"Ana", u"Ana", u"", u"CARTAO-2"), 0);
  Int32 n = 0, id = 0;
  ASSERT_EQ(ez.GetAttendantsCount(&n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(ez.GetAttendantByOrdinal(2, &id), 0);
  EXPECT_EQ(id, 5) << "ordinais na ordem dos ids";
  EXPECT_EQ(ez.GetAttendantByOrdinal(3, &id), kNaoExiste);

  Atendente a;
  ASSERT_EQ(LeAtendente(5, a), 0);
  EXPECT_EQ(a.numero, 12);
  EXPECT_EQ(a.nome, "João Ávila");
  EXPECT_EQ(a.tag, "CARTAO-1");
  EXPECT_EQ(std::vector<Int16>(a.turnos, a.turnos + 4), std::vector<Int16>({0, 360, 1320, 1439}));
  EXPECT_EQ(a.habilitado, 1);

  // The plain write keeps the shifts it does not carry.
  ASSERT_EQ(ez.SetAttendantProperties(5, 13, u"Joao", u"J", u"", u"CARTAO-1"), 0);
  ASSERT_EQ(LeAtendente(5, a), 0);
  EXPECT_EQ(a.numero, 13);
  EXPECT_EQ(a.turnos[1], 360);
  char16_t* tag = nullptr;
  Int32 numero = 0;
  // Outputs that are not wanted may be null here; only the number and the tag are collected.
  ASSERT_EQ(ez.GetAttendantProperties(2, &numero, nullptr, nullptr, nullptr, &tag), 0);
  EXPECT_EQ(TomaTextoLargo(tag), "CARTAO-2");

  // A tag held by another attendant is refused, yet attendant 5 rewrote its own CARTAO-1 above:
  // the check leaves out the record being written.
  EXPECT_EQ(ez.SetAttendantProperties(9, 1, u"X", u"X", u"", u"CARTAO-2"), kTagEmUso);
  EXPECT_EQ(ez.SetAttendantProperties(0, 1, u"X", u"X", u"", u"CARTAO-9"), 7);
  EXPECT_EQ(ez.DeleteAttendant(5), 0);
  EXPECT_EQ(ez.DeleteAttendant(5), kNaoExiste);
  ASSERT_EQ(ez.GetAttendantsCount(&n), 0);
  EXPECT_EQ(n, 1);
}

TEST_F(EzFakeCadastrosTest, ClientesDeCartaoGuardamTudoOQueOSistemaManda) {
  ASSERT_EQ(ez.SetCardClientPropertiesEx2(3, 40, u"Frota", u"0000000000001234", 1, 1, u"ABC1D23", 2, 1, 3, 150.0, 1,
                                          45000.5, -1),
            0);
  Int32 n = 0, id = 0, numero = 0;
  ASSERT_EQ(ez.GetCardClientsCount(&n), 0);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(ez.GetCardClientByOrdinal(1, &id), 0);
  EXPECT_EQ(id, 3);
  char16_t *nome = nullptr, *tag = nullptr;
  Int16 habilitado = 0;
  ASSERT_EQ(ez.GetCardClientProperties(3, &numero, &nome, &tag, &habilitado), 0);
  EXPECT_EQ(numero, 40);
  EXPECT_EQ(TomaTextoLargo(nome), "Frota");
  EXPECT_EQ(TomaTextoLargo(tag), "0000000000001234");
  EXPECT_EQ(habilitado, 1);

  // Opens the copy installed in the station folder, the one ez is using. Another copy would have
  // its own memory and would not know this client.
  const auto biblioteca =
      BibliotecaFornecedor::Abre(std::filesystem::path(std::getenv("KORVANE_HOME")) / "INTERFACE" / "EZClient.so");
  decltype(&EzFakeDetalhesClienteCartao) detalhes = nullptr;
  ASSERT_TRUE(biblioteca && biblioteca->Liga(detalhes, "EzFakeDetalhesClienteCartao"));
  // Room for three characters and the terminator, so the seven-character plate must come back cut
  // to ABC.
  char placa[4] = {};
  Int16 nivel = 0, grade = 0, cartao = 0, limite = 0, entrada = 0;
  double valorLimite = 0, expira = 0;
  Int64 pai = 0;
  ASSERT_EQ(detalhes(3, placa, sizeof placa, &nivel, &grade, &cartao, &limite, &valorLimite, &entrada, &expira, &pai),
            0);
  EXPECT_STREQ(placa, "ABC") << "cortada para caber";
  EXPECT_EQ(std::vector<int>({nivel, grade, cartao, limite, entrada}), std::vector<int>({1, 2, 1, 3, 1}));
  EXPECT_DOUBLE_EQ(valorLimite, 150.0);
  EXPECT_DOUBLE_EQ(expira, 45000.5);
  EXPECT_EQ(pai, -1);

  EXPECT_EQ(ez.SetCardClientPropertiesEx2(4, 41, u"Outro", u"0000000000001234", 1, 1, u"", 0, 1, 3, 1.0, 1, 0, -1),
            kTagEmUso);
  EXPECT_EQ(ez.DeleteCardClient(3), 0);
  EXPECT_EQ(ez.GetCardClientProperties(3, &numero, &nome, &tag, &habilitado), kNaoExiste);
}

TEST_F(EzFakeCadastrosTest, GradesELeiturasDeCartao) {
  fake.Grade(1, "Gasolina", "GC", 1);
  // Ids are given by the fake, so the returned one is kept to compare with the second ordinal.
  const Int32 diesel = fake.Grade(2, "Diesel S10", "DS10", 4);
  Int32 n = 0, id = 0, numero = 0, tipo = 0;
  ASSERT_EQ(ez.GetGradesCount(&n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(ez.GetGradeByOrdinal(2, &id), 0);
  EXPECT_EQ(id, diesel);
  char16_t *nome = nullptr, *curto = nullptr, *codigo = nullptr;
  ASSERT_EQ(ez.GetGradePropertiesEx(diesel, &numero, &nome, &curto, &codigo, &tipo), 0);
  EXPECT_EQ(TomaTextoLargo(nome), "Diesel S10");
  EXPECT_EQ(TomaTextoLargo(codigo), "DS10");
  // Not compared, but still the caller's to release.
  std::free(curto);
  EXPECT_EQ(tipo, 4);

  const double antes = AgoraEmDias();
  const Int32 leitura = fake.LeituraCartao(9876543210LL, 2);
  fake.LeituraCartao(5, 1);
  ASSERT_EQ(ez.GetCardReadsCount(&n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(ez.GetCardReadByOrdinal(1, &id), 0);
  EXPECT_EQ(id, leitura);
  Int32 bomba = 0, pai = 0;
  Int16 tipoCartao = 0;
  Int64 tag = 0;
  double instante = 0;
  ASSERT_EQ(ez.GetCardReadProperties(id, &numero, &nome, &bomba, &tipoCartao, &pai, &tag, &instante), 0);
  std::free(nome);
  EXPECT_EQ(tag, 9876543210LL);
  EXPECT_EQ(bomba, 2);
  EXPECT_GE(instante, std::floor(antes * 86400) / 86400 - 1e-9);
  EXPECT_EQ(ez.DeleteCardRead(id), 0);
  EXPECT_EQ(ez.DeleteCardRead(id), kNaoExiste);
  ASSERT_EQ(ez.GetCardReadsCount(&n), 0);
  EXPECT_EQ(n, 1);
}

// Sets a variable of the environment for the life of the object.
class VariavelAmbiente {
 public:
  // Stores the pointer, not a copy of the name, so the name must outlive the object; the callers
  // pass literals. The final 1 overwrites an existing value.
  VariavelAmbiente(const char* nome, const std::string& valor) : nome_(nome) { setenv(nome, valor.c_str(), 1); }
  ~VariavelAmbiente() { unsetenv(nome_); }
  // A copy would remove the variable when destroyed, while the original still needs it.
  VariavelAmbiente(const VariavelAmbiente&) = delete;
  VariavelAmbiente& operator=(const VariavelAmbiente&) = delete;

 private:
  const char* nome_;
};

// Two loads of the library (two copies, so two instances with their own
// memory) with the same EZCLIENT_FAKE_ESTADO see one forecourt.
TEST(EzFakeEstadoEmArquivo, DuasCargasComAMesmaVariavelVeemOMesmoPatio) {
  TempKorvaneHome pasta;
  // Declared after the folder and before the loads, so the path is valid and the variable is set
  // for as long as the libraries live.
  const VariavelAmbiente estado("EZCLIENT_FAKE_ESTADO", (pasta.Path() / "patio.txt").string());
  // The order of these four matters: each fake sets up its own station folder, and the client
  // built right after it binds to that copy.
  FakeEZClient fakeA;
  TEZClient programa;
  FakeEZClient fakeB;
  TEZClient teste;
  ASSERT_TRUE(programa.DllLoaded && teste.DllLoaded);
  // Different addresses prove there are two instances; with one, shared memory alone would make
  // the rest pass.
  ASSERT_NE(reinterpret_cast<void*>(programa.TestConnection), reinterpret_cast<void*>(teste.TestConnection));

  ASSERT_EQ(Logon(programa, 25), 0);
  const Int32 mangueira = fakeB.Mangueira(1, 1, 7);
  const Int32 entrega = fakeB.Entrega(EntregaFake{.mangueira = mangueira, .tipo = 1});
  Int32 n = 0, id = 0;
  ASSERT_EQ(programa.GetDeliveriesCount(&n), 0);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(programa.GetDeliveryByOrdinal(1, &id), 0);
  EXPECT_EQ(id, entrega);
  ASSERT_EQ(programa.LockDelivery(entrega), 0);

  // Scripted through one copy and consumed through the other, so the queue of results is shared
  // too.
  fakeB.ProximoResultado("TestConnection", -13);
  EXPECT_EQ(programa.TestConnection(), -13);
  EXPECT_EQ(programa.TestConnection(), 0);
  fakeB.Chamadas();
  ASSERT_EQ(programa.ClearDelivery(entrega, 1), 0);
  EXPECT_EQ(fakeB.Chamadas(), std::vector<std::string>{"ClearDelivery"});
  EXPECT_EQ(fakeA.EntregasPendentes(), 0);
  EXPECT_EQ(teste.TestConnection(), 0) << "o logon também é do pátio";
}

// Two processes that queue deliveries at the same time lose none: each
// call reads and writes the file under its lock.
TEST(EzFakeEstadoEmArquivo, ProcessosAoMesmoTempoNaoPerdemNada) {
  TempKorvaneHome pasta;
  const VariavelAmbiente estado("EZCLIENT_FAKE_ESTADO", (pasta.Path() / "patio.txt").string());
  FakeEZClient fake;
  const Int32 mangueira = fake.Mangueira(1, 1, 7);
  constexpr int kPorProcesso = 60;
  std::vector<pid_t> filhos;
  for (int p = 0; p < 2; ++p) {
    // The children inherit the loaded library and the environment variable, so both write to the
    // same file.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kPorProcesso; ++i)
        if (fake.Entrega(EntregaFake{.mangueira = mangueira}) <= 0) _exit(1);
      // _exit skips destructors, so a child does not remove the temporary folders the parent still
      // uses, nor go on to run further tests.
      _exit(0);
    }
    filhos.push_back(pid);
  }
  // Both children must have ended before the count; a failed queueing shows as exit status 1.
  for (const pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(fake.EntregasPendentes(), 2 * kPorProcesso);

  TEZClient ez;
  ASSERT_EQ(Logon(ez), 0);
  // The count of 120 could hide a repeated id; a set of the same size shows that the two processes
  // were never given the same one.
  std::set<Int32> ids;
  for (Int32 ordinal = 1; ordinal <= 2 * kPorProcesso; ++ordinal) {
    Int32 id = 0;
    ASSERT_EQ(ez.GetDeliveryByOrdinal(ordinal, &id), 0);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(2 * kPorProcesso));
}

}  // namespace
}  // namespace korvane::testing
