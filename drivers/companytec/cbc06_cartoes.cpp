// The identification cards of the CBC06: registering, deleting and listing
// the cards it holds, and the cards read at a nozzle that it does not hold.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_comando.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/campos/quadro_horustech.hpp"
#include "drivers/companytec/cbc06.hpp"
#include "drivers/companytec/quadro_companytec.hpp"

namespace korvane {

namespace {

// A position without a card: never used, or left by a deletion. Cards after
// it are still there.
const std::string kSemCartao(16, 'F');
// An empty record, as some controllers answer: no card either.
const std::string kCartaoVazio(16, '0');
constexpr std::size_t kTamanhoCartao = 16;
// "(", 47 characters up to the type, the checksum and ")".
constexpr std::size_t kTamanhoRegistroCartao = 52;
// "(0)" means the controller is busy: the same position is asked again, but
// not for ever.
constexpr int kTentativasPorPosicao = 5;

std::string HoraHHMM(TTime hora) {
  const PartesDataHora p = hora.DataHora().Partes();
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%02d", p.hora % 100, p.minuto % 100);
  return texto;
}

// Windows A and B (start and end, HHMM) of a card for a shift: none without
// one (00:00 to 00:00); a night shift (22:00 to 06:00) is the morning up to
// its end and the evening from its start, the hours between closed.
struct Janelas {
  std::string inicioA = "0000", fimA = "0000", inicioB = "0000", fimB = "0000";
  bool comTurno = false;
};
Janelas JanelasDoTurno(TTime inicio, TTime fim) {
  Janelas janelas;
  if (inicio.Dias() <= 0 && fim.Dias() <= 0) return janelas;
  janelas.comTurno = true;
  if (inicio > fim) {
    janelas.fimA = HoraHHMM(fim);
    janelas.inicioB = HoraHHMM(inicio);
    janelas.fimB = "2359";
  } else {
    janelas.inicioA = HoraHHMM(inicio);
    janelas.fimA = HoraHHMM(fim);
  }
  return janelas;
}

// True when resposta is inicio + the 6-digit position the controller used +
// ")"; "000000" is its refusal.
bool PosicaoConfirmada(const std::string& resposta, std::string_view inicio) {
  if (resposta.size() != inicio.size() + 7 || resposta.compare(0, inicio.size(), inicio) != 0 ||
      resposta.back() != ')')
    return false;
  const auto posicao = DigitosDecimais(std::string_view(resposta).substr(inicio.size(), 6));
  return posicao && *posicao != 0;
}

}  // namespace

bool TCBC06::PercorreCartoes(const std::function<bool(int, const std::string&)>& visita) {
  std::int64_t vistos = 0;
  int tentativas = 0;
  for (int posicao = 1; posicao <= kCapacidadeCartoes;) {
    const std::string resposta =
        EnviarComando(MontaChecksum("?LF" + *InteiroFixo(posicao, 6), false), 300);
    if (resposta.empty()) {
      EscreveLogErro("Lista de cartões interrompida: o concentrador não respondeu na posição " +
                     std::to_string(posicao));
      return false;
    }
    // "(0)": busy. A record that fails its checksum or carries no count of
    // cards is asked again too: a garbled card would be taken for a stranger
    // and deleted, a garbled count would end the walk early.
    const auto guardados = DigitosDecimais(Coluna(resposta, 10, 6));
    if (!ConfereRegistro(resposta, kTamanhoRegistroCartao) || !guardados || *guardados > kCapacidadeCartoes) {
      if (++tentativas >= kTentativasPorPosicao) {
        EscreveLogErro("Lista de cartões interrompida: sem registro na posição " + std::to_string(posicao) +
                       " após " + std::to_string(kTentativasPorPosicao) + " tentativas: " +
                       TextoParaLog(resposta));
        return false;
      }
      continue;
    }
    tentativas = 0;
    const std::string cartao = Coluna(resposta, 16, kTamanhoCartao);
    if (cartao != kSemCartao && cartao != kCartaoVazio) {
      ++vistos;
      if (!visita(posicao, resposta)) return true;
    }
    // The count of the latest record: a card stored or deleted meanwhile moves it.
    if (vistos >= *guardados) return true;
    ++posicao;
  }
  EscreveLogErro("Lista de cartões incompleta: fim das " + std::to_string(kCapacidadeCartoes) +
                 " posições da memória com " + std::to_string(vistos) + " cartões, menos que os informados");
  return false;
}

std::optional<bool> TCBC06::ExisteCartaoIdentificacao(const std::string& cartao) {
  bool existe = false;
  const bool completo = PercorreCartoes([&](int, const std::string& registro) {
    existe = Coluna(registro, 16, kTamanhoCartao) == cartao;
    return !existe;
  });
  if (!completo) return std::nullopt;
  return existe;
}

ListaCartoesIdentificacao TCBC06::ConsultarListaCartoesIdentificacao() {
  ListaCartoesIdentificacao lista;
  const bool inteira = PercorreCartoes([&](int indice, const std::string& registro) {
    auto cartao = std::make_unique<TCartaoIdenficacao>();
    cartao->idCartao = indice;
    cartao->Cartao = Coluna(registro, 16, 16);
    cartao->turnoInicialA = Coluna(registro, 32, 4);
    cartao->turnoFinalA = Coluna(registro, 36, 4);
    cartao->turnoInicialB = Coluna(registro, 40, 4);
    cartao->turnoFinalB = Coluna(registro, 44, 4);
    // The control code the card was stored with: its deletion sends it.
    cartao->tipo = Coluna(registro, 48, 2);
    cartao->ativo = true;
    lista.push_back(std::move(cartao));
    return true;
  });
  // A list broken off is no list: a card missing from it may still be there.
  if (!inteira) throw ErroListaCartoes("Lista de cartões interrompida após " + std::to_string(lista.size()) + " cartões");
  return lista;
}

bool TCBC06::JanelasConferem(const TCartaoIdenficacao& pCartao, const CadastroCartaoFuncionario& dados) const {
  const Janelas j = JanelasDoTurno(dados.TurnoInicio, dados.TurnoFim);
  return pCartao.turnoInicialA == j.inicioA && pCartao.turnoFinalA == j.fimA && pCartao.turnoInicialB == j.inicioB &&
         pCartao.turnoFinalB == j.fimB;
}

TRetornoCadastroCartao TCBC06::CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) {
  if (!CartaoValido(vDadosCadastro.Cartao, "Cadastro de cartão")) return TRetornoCadastroCartao::NaoCadastrado;
  if (vDadosCadastro.Permissao.size() != 1 || vDadosCadastro.Controle.size() != 1 ||
      !TextoDeQuadro(vDadosCadastro.Permissao + vDadosCadastro.Controle)) {
    EscreveLogErro("Cadastro de cartão recusado: permissão '" + TextoParaLog(vDadosCadastro.Permissao) +
                   "' e controle '" + TextoParaLog(vDadosCadastro.Controle) + "' devem ter um caractere cada");
    return TRetornoCadastroCartao::NaoCadastrado;
  }
  if (vDadosCadastro.VerificarStatus) {
    const auto existe = ExisteCartaoIdentificacao(vDadosCadastro.Cartao);
    if (!existe) {
      // A card not known to be absent is not sent: it could end up stored twice.
      EscreveLogErro("Cadastro do cartão " + vDadosCadastro.Cartao +
                     " não enviado: a lista de cartões do concentrador não pôde ser lida");
      return TRetornoCadastroCartao::NaoCadastrado;
    }
    if (*existe) return TRetornoCadastroCartao::CartaoJaExistente;
  }

  const Janelas j = JanelasDoTurno(vDadosCadastro.TurnoInicio, vDadosCadastro.TurnoFim);
  const std::string permissao = j.comTurno ? "2" : vDadosCadastro.Permissao;
  const std::string comando = "?F" + permissao + vDadosCadastro.Controle + "G" + vDadosCadastro.Cartao + j.inicioA +
                              j.fimA + j.inicioB + j.fimB;
  const std::string resposta = EnviarComando(MontaChecksum(comando, false), 2000);
  // Only "(FG" + the position it took: the reading cycle counts the card as
  // stored and does not send it again.
  if (PosicaoConfirmada(resposta, "(FG")) return TRetornoCadastroCartao::Cadastrado;
  EscreveLogErro("Cadastro do cartão " + vDadosCadastro.Cartao + " não confirmado pelo concentrador: " +
                 TextoParaLog(resposta));
  return TRetornoCadastroCartao::NaoCadastrado;
}

bool TCBC06::ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) {
  if (!CartaoValido(pCartao.Cartao, "Exclusão de cartão")) return false;
  // The controller deletes a card only with the control code it was stored
  // with, which the list read keeps in tipo.
  if (pCartao.tipo.size() != 2 || !TextoDeQuadro(pCartao.tipo)) {
    EscreveLogErro("Exclusão do cartão " + pCartao.Cartao + " recusada: código de controle '" +
                   TextoParaLog(pCartao.tipo) + "' não é o de dois caracteres da lista do concentrador");
    return false;
  }
  const auto indice = InteiroFixo(pCartao.idCartao, 6);
  if (!indice) {
    EscreveLogErro("Exclusão de cartão recusada: índice " + std::to_string(pCartao.idCartao) + " fora de 6 dígitos");
    return false;
  }
  const std::string resposta = EnviarComando(
      MontaChecksum("?F" + pCartao.tipo + "A" + pCartao.Cartao + "00" + *indice + "00000000", false), 2000);
  // "(FA" and the position deleted; "000000" when nothing was.
  if (PosicaoConfirmada(resposta, "(FA")) return true;
  EscreveLogErro("Exclusão do cartão " + pCartao.Cartao + " não confirmada pelo concentrador: " +
                 TextoParaLog(resposta));
  return false;
}

ListaCartoesNaoCadastrados TCBC06::LerCartaoNaoCadastrado() {
  ListaCartoesNaoCadastrados lista;
  // A read given before and never stored is given again by the controller.
  leituraAConfirmar_ = false;
  const bool horustech = ModeloEquipamento() == TModeloEquipamento::HORUSTECH;
  std::string resposta;
  if (horustech)
    resposta = canal_.EnviarComandoAte(">?00020C74", 500, RespostaHorustechCompleta, false);
  else if (ModeloEquipamento() == TModeloEquipamento::CBC)
    resposta = EnviarComando(MontaChecksum("?A", false), 500);
  else
    return lista;

  const std::string aparada = Trim(resposta);
  if (aparada.empty() || aparada == "(0)" || resposta == ">!00020C56") return lista;

  auto cartao = std::make_unique<TCartaoNaoCadastrado>();
  if (horustech) {
    std::string motivo;
    const auto leitura = LeituraCartaoDaResposta(resposta, motivo);
    if (!leitura) {
      // Not acknowledged: the controller gives the card again next time.
      EscreveLogErro("Leitura de cartão recusada (" + motivo + "), será lida novamente: " + TextoParaLog(resposta));
      return lista;
    }
    cartao->Cartao = TextoSeguro(leitura->cartao);
    cartao->Sensor = TextoSeguro(leitura->leitor);
    cartao->PosicaoLeitura = leitura->posicao;
  } else {
    cartao->Cartao = Coluna(resposta, 3, 16);
    cartao->Sensor = Coluna(resposta, 19, 2);
    if (cartao->Cartao.size() < kTamanhoCartao || cartao->Sensor.size() < 2) {
      EscreveLogErro("Leitura de cartão incompleta, será lida novamente: " + TextoParaLog(resposta));
      return lista;
    }
  }
  cartao->DataHora = TDateTime::Agora();
  leituraAConfirmar_ = true;
  lista.push_back(std::move(cartao));
  return lista;
}

void TCBC06::ConfirmarLeituraCartao() {
  if (!leituraAConfirmar_) return;
  leituraAConfirmar_ = false;
  if (ModeloEquipamento() != TModeloEquipamento::HORUSTECH) {
    EnviarComando(MontaChecksum("?I", false), 300);
    return;
  }
  const std::string resposta = canal_.EnviarComandoAte(">?0002186A", 500, RespostaHorustechCompleta, false);
  if (const std::string motivo = MotivoRespostaInvalida(resposta, "18"); !motivo.empty())
    EscreveLogErro("Confirmação da leitura de cartão recusada (" + motivo + "): " + TextoParaLog(resposta));
}

}  // namespace korvane
