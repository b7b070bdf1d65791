// The identification cards of the Horustech controllers: the cards read at
// a nozzle's reader, and registering, deleting and listing the cards the
// controller holds.
#include <string_view>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "drivers/campos_comando.hpp"
#include "drivers/companytec/campos_companytec.hpp"
#include "drivers/companytec_util.hpp"
#include "drivers/horustech/horustech.hpp"
#include "drivers/horustech/quadro_horustech.hpp"

namespace korvane {

namespace {

constexpr std::size_t kTamanhoCartao = 16;
const std::string kSemCartaoLido = ">!00020C56";
// ">!00200C" + 6 not read + three reader fields + "00" + card + checksum.
constexpr std::size_t kTamanhoCartaoLido = 40;
// ">!0018" + index + slot (6) + card (16) + checksum: the card of a slot
// (list) or the one just stored (register).
constexpr std::size_t kTamanhoCartaoGuardado = 32;
// ">!0002" + index + checksum: an empty slot.
constexpr std::size_t kTamanhoVazio = 10;

// The reader's code: the first of the three reader fields that is not "00".
std::string Leitor(std::string_view resposta) {
  for (std::size_t coluna : {15, 17})
    if (const std::string campo = Coluna(resposta, coluna, 2); campo != "00") return campo;
  return Coluna(resposta, 19, 2);
}

}  // namespace

ListaCartoesNaoCadastrados THORUSTECH::LerCartaoNaoCadastrado() {
  ListaCartoesNaoCadastrados lista;
  const std::string resposta = Envia("0C", "", 500);
  if (Trim(resposta).empty() || resposta == kSemCartaoLido) return lista;
  std::string motivo = MotivoRespostaInvalida(resposta, "0C");
  if (motivo.empty() && resposta.size() != kTamanhoCartaoLido)
    motivo = "tamanho " + std::to_string(resposta.size()) + " diferente de " + std::to_string(kTamanhoCartaoLido);
  if (!motivo.empty()) {
    // Not acknowledged: the controller gives the card again next time.
    EscreveLogErro("Leitura de cartão recusada (" + motivo + "), será lida novamente: " + TextoParaLog(resposta));
    return lista;
  }
  auto cartao = std::make_unique<TCartaoNaoCadastrado>();
  cartao->Cartao = TextoSeguro(Coluna(resposta, 23, kTamanhoCartao));
  cartao->Sensor = TextoSeguro(Leitor(resposta));
  cartao->DataHora = TDateTime::Agora();
  Troca("18", "", 500, "a confirmação da leitura de cartão");
  lista.push_back(std::move(cartao));
  return lista;
}

TRetornoCadastroCartao THORUSTECH::CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) {
  const std::string& cartao = vDadosCadastro.Cartao;
  if (!CartaoValido(cartao, "Cadastro de cartão")) return TRetornoCadastroCartao::NaoCadastrado;
  const std::string operacao = "o cadastro do cartão " + cartao;
  const auto resposta = Troca("0D", cartao + (vDadosCadastro.Permissao == "6" ? "04" : "27"), 300, operacao);
  if (!resposta) return TRetornoCadastroCartao::NaoCadastrado;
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
  if (!CartaoValido(pCartao.Cartao, "Exclusão de cartão")) return false;
  const auto posicao = InteiroFixo(pCartao.idCartao, 6);
  if (!posicao) {
    EscreveLogErro("Exclusão de cartão recusada: posição " + std::to_string(pCartao.idCartao) + " fora de 6 dígitos");
    return false;
  }
  return ComandoAceito("0E", *posicao + pCartao.Cartao, 2000, "a exclusão do cartão " + pCartao.Cartao);
}

ListaCartoesIdentificacao THORUSTECH::ConsultarListaCartoesIdentificacao() {
  ListaCartoesIdentificacao lista;
  int vaziasSeguidas = 0;
  int tentativas = 0;
  for (int posicao = 0; posicao <= kUltimaPosicaoCartao && vaziasSeguidas < kPosicoesVaziasParaFim;) {
    const std::string campoPosicao = *InteiroFixo(posicao, 6);
    const std::string resposta = Envia("0F", campoPosicao, 300);
    if (resposta.empty()) {
      EscreveLogErro("Lista de cartões interrompida: o concentrador não respondeu na posição " +
                     std::to_string(posicao));
      return lista;
    }
    const bool inteira = MotivoRespostaInvalida(resposta, "0F").empty();
    const bool vazia = inteira && resposta.size() == kTamanhoVazio;
    // A card of another slot would be deleted from the wrong one.
    const bool comCartao =
        inteira && resposta.size() == kTamanhoCartaoGuardado && Coluna(resposta, 9, 6) == campoPosicao;
    if (!vazia && !comCartao) {
      if (++tentativas >= kTentativasPorPosicao) {
        EscreveLogErro("Lista de cartões interrompida: sem resposta válida na posição " + std::to_string(posicao) +
                       " após " + std::to_string(kTentativasPorPosicao) + " tentativas: " + TextoParaLog(resposta));
        return lista;
      }
      continue;
    }
    tentativas = 0;
    ++posicao;
    if (vazia) {
      ++vaziasSeguidas;
      continue;
    }
    vaziasSeguidas = 0;
    auto cartao = std::make_unique<TCartaoIdenficacao>();
    cartao->idCartao = posicao - 1;
    cartao->Cartao = TextoSeguro(Coluna(resposta, 15, kTamanhoCartao));
    cartao->ativo = true;
    lista.push_back(std::move(cartao));
  }
  return lista;
}

bool THORUSTECH::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para Horustech!");
  return false;
}

}  // namespace korvane
