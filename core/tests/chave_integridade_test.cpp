// The seal key setting: read from the connection settings file, accepted only
// as 52 ASCII letters and digits, never echoed in the reason it is refused.
#include "core/chave_integridade.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/utils_db.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::TempKorvaneHome;

const std::string kChave = "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4fGh7jKl0nOp3rSt6vWx9z";
const std::string kBanco = "[BANCO DE DADOS]\r\nIP=localhost\r\nSENHA=segredo\r\n";

std::string Motivo() {
  return "Chave de integridade ausente ou inválida em " + UtilsDB::ArquivoConfiguracao() +
         " [INTEGRIDADE] CHAVE: a chave tem 52 caracteres, só letras ASCII (A-Z, a-z) e dígitos (0-9)";
}

TEST(ChaveIntegridadeTest, AValidKeyIsReadFromTheConnectionSettingsFile) {
  ASSERT_EQ(kChave.size(), 52u);
  TempKorvaneHome home;
  // Values are trimmed and names compared without regard to case, as every setting.
  home.WriteFile("Conf/PDVService.ini", kBanco + "[integridade]\r\nchave =  " + kChave + "  \r\n");
  std::string erro = "anterior";
  const auto chave = LeChaveIntegridade(&erro);
  ASSERT_TRUE(chave.has_value());
  EXPECT_EQ(*chave, kChave);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(LeChaveIntegridade(), kChave);
  EXPECT_EQ(ChaveIntegridadeObrigatoria(), kChave);
}

TEST(ChaveIntegridadeTest, TheFileIsParsedAgainOnlyWhenItsModificationTimeOrSizeChanges) {
  namespace fs = std::filesystem;
  using namespace std::chrono_literals;
  TempKorvaneHome home;
  std::string outra = kChave;
  std::reverse(outra.begin(), outra.end());
  const auto grava = [&](const std::string& chave, std::optional<fs::file_time_type> quando) {
    const fs::path arquivo = home.WriteFile("Conf/PDVService.ini", kBanco + "[INTEGRIDADE]\r\nCHAVE=" + chave + "\r\n");
    if (quando) fs::last_write_time(arquivo, *quando);
    return fs::last_write_time(arquivo);
  };
  const auto antes = fs::file_time_type::clock::now() - 1h;

  grava(kChave, antes);
  EXPECT_EQ(LeChaveIntegridade(), kChave);
  // Same time and size: what the file holds now is not read.
  grava(outra, antes);
  EXPECT_EQ(LeChaveIntegridade(), kChave);
  EXPECT_EQ(ChaveIntegridadeObrigatoria(), kChave);
  // A key changed while the program runs counts from the next question on:
  // by its new time, or by its new size alone.
  grava(outra, antes + 1min);
  EXPECT_EQ(LeChaveIntegridade(), outra);
  grava(outra + "X", antes + 1min);
  std::string erro;
  EXPECT_FALSE(LeChaveIntegridade(&erro).has_value());
  EXPECT_EQ(erro, Motivo());
  // A file written a moment ago is read every time: a second write within
  // the same clock tick keeps its time and size.
  const auto agora = grava(kChave, std::nullopt);
  EXPECT_EQ(LeChaveIntegridade(), kChave);
  grava(outra, agora);
  EXPECT_EQ(LeChaveIntegridade(), outra);
}

TEST(ChaveIntegridadeTest, AMissingOrInvalidKeyIsRefusedWithTheReasonButNotTheKey) {
  struct Caso {
    const char* nome;
    std::string conteudo;  // empty: no file at all
    std::string chave;     // what the file holds, never to be echoed
  };
  const std::string quaseChave = kChave.substr(0, 51);
  const Caso casos[] = {
      {"no file", "", ""},
      {"no section", kBanco, ""},
      {"no key", kBanco + "[INTEGRIDADE]\r\nOUTRA=" + kChave + "\r\n", ""},
      {"empty key", kBanco + "[INTEGRIDADE]\r\nCHAVE=\r\n", ""},
      {"51 characters", kBanco + "[INTEGRIDADE]\r\nCHAVE=" + quaseChave + "\r\n", quaseChave},
      {"53 characters", kBanco + "[INTEGRIDADE]\r\nCHAVE=" + kChave + "X\r\n", kChave + "X"},
      {"key in another section", "[INTEGRIDADE]\r\n[BANCO DE DADOS]\r\nCHAVE=" + kChave + "\r\n", ""},
      {"52 with a sign", kBanco + "[INTEGRIDADE]\r\nCHAVE=" + quaseChave + "-\r\n", quaseChave + "-"},
      // 52 characters but 53 bytes: not the ASCII key every program shares.
      {"52 with an accent", kBanco + "[INTEGRIDADE]\r\nCHAVE=" + quaseChave + "é\r\n", quaseChave + "é"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TempKorvaneHome home;
    if (!caso.conteudo.empty()) home.WriteFile("Conf/PDVService.ini", caso.conteudo);
    std::string erro;
    EXPECT_FALSE(LeChaveIntegridade(&erro).has_value());
    EXPECT_EQ(erro, Motivo());
    EXPECT_FALSE(LeChaveIntegridade().has_value());
    try {
      ChaveIntegridadeObrigatoria();
      ADD_FAILURE() << "sem exceção";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), Motivo());
      if (!caso.chave.empty()) {
        EXPECT_EQ(std::string(e.what()).find(caso.chave), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace korvane
