// The VL Tech library's result codes (the ones that ask for a restart), the
// connection, the loading of the library and what the driver does not do.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/pedido_reinicio.hpp"
#include "drivers/tests/vltech_teste.hpp"
#include "drivers/vltech/retorno_vl.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::CamposRegistroVL;
using testing::FakeVLOne;
using testing::LogContem;
using testing::RegistroVL;
using testing::VltechTeste;

// One result code of the library with what it must cause: the line written to the log, and whether
// the driver throws PedidoReinicio or returns its neutral answer.
struct Codigo {
  std::int32_t codigo;
  const char* linha;
  bool reinicia;
};
// Codes 1, 2, 3 and 5 end in a restart request; 4, 6 and 7 only fail the call. The -1 row expects
// the same line as 7, so a negative code takes the generic message and asks for no restart.
const Codigo kCodigos[] = {
    {1, "Erro de escrita.", true},
    {2, "Erro de leitura.", true},
    {3, "Erro de Chk.", true},
    {4, "NOT_CMD - SEM ABASTECIMENTO NA MEMORIA", false},
    {5, "PORT_CLOSED", true},
    {6, "Parametro Invalido.", false},
    {7, "ERRO GENERICO.", false},
    {-1, "ERRO GENERICO.", false},
};

// Crosses six driver operations with the eight codes, 48 cases on one driver. ProximoResultado
// forces the result of the named library function, so the table pairs each function with the
// driver method that reaches it.
TEST_F(VltechTeste, CodigosDeRetornoDeCadaChamada) {
  // The nozzle, status and totals are real data: without a forced code LerStatus would give "A"
  // and LeituraTotaisBico a filled record. An empty answer below therefore comes from the code,
  // not from missing setup.
  fake.AdicionaBico("01", "P2");
  fake.Status("01xxxxx0110");
  fake.Totais(1, std::string(23, '-') + "5490" + "0001234567");
  struct Operacao {
    const char* funcao;
    std::function<bool()> neutra;  // called; true when the answer is the neutral one
  };
  const std::vector<Operacao> operacoes = {
      {"VL_LerDadosAbast", [&] { return driver.LerAbastecimento(0) == nullptr; }},
      {"VL_ApagaAbastMem", [&] { return !driver.IncrementarPonteiroAbastecimento(TAbastecimento{}); }},
      {"VL_AllStatus", [&] { return driver.LerStatus().empty(); }},
      {"VL_LerDadosAtuais", [&] { return driver.LeituraTotaisBico("01").BicDsCodigoConcentrador.empty(); }},
      {"VL_MudarPrecoBomba", [&] { return !driver.AlteraPreco("01", 5.49, TNivelPreco::PRECO_A).sucesso; }},
      {"VL_BicoModoBloqueio", [&] { return !driver.AlteraEstadoBico("01", TEquipamentoModoBomba::Bloqueia); }},
  };
  // The fake and the driver are not rebuilt between cases, so a restart request must leave the
  // driver able to serve the next call.
  for (const auto& operacao : operacoes) {
    for (const auto& codigo : kCodigos) {
      SCOPED_TRACE(std::string(operacao.funcao) + " " + std::to_string(codigo.codigo));
      // A line from before must not pass for this one.
      std::filesystem::remove(CaminhoArquivoLog());
      fake.ProximoResultado(operacao.funcao, codigo.codigo);
      if (codigo.reinicia) {
        try {
          // The returned value is ignored here because a restart code must leave by exception; a
          // normal return reaches the failure on the next line. An exception of another type is
          // not caught and fails the test.
          operacao.neutra();
          ADD_FAILURE() << "sem pedido de reinício";
        } catch (const PedidoReinicio& pedido) {
          EXPECT_EQ(pedido.origem, kOrigemReinicioVL);
        }
      } else {
        EXPECT_TRUE(operacao.neutra());
      }
      // Checked on both paths, so the line must already be in the log when PedidoReinicio is
      // thrown.
      EXPECT_TRUE(LogContem(codigo.linha));
    }
  }
}

// A fueling may leave the controller's memory only when its deletion succeeds. A deletion that
// fails with code 2 asks for a restart, and the record must survive it or the sale would be lost.
TEST_F(VltechTeste, PedidoDeReinicioDeixaOAbastecimentoNaMemoria) {
  fake.Abastecimento(RegistroVL({}));
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  fake.ProximoResultado("VL_ApagaAbastMem", 2);
  EXPECT_THROW(driver.IncrementarPonteiroAbastecimento(*a), PedidoReinicio);
  // Asks the fake itself, so the record is known to be still queued and not merely remembered by
  // the driver.
  EXPECT_EQ(fake.Pendentes(), 1);
  // After the restart the same fueling is read again.
  const auto denovo = driver.LerAbastecimento(0);
  ASSERT_NE(denovo, nullptr);
  // The full record text is compared, which shows it is the same fueling and not just some other
  // one.
  EXPECT_EQ(denovo->abt_ds_string_full, a->abt_ds_string_full);
}

// Follows the counter through 0, 1, 1, 2: an empty memory counts as an answer, the call refused
// with code 7 does not, and a status with zero entries counts again.
TEST_F(VltechTeste, RespostasContamSoOQueOConcentradorRespondeu) {
  EXPECT_EQ(driver.RespostasRecebidas(), 0u);
  driver.LerAbastecimento(0);  // empty memory: an answer
  EXPECT_EQ(driver.RespostasRecebidas(), 1u);
  fake.ProximoResultado("VL_AllStatus", 7);
  driver.LerStatus();
  EXPECT_EQ(driver.RespostasRecebidas(), 1u);
  fake.Status("00xxxxx");
  driver.LerStatus();
  EXPECT_EQ(driver.RespostasRecebidas(), 2u);
}

// A serial connection opens through VL_AbrePorta, while TCP is refused by the driver before it
// reaches the library.
TEST_F(VltechTeste, ConectarSoPelaSerial) {
  EXPECT_TRUE(driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial,
                              TTipoStringFull::UMCARTAO, "3", ""));
  EXPECT_TRUE(driver.LinkAtivo());
  // For VL_AbrePorta a result of 0 is the failure. The link must then read as down although the
  // earlier attempt had succeeded.
  fake.ProximoResultado("VL_AbrePorta", 0);
  EXPECT_FALSE(driver.Conectar(TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "3", ""));
  EXPECT_FALSE(driver.LinkAtivo());
  // Reading the calls also marks them as seen, so the empty list expected after the TCP attempt
  // covers that attempt alone.
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"VL_AbrePorta", "VL_AbrePorta"}));

  EXPECT_FALSE(driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::TCP,
                               TTipoStringFull::UMCARTAO, "2001", "127.0.0.1"));
  EXPECT_TRUE(LogContem("Protocolo em rede nao habilitada para esse modelo"));
  EXPECT_TRUE(fake.Chamadas().empty());
}

// Each unsupported operation must answer with its refusal value and log its own line, without any
// call to the library.
TEST_F(VltechTeste, OperacoesNaoSuportadasNaoChegamABiblioteca) {
  struct Caso {
    // True when the operation gave its refusal value, which differs by method: false, an empty
    // result or NaoCadastrado.
    std::function<bool()> chamada;
    const char* linha;
  };
  const Caso casos[] = {
      {[&] { return !driver.Preset("01", 10); }, "Preset nao suportado por essa automacao"},
      {[&] { return !driver.PresetIdentificado("01", 10, "0123456789ABCDEF", TIdentificadorPreset::Frentista,
                                               TTipoPreset::Dinheiro, true); },
       "PresetIdentificado nao implementado para esse equipamento"},
      {[&] { return driver.LerCartaoNaoCadastrado().empty(); },
       "LerCartaoNaoCadastrado nao implementado para esse equipamento"},
      {[&] { return driver.CadastrarCartaoIdentificacao({}) == TRetornoCadastroCartao::NaoCadastrado; },
       "Funcionalidade nao habilitada para esse modelo"},
      {[&] { return !driver.CadastrarCartaoVeiculo({}); }, "CadastroCartaoVeiculo nao implementado para VLTECH"},
      {[&] { return !driver.ExcluirCartaoIdentificacao({}); },
       "ExcluirCartaoIdentificacao nao implementado para esse equipamento"},
      {[&] { return driver.ConsultarListaCartoesIdentificacao().empty(); },
       "ConsultarListaCartoesIdentificacao nao implementado para esse equipamento"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    EXPECT_TRUE(caso.chamada());
    EXPECT_TRUE(LogContem(caso.linha));
  }
  // Looked at once after the loop, since no case reads the call list: one stray library call from
  // any row fails here.
  EXPECT_TRUE(fake.Chamadas().empty());
}

// A failed load must not be remembered: the same driver object throws while the library is absent
// and connects once the file is there.
TEST(VltechBiblioteca, SemBibliotecaAChamadaFalhaEAProximaTentaDeNovo) {
  // With no library installed the control functions of the fake stay null, so this test may use
  // only Home and Bicos.
  FakeVLOne semBiblioteca(std::nullopt);
  TVLTECH driver(semBiblioteca.Bicos());
  try {
    driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "1", "");
    ADD_FAILURE() << "sem erro";
  } catch (const ErroBibliotecaVL& erro) {
    // The message must carry the full path that was tried, so that whoever reads it knows where
    // the library belongs.
    EXPECT_NE(std::string(erro.what()).find((semBiblioteca.Home() / "INTERFACE" / "VLOne.so").string()),
              std::string::npos)
        << erro.what();
  }
  EXPECT_THROW(driver.LerAbastecimento(0), ErroBibliotecaVL);

  // The fake creates this folder only when it installs a library, so the test has to create it
  // before copying.
  std::filesystem::create_directories(semBiblioteca.Home() / "INTERFACE");
  std::filesystem::copy_file(VLTECH_FAKE_SO, semBiblioteca.Home() / "INTERFACE" / "VLOne.so");
  EXPECT_TRUE(
      driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO, "1", ""));
}

// Uses a build of the fake that lacks one export. The missing function must be reported by name
// when it is needed, and must not stop calls that use other functions.
TEST(VltechBiblioteca, FuncaoAusenteFalhaSoASuaChamada) {
  FakeVLOne fake{std::filesystem::path(VLTECH_FAKE_SEM_ALLSTATUS_SO)};
  fake.AdicionaBico("01");
  TVLTECH driver(fake.Bicos());
  try {
    driver.LerStatus();
    ADD_FAILURE() << "sem erro";
  } catch (const ErroBibliotecaVL& erro) {
    EXPECT_NE(std::string(erro.what()).find("Função VL_AllStatus não encontrada"), std::string::npos) << erro.what();
  }
  // Goes through the same driver after the failed status read, so the earlier error must not have
  // spoiled the loaded library.
  fake.Abastecimento(RegistroVL(CamposRegistroVL{}));
  EXPECT_NE(driver.LerAbastecimento(0), nullptr);
}

}  // namespace
}  // namespace korvane
