#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/segredos.hpp"
#include "core/tests/log_test_support.hpp"
#include "testsupport/captura_saida_erro.hpp"

namespace korvane::testing {
namespace {

using LogDiretoTest = LogTest;

TEST_F(LogDiretoTest, PathFollowsExecutableName) {
  const std::string nome = NomeAplicativo();
  EXPECT_EQ(std::filesystem::path(CaminhoArquivoLog()), home_.Path() / "LOG" / nome / (nome + ".log"));
}

TEST_F(LogDiretoTest, WritesStampedLinesWithAccentsRemoved) {
  struct Caso {
    std::string texto;
    bool removeAcentos;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {"ação", true, "acao"},
      {"ação", false, "ação"},
      {"  è ò ä fica  ", true, "  è ò ä fica  "},
      {"àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ", true, "aaeouaoaeioucunyAAEOUAOAEIOUCUNY"},
      {"ascii \xC3", true, "ascii \xC3"},  // a cut sequence stays as it is
  };
  std::string esperado;
  for (const Caso& caso : casos) {
    EXPECT_TRUE(EscreveLog(caso.texto, caso.removeAcentos)) << caso.texto;
    esperado += std::string(kCarimboFixo) + " " + caso.esperado + "\r\n";
  }
  EscreveLogErro("falhou ação");
  esperado += std::string(kCarimboFixo) + " ERRO->falhou acao\r\n";
  EXPECT_FALSE(RegistraLog("registro"));
  esperado += std::string(kCarimboFixo) + " registro\r\n";

  EXPECT_EQ(LeArquivo(Log()), esperado);
}

// Whatever the text, one entry is one line of the file: its control
// characters are shown escaped; only an entry written as several lines on
// purpose spans lines.
TEST_F(LogDiretoTest, ControlCharactersAreEscapedByTheWriterBothWays) {
  const std::string forjada = "placa ABC\r\n2026-01-01 00:00:00.000 ERRO->forjada\tfim\x01\x7F\nX";
  const std::string escapada = "placa ABC\\x0D\\x0A2026-01-01 00:00:00.000 ERRO->forjada\\x09fim\\x01\\x7F\\x0AX";
  for (const bool rapido : {false, true}) {
    SCOPED_TRACE(rapido ? "fast writer" : "direct");
    std::filesystem::remove(Log());
    LogRapido = rapido;
    if (rapido) IniciaLogRapido();
    EscreveLog(forjada);
    EscreveLogErro(forjada);
    EscreveLogLinhas({"HoseID:3", "acao\r\nfalsa", ""});
    if (rapido) FinalizaLogRapido();
    std::string texto = LeArquivo(Log());
    if (rapido) texto.erase(0, texto.find("\r\n") + 2);  // the path a new log starts with
    EXPECT_EQ(texto, std::string(kCarimboFixo) + " " + escapada + "\r\n" + kCarimboFixo + " ERRO->" + escapada +
                         "\r\n" + kCarimboFixo + " HoseID:3\r\nacao\\x0D\\x0Afalsa\r\n\r\n");
  }
  LogRapido = false;
}

// A secret the program knows is hidden by its value in every line, as
// written or URL-encoded, whoever wrote it and wherever it stands; a renewed
// one replaces the old under its name, and short values hide nothing.
TEST_F(LogDiretoTest, KnownSecretsAreHiddenByValueInEveryLine) {
  DefineSegredo("teste_token", "tok/secreto+1");
  DefineSegredo("teste_chave", "chave");
  DefineSegredo("teste_curto", "abc");
  EscreveLog("resposta {\"MEN\":\"use tok/secreto+1\"} url code=tok%2Fsecreto%2B1&x=1 chave abc");
  EscreveLogLinhas({"linha tok/secreto+1", "outra"});
  DefineSegredo("teste_token", "novo-token-9");
  EscreveLog("novo-token-9 tok/secreto+1");
  DefineSegredo("teste_token", "");
  EscreveLog("novo-token-9");
  EsqueceSegredosParaTestes();
  const std::string c = std::string(kCarimboFixo) + " ";
  EXPECT_EQ(LeArquivo(Log()), c + "resposta {\"MEN\":\"use ***\"} url code=***&x=1 *** abc\r\n" + c +
                                  "linha ***\r\noutra\r\n" + c + "*** tok/secreto+1\r\n" + c + "novo-token-9\r\n");
}

TEST_F(LogDiretoTest, BlankTextWritesNothing) {
  for (const std::string texto : {"", " ", "   ", "\t \r\n"}) {
    EXPECT_FALSE(EscreveLog(texto));
  }
  EXPECT_FALSE(std::filesystem::exists(Log()));
}

TEST_F(LogDiretoTest, UnwritableLogIsSwallowed) {
  std::filesystem::create_directories(Log());  // a folder where the file should be
  EXPECT_FALSE(EscreveLog("perdida"));
}

// A log that stops taking lines (a full disk: /dev/full answers every write
// with ENOSPC) is said once on standard error, and again when it takes
// lines again; the log itself then tells what was lost.
TEST_F(LogDiretoTest, AFailingLogIsSaidOnStandardErrorOnceAndAgainWhenItWorks) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "sem /dev/full";
  for (const bool rapido : {false, true}) {
    SCOPED_TRACE(rapido ? "rapido" : "direto");
    std::filesystem::create_directories(Log().parent_path());
    std::filesystem::remove(Log());
    std::filesystem::create_symlink("/dev/full", Log());
    LogRapido = rapido;
    if (rapido) IniciaLogRapido();
    std::string erros;
    {
      CapturaSaidaErro captura;
      EscreveLog("perdida 1", true, "", true);
      EscreveLog("perdida 2", true, "", true);
      erros = captura.Texto();
    }
    EXPECT_EQ(erros, std::string(kCarimboFixo) + " ERRO->o log \"" + Log().string() +
                         "\" não pode ser gravado: No space left on device - as linhas seguintes se perdem até que "
                         "volte a ser gravado\n");

    // The full disk tore the last line that got in.
    std::filesystem::remove(Log());
    CriaArquivoComTamanho(Log(), "linha rasgad", 12);
    {
      CapturaSaidaErro captura;
      EscreveLog("de volta", true, "", true);
      EscreveLog("seguinte", true, "", true);
      erros = captura.Texto();
    }
    EXPECT_EQ(erros.rfind(std::string(kCarimboFixo) + " O log voltou a ser gravado; o log \"" + Log().string() +
                              "\" não pode ser gravado: No space left on device desde " + kCarimboFixo, 0),
              0u)
        << erros;
    EXPECT_EQ(std::count(erros.begin(), erros.end(), '\n'), 1);
    const std::string log = LeArquivo(Log());
    const std::string nota = "linha rasgad\r\n" + std::string(kCarimboFixo) + " ERRO->Desde " + kCarimboFixo + " o log \"" +
                             Log().string() + "\" não pode ser gravado: No space left on device - linhas desse "
                             "intervalo perdidas\r\n" + kCarimboFixo + " de volta\r\n" + kCarimboFixo +
                             " seguinte\r\n";
    EXPECT_NE(log.find(nota), std::string::npos) << log;
    EXPECT_EQ(log.find("perdida "), std::string::npos) << log;
    FinalizaLogRapido();
  }
}

// The program's start asks this before anything else: the message is all a
// person gets when the log cannot be written.
TEST_F(LogDiretoTest, WritableCheckNamesThePathAndTheReason) {
  const auto pasta = Log().parent_path();
  struct Caso {
    std::filesystem::path arquivo;  // a plain file put in the way
    bool pastaNoLugarDoLog;         // a folder where the log file should be
    std::string motivo;
  };
  const std::vector<Caso> casos = {
      {pasta.parent_path(), false, "Not a directory"},
      {pasta, false, "File exists"},
      {{}, true, "Is a directory"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.motivo);
    std::filesystem::remove_all(home_.Path() / "LOG");
    if (!caso.arquivo.empty()) CriaArquivoComTamanho(caso.arquivo, "x", 1);
    if (caso.pastaNoLugarDoLog) std::filesystem::create_directories(Log());
    try {
      VerificaLogGravavel();
      ADD_FAILURE() << "no failure reported";
    } catch (const std::runtime_error& e) {
      const std::string mensagem = e.what();
      EXPECT_TRUE(mensagem.starts_with("Não foi possível")) << mensagem;
      EXPECT_NE(mensagem.find(pasta.string()), std::string::npos) << mensagem;
      EXPECT_NE(mensagem.find(caso.motivo), std::string::npos) << mensagem;
    }
  }
}

TEST_F(LogDiretoTest, WritableCheckMakesTheFolderButLeavesTheFileToTheWriters) {
  VerificaLogGravavel();
  EXPECT_TRUE(std::filesystem::is_directory(Log().parent_path()));
  // The fast writer starts a log it creates with its path: an empty file made
  // here would take that line away.
  EXPECT_FALSE(std::filesystem::exists(Log()));
  ASSERT_TRUE(EscreveLog("primeira"));
  VerificaLogGravavel();
  EXPECT_EQ(LeArquivo(Log()), std::string(kCarimboFixo) + " primeira\r\n");
}

TEST_F(LogDiretoTest, SizeIsCheckedOnEvery101stCallOnly) {
  struct Caso {
    std::uintmax_t tamanho;
    bool rotaciona;
  };
  for (const Caso caso : {Caso{10'485'759, false}, Caso{10'485'760, true}}) {
    SCOPED_TRACE(caso.tamanho);
    std::filesystem::remove(Arquivo(0));
    log_internal::ZeraContadorVerificacao();
    CriaArquivoComTamanho(Log(), "inicio", caso.tamanho);

    for (int i = 0; i < 100; ++i) VerificaTamanhoLog(Log());
    EXPECT_FALSE(std::filesystem::exists(Arquivo(0)));
    VerificaTamanhoLog(Log());
    EXPECT_EQ(std::filesystem::exists(Arquivo(0)), caso.rotaciona);
    EXPECT_EQ(std::filesystem::exists(Log()), !caso.rotaciona);

    // The count starts again: the next 100 calls do not look.
    CriaArquivoComTamanho(Log(), "inicio", 10'485'760);
    std::filesystem::remove(Arquivo(0));
    for (int i = 0; i < 100; ++i) VerificaTamanhoLog(Log());
    EXPECT_FALSE(std::filesystem::exists(Arquivo(0)));
  }
}

TEST_F(LogDiretoTest, The101stWriteArchivesTheFullLogAndStartsANewOne) {
  CriaArquivoComTamanho(Log(), "marca\r\n", 10'485'760);
  const std::string linha = std::string(kCarimboFixo) + " linha\r\n";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(EscreveLog("linha"));
  EXPECT_FALSE(std::filesystem::exists(Arquivo(0)));

  ASSERT_TRUE(EscreveLog("nova"));
  EXPECT_EQ(LeArquivo(Log()), std::string(kCarimboFixo) + " nova\r\n");
  const auto entradas = LeZip(Arquivo(0));
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].conteudo.size(), 10'485'760u + 100 * linha.size());
  EXPECT_EQ(entradas[0].conteudo.substr(0, 7), "marca\r\n");
  EXPECT_EQ(entradas[0].conteudo.substr(entradas[0].conteudo.size() - linha.size()), linha);
  EXPECT_FALSE(std::filesystem::exists(Temporario()));
}

}  // namespace
}  // namespace korvane::testing
