// The window's logic against the sample station: the list, F1/F2 with the
// data page, the save with its nozzle assignment, leaving.
#include "configurator/apresentador_concentradores.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurator/tests/estacao_configurador.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/parametros.hpp"
#include "core/utils_db.hpp"
#include "platform/clock.hpp"
#include "testsupport/porta_fechada.hpp"

namespace korvane {
namespace {

// The sample station these tests start from has one controller, with key 1, and three nozzles that
// have a product. The helpers read the stored rows directly, so a test compares the database and
// not the presenter's own view of it.
class ApresentadorConcentradoresTest : public testing::EstacaoConfiguradorTest {
 protected:
  // Each nozzle row as JSON without the two columns of the assignment.
  std::string RestoDosBicos() {
    // Ordered by codbom, the result is one string that can be compared before and after a save:
    // any difference means a column outside the assignment was written.
    return Valor(
        "SELECT string_agg((to_jsonb(b) - 'bic_cd_concentrador' - 'bic_fl_integracaoweb')::text, E'\\n' "
        "ORDER BY codbom) FROM bombas b");
  }
  // Gives controller and flag together, such as "2/N". The coalesce calls are needed because ||
  // with a NULL would turn the whole result into NULL.
  std::string Bico(const std::string& codbom) {
    return Valor("SELECT coalesce(bic_cd_concentrador::text, 'null') || '/' || coalesce(bic_fl_integracaoweb, 'null') "
                 "FROM bombas WHERE codbom = $1",
                 {codbom});
  }
  // The returned row counts from 0, as MarcaBico expects, while SetRecNo counts from 1. The search
  // moves the dataset's cursor and leaves it on the row found, or on the last one when it returns
  // -1.
  int LinhaDoBico(ApresentadorConcentradores& a, const std::string& codbom) {
    TClientDataSet& cds = a.Bicos();
    for (int i = 0; i < cds.RecordCount(); ++i) {
      cds.SetRecNo(i + 1);
      if (cds.FieldByName("bic_ds_referencia").AsString() == codbom) return i;
    }
    return -1;
  }
  // F1 on the list, then a Companytec controller with identification, on the network, port 2001.
  void IncluiExemplo(ApresentadorConcentradores& a) {
    // Incluir opens the data page, so it must run before the fields are filled in.
    a.Incluir();
    DadosConcentrador& d = a.Dados();
    // Rows are chosen by the value they carry, not by position, so a reordered list does not
    // change the example.
    d.EscolheTipo(d.tipo.IndiceDoValor("CBCPROTOCOLO"));
    d.EscolhePossuiIdentifid(d.possuiIdentifid.IndiceDoValor("SIM"));
    d.EscolheTipoConexao(d.tipoConexao.IndiceDoValor("SIM"));
    d.porta = "2001";
  }
};

// Covers the whole path of a new controller: load the nozzles, tick some, let the service change
// the same rows meanwhile, save. Afterwards only the ticked nozzles may differ, and only in the
// two assignment columns.
TEST_F(ApresentadorConcentradoresTest, ExemploF1GravaALinhaEAtribuiSoOsBicosMarcados) {
  // The service's own marks on the nozzles, and a nozzle without a product.
  conexao_->Execute("UPDATE bombas SET bic_fl_integracaoweb = 'S'");
  conexao_->Execute("INSERT INTO bombas (codbom, codcb) VALUES ('09', '09')");
  // A key with a quote reaches the statement only as a bound value.
  conexao_->Execute("INSERT INTO bombas (codbom, codpro, codcb, bic_fl_integracaoweb) VALUES ('0''4', '00002', '07', 'S')");
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Consulta);
  ASSERT_EQ(a.Concentradores().RecordCount(), 1);

  IncluiExemplo(a);
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Dados);
  // Three nozzles of the sample plus 0'4; nozzle 09 has no product.
  ASSERT_EQ(a.Bicos().RecordCount(), 4) << "a nozzle without a product is left out";
  EXPECT_EQ(LinhaDoBico(a, "09"), -1);
  a.MarcaBico(LinhaDoBico(a, "01"), true);
  a.MarcaBico(LinhaDoBico(a, "0'4"), true);
  a.MarcaBico(LinhaDoBico(a, "03"), true);
  a.MarcaBico(LinhaDoBico(a, "02"), true);
  // Ticked and then unticked, nozzle 02 must end as if it had never been touched.
  a.MarcaBico(LinhaDoBico(a, "02"), false);

  // Meanwhile the service stores a fueling on nozzle 01 and a new price.
  conexao_->Execute(
      "UPDATE bombas SET preco = 6.199, ultimoabastecimento = 12345.678, bic_vl_encerrante_automacao = 12345.678, "
      "bic_fl_status = 'A' WHERE codbom = '01'");
  // Taken after the service's update and before the save. The nozzle list was loaded earlier, so a
  // save that wrote whole rows back would restore the old price and show up here.
  const std::string antes = RestoDosBicos();

  a.Salvar();
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Consulta);
  EXPECT_EQ(a.Concentradores().RecordCount(), 2) << "the list is reloaded";
  const std::string chave = Valor("SELECT max(con_cd_concentrador)::text FROM concentrador");
  EXPECT_EQ(chave, "2") << "the key comes from the sequence";
  // The list value CBCPROTOCOLO combined with identification is stored as IDENTFID2, and the
  // connection value SIM as S. The port is the typed 2001; the other columns hold what a new
  // controller gets without any input.
  EXPECT_EQ(Valor("SELECT concat_ws('|', con_ds_protocolo, con_fl_usa_rede, con_cd_porta_tcp, con_cd_porta_serial, "
                  "con_cd_limite_descontinuidade, con_bl_ler_status, con_bl_usa_cartao_preco, con_ds_modelo, "
                  "con_cd_tempo_retorno, con_fl_integracaoweb, con_cd_ultimo_reg, con_cd_porta_tcp_aux, "
                  "con_bl_leitura_abast_bloq, con_bl_atualizar_horario, con_bl_dupla_identificacao, "
                  "con_bl_leitura_abast_bloq_caixa) FROM concentrador WHERE con_cd_concentrador = 2"),
            "IDENTFID2|S|2001|0|2000|t|f|CBC04|0|N|0|0|f|f|f|f");
  // Checked apart and as booleans, because concat_ws skips NULL arguments and would hide these
  // columns in the string above. The example never fills in the address, so it is stored as NULL.
  EXPECT_EQ(Valor("SELECT concat_ws('|', con_ds_mac IS NULL, con_ts_ultimaleitura IS NULL, "
                  "con_ds_stringstatus IS NULL, con_ds_ip IS NULL) FROM concentrador WHERE con_cd_concentrador = 2"),
            "t|t|t|t");

  // Ticked nozzles get the new key and the flag N, in place of the S that the setup gave each row.
  EXPECT_EQ(Bico("01"), "2/N");
  EXPECT_EQ(Bico("03"), "2/N");
  EXPECT_EQ(Bico("0'4"), "2/N");
  EXPECT_EQ(Bico("02"), "1/S") << "an unticked nozzle keeps its controller";
  // Nothing else of the nozzle rows changed: the service's price and totalizer survive.
  EXPECT_EQ(RestoDosBicos(), antes);
  EXPECT_EQ(Valor("SELECT preco || '/' || ultimoabastecimento FROM bombas WHERE codbom = '01'"), "6.199/12345.678");
}

// The save has two stages: the controller row is stored first, then the nozzles change together in
// a transaction of their own. A failure in the second stage keeps the first, and saving again must
// reuse that controller.
TEST_F(ApresentadorConcentradoresTest, BicosMudamTodosOuNenhumESalvarDeNovoNaoDuplica) {
  // A nozzle row that refuses the change, as a failing statement would.
  conexao_->Execute(
      "CREATE FUNCTION recusa_bico() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.codbom = '03' THEN RAISE EXCEPTION 'bico bloqueado'; END IF; RETURN NEW; END $$; "
      "CREATE TRIGGER recusa BEFORE UPDATE ON bombas FOR EACH ROW EXECUTE FUNCTION recusa_bico()");
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  IncluiExemplo(a);
  // Nozzle 01 is accepted by the trigger and 03 is refused, so the failure can leave an accepted
  // change behind unless it is rolled back.
  a.MarcaBico(LinhaDoBico(a, "01"), true);
  a.MarcaBico(LinhaDoBico(a, "03"), true);
  try {
    a.Salvar();
    FAIL() << "the refused nozzle must stop the save";
  } catch (const std::runtime_error& e) {
    // The user reads what failed; the server's words go to the log.
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível gravar o concentrador: ", 0), 0U) << e.what();
    // The trigger's own words must be in the log, since the message shown leaves out the server's
    // text.
    EXPECT_NE(testing::TextoDoArquivo(CaminhoArquivoLog()).find("bico bloqueado"), std::string::npos);
  }
  // Staying on the data page lets the user repeat the save without typing again.
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Dados);
  EXPECT_EQ(Bico("01"), "1/N") << "nozzle 01 was rolled back with 03";
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "2") << "the controller written before stays";

  // Saved again once the nozzle is free: the same controller, now with both nozzles.
  conexao_->Execute("DROP TRIGGER recusa ON bombas");
  // The presenter has to remember the key of the controller it already stored: this save updates
  // row 2, and the count below stays at 2 instead of reaching 3.
  a.Salvar();
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Consulta);
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "2");
  EXPECT_EQ(Bico("01"), "2/N");
  EXPECT_EQ(Bico("03"), "2/N");
}

// Sets columns the window does not edit to unusual values, to tell which of them a save resets and
// which it keeps.
TEST_F(ApresentadorConcentradoresTest, AlterarCarregaESalvarReescreveOQueAJanelaNaoEdita) {
  // The controller's con_ds_mac is set to this machine's identifier, which is what makes the list
  // show it as active.
  const std::string maquina = GetMachineGuid();
  conexao_->Execute(
      "UPDATE concentrador SET con_ds_mac = $1, con_ts_ultimaleitura = now(), con_cd_ultimo_reg = 77, "
      "con_bl_leitura_abast_bloq = true, con_cd_limite_descontinuidade = 500, con_bl_ler_status = false, "
      "con_cd_tempo_retorno = 9",
      {maquina});
  const std::string antes = RestoDosBicos();
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  TClientDataSet& lista = a.Concentradores();
  lista.First();
  // Written as a condition because the identifier may be empty on some machines, and an empty one
  // does not count as active.
  EXPECT_EQ(lista.FieldByName("con_bl_ativo").AsBoolean(), !maquina.empty());

  a.Alterar(0);
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Dados);
  EXPECT_EQ(a.Aba(), AbaDados::Dados);
  EXPECT_EQ(a.Bicos().RecordCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(a.BicoMarcado(i)) << "every nozzle starts unticked";
  const DadosConcentrador& d = a.Dados();
  // The stored IDENTFID2 is split back into two choices, the type COMPANYTEC and identification
  // Sim, the reverse of what the save does.
  EXPECT_EQ(d.tipo.TextoEscolhido(), "COMPANYTEC");
  EXPECT_EQ(d.possuiIdentifid.TextoEscolhido(), "Sim");
  EXPECT_EQ(d.tipoConexao.TextoEscolhido(), "Rede");
  EXPECT_EQ(d.porta, "2001");
  EXPECT_EQ(d.ip, "127.0.0.1");
  EXPECT_EQ(d.tempoRetorno, "9");

  a.Salvar();  // no nozzle ticked
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "1");
  // Reset by the save: the last record goes from 77 to 0, and the machine and last reading become
  // NULL. Kept: the limit of 500, the status flag, the return time of 9 and the blocked-reading
  // flag.
  EXPECT_EQ(Valor("SELECT concat_ws('|', con_ds_protocolo, con_cd_porta_tcp, con_ds_ip, con_cd_limite_descontinuidade, "
                  "con_bl_ler_status, con_cd_tempo_retorno, con_cd_ultimo_reg, con_ds_mac IS NULL, "
                  "con_ts_ultimaleitura IS NULL, con_bl_leitura_abast_bloq) FROM concentrador"),
            "IDENTFID2|2001|127.0.0.1|500|f|9|0|t|t|t");
  EXPECT_EQ(RestoDosBicos(), antes) << "no ticked nozzle: no nozzle changes";
  EXPECT_EQ(Bico("01"), "1/N");
  // Salvar reloads this same dataset, so the cursor is put on the first row again before reading.
  // Without a stored machine the controller is no longer active.
  lista.First();
  EXPECT_FALSE(lista.FieldByName("con_bl_ativo").AsBoolean()) << "not Habilitado until a service claims it";
}

// Rows are found by key and not by position, so the selection survives a reload that may move
// them.
TEST_F(ApresentadorConcentradoresTest, AListaVemPelaChaveESalvarMantemOSelecionado) {
  // The key 5 is written by hand and does not advance the sequence, which therefore lags behind
  // the highest key in the table.
  conexao_->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_ds_protocolo, con_fl_usa_rede) VALUES (5, 'HORUSTECH', 'S')");
  // A rewritten row moves behind the others in the table.
  conexao_->Execute("UPDATE concentrador SET con_ds_ip = con_ds_ip WHERE con_cd_concentrador = 1");
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  // 0 stands for no controller selected yet.
  EXPECT_EQ(a.ChaveSelecionada(), 0);
  ASSERT_EQ(a.Concentradores().RecordCount(), 2);
  EXPECT_EQ(a.ChaveConcentrador(0), 1);
  EXPECT_EQ(a.ChaveConcentrador(1), 5);
  // Rows count from 0, and -1 answers a key that is not in the list.
  EXPECT_EQ(a.LinhaConcentrador(5), 1);
  EXPECT_EQ(a.LinhaConcentrador(9), -1);

  a.Alterar(0);
  EXPECT_EQ(a.ChaveSelecionada(), 1);
  a.Salvar();
  EXPECT_EQ(a.ChaveSelecionada(), 1) << "the saved controller stays selected";
  EXPECT_EQ(a.ChaveConcentrador(0), 1);
  EXPECT_EQ(a.ChaveConcentrador(1), 5);

  // A new controller is selected once saved, on the row it lands on; its
  // key comes from the sequence moved past the highest key stored (5).
  IncluiExemplo(a);
  a.Salvar();
  EXPECT_EQ(a.ChaveSelecionada(), 6);
  // Ordered by key, the list is now 1, 5, 6, which puts the new controller on row 2.
  EXPECT_EQ(a.LinhaConcentrador(6), 2);
}

// Each command checks the current page first and does nothing on the wrong one. Leaving the data
// page drops what was typed.
TEST_F(ApresentadorConcentradoresTest, TeclasSoAgemNaPaginaDelasESairNaoGrava) {
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  a.Salvar();  // F10 on the list page does nothing
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "1");
  a.Alterar(5);  // no such row
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Consulta);

  a.Alterar(0);
  a.Dados().porta = "3001";
  // If this had started a new controller, the 3001 typed above would be gone.
  a.Incluir();  // F1 off the list page does nothing
  EXPECT_EQ(a.Dados().porta, "3001");
  // Refused from the data page; the same call succeeds below once the list page is back.
  EXPECT_FALSE(a.ConfigurarServico());
  EXPECT_FALSE(a.Sair()) << "Esc on the data page goes back to the list";
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Consulta);
  // The stored port is still 2001, so the typed 3001 was discarded with the page.
  EXPECT_EQ(Valor("SELECT con_cd_porta_tcp::text FROM concentrador"), "2001");

  EXPECT_TRUE(a.ConfigurarServico());
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Servico);
  // From the service page Sair returns to the list. Its result is true only when the window may
  // close, which the next call shows.
  EXPECT_FALSE(a.Sair());
  EXPECT_TRUE(a.Sair()) << "Esc on the list page closes the window";
}

// A value that cannot be converted must stop the save before its first statement: neither the
// controller nor the ticked nozzle may change.
TEST_F(ApresentadorConcentradoresTest, PortaInvalidaNaoGravaNada) {
  ApresentadorConcentradores a;
  ASSERT_TRUE(a.Abrir());
  IncluiExemplo(a);
  a.MarcaBico(0, true);
  // The third character is the letter O, not a zero, so the text looks like a port but is not a
  // number.
  a.Dados().porta = "20O1";
  EXPECT_THROW(a.Salvar(), ErroConversao);
  EXPECT_EQ(a.Pagina(), PaginaConfigurador::Dados);
  const std::string log = testing::TextoDoArquivo(CaminhoArquivoLog());
  // The log names the field and quotes the text as typed, which is enough to find the mistake
  // without the window.
  EXPECT_NE(log.find("Erro ao salvar o concentrador: Campo \"Porta TCP do concentrador\": '20O1'"), std::string::npos)
      << log;
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "1");
  EXPECT_EQ(Bico("01"), "1/N");
}

// Abrir must return false and leave no connection behind when the database does not answer, after
// offering the settings dialog once.
TEST_F(ApresentadorConcentradoresTest, SemBancoAJanelaNaoAbre) {
  testing::PortaFechada porta;
  home_.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=127.0.0.1\r\nPORTA=" + porta.Porta() + "\r\n");
  // The replaced sleeper returns at once, so waits between attempts would not slow the test down.
  platform::SetSleeperForTests([](std::chrono::milliseconds) {});
  int dialogos = 0;
  // The handler only counts its calls and changes no settings, so nothing is repaired between the
  // failed attempt and the end of Abrir.
  UtilsDB::DefineDialogoConexao([&](const std::string&) { ++dialogos; });
  ApresentadorConcentradores a;
  const bool aberta = a.Abrir();
  // The dialog handler and the sleeper are set outside the fixture's objects, so both are cleared
  // before the checks to keep them out of the tests that follow.
  UtilsDB::DefineDialogoConexao({});
  platform::SetSleeperForTests({});
  EXPECT_FALSE(aberta);
  EXPECT_EQ(dialogos, 1) << "the settings dialog is offered";
  EXPECT_EQ(a.ConexaoJanela(), nullptr);
  // At once: one attempt, not 30 s of them before the operator sees anything.
  const std::string log = testing::TextoDoArquivo(CaminhoArquivoLog());
  // The "1/1" shows that the limit itself is one attempt, not that a longer series was cut short.
  EXPECT_NE(log.find("conexao_banco - Tentativa 1/1 "), std::string::npos) << log;
  EXPECT_EQ(log.find("conexao_banco - Tentativa 2/"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane
