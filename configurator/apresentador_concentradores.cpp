#include "configurator/apresentador_concentradores.hpp"

#include <stdexcept>

#include "configurator/atribuicao_bicos.hpp"
#include "configurator/mensagem_erro_banco.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "data/acerta_banco.hpp"

namespace korvane {
namespace {

constexpr const char* kOrigem = "getConexao1";
constexpr const char* kMensagemConexaoPerdida =
    "A conexão com o banco de dados caiu (o servidor foi reiniciado ou parou) e a ação não terminou. "
    "Ela é refeita na próxima ação: tente de novo.";

// The nozzle list: every nozzle with a product, whatever its controller or
// state. Ordered so that the grid keeps its order after an assignment moves
// the rows inside the table.
constexpr const char* kSqlBicos =
    "select b.codbom as bic_ds_referencia, p.nompro as pro_ds_produto, b.codcb as bic_ds_concentrador "
    "from bombas b inner join produtos p on p.codpro = b.codpro order by b.codbom";

struct CampoCds {
  const char* nome;
  TFieldType tipo;
  int tamanho;
};

// The controller list's fields; con_bl_ativo is no column: this machine reads the controller.
constexpr CampoCds kCamposConcentrador[] = {
    {"con_bl_ativo", TFieldType::ftBoolean, 0},
    {"con_cd_concentrador", TFieldType::ftInteger, 0},
    {"con_ts_ultimaleitura", TFieldType::ftDateTime, 0},
    {"con_ds_ip", TFieldType::ftString, 15},
    {"con_cd_porta_tcp", TFieldType::ftInteger, 0},
    {"con_cd_porta_serial", TFieldType::ftInteger, 0},
    {"con_fl_usa_rede", TFieldType::ftString, 1},
    {"con_ds_modelo", TFieldType::ftString, 15},
    {"con_ds_protocolo", TFieldType::ftString, 15},
    {"con_cd_tempo_retorno", TFieldType::ftInteger, 0},
    {"con_bl_usa_cartao_preco", TFieldType::ftBoolean, 0},
    {"con_bl_encerrante_fiscal", TFieldType::ftBoolean, 0},
    {"con_bl_dupla_identificacao", TFieldType::ftBoolean, 0},
    {"con_bl_abst_valor_zerado", TFieldType::ftBoolean, 0},
    {"con_ds_stringstatus", TFieldType::ftString, 300},
    {"con_bl_descartar_abast_bico", TFieldType::ftBoolean, 0},
    {"con_bl_ler_status", TFieldType::ftBoolean, 0},
    {"con_bl_sincronizar_idf", TFieldType::ftBoolean, 0},
    {"con_bl_verificar_data_caixa", TFieldType::ftBoolean, 0},
    {"con_cd_limite_descontinuidade", TFieldType::ftInteger, 0},
};

// The nozzle grid's fields, all text of 20 characters; a ticked row holds "True" in selecao.
constexpr CampoCds kCamposBicos[] = {
    {"selecao", TFieldType::ftString, 20},
    {"bic_ds_referencia", TFieldType::ftString, 20},
    {"pro_ds_produto", TFieldType::ftString, 20},
    {"bic_ds_concentrador", TFieldType::ftString, 20},
};

template <size_t N>
void CriaCds(TClientDataSet& cds, const CampoCds (&campos)[N]) {
  for (const CampoCds& campo : campos) cds.AddFieldDef(campo.nome, campo.tipo, campo.tamanho);
  cds.CreateDataSet();
}

// Moves the key sequence past the highest key stored, when it lags.
constexpr const char* kSqlAcertaSequencia =
    "SELECT setval('public.concentrador_con_cd_concentrador_seq', m.maximo) "
    "FROM (SELECT max(con_cd_concentrador) AS maximo FROM concentrador) m, "
    "public.concentrador_con_cd_concentrador_seq s "
    "WHERE m.maximo > s.last_value OR (m.maximo = s.last_value AND NOT s.is_called)";

// One attempt: the operator waits at the window, and a database that is away
// is better said (or the settings dialog shown) at once than after 30 s.
std::unique_ptr<Conexao> AbrePorPadrao(bool comDialogo) { return UtilsDB::getConexao(comDialogo, kOrigem, 1); }

// The session died under the action (the server restarted or stopped): libpq's
// own text goes to the log, the operator gets one in Portuguese.
bool ConexaoPerdida(const pg::Error& erro, const Conexao* conexao) {
  return erro.SqlState().rfind("08", 0) == 0 || erro.SqlState() == "57P01" || conexao == nullptr ||
         !conexao->IsOpen();
}

}  // namespace

ApresentadorConcentradores::ApresentadorConcentradores(AbreConexao abre)
    : abre_(abre ? std::move(abre) : AbreConexao(AbrePorPadrao)) {
  CriaCds(cdsBicos_, kCamposBicos);
}

bool ApresentadorConcentradores::Abrir() {
  if (!cdsConcentrador_.Active()) CriaCds(cdsConcentrador_, kCamposConcentrador);
  conexao_ = abre_(true);
  if (!conexao_ || !conexao_->IsOpen()) {
    conexao_.reset();
    return false;
  }
  AcertaBanco(*conexao_);
  concentradorDao_ = std::make_unique<TConcentradorDao>(*conexao_, false);
  pagina_ = PaginaConfigurador::Consulta;
  ConsultarConcentradores();
  return true;
}

Conexao& ApresentadorConcentradores::ConexaoViva() {
  if (conexao_ && conexao_->IsOpen()) {
    try {
      conexao_->Execute("SELECT 1");
      return *conexao_;
    } catch (const pg::Error& e) {
      EscreveLog(std::string("Conexao da janela perdida: ") + e.what());
    }
  }
  std::unique_ptr<Conexao> nova = abre_(false);
  if (!nova || !nova->IsOpen()) throw std::runtime_error("Erro ao conectar no banco de dados");
  // The old DAO goes before the connection it points to.
  concentradorDao_ = std::make_unique<TConcentradorDao>(*nova, false);
  conexao_ = std::move(nova);
  EscreveLog("Conexao da janela refeita");
  return *conexao_;
}

void ApresentadorConcentradores::ConsultarConcentradores() {
  if (!concentradorDao_) return;
  EscreveLog("Consultar");
  try {
    ConexaoViva();
    concentradorDao_->consultar(cdsConcentrador_);
  } catch (const pg::Error& e) {
    if (!ConexaoPerdida(e, conexao_.get())) throw;
    EscreveLog(std::string("Erro ao consultar os concentradores: ") + e.what());
    throw std::runtime_error(kMensagemConexaoPerdida);
  }
}

std::unique_ptr<Conexao> ApresentadorConcentradores::AbreCurta() {
  std::unique_ptr<Conexao> conexao = abre_(false);
  if (!conexao || !conexao->IsOpen()) throw std::runtime_error("Erro ao conectar no banco de dados");
  return conexao;
}

void ApresentadorConcentradores::CarregarBicos() {
  const std::unique_ptr<Conexao> conexao = AbreCurta();
  UtilsDB::PreencheCds(kSqlBicos, cdsBicos_, *conexao);
}

int ApresentadorConcentradores::ChaveConcentrador(int linha) {
  if (!cdsConcentrador_.Active() || linha < 0 || linha >= cdsConcentrador_.RecordCount()) return 0;
  cdsConcentrador_.SetRecNo(linha + 1);
  return cdsConcentrador_.FieldByName("con_cd_concentrador").AsInteger();
}

int ApresentadorConcentradores::LinhaConcentrador(int chave) {
  if (!cdsConcentrador_.Active()) return -1;
  for (int linha = 0; linha < cdsConcentrador_.RecordCount(); ++linha)
    if (ChaveConcentrador(linha) == chave) return linha;
  return -1;
}

void ApresentadorConcentradores::Incluir() {
  if (pagina_ != PaginaConfigurador::Consulta) return;
  linha_ = std::make_unique<TConcentrador>();
  linha_->con_cd_limite_descontinuidade = 2000;
  linha_->con_bl_ler_status = true;
  dados_.Carrega(*linha_);
  pagina_ = PaginaConfigurador::Dados;
  aba_ = AbaDados::Dados;
  // A fresh list: ticks left from another controller must not carry over.
  CarregarBicos();
}

void ApresentadorConcentradores::Alterar(int linha) {
  if (pagina_ != PaginaConfigurador::Consulta) return;
  if (!cdsConcentrador_.Active() || linha < 0 || linha >= cdsConcentrador_.RecordCount()) return;
  cdsConcentrador_.SetRecNo(linha + 1);
  linha_ = TConcentradorDao::desmontaObjCds(cdsConcentrador_);
  chaveSelecionada_ = linha_->con_cd_concentrador;
  dados_.Carrega(*linha_);
  pagina_ = PaginaConfigurador::Dados;
  aba_ = AbaDados::Dados;
  CarregarBicos();
}

bool ApresentadorConcentradores::ConfigurarServico() {
  if (pagina_ != PaginaConfigurador::Consulta) return false;
  pagina_ = PaginaConfigurador::Servico;
  return true;
}

void ApresentadorConcentradores::Salvar() {
  if (pagina_ != PaginaConfigurador::Dados || !concentradorDao_) return;
  try {
    ConexaoViva();
    Grava();
  } catch (const pg::Error& e) {
    EscreveLog(std::string("Erro ao salvar o concentrador: ") + e.what());
    if (ConexaoPerdida(e, conexao_.get())) throw std::runtime_error(kMensagemConexaoPerdida);
    throw std::runtime_error(MensagemErroBanco("Não foi possível gravar o concentrador", e));
  } catch (const std::exception& e) {
    EscreveLog(std::string("Erro ao salvar o concentrador: ") + e.what());
    throw;
  }
  pagina_ = PaginaConfigurador::Consulta;
  ConsultarConcentradores();
}

void ApresentadorConcentradores::Grava() {
  const std::unique_ptr<TConcentrador> concentrador = dados_.Monta(*linha_);
  if (concentrador->con_cd_concentrador == 0) {
    // A sequence left behind the keys (rows copied in by hand, a restored
    // dump) would give a key already taken.
    ConexaoJanela()->Execute(kSqlAcertaSequencia);
    concentradorDao_->incluir(*concentrador);
  } else if (!concentradorDao_->alterar(*concentrador)) {
    throw std::runtime_error("O concentrador " + std::to_string(concentrador->con_cd_concentrador) +
                             " não existe mais: foi excluído por outro usuário. Nada foi gravado.");
  }
  // From here on the row exists: saving again after a failure below updates
  // it instead of inserting a second controller.
  linha_->con_cd_concentrador = concentrador->con_cd_concentrador;
  chaveSelecionada_ = concentrador->con_cd_concentrador;
  const std::vector<std::string> bicos = BicosMarcados();
  if (!bicos.empty()) {
    const std::unique_ptr<Conexao> conexao = AbreCurta();
    AtribuiBicosConcentrador(*conexao, concentrador->con_cd_concentrador, bicos);
  }
}

bool ApresentadorConcentradores::Sair() {
  if (pagina_ == PaginaConfigurador::Consulta) return true;
  pagina_ = PaginaConfigurador::Consulta;
  return false;
}

void ApresentadorConcentradores::MarcaBico(int linha, bool marcado) {
  if (linha < 0 || linha >= cdsBicos_.RecordCount()) return;
  cdsBicos_.SetRecNo(linha + 1);
  cdsBicos_.Edit();
  cdsBicos_.FieldByName("selecao").SetValue(marcado ? "True" : "False");
  cdsBicos_.Post();
}

bool ApresentadorConcentradores::BicoMarcado(int linha) {
  if (linha < 0 || linha >= cdsBicos_.RecordCount()) return false;
  cdsBicos_.SetRecNo(linha + 1);
  return MaiusculasAscii(cdsBicos_.FieldByName("selecao").AsString()) == "TRUE";
}

std::vector<std::string> ApresentadorConcentradores::BicosMarcados() {
  std::vector<std::string> bicos;
  for (int linha = 0; linha < cdsBicos_.RecordCount(); ++linha) {
    if (BicoMarcado(linha)) bicos.push_back(cdsBicos_.FieldByName("bic_ds_referencia").AsString());
  }
  return bicos;
}

}  // namespace korvane
