/*
 * Checks the mapping from printer names to model numbers, then the way a receipt report reaches a
 * printer. A recording printer takes the place of the device: the report built around it passes
 * its lines on, and the test reads back the settings and the recorded calls.
 */
#include "core/impressora_pos.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(ModeloImpressora, NamesWithoutRegardToCaseAndBematechOtherwise) {
  struct Caso {
    const char* nome;
    int modelo;
  };
  // Unknown names fall back to 2, and so do the empty name and "EPSON ": the trailing space is not
  // trimmed, so it doesn't match epson.
  const Caso casos[] = {
      {"BEMAFI32", 2}, {"daruma32", 3},  {"Diebold", 5}, {"epson", 1},  {"ELGIN32", 6},
      {"zjiang", 9},   {"CustomPos", 7}, {"", 2},        {"EPSON ", 2}, {"OUTRA", 2},
  };
  for (const auto& c : casos)
    EXPECT_EQ(static_cast<int>(ModeloImpressora(c.nome)), c.modelo) << c.nome;
}

// Keeps what would be printed.
class ImpressoraGravadora : public ImpressoraPos {
 public:
  ModeloImpressoraPos Modelo() const override { return ModeloImpressoraPos::EscPosEpson; }
  std::string Porta() const override { return "/dev/null"; }
  int Colunas() const override { return 48; }
  void Ativar() override {}
  void Desativar() override {}
  void ImprimirDocumento(const std::vector<std::string>& linhas, bool logo,
                         bool cortaPapel) override {
    // Keeps copies, since the lines arrive by reference and the caller's vector may be gone when
    // the test reads them.
    documentos.push_back({linhas, logo, cortaPapel});
  }
  struct Documento {
    std::vector<std::string> linhas;
    bool logo, cortaPapel;
  };
  std::vector<Documento> documentos;
};

TEST(CriaDanfeEscPos, BindsTheReportToThePrinterWithTheSystemSettings) {
  ImpressoraGravadora impressora;
  const auto danfe = CriaDanfeEscPos(impressora, "www.exemplo.com.br");
  ASSERT_NE(danfe, nullptr);
  EXPECT_EQ(&danfe->PosPrinter(), &impressora);
  const auto& c = danfe->Configuracao();
  EXPECT_TRUE(c.mostraStatus);
  EXPECT_TRUE(c.imprimeEmUmaLinha);
  EXPECT_TRUE(c.descricaoPagamentos.tipo && c.descricaoPagamentos.bandeira &&
              c.descricaoPagamentos.autorizacao);
  EXPECT_TRUE(c.imprimeNomeFantasia);
  EXPECT_EQ(c.casasDecimaisQuantidade, 3);
  EXPECT_EQ(c.sistema, "lumaDockPDV");
  EXPECT_EQ(c.site, "www.exemplo.com.br");

  danfe->ImprimirRelatorio({"linha 1", "linha 2"}, 2, true, true);
  // Asking for 2 copies gives two ImprimirDocumento calls, not one call with the lines doubled.
  ASSERT_EQ(impressora.documentos.size(), 2u);
  EXPECT_EQ(impressora.documentos[1].linhas, (std::vector<std::string>{"linha 1", "linha 2"}));
  EXPECT_TRUE(impressora.documentos[1].logo);
  EXPECT_TRUE(impressora.documentos[1].cortaPapel);
}

}  // namespace
}  // namespace korvane
