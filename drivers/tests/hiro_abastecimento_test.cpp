// Fuelings of the HIRO server: read, and confirmed at the address read with
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/tests/hiro_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::AbastecimentoFakeHiro;
using testing::HiroTeste;

AbastecimentoFakeHiro NoEndereco(const std::string& endereco) {
  AbastecimentoFakeHiro a;
  a.endereco = endereco;
  return a;
}

TEST_F(HiroTeste, OMesmoAbastecimentoAteAConfirmacao) {
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  fake.Abastecimento(NoEndereco("123"));
  fake.Abastecimento(NoEndereco("124"));
  const auto primeiro = driver.LerAbastecimento(0);
  ASSERT_NE(primeiro, nullptr);
  const auto outraVez = driver.LerAbastecimento(0);
  ASSERT_NE(outraVez, nullptr);
  EXPECT_EQ(primeiro->abt_cd_reg_automacao, 123);
  EXPECT_EQ(outraVez->abt_ds_string_full, primeiro->abt_ds_string_full);
  EXPECT_EQ(primeiro->abt_ds_string_full, "123;3;58,99;10;5,899;12345,678;45376,5;E01;;;;");
  EXPECT_EQ(primeiro->abt_ds_cartao_1, "F0001");

  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*primeiro));
  EXPECT_EQ(fake.Pendentes(), 1);
  EXPECT_EQ(driver.LerAbastecimento(0)->abt_cd_reg_automacao, 124);
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"GetLeituraDeAbastecimento", "GetLeituraDeAbastecimento",
                                                       "GetLeituraDeAbastecimento",
                                                       "GetMemoriaDeAbastecimentos 123",
                                                       "SetConfirmacaoLeituraAbastecimento 123",
                                                       "GetLeituraDeAbastecimento"}));
}

// An address that is no number must confirm its own fueling, not the one at
// address 0 (or none).
TEST_F(HiroTeste, ConfirmacaoNoEnderecoLidoMesmoEmTexto) {
  struct Caso {
    const char* endereco;
    const char* chamada;
  };
  const Caso casos[] = {
      {"A-17", "A-17"},
      {"00042", "00042"},  // as read, not as its number
      {"M;5", "M;5"},      // a separator in the address itself
      {" 9 ", " 9 "},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.endereco);
    fake.Reinicia();
    fake.Abastecimento(NoEndereco(caso.endereco));
    fake.Abastecimento(NoEndereco("0"));
    fake.Chamadas();
    const auto lido = driver.LerAbastecimento(0);
    ASSERT_NE(lido, nullptr);
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*lido));
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"GetLeituraDeAbastecimento",
                                                         std::string("GetMemoriaDeAbastecimentos ") + caso.chamada,
                                                         std::string("SetConfirmacaoLeituraAbastecimento ") +
                                                             caso.chamada}));
    // The fueling at 0 is still there, next in line.
    EXPECT_EQ(fake.Pendentes(), 1);
    const auto seguinte = driver.LerAbastecimento(0);
    ASSERT_NE(seguinte, nullptr);
    EXPECT_EQ(seguinte->abt_ds_string_full.substr(0, 2), "0;");
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*seguinte));
    EXPECT_EQ(fake.Pendentes(), 0);
  }
}

// A record that never converts is kept by the cycle as a fueling of its own
// (the record, nothing else): it is confirmed at the record's address.
TEST_F(HiroTeste, RegistroRejeitadoConfirmadoNoSeuEndereco) {
  AbastecimentoFakeHiro ruim = NoEndereco("B-3");
  ruim.encerrante = "sem numero";
  fake.Abastecimento(ruim);
  fake.Abastecimento(NoEndereco("0"));
  std::string registro;
  try {
    driver.LerAbastecimento(0);
    FAIL() << "sem erro";
  } catch (const ErroRegistroAbastecimento& erro) {
    registro = erro.Registro();
  }
  TAbastecimento rejeitado;
  rejeitado.abt_ds_string_full = registro;
  // A driver made afresh (a restart in between) knows nothing of the read.
  THIRO outro(fake.Bicos());
  ASSERT_TRUE(outro.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO,
                             "0", ""));
  for (THIRO* d : {&driver, &outro}) {
    fake.Chamadas();
    EXPECT_TRUE(d->IncrementarPonteiroAbastecimento(rejeitado));
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"GetMemoriaDeAbastecimentos B-3",
                                                         "SetConfirmacaoLeituraAbastecimento B-3"}));
  }
  EXPECT_EQ(fake.Pendentes(), 1);
}

TEST_F(HiroTeste, ConfirmacaoSemObjetoDoServidor) {
  fake.Abastecimento(NoEndereco("7"));
  const auto lido = driver.LerAbastecimento(0);
  ASSERT_NE(lido, nullptr);

  fake.ProximoVazio("GetMemoriaDeAbastecimentos");
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*lido));
  fake.ProximoVazio("SetConfirmacaoLeituraAbastecimento");
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*lido));
  EXPECT_EQ(fake.Pendentes(), 1);

  // A failed call of the server reaches the caller, and the link counts as lost.
  fake.ProximaFalha("SetConfirmacaoLeituraAbastecimento");
  EXPECT_THROW(driver.IncrementarPonteiroAbastecimento(*lido), std::runtime_error);
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_EQ(fake.Pendentes(), 1);

  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*lido));
  EXPECT_EQ(fake.Pendentes(), 0);
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
}

TEST_F(HiroTeste, RespostasContamSoChamadasAtendidas) {
  const auto antes = driver.RespostasRecebidas();
  ASSERT_TRUE(antes.has_value());
  driver.LerAbastecimento(0);
  EXPECT_EQ(driver.RespostasRecebidas(), *antes + 1);
  fake.ProximaFalha("GetLeituraDeAbastecimento");
  EXPECT_THROW(driver.LerAbastecimento(0), std::runtime_error);
  EXPECT_EQ(driver.RespostasRecebidas(), *antes + 1);
}

}  // namespace
}  // namespace korvane
