// Identification cards of the reading cycle: the controller's card list
// made to match the employees whose card data changed.
#include <algorithm>
#include <map>

#include "core/log.hpp"
#include "core/textos.hpp"
#include "core/utils_db.hpp"
#include "platform/clock.hpp"
#include "pricing/funcionario_dao.hpp"
#include "service/automacao.hpp"
#include "service/linha_do_passo.hpp"

namespace korvane {
namespace {

bool Pendente(const TFuncionario& funcionario) {
  return !Trim(funcionario.fun_ds_md5).empty() && Trim(funcionario.fun_ds_md5) != Trim(funcionario.fun_ds_md5_cartao_idf);
}

// Only the synchronisation digest: the employee row is the other programs'.
void MarcaSincronizado(Conexao& conexao, const TFuncionario& funcionario) {
  UtilsDB::ExecutarSqlDireto("UPDATE funcionarios SET fun_ds_md5_cartao_idf = $1 WHERE idq = $2", conexao, true,
                             {funcionario.fun_ds_md5, funcionario.fun_cd_funcionario});
}

// The employees still to synchronise, with their digests: a wait for the
// card list holds only while they stay as they were.
std::string Pendentes(const std::vector<std::unique_ptr<TFuncionario>>& funcionarios) {
  std::string pendentes;
  for (const auto& f : funcionarios)
    if (Pendente(*f)) pendentes += std::to_string(f->fun_cd_funcionario) + ":" + f->fun_ds_md5 + ";";
  return pendentes;
}

}  // namespace

void TAutomacao::AtualizarCartaoCliente(TConcentrador& /*concentrador*/) {}

void TAutomacao::sincronizarCartoesIdentificacao(TConcentrador& concentrador) {
  IEquipamento* equipamento = concentrador.Equipamento();
  if (equipamento == nullptr) return;
  TFuncionarioDao dao(*vConexao_);
  if (!dao.temMudancaNosCartoesIdentificao()) return;
  const auto funcionarios = dao.getFuncionariosParaSincronizarIDF();
  const std::int32_t id = concentrador.con_cd_concentrador;
  // Only employees waiting for their next try: the list is not walked.
  if (std::none_of(funcionarios.begin(), funcionarios.end(),
                   [&](const auto& f) { return Pendente(*f) && !cartoesAdiados_.Adiado(id, *f); }))
    return;
  const std::string pendentes = Pendentes(funcionarios);
  if (cartoesAdiados_.ListaAdiada(id, pendentes)) return;

  ListaCartoesIdentificacao cartoes;
  try {
    cartoes = equipamento->ConsultarListaCartoesIdentificacao();
  } catch (const ErroListaCartoes& e) {
    // Without the whole list no card is known to be absent: nothing is
    // stored, deleted or marked until it is read to its end.
    cartoesAdiados_.ListaInterrompida(id, pendentes, equipamento->CartaoRecusado(), e.what());
    return;
  }
  cartoesAdiados_.ListaLida(id);
  // A failed command waits only when the controller refused it: a frame it
  // never answered is tried again in the next cycle.
  const auto falhou = [&](const TFuncionario& funcionario, const std::string& motivo) {
    // A driver that cannot tell: the controller may have said no.
    const bool recusado = equipamento->CartaoRecusado().value_or(true);
    cartoesAdiados_.Falhou(id, funcionario, recusado, recusado ? motivo : "sem resposta do concentrador");
  };
  const auto sincronizado = [&](const TFuncionario& funcionario) {
    MarcaSincronizado(*vConexao_, funcionario);
    cartoesAdiados_.Concluido(id, funcionario);
  };
  const bool inteira = equipamento->ListaCartoesAteOFim();
  for (auto& cartao : cartoes) cartao->excluir = true;
  // An inactive employee's card counts as gone only once the controller
  // deleted it; until then the employee stays to be synchronised.
  std::multimap<const TCartaoIdenficacao*, const TFuncionario*> aguardamExclusao;

  for (const auto& funcionario : funcionarios) {
    ExecutaLinha("Cartao Cadastro:" + funcionario->fup_ds_identfid, [&] {
      EscreveLog("Cartao Cadastro:" + funcionario->fup_ds_identfid);
      const std::string procurado = Trim(funcionario->fup_ds_identfid);
      const bool ativo = funcionario->fun_fl_inativo == "N";
      TCartaoIdenficacao* existente = nullptr;
      for (auto& cartao : cartoes) {
        if (Trim(cartao->Cartao) == procurado) {
          existente = cartao.get();
          break;
        }
      }
      CadastroCartaoFuncionario cadastro;
      cadastro.Nome = funcionario->fun_ds_funcionario;
      cadastro.Codigo = funcionario->fun_ds_referencia;
      cadastro.Cartao = funcionario->fup_ds_identfid;
      cadastro.Controle = "7";
      cadastro.Permissao = "2";
      cadastro.VerificarStatus = false;
      cadastro.TurnoInicio = funcionario->fun_tm_inicio_turno;
      cadastro.TurnoFim = funcionario->fun_tm_final_turno;
      const auto cadastra = [&] {
        if (cartoesAdiados_.Adiado(id, *funcionario)) return;
        EscreveLog("Cadastra Tag:" + funcionario->fup_ds_identfid);
        // Counted as stored only on the controller's positive answer.
        if (equipamento->CadastrarCartaoIdentificacao(cadastro) == TRetornoCadastroCartao::Cadastrado)
          sincronizado(*funcionario);
        else
          falhou(*funcionario, "nao aceito pelo concentrador");
      };
      if (existente != nullptr) {
        if (!ativo) {
          aguardamExclusao.emplace(existente, funcionario.get());
          return;
        }
        existente->excluir = false;
        // A changed shift reaches the pump only by registering the card again.
        if (equipamento->JanelasConferem(*existente, cadastro))
          sincronizado(*funcionario);
        else
          cadastra();
        return;
      }
      if (funcionario->fun_fl_inativo == "S") {
        EscreveLog("Cadastra Tag:" + funcionario->fup_ds_identfid);
        // Absent from a list read to its end is gone; from a list cut short
        // by the walk's bound it may lie beyond.
        if (inteira)
          sincronizado(*funcionario);
        else if (Pendente(*funcionario))
          cartoesAdiados_.Adia(id, *funcionario,
                               "ausente de uma lista de cartoes lida so em parte, nao se sabe se foi excluido");
        return;
      }
      // One already synchronised may lie beyond a list cut short.
      if (!Pendente(*funcionario) && !inteira) return;
      cadastra();
    });
  }

  // A card handed on to an active employee stays in the controller: the
  // inactive one has nothing left to delete.
  for (auto it = aguardamExclusao.begin(); it != aguardamExclusao.end();) {
    if (it->first->excluir) {
      ++it;
      continue;
    }
    sincronizado(*it->second);
    it = aguardamExclusao.erase(it);
  }

  for (const auto& cartao : cartoes) {
    if (!cartao->excluir) continue;
    EscreveLog("Excluir Tag:" + cartao->Cartao);
    if (!equipamento->ExcluirCartaoIdentificacao(*cartao)) {
      const bool recusado = equipamento->CartaoRecusado().value_or(true);
      EscreveLogErro("Excluir Tag:" + cartao->Cartao +
                     (recusado ? " recusado pelo concentrador" : " sem resposta do concentrador"));
      const auto [de, ate] = aguardamExclusao.equal_range(cartao.get());
      for (auto it = de; it != ate; ++it) falhou(*it->second, "exclusao recusada pelo concentrador");
      continue;
    }
    const auto [de, ate] = aguardamExclusao.equal_range(cartao.get());
    for (auto it = de; it != ate; ++it) sincronizado(*it->second);
  }
}

}  // namespace korvane
