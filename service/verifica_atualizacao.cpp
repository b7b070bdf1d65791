// Self-update check of the service manager.
#include <chrono>
#include <exception>
#include <string>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "platform/clock.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/versao.hpp"
#include "service/versao_programa_comparacao.hpp"

namespace korvane {
namespace {

constexpr std::chrono::seconds kIntervaloVerificacao{600};

const char* Coluna(TTipoVersao tipo) {
  switch (tipo) {
    case TTipoVersao::Versao: return "siv_ds_versao";
    case TTipoVersao::Link: return "siv_ds_link";
    case TTipoVersao::srvObrigatoria: return "siv_bl_obrigatoria";
    case TTipoVersao::srvNotificacao: return "siv_ds_notificacao";
  }
  return "siv_ds_versao";
}

}  // namespace

Variante TSistemaGerenciamento::SistemaVersaoBuscaDado(std::string_view psIdentificador, TTipoVersao Tipo) {
  const bool booleano = Tipo == TTipoVersao::srvObrigatoria;
  const Variante inicial = booleano ? Variante(false) : Variante(std::string());
  try {
    const pg::Result linhas =
        FConexao->Execute("select * from sistema_versao WHERE siv_ds_referencia = $1", {psIdentificador});
    if (linhas.Rows() == 0) return inicial;
    const std::string_view valor = linhas.Text(0, Coluna(Tipo));
    if (booleano) return Variante(valor == "t");
    return Variante(valor);
  } catch (const std::exception& e) {
    EscreveLog(std::string("Exception SistemaVersaoBuscaDado: ") + e.what());
    return inicial;
  }
}

bool TSistemaGerenciamento::ServicoVerificaAtualizacao() {
  ConcluiAtualizacaoPendente(false);
  ProcuraNomeServico();
  const std::string& programa = Aplicacao->AppDef.InternalName;
  if (!HoraAtualizacaoSistema.Zero()) {
    // On the real clock, so a change of daylight saving time does not move it.
    const platform::SystemTime proxima = HoraAtualizacaoSistema.Instante() + kIntervaloVerificacao;
    // The same text every pass until the next check: once a minute.
    const std::string linha = "SistemaGerenciamento - ServicoVerificaAtualizacao (" + programa +
                              ") Próxima: " + TDateTime::DeInstante(proxima).TextoDataHora();
    EscreveLogRotina(linha, linha);
    if (platform::Now() < proxima) return true;
  }
  // A fetch still running is left to end.
  if (AtualizacaoEmAndamento()) return true;
  HoraAtualizacaoSistema = TDateTime::Agora();

  const std::string atual(VersaoPrograma);
  const std::string oferecida = SistemaVersaoBuscaDado(programa, TTipoVersao::Versao).Texto();
  EscreveLog("SistemaGerenciamento - ServicoVerificaAtualizacao - Versão Atual: " + atual +
             " -> Versão para atualizacao: " + oferecida);
  if (oferecida.empty()) return true;

  // As numbers, part by part: 26.04.10.1 comes after 26.04.5.1.
  const bool maisNova = VersaoMaisNova(oferecida, atual);
  const bool obrigatoria = SistemaVersaoBuscaDado(programa, TTipoVersao::srvObrigatoria).Booleano();
  if (maisNova && obrigatoria) {
    // A release refused for what it is stays refused until its row changes.
    const std::string linha = oferecida + '\n' + SistemaVersaoBuscaDado(programa, TTipoVersao::Link).Texto();
    if (linha == FVersaoRecusada) return true;
    EscreveLog("SistemaGerenciamento - ServicoVerificaAtualizacao - Atualizar Versão -> Atual: " + atual +
               " atualizando para: " + oferecida);
    BaixarAtualizacao(linha);
  } else {
    EscreveLog("SistemaGerenciamento - ServicoVerificaAtualizacao - Atualizacao não obrigatoria para " + atual +
               " < " + oferecida);
  }
  return true;
}

}  // namespace korvane
