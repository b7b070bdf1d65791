// The card dialog's logic on the station database: which employees are
// offered and how they are cut, the record sent to the driver, when the card
// type is shown, and the message for each answer of the driver.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "configurator/apresentador_cartao.hpp"
#include "testsupport/esquema_estacao.hpp"

namespace korvane {
namespace {

// Pins the text for three answers and the absence of a message for the value 7, which is made by a
// cast. Icons are checked for two of them only.
TEST(MensagemCartao, CadaRespostaDoDriverTemSuaMensagem) {
  struct Caso {
    TRetornoCadastroCartao retorno;
    std::optional<std::string> texto;
  };
  const Caso casos[] = {
      {TRetornoCadastroCartao::Cadastrado, "Cartão Cadastrado com Sucesso"},
      {TRetornoCadastroCartao::NaoCadastrado, "Não foi possivel cadastrar o cartão"},
      {TRetornoCadastroCartao::CartaoJaExistente, "Cartão Já Cadastrado"},
      {static_cast<TRetornoCadastroCartao>(7), std::nullopt},
  };
  for (const Caso& caso : casos) {
    const auto mensagem = ApresentadorCartao::MensagemRetorno(caso.retorno);
    // ASSERT and not EXPECT: the comparison below reads caso.texto, which holds something only
    // when both sides agree.
    ASSERT_EQ(mensagem.has_value(), caso.texto.has_value());
    if (mensagem) {
      EXPECT_EQ(mensagem->texto, *caso.texto);
    }
  }
  EXPECT_EQ(ApresentadorCartao::MensagemRetorno(TRetornoCadastroCartao::Cadastrado)->icone, IconeMensagem::Informacao);
  EXPECT_EQ(ApresentadorCartao::MensagemRetorno(TRetornoCadastroCartao::NaoCadastrado)->icone, IconeMensagem::Erro);
}

// The type's code is the first character of its text, counted 1 to 9 and then from A: index 6 is
// type 7, index 9 is A and index 14 is F.
TEST(TiposCartao, QuinzeTiposComecandoEmSeteFuncionario) {
  const auto& tipos = ApresentadorCartao::TiposCartao();
  // Stops the test on a wrong size, since the fixed indexes below would otherwise read outside the
  // list.
  ASSERT_EQ(tipos.size(), 15u);
  EXPECT_EQ(tipos.front(), "1 - TAG Veículo");
  EXPECT_EQ(tipos[6], ApresentadorCartao::kTipoInicial);
  EXPECT_EQ(tipos[9], "A - Funcionário Nivel 4");
  EXPECT_EQ(tipos.back(), "F - Controle Total");
}

// Adds the two kinds of row the dialog's logic reads, each test inserting only what it needs.
class CartaoTeste : public testing::EstacaoDatabaseTest {
 protected:
  // Returns the key the database gave the new row, which the presenter takes to find its
  // controller. The protocol matters only to the test that connects.
  int Concentrador(const std::string& modelo, const std::string& protocolo = "IDENTFID2") {
    return std::stoi(std::string(
        conexao_
            ->Execute("INSERT INTO concentrador (con_ds_modelo, con_ds_protocolo, con_fl_usa_rede, con_ds_ip, "
                      "con_cd_porta_tcp) VALUES ($1, $2, 'S', '127.0.0.1', 1) RETURNING con_cd_concentrador",
                      {modelo, protocolo})
            .Text(0, 0)));
  }
  // nullopt is bound as a default pg::Value, so a column without a value can be told from one
  // holding an empty string.
  void Funcionario(const std::string& matr, const std::string& nome, std::optional<std::string> cartao,
                   std::optional<std::string> inativo) {
    conexao_->Execute("INSERT INTO funcionarios (matr, nome, cartaoidentfid, inativo) VALUES ($1, $2, $3, $4)",
                      {matr, nome, cartao ? pg::Value(*cartao) : pg::Value(),
                       inativo ? pg::Value(*inativo) : pg::Value()});
  }
};

// The model is compared exactly: "CBC06" shows the type, while "cbc06" and an empty model do not.
TEST_F(CartaoTeste, TipoSoParaHorustechECompanytec) {
  const std::pair<const char*, bool> casos[] = {{"HORUSTECH", true}, {"CBC06", true},     {"CBC04", true},
                                                {"EZTECH", false},   {"WAYNEFUSION", false}, {"HIRO", false},
                                                {"cbc06", false},    {"", false}};
  for (const auto& [modelo, mostra] : casos) {
    SCOPED_TRACE(modelo);
    // Each pass inserts its own controller and builds a new presenter, so no model's result
    // depends on the one before.
    ApresentadorCartao apresentador(*conexao_, Concentrador(modelo));
    EXPECT_EQ(apresentador.MostraTipo(), mostra);
    EXPECT_EQ(apresentador.Concentrador().con_ds_modelo, modelo);
  }
}

// Rows go in out of order to show the sorting by matr. Four are left out: 00040 is inactive, 00050
// has no inativo value at all, 00060 has an empty card and 00070 has none.
TEST_F(CartaoTeste, FuncionariosAtivosComCartaoPorMatriculaCortadosNaLargura) {
  Funcionario("00030", "CARLOS", "  00000000000CCC01  ", "N");
  Funcionario("00010", "ANA", "00000000000AAA01", "N");
  Funcionario("00020", "JOSÉ DA CONCEIÇÃO SAURO PEREIRA", "0000000000BBB0001XYZ", "N");
  Funcionario("00040", "INATIVO", "00000000000DDD01", "S");
  Funcionario("00050", "SEM SITUACAO", "00000000000EEE01", std::nullopt);
  Funcionario("00060", "CARTAO VAZIO", "", "N");
  Funcionario("00070", "SEM CARTAO", std::nullopt, "N");

  ApresentadorCartao apresentador(*conexao_, Concentrador("CBC06"));
  // No current row before the first load. Atual() is an optional, so this differs from the 0
  // expected after the load, which is the first row.
  EXPECT_FALSE(apresentador.Atual());
  ASSERT_TRUE(apresentador.CarregaFuncionarios());
  // Names are cut to 20 characters, not bytes: accented letters count once in "JOSÉ DA CONCEIÇÃO
  // SA". Cards are cut to 16 with their blanks still on, so two leading blanks cost CARLOS the
  // final "01".
  const std::vector<FuncionarioCartao> esperados{
      {"00010", "ANA", "00000000000AAA01"},
      {"00020", "JOSÉ DA CONCEIÇÃO SA", "0000000000BBB000"},
      {"00030", "CARLOS", "  00000000000CCC"},
  };
  EXPECT_EQ(apresentador.Funcionarios(), esperados);
  EXPECT_EQ(apresentador.Atual(), 0u);

  // Blanks around the stored code do not reach the card text.
  conexao_->Execute("UPDATE funcionarios SET cartaoidentfid = ' 0000000000CCC01 ' WHERE matr = '00030'");
  ASSERT_TRUE(apresentador.CarregaFuncionarios());
  // The stored code has 17 characters with its blanks. The cut to 16 drops the trailing one and
  // trimming drops the leading one, which leaves the 15 of the code.
  EXPECT_EQ(apresentador.SelecionaFuncionario(2), "0000000000CCC01");
  EXPECT_EQ(apresentador.Atual(), 2u);

  // Nobody qualifies any more: false, and the list stays as it was.
  conexao_->Execute("UPDATE funcionarios SET inativo = 'S'");
  // A load that finds nobody must not clear the rows or the current one: the selection made above
  // is still 2.
  EXPECT_FALSE(apresentador.CarregaFuncionarios());
  EXPECT_EQ(apresentador.Funcionarios().size(), 3u);
  EXPECT_EQ(apresentador.Atual(), 2u);
}

// The card and the type come from the arguments, the name and code from the current employee. The
// first half runs without any list, the second with one.
TEST_F(CartaoTeste, RegistroEnviadoAoDriver) {
  Funcionario("00010", "ANA", "00000000000AAA01", "N");
  Funcionario("00020", "BRUNO", "00000000000BBB01", "N");
  ApresentadorCartao apresentador(*conexao_, Concentrador("CBC06"));

  struct Caso {
    const char* tipo;
    const char* controle;
  };
  // Controle is the first character of the type, whether listed or typed freely. It is a whole
  // UTF-8 character, so "Ébano" gives "É" and not its first byte; an empty type gives an empty
  // code.
  const Caso casos[] = {{"7 - Funcionário Nivel 1", "7"}, {"A - Funcionário Nivel 4", "A"},
                        {"F - Controle Total", "F"},      {"Zeta digitado", "Z"},
                        {"Ébano", "É"},                   {"", ""}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    // Typed cards go whole and untrimmed.
    const auto dados = apresentador.MontaCadastro(" 0000000000000000123 ", caso.tipo);
    EXPECT_EQ(dados.Controle, caso.controle);
    EXPECT_EQ(dados.Cartao, " 0000000000000000123 ");
    EXPECT_EQ(dados.Nome, "") << "employee list never loaded";
    EXPECT_EQ(dados.Codigo, "");
    EXPECT_EQ(dados.Permissao, "2");
    EXPECT_EQ(dados.TurnoInicio, TTime());
    EXPECT_EQ(dados.TurnoFim, TTime());
    EXPECT_TRUE(dados.VerificarStatus);
  }

  ASSERT_TRUE(apresentador.CarregaFuncionarios());
  auto dados = apresentador.MontaCadastro("X", ApresentadorCartao::kTipoInicial);
  EXPECT_EQ(dados.Nome, "ANA") << "the first row is current after a load";
  EXPECT_EQ(dados.Codigo, "00010");
  // Selecting changes only who is current; the next MontaCadastro picks up the new name and code
  // with the same card argument.
  apresentador.SelecionaFuncionario(1);
  dados = apresentador.MontaCadastro("X", ApresentadorCartao::kTipoInicial);
  EXPECT_EQ(dados.Nome, "BRUNO");
  EXPECT_EQ(dados.Codigo, "00020");
}

// The protocol "KORVANE" has no driver, so Gravar must throw instead of returning as if the card
// had been registered.
TEST_F(CartaoTeste, ConcentradorSemDriverFalhaAoConectar) {
  ApresentadorCartao apresentador(*conexao_, Concentrador("CBC06", "KORVANE"));
  try {
    apresentador.Gravar("00000000000AAA01", ApresentadorCartao::kTipoInicial);
    FAIL() << "registrou sem driver";
  } catch (const std::exception& e) {
    // Only the start of the message is fixed; the reason after it is free to vary.
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao conectar no Equipamento: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace korvane
