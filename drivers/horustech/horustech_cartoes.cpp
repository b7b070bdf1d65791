// The identification cards of the Horustech controllers: the cards read at
// a nozzle's reader, and registering, deleting and listing the cards the
// controller holds.
#include <string_view>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_comando.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/campos/quadro_horustech.hpp"
#include "drivers/horustech/horustech.hpp"

namespace korvane {

namespace {

constexpr std::size_t kTamanhoCartao = 16;
const std::string kSemCartaoLido = ">!00020C56";
// ">!000E18" + next read position (6) + write position (6) + checksum.
constexpr std::size_t kTamanhoConfirmacaoLeitura = 22;
// ">!0018" + index + slot (6) + card (16) + checksum: the card just stored.
constexpr std::size_t kTamanhoCartaoGuardado = 32;
// ">!0002" + index + checksum: an empty slot.
constexpr std::size_t kTamanhoVazio = 10;

}  // namespace

ListaCartoesNaoCadastrados THORUSTECH::LerCartaoNaoCadastrado() {
  ListaCartoesNaoCadastrados lista;
  // A read given before and never stored is given again by the controller.
  leituraAConfirmar_ = false;
  const std::string resposta = Envia("0C", "", 500);
  if (Trim(resposta).empty() || resposta == kSemCartaoLido) return lista;
  std::string motivo;
  const auto leitura = LeituraCartaoDaResposta(resposta, motivo);
  if (!leitura) {
    // Not acknowledged: the controller gives the card again next time. One
    // that comes whole by its length yet unreadable the same way every time
    // would hold the read log for ever: after kLeiturasAteDescartar such
    // reads it is logged whole and acknowledged.
    const bool inteira = QuadroDoIndice(resposta, "0C");
    leiturasRecusadas_ = inteira && resposta == leituraRecusada_ ? leiturasRecusadas_ + 1 : (inteira ? 1 : 0);
    leituraRecusada_ = inteira ? resposta : std::string();
    if (leiturasRecusadas_ < kLeiturasAteDescartar) {
      EscreveLogErro("Leitura de cartão recusada (" + motivo + "), será lida novamente: " + TextoParaLog(resposta));
      return lista;
    }
    EscreveLogErro("Leitura de cartão descartada após " + std::to_string(kLeiturasAteDescartar) + " leituras (" +
                   motivo + "): " + TextoParaLog(resposta));
    leiturasRecusadas_ = 0;
    leituraRecusada_.clear();
    leituraAConfirmar_ = true;
    ConfirmarLeituraCartao();
    return lista;
  }
  leiturasRecusadas_ = 0;
  leituraRecusada_.clear();
  auto cartao = std::make_unique<TCartaoNaoCadastrado>();
  cartao->Cartao = TextoSeguro(leitura->cartao);
  cartao->Sensor = TextoSeguro(leitura->leitor);
  cartao->DataHora = TDateTime::Agora();
  cartao->PosicaoLeitura = leitura->posicao;
  cartao->MomentoLeitura = leitura->momento;
  leituraAConfirmar_ = true;
  lista.push_back(std::move(cartao));
  return lista;
}

void THORUSTECH::ConfirmarLeituraCartao() {
  if (!leituraAConfirmar_) return;
  leituraAConfirmar_ = false;
  const auto resposta = Troca("18", "", 500, "a confirmação da leitura de cartão");
  if (resposta && resposta->size() != kTamanhoConfirmacaoLeitura)
    EscreveLogErro("Confirmação da leitura de cartão fora do formato: " + TextoParaLog(*resposta));
}

TRetornoCadastroCartao THORUSTECH::CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) {
  const std::string& cartao = vDadosCadastro.Cartao;
  cartaoRecusado_ = true;
  if (!CartaoValido(cartao, "Cadastro de cartão")) return TRetornoCadastroCartao::NaoCadastrado;
  const std::string operacao = "o cadastro do cartão " + cartao;
  const auto resposta = Troca("0D", cartao + (vDadosCadastro.Permissao == "6" ? "04" : "27"), 300, operacao);
  if (!resposta) {
    cartaoRecusado_ = false;
    return TRetornoCadastroCartao::NaoCadastrado;
  }
  // Only the slot it took and the same card count as stored.
  if (resposta->size() == kTamanhoCartaoGuardado && DigitosDecimais(Coluna(*resposta, 9, 6)) &&
      Coluna(*resposta, 15, kTamanhoCartao) == cartao)
    return TRetornoCadastroCartao::Cadastrado;
  if (const auto codigo = StatusResposta(*resposta))
    EscreveLogErro("Concentrador recusou " + operacao + ": código de erro " + TextoParaLog(*codigo));
  else
    EscreveLogErro("Cadastro do cartão " + cartao + " não confirmado pelo concentrador: " + TextoParaLog(*resposta));
  return TRetornoCadastroCartao::NaoCadastrado;
}

bool THORUSTECH::ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) {
  cartaoRecusado_ = true;
  if (!CartaoValido(pCartao.Cartao, "Exclusão de cartão")) return false;
  const auto posicao = InteiroFixo(pCartao.idCartao, 6);
  if (!posicao) {
    EscreveLogErro("Exclusão de cartão recusada: posição " + std::to_string(pCartao.idCartao) + " fora de 6 dígitos");
    return false;
  }
  const bool aceito = ComandoAceito("0E", *posicao + pCartao.Cartao, 2000, "a exclusão do cartão " + pCartao.Cartao);
  cartaoRecusado_ = respostaInteira_;
  return aceito;
}

ListaCartoesIdentificacao THORUSTECH::ConsultarListaCartoesIdentificacao() {
  ListaCartoesIdentificacao lista;
  listaAteOFim_ = false;
  int vaziasSeguidas = 0;
  int tentativas = 0;
  int posicao = 0;
  for (; posicao <= kUltimaPosicaoCartao && vaziasSeguidas < kPosicoesVaziasParaFim;) {
    const std::string campoPosicao = *InteiroFixo(posicao, 6);
    const std::string resposta = Envia("0F", campoPosicao, 300);
    // Silence may be one lost frame; a slot that answers unreadably every
    // time is the controller's own.
    cartaoRecusado_ = !resposta.empty();
    if (resposta.empty())
      throw ErroListaCartoes("Lista de cartões interrompida: o concentrador não respondeu na posição " +
                             std::to_string(posicao));
    const bool vazia = resposta.size() == kTamanhoVazio && MotivoRespostaInvalida(resposta, "0F").empty();
    // A card of another slot would be deleted from the wrong one.
    const auto cartao = vazia ? std::nullopt : CartaoDaLinha(resposta, campoPosicao);
    if (!vazia && !cartao) {
      if (++tentativas >= kTentativasPorPosicao)
        throw ErroListaCartoes("Lista de cartões interrompida: sem resposta válida na posição " +
                               std::to_string(posicao) + " após " + std::to_string(kTentativasPorPosicao) +
                               " tentativas: " + TextoParaLog(resposta));
      continue;
    }
    tentativas = 0;
    ++posicao;
    if (vazia) {
      ++vaziasSeguidas;
      continue;
    }
    vaziasSeguidas = 0;
    auto lido = std::make_unique<TCartaoIdenficacao>();
    lido->idCartao = posicao - 1;
    lido->Cartao = TextoSeguro(*cartao);
    lido->ativo = true;
    lista.push_back(std::move(lido));
  }
  listaAteOFim_ = posicao > kUltimaPosicaoCartao;
  return lista;
}

bool THORUSTECH::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para Horustech!");
  return false;
}

}  // namespace korvane
