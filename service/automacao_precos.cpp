// Price steps of the reading cycle: prices read back from the controller,
// scheduled price changes and the price levels B and C.
#include <map>
#include <optional>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/troca_preco.hpp"
#include "forecourt/troca_preco_dao.hpp"
#include "platform/pg_connection.hpp"
#include "service/automacao.hpp"
#include "service/envio_preco.hpp"

namespace korvane {
namespace {

// The price a nozzle of the change gets at level A: its own table's price.
// None for a table-B or C nozzle when the change carries no price for its
// table: that nozzle keeps the price it sells at.
std::optional<double> PrecoDoBico(const TTrocaPreco& troca, const TBico& bico) {
  if (bico.bic_fl_tabela_preco == "B") {
    if (troca.app_vl_tabela_preco <= 0) return std::nullopt;
    EscreveLog("trocarPreco - Bico: " + bico.bic_ds_referencia + " - preco B");
    return troca.app_vl_tabela_preco;
  }
  if (bico.bic_fl_tabela_preco == "C") {
    if (troca.app_vl_preco_venda_c <= 0) return std::nullopt;
    EscreveLog("trocarPreco - Bico: " + bico.bic_ds_referencia + " - preco C");
    return troca.app_vl_preco_venda_c;
  }
  return troca.prp_vl_preco;
}

// The nozzle carries the change already: its registered price is the
// change's and, on table B or C, the pump's price is the change's price
// for that table.
bool CarregaATroca(const TTrocaPreco& troca, const TBico& bico) {
  if (!PrecosIguais(bico.bic_vl_preco, troca.prp_vl_preco)) return false;
  if (bico.bic_fl_tabela_preco == "B" && troca.app_vl_tabela_preco > 0)
    return PrecosIguais(bico.bic_vl_preco_automacao, troca.app_vl_tabela_preco);
  if (bico.bic_fl_tabela_preco == "C" && troca.app_vl_preco_venda_c > 0)
    return PrecosIguais(bico.bic_vl_preco_automacao, troca.app_vl_preco_venda_c);
  return true;
}

// Only the newest pending change of a product is carried out: an older one
// would send its own price back over the newer one's at every cycle.
ListaTrocasPreco SoAsMaisNovas(TTrocaPrecoDao& trocaDao, Conexao& conexao) {
  ListaTrocasPreco trocas = trocaDao.getTrocas();  // by key: the newest of a product comes last
  std::map<std::string, std::int32_t> maisNova;
  for (const auto& troca : trocas) maisNova[troca->prp_cd_produto] = troca->prp_cd_troca_preco;
  ListaTrocasPreco validas;
  for (auto& troca : trocas) {
    const std::int32_t nova = maisNova[troca->prp_cd_produto];
    if (troca->prp_cd_troca_preco == nova) {
      validas.push_back(std::move(troca));
      continue;
    }
    EscreveLog("trocarPreco - troca " + std::to_string(troca->prp_cd_troca_preco) + " do produto " +
               troca->prp_cd_produto + " substituida pela troca " + std::to_string(nova) +
               " - encerrada sem ser aplicada");
    pg::Transaction transacao(conexao);
    trocaDao.ConcluiTroca(troca->prp_cd_troca_preco);
    transacao.Commit();
  }
  return validas;
}

}  // namespace

void TAutomacao::AtualizarPrecoAutomacaoBicos(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr || !TemTrabalho(&TrabalhoDoTurno::precoAutomacao)) return;
  for (const auto& bico : vBicoDao_->getListBicosSemPrecoAutomacao(concentrador.con_cd_concentrador)) {
    const retornoTotaisBico totais = equipamento->LeituraTotaisBico(bico->bic_ds_concentrador);
    // No price read (no answer, or not a price frame): nothing stored, so
    // the nozzle is read again in the next cycle.
    if (totais.Preco <= 0) continue;
    vBicoDao_->AtualizaPrecoAutomacao(bico->bic_ds_referencia, totais.Preco);
  }
}

void TAutomacao::trocarPreco(TConcentrador& concentrador) {
  EscreveLogRotina("trocarPreco " + std::to_string(concentrador.con_cd_concentrador), "trocarPreco");
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr || !TemTrabalho(&TrabalhoDoTurno::trocas)) return;
  TTrocaPrecoDao trocaDao(*vConexao_);
  const std::string idConcentrador = std::to_string(concentrador.con_cd_concentrador);
  for (const auto& troca : SoAsMaisNovas(trocaDao, *vConexao_)) {
    const std::string chavePendente = "trocarPreco pendente " + idConcentrador + " " +
                                      std::to_string(troca->prp_cd_troca_preco);
    try {
      const auto bicos = vBicoDao_->getListBicosPorProduto(troca->prp_cd_produto, concentrador.con_cd_concentrador, "S");
      if (!bicos.empty()) {
        EscreveLog("Existem   " + std::to_string(bicos.size()) + "Bicos configurados para o produto:" +
                   troca->prp_cd_produto + " Concentrador:" + idConcentrador);
        std::string recusaram;
        bool enviado = false;
        for (const auto& bico : bicos) {
          // Confirmed already (its registered price and, on table B or C,
          // its pump's price are the change's): never sent nor confirmed
          // again for this change.
          if (CarregaATroca(*troca, *bico)) continue;
          EscreveLog("trocarPreco - Bico: " + bico->bic_ds_referencia);
          enviado = true;
          const std::optional<double> preco = PrecoDoBico(*troca, *bico);
          // One attempt per nozzle and cycle: a nozzle that does not take it
          // is tried again in the next cycle, never at the cost of the
          // controller's turn. The database shows a price only once the pump
          // has it.
          if (preco && !equipamento->AlteraPreco(bico->bic_ds_concentrador, *preco, TNivelPreco::PRECO_A).sucesso) {
            recusaram += (recusaram.empty() ? "" : ",") + bico->bic_ds_referencia;
            continue;
          }
          pg::Transaction transacao(*vConexao_);
          // The pump's price first: confirming looks at it to close the change.
          if (preco) vBicoDao_->AtualizaPrecoAutomacao(bico->bic_ds_referencia, *preco);
          troca->confirmaTroca(*vConexao_, *bico);
          // Its card-price processes end with the normal price it now has.
          if (preco) trocaDao.LimpaRegistrosCartaoPreco(concentrador.con_cd_concentrador, bico->bic_ds_concentrador);
          transacao.Commit();
        }
        if (!recusaram.empty()) {
          EscreveLogErroRepetido(chavePendente, "trocarPreco - troca " + std::to_string(troca->prp_cd_troca_preco) +
                                                    " continua pendente: bicos " + recusaram + " recusaram o preco " +
                                                    Texto15Digitos(troca->prp_vl_preco));
        } else if (!enviado) {
          // Every nozzle here carries the price already (confirmed in an
          // earlier cycle, or priced so before the change); the product
          // takes the change's prices with it.
          pg::Transaction transacao(*vConexao_);
          troca->GravaPrecosProduto(*vConexao_);
          troca->ConcluiSeTodosAlterados(*vConexao_, concentrador.con_cd_concentrador);
          transacao.Commit();
        }
        if (recusaram.empty()) EsqueceLogRotina(chavePendente);
      } else {
        EscreveLog("Bicos nao configurados para o produto:" + troca->prp_cd_produto + " Concentrador:" +
                   idConcentrador);
        if (vBicoDao_->getListBicosPorProduto(troca->prp_cd_produto, 0, "S").empty()) {
          pg::Transaction transacao(*vConexao_);
          trocaDao.ConcluiTroca(troca->prp_cd_troca_preco);
          transacao.Commit();
        }
      }
    } catch (const std::exception& e) {
      // The transaction, if one was open, rolled back on the way out.
      EscreveLogErro(std::string("trocarPreco - ") + e.what());
    }
  }
}

void TAutomacao::trocarPrecoNiveisBC(TConcentrador& concentrador) {
  const TModeloEquipamento modelo = concentrador.getModelo();
  if (modelo != TModeloEquipamento::HORUSTECH && modelo != TModeloEquipamento::CBC &&
      modelo != TModeloEquipamento::EZTECH) {
    return;
  }
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr || !TemTrabalho(&TrabalhoDoTurno::niveisBC)) return;

  // Each nozzle's level at its pace: one that does not take it costs its
  // controller's turn once a cycle at first, then once a minute.
  const std::int32_t id = concentrador.con_cd_concentrador;
  const auto envia = [&](const pg::Result& linhas, const char* coluna, TNivelPreco nivel, const std::string& comando,
                         void (TBicoDao::*grava)(const std::string&, double)) {
    for (int i = 0; i < linhas.Rows(); ++i) {
      const double preco = NumeroComPonto(linhas.Text(i, coluna));
      const std::string codcb(linhas.Text(i, "codcb"));
      const std::string codbom(linhas.Text(i, "codbom"));
      TEstadoTemporarioBico estado = EstadoDoBico(codbom, codcb, id);
      if (!TentaAgora(estado, comando)) continue;
      if (!equipamento->AlteraPreco(codcb, preco, nivel).sucesso) {
        TentativaRecusada(estado, comando,
                          "trocarPrecoNiveisBC - bico " + codbom + " recusou o preco " + comando + " " +
                              Texto15Digitos(preco));
        continue;
      }
      if (estado.tentativas > 0) TentativaAceita(estado, comando);
      ((*vBicoDao_).*grava)(codbom, preco);
    }
  };
  envia(vBicoDao_->ConsultarBicosPrecoBParaAlterar(id), "preco_produto_b", TNivelPreco::PRECO_B, "nivel B",
        &TBicoDao::AtualizaPrecoB);
  envia(vBicoDao_->ConsultarBicosPrecoCParaAlterar(id), "preco_produto_c", TNivelPreco::PRECO_C, "nivel C",
        &TBicoDao::AtualizaPrecoC);
}

}  // namespace korvane
