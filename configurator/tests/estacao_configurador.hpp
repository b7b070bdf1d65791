#pragma once
// The sample station for the configurator's tests: the station tables with
// the sample data (one Companytec controller with nozzles 01, 02 and 03), a
// station folder whose connection settings point at it, and a recorder for
// the message boxes.
#include <filesystem>
#include <memory>
#include <string>

#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/notificador_gravador.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

class EstacaoConfiguradorTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    conexao_->Execute(
        TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" / "estacao_exemplo.sql"));
    db().WriteConnectionIni(home_);
  }

  // The first column of the first row as text; "null" for a null value.
  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    if (r.Rows() == 0) return "<nenhuma linha>";
    return r.IsNull(0, 0) ? "null" : std::string(r.Text(0, 0));
  }

  TempKorvaneHome home_;
  GravadorInstalado mensagens_;
};

}  // namespace korvane::testing
