#pragma once
// The configurator window without its widgets: the controller list, the
// data page of the controller being edited with its nozzle tab, saving and
// leaving, and which page is shown. Errors reach the caller as exceptions;
// the window shows them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configurator/dados_concentrador.hpp"
#include "core/client_data_set.hpp"
#include "core/utils_db.hpp"
#include "drivers/concentrador_dao.hpp"

namespace korvane {

enum class PaginaConfigurador { Consulta, Dados, Servico };
enum class AbaDados { Dados, Bicos };

class ApresentadorConcentradores {
 public:
  // Opens a connection; none or a closed one when the database is away.
  // The window's own connection may show the settings dialog, the short
  // ones of the nozzle list and assignment never do.
  using AbreConexao = std::function<std::unique_ptr<Conexao>(bool comDialogo)>;

  // Without an opener, UtilsDB::getConexao with origin "getConexao1".
  explicit ApresentadorConcentradores(AbreConexao abre = {});

  // The database part of opening the window: its connection, the structure
  // upgrade, the list page and the list. False when no usable connection
  // came (the settings dialog was left without saving).
  bool Abrir();

  // Null until Abrir succeeded.
  Conexao* ConexaoJanela() const { return conexao_.get(); }
  // The window's connection, made again when it was lost (the server
  // restarted); throws "Erro ao conectar no banco de dados" when none comes.
  // The list and the save ask it first.
  Conexao& ConexaoViva();
  // One record per controller (fields of TConcentradorDao::consultar).
  TClientDataSet& Concentradores() { return cdsConcentrador_; }
  // One record per nozzle: selecao, bic_ds_referencia, pro_ds_produto, bic_ds_concentrador.
  TClientDataSet& Bicos() { return cdsBicos_; }
  DadosConcentrador& Dados() { return dados_; }
  const DadosConcentrador& Dados() const { return dados_; }
  PaginaConfigurador Pagina() const { return pagina_; }
  AbaDados Aba() const { return aba_; }
  void DefineAba(AbaDados aba) { aba_ = aba; }
  // The key of the list's record at that index (0-based); 0 when there is none.
  int ChaveConcentrador(int linha);
  // The index of the controller with that key in the list; -1 when absent.
  int LinhaConcentrador(int chave);
  // The controller last opened with F2 or saved (0: none yet); the list
  // keeps it selected across a reload, whatever row it lands on.
  int ChaveSelecionada() const { return chaveSelecionada_; }

  void ConsultarConcentradores();
  void CarregarBicos();

  // F1: a new controller (discontinuity limit 2000, status read on) on the
  // data page, with the nozzle list loaded afresh. Only from the list page.
  void Incluir();
  // F2: the controller of the list's record at that index (0-based) on the
  // data page, "Dados" in front, nozzles loaded. Only from the list page and
  // with a record there.
  void Alterar(int linha);
  // F3: the service page, from the list page; false elsewhere.
  bool ConfigurarServico();
  // F10: writes the controller and gives it the ticked nozzles, then back to
  // the list, reloaded. Only from the data page. On a failure the page stays
  // and the list is not reloaded; the error is logged and thrown (a database
  // error as a Portuguese message, its own text in the log; a controller
  // another user deleted meanwhile is said so).
  void Salvar();
  // Esc: true when the window is to close (list page); else the list page
  // comes back, nothing saved and the list not reloaded.
  bool Sair();

  // The tick of a nozzle row (0-based).
  void MarcaBico(int linha, bool marcado);
  bool BicoMarcado(int linha);

 private:
  // The writing part of Salvar.
  void Grava();
  std::vector<std::string> BicosMarcados();
  // A short-lived connection of the nozzle list or assignment; throws when
  // the database is away.
  std::unique_ptr<Conexao> AbreCurta();

  AbreConexao abre_;
  std::unique_ptr<Conexao> conexao_;
  std::unique_ptr<TConcentradorDao> concentradorDao_;
  TClientDataSet cdsConcentrador_;
  TClientDataSet cdsBicos_;
  DadosConcentrador dados_;
  // The record being edited: what the data page loaded, and where the key,
  // discontinuity limit and status flag of the save come from.
  std::unique_ptr<TConcentrador> linha_ = std::make_unique<TConcentrador>();
  int chaveSelecionada_ = 0;
  PaginaConfigurador pagina_ = PaginaConfigurador::Consulta;
  AbaDados aba_ = AbaDados::Dados;
};

}  // namespace korvane
