#pragma once
// A station database with a company, a product, an attendant, a stored
// fueling and trigger printers, for the printing tests; each test has its
// own station folder (log, Pdv.ini, reports).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/log.hpp"
#include "core/parametros.hpp"
#include "platform/clock.hpp"
#include "pos/tests/estacao_pos.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {

class EstacaoImpressaoTest : public EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    if (IsSkipped()) return;
    DefineLinhaComando({"pos_tests"});
    conexao_->Execute(
        "INSERT INTO empresa (idq, razao_social, endereco, numero, cep, cidade, estado, cnpj, inscricao_estadual) "
        "VALUES (1, 'POSTO EXEMPLO LTDA', 'Rua das Flores', '120', '88000-000', 'Florianopolis', 'SC', "
        "'12.345.678/0001-90', '255.123.456')");
    conexao_->Execute("INSERT INTO produtos (codpro, nompro) VALUES ('00001', 'GASOLINA COMUM')");
    conexao_->Execute("INSERT INTO funcionarios (matr, nome) VALUES ('00005', 'JOAO DA SILVA')");
  }
  void TearDown() override {
    platform::SetNowForTests({});
    DefineLinhaComando({"pos_tests"});
    EstacaoPosTest::TearDown();
  }

  // A stored fueling of nozzle 01: 30 litres at 5.899, 176.97 in all.
  void InsereAbastecimento(int controle, int regcbc, const std::string& frentista = "00005") {
    conexao_->Execute(
        "INSERT INTO abastecimentos (controle, total, pu, bomba, codpro, data, hora, regcbc, idfrentista, litros) "
        "VALUES ($1, 176.97, 5.899, '01', '00001', '2024-03-25', '14:05:09', $2, $3, 30)",
        {controle, regcbc, frentista});
  }

  // A trigger printer; returns its id.
  int InsereImpressora(const std::string& porta, const std::string& modelo = "EPSON", bool cortaPapel = true) {
    const pg::Result r = conexao_->Execute(
        "INSERT INTO impressora_disparo (imd_ds_porta, imd_ds_modelo, imd_bl_corta_papel) VALUES ($1, $2, $3) "
        "RETURNING imd_cd_impressora",
        {porta, modelo, cortaPapel});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Everything the program logged so far.
  std::string Log() const { return Arquivo(CaminhoArquivoLog()); }

  static std::string Arquivo(const std::filesystem::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  testing::TempKorvaneHome home_;
};

}  // namespace korvane::teste
