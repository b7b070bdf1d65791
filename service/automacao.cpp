#include "service/automacao.hpp"

#include "core/aplicacao.hpp"
#include "core/chave_integridade.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "data/empresa_dao.hpp"

namespace korvane {
namespace {

// SQLSTATE of a table that does not exist.
constexpr const char* kTabelaInexistente = "42P01";
// First key of the advisory locks that reserve a controller for one reader;
// the second is the controller's id.
constexpr std::int32_t kClasseTravaConcentrador = 0x4C454954;  // "LEIT"
// How old the stored time of a controller's last reading may grow while
// nothing else in its row changes: an idle station commits nothing in
// most passes instead of once a second.
constexpr std::int64_t kMsCarimboLeitura = 10000;

}  // namespace

TAutomacao::TAutomacao() {
  EscreveLog("getConexao");
  try {
    vConexao_ = UtilsDB::getConexao(false, "getConexao1");
  } catch (const std::exception& e) {
    // The message begins "Erro ao conectar no banco de dados" and gives the reason.
    EscreveLogEErroPadrao(e.what());
    ApagaProcessos();
    throw;  // only reached if the process could not end itself
  }
  // The cycle runs the same statements every pass: planned once per session.
  vConexao_->PrepareStatements();
  AjustarConfiguracaoPista();
  vBicoDao_ = std::make_unique<TBicoDao>(*vConexao_);
  vConcentradorDao_ = std::make_unique<TConcentradorDao>(*vConexao_);
  vEmpresa_ = TEmpresaDao(*vConexao_).Read(Variante(std::int32_t{0}));
  AtualizaListaConcentrador();
  AtualizarConcentradorBicos();
}

TAutomacao::~TAutomacao() = default;

void TAutomacao::AjustarConfiguracaoPista() {
  struct Ajuste {
    const char* chave;
    const char* condicao;
    const char* valor;
  };
  // Keys the point of sale must leave to the service while it runs.
  static const Ajuste ajustes[] = {
      {"CONCENTRADOR_LIGADO_SERVICO", "valor_configuracao = 'NÃO'", "SIM"},
      {"CONCENTRADOR_REMOTO", "valor_configuracao = 'NÃO'", "SIM"},
      {"IP_CBC", "coalesce(valor_configuracao, '') <> ''", ""},
      {"PORTA_CONCENTRADOR", "coalesce(valor_configuracao, '') <> ''", ""},
  };
  for (const auto& ajuste : ajustes) {
    const std::string sql = std::string("UPDATE configpista SET valor_configuracao = $1, integracaoweb = 'N' ") +
                            "WHERE chave_configuracao = $2 AND " + ajuste.condicao;
    try {
      UtilsDB::ExecutarSqlDireto(sql, *vConexao_, false, {ajuste.valor, ajuste.chave});
    } catch (const pg::Error& e) {
      if (e.SqlState() != kTabelaInexistente) throw;
    }
  }
}

void TAutomacao::AtualizaListaConcentrador() {
  vListaConcentrador_.clear();
  EscreveLog("getListConcentrador");
  vListaConcentrador_ = vConcentradorDao_->getListConcentrador();
  for (auto& concentrador : vListaConcentrador_) concentrador->lerBicos(*vConexao_);
}

void TAutomacao::AtualizarConcentradorBicos() {
  if (vListaConcentrador_.size() == 1) {
    UtilsDB::ExecutarSqlDireto("UPDATE bombas SET bic_cd_concentrador = $1 WHERE bic_cd_concentrador IS NULL",
                               *vConexao_, true, {vListaConcentrador_.front()->con_cd_concentrador});
    return;
  }
  if (vBicoDao_->ExisteBicosSemCodConcentrador()) {
    EscreveLogErro("Existe bicos em bic_cd_concentrador configurado");
    throw PedidoReinicio("AtualizarConcentradorBicos");
  }
}

bool TAutomacao::ValidarMacConcentrador(TConcentrador& concentrador) {
  const std::string identidade = GetMachineGuid();
  // Without an identity two machines could both take an unbound controller.
  if (identidade.empty()) {
    EscreveLogErro("Identidade da maquina indisponivel (/etc/machine-id): concentrador " +
                   std::to_string(concentrador.con_cd_concentrador) + " nao sera lido");
    return false;
  }
  if (concentrador.con_ds_mac.empty()) {
    concentrador.con_ds_mac = identidade;
    return true;
  }
  if (concentrador.con_ds_mac == identidade) return true;
  EscreveLog("Serviço já instalado em outro PC - Mac atual:" + identidade);
  return false;
}

bool TAutomacao::ReservaConcentrador(const TConcentrador& concentrador) {
  const std::int32_t id = concentrador.con_cd_concentrador;
  if (reservados_.count(id) > 0) return true;
  const pg::Result r = vConexao_->Execute("SELECT pg_try_advisory_lock($1::int, $2::int)",
                                          {kClasseTravaConcentrador, id});
  if (r.Rows() == 0 || r.Text(0, 0) != "t") {
    EscreveLog("Concentrador " + std::to_string(id) + " já está sendo lido por outro processo - ignorado neste ciclo");
    return false;
  }
  reservados_.insert(id);
  return true;
}

bool TAutomacao::ValidarLimiteDescontinuidade(const TConcentrador& concentrador) {
  if (concentrador.con_cd_limite_descontinuidade != 0) return true;
  EscreveLog(
      "Valor de Limite para descontinuidade esta igual a 0. Valor padrão e esperado são 2000 L. Favor preencher no "
      "campo con_cd_limite_descontinuidade na tabela concentrador");
  return false;
}

bool TAutomacao::LigacaoRecusadaRecente(const TConcentrador& concentrador) {
  const auto recusa = ligacoesRecusadas_.find(concentrador.con_cd_concentrador);
  if (recusa == ligacoesRecusadas_.end()) return false;
  if (platform::Now() - recusa->second < kEsperaLigacaoRecusada) return true;
  ligacoesRecusadas_.erase(recusa);
  return false;
}

const TEmpresa& TAutomacao::EmpresaDoPasso() {
  if (!empresaDoPasso_) empresaDoPasso_ = TEmpresaDao(*vConexao_).Read(Variante(std::int32_t{0}));
  return *empresaDoPasso_;
}

void TAutomacao::ProcessoLeitura() {
  empresaDoPasso_.reset();
  // Without the key no fueling can be sealed: they stay in the controllers,
  // and the other steps go on.
  std::string erroChave;
  chaveIntegridade_ = LeChaveIntegridade(&erroChave).has_value();
  if (!chaveIntegridade_) EscreveLogErro(erroChave + " - nenhum abastecimento será lido até que ela seja configurada");

  orcamentoPlacas_ = kTempoConsultaPlacas;
  // A controller's turn may be finished after others' (its link settling):
  // what was tried in this pass is known for the whole pass.
  tentadosNoTurno_.clear();
  std::vector<TurnoAdiado> adiados;
  for (auto& item : vListaConcentrador_) {
    RetomaTurnos(adiados, false);
    TConcentrador& concentrador = *item;
    vConcentradorDao_->refresh(concentrador);
    linhasGravadas_[concentrador.con_cd_concentrador] = LinhaDe(concentrador);
    if (!ValidarMacConcentrador(concentrador)) continue;
    if (!ValidarLimiteDescontinuidade(concentrador)) continue;
    if (!ReservaConcentrador(concentrador)) continue;
    EscreveLogRotina("protocolo " + std::to_string(concentrador.con_cd_concentrador), concentrador.con_ds_protocolo);

    // A link that broke or went silent since the last cycle is connected
    // again; until then its nozzles show the failure.
    IEquipamento* equipamento = concentrador.Conectado ? concentrador.Equipamento() : nullptr;
    if (equipamento != nullptr && !equipamento->LinkAtivo()) {
      EscreveLog("Conexao com o equipamento perdida - reconectando");
      vBicoDao_->AlteraStatusParaFalha(concentrador.con_cd_concentrador);
      concentrador.Conectado = false;
    }
    if (!concentrador.Conectado) {
      if (LigacaoRecusadaRecente(concentrador)) continue;
      concentrador.Conectado = concentrador.Conectar(false);
      if (concentrador.Conectado) {
        EscreveLog("Equipamento Conectado");
      } else {
        EscreveLog("Equipamento Não Conectado");
        vBicoDao_->AlteraStatusParaFalha(concentrador.con_cd_concentrador);
        IEquipamento* recusado = concentrador.Equipamento();
        if (recusado != nullptr && recusado->LigacaoRecusada())
          ligacoesRecusadas_[concentrador.con_cd_concentrador] = platform::Now();
      }
      continue;
    }

    // The steps of the cycle, in their order.
    const TurnoAdiado turno{&concentrador,
                            equipamento != nullptr ? equipamento->RespostasRecebidas() : std::nullopt};
    // What the pumps are still owed goes before anything new is put on them.
    CumpreRetornos(concentrador);
    AtualizarCartaoCliente(concentrador);
    lerAbastecimentos(concentrador);
    IEquipamento* lido = concentrador.Equipamento();
    if (lido != nullptr && lido->LivreEm() > std::chrono::steady_clock::now()) {
      adiados.push_back(turno);
      continue;
    }
    TerminaTurno(turno);
  }
  RetomaTurnos(adiados, true);
}

void TAutomacao::RetomaTurnos(std::vector<TurnoAdiado>& adiados, bool todos) {
  std::size_t feitos = 0;
  for (; feitos < adiados.size(); ++feitos) {
    IEquipamento* equipamento = adiados[feitos].concentrador->Equipamento();
    // The link waits out the rest of its settling time before its next frame.
    if (!todos && equipamento != nullptr && equipamento->LivreEm() > std::chrono::steady_clock::now()) break;
    TerminaTurno(adiados[feitos]);
  }
  adiados.erase(adiados.begin(), adiados.begin() + static_cast<std::ptrdiff_t>(feitos));
}

void TAutomacao::TerminaTurno(const TurnoAdiado& turno) {
  TConcentrador& concentrador = *turno.concentrador;
  IEquipamento* equipamento = concentrador.Equipamento();
  const auto& respostasAntes = turno.respostasAntes;
  // The gate's answers belong to this turn alone.
  trabalho_ = TrabalhoDoTurno{};
  lerStatus(concentrador);
  PerguntaTrabalho(concentrador);
  lerValidarCombustivel(concentrador);
  VerificarCombustivelValidos(concentrador);
  AtualizarPrecoAutomacaoBicos(concentrador);
  trocarPreco(concentrador);
  trocarPrecoNiveisBC(concentrador);
  ControlarBloqueioBicos(concentrador);
  enviarPreset(concentrador);
  if (concentrador.con_bl_usa_cartao_preco) {
    finalizaProcessoCartaoPrecoInterrompido(concentrador);
    lerCartaoTrocaPreco(concentrador);
  }
  if (concentrador.con_bl_sincronizar_idf) sincronizarCartoesIdentificacao(concentrador);
  const auto respostasDepois = equipamento != nullptr ? equipamento->RespostasRecebidas() : std::nullopt;

  // A controller that did not answer in this turn was not read.
  const bool respondeu = !respostasAntes || !respostasDepois || *respostasDepois > *respostasAntes;
  if (!respondeu)
    EscreveLog("Concentrador " + std::to_string(concentrador.con_cd_concentrador) +
               " não respondeu neste ciclo - última leitura mantida");
  GravaLeitura(concentrador, respondeu);
}

TAutomacao::LinhaLeitura TAutomacao::LinhaDe(const TConcentrador& concentrador) {
  return {concentrador.con_ts_ultimaleitura, concentrador.con_cd_ultimo_reg, concentrador.con_ds_mac,
          concentrador.con_bl_leitura_abast_bloq_caixa, concentrador.con_ds_stringstatus};
}

bool TAutomacao::LeituraAlterada(TConcentrador& concentrador, bool respondeu) {
  const LinhaLeitura& gravada = linhasGravadas_[concentrador.con_cd_concentrador];
  if (respondeu) {
    const TDateTime agora = TDateTime::Agora();
    const std::int64_t idade = MilissegundosEntre(gravada.ultimaLeitura, agora);
    // A clock set back makes the stored time lie ahead: it is replaced too.
    if (gravada.ultimaLeitura.Zero() || idade >= kMsCarimboLeitura || idade < 0)
      concentrador.con_ts_ultimaleitura = agora;
  }
  return LinhaDe(concentrador) != gravada;
}

void TAutomacao::GravaLeitura(TConcentrador& concentrador, bool respondeu) {
  if (!LeituraAlterada(concentrador, respondeu)) return;
  UtilsDB::ExecutarSqlDireto(
      "UPDATE concentrador SET con_ts_ultimaleitura = $1, con_cd_ultimo_reg = $2, con_ds_mac = $3, "
      "con_bl_leitura_abast_bloq_caixa = $4, con_ds_stringstatus = $5 WHERE con_cd_concentrador = $6",
      *vConexao_, true,
      {concentrador.con_ts_ultimaleitura.TextoIso(true),
       concentrador.con_cd_ultimo_reg,
       concentrador.con_ds_mac, concentrador.con_bl_leitura_abast_bloq_caixa,
       concentrador.con_ds_stringstatus.empty() ? pg::Value() : pg::Value(concentrador.con_ds_stringstatus),
       concentrador.con_cd_concentrador});
  linhasGravadas_[concentrador.con_cd_concentrador] = LinhaDe(concentrador);
}

}  // namespace korvane
