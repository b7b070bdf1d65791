// The identification cards of the CBC06: registering, deleting and listing
// the cards it holds, and the cards read at a nozzle that it does not hold.
#include <cstdio>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "drivers/companytec/campos_companytec.hpp"
#include "drivers/companytec/cbc06.hpp"
#include "drivers/companytec_util.hpp"

namespace korvane {

namespace {

const std::string kCartaoFim(16, 'F');
const std::string kCartaoVazio(16, '0');
constexpr std::size_t kTamanhoCartao = 16;
// "(", 47 characters up to the type, the checksum and ")".
constexpr std::size_t kTamanhoRegistroCartao = 52;
constexpr int kMaximoIndice = 999999;
// "(0)" means the controller is busy: the same index is asked again, but
// not for ever.
constexpr int kTentativasPorIndice = 5;

std::string HoraHHMM(TTime hora) {
  const PartesDataHora p = hora.DataHora().Partes();
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%02d", p.hora % 100, p.minuto % 100);
  return texto;
}

bool CartaoValido(const std::string& cartao, const std::string& operacao) {
  if (cartao.size() == kTamanhoCartao && TextoDeQuadro(cartao)) return true;
  EscreveLogErro(operacao + " recusado: o cartão " + TextoParaLog(cartao) +
                 " não tem 16 caracteres imprimíveis sem parênteses");
  return false;
}

}  // namespace

bool TCBC06::PercorreCartoes(const std::function<bool(int, const std::string&)>& visita) {
  int tentativas = 0;
  for (int indice = 0; indice <= kMaximoIndice;) {
    const std::string resposta =
        EnviarComando(MontaChecksum("?LF" + *InteiroFixo(indice, 6), false), 300);
    if (resposta.empty()) {
      EscreveLogErro("Lista de cartões interrompida: o concentrador não respondeu no índice " +
                     std::to_string(indice));
      return false;
    }
    // "(0)": busy. A record that fails its checksum is asked again too: a
    // garbled card would be taken for a stranger and deleted.
    if (resposta.size() < kTamanhoRegistroCartao || !ConfereRegistro(resposta, resposta.size())) {
      if (++tentativas >= kTentativasPorIndice) {
        EscreveLogErro("Lista de cartões interrompida: sem registro no índice " + std::to_string(indice) +
                       " após " + std::to_string(kTentativasPorIndice) + " tentativas");
        return false;
      }
      continue;
    }
    tentativas = 0;
    const std::string cartao = Coluna(resposta, 16, kTamanhoCartao);
    if (cartao == kCartaoFim) return true;
    if (cartao != kCartaoVazio && !visita(indice, resposta)) return true;
    ++indice;
  }
  EscreveLogErro("Lista de cartões interrompida: nenhum registro de fim até o índice " +
                 std::to_string(kMaximoIndice));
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
  PercorreCartoes([&](int indice, const std::string& registro) {
    auto cartao = std::make_unique<TCartaoIdenficacao>();
    cartao->idCartao = indice;
    cartao->Cartao = Coluna(registro, 16, 16);
    cartao->turnoInicialA = Coluna(registro, 32, 4);
    cartao->turnoFinalA = Coluna(registro, 36, 4);
    cartao->turnoInicialB = Coluna(registro, 40, 4);
    cartao->turnoFinalB = Coluna(registro, 44, 4);
    cartao->tipo = Coluna(registro, 48, 2);
    cartao->ativo = true;
    lista.push_back(std::move(cartao));
    return true;
  });
  return lista;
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

  std::string permissao = vDadosCadastro.Permissao;
  std::string inicioA = "0000", fimA = "0000", inicioB = "0000", fimB = "0000";
  const TTime inicio = vDadosCadastro.TurnoInicio, fim = vDadosCadastro.TurnoFim;
  if (inicio.Dias() > 0 || fim.Dias() > 0) {
    permissao = "2";
    if (inicio > fim) {
      // A night shift (22:00 to 06:00) is the morning up to its end and the
      // evening from its start; the hours between stay closed.
      fimA = HoraHHMM(fim);
      inicioB = HoraHHMM(inicio);
      fimB = "2359";
    } else {
      inicioA = HoraHHMM(inicio);
      fimA = HoraHHMM(fim);
    }
  }
  const std::string comando =
      "?F" + permissao + vDadosCadastro.Controle + "G" + vDadosCadastro.Cartao + inicioA + fimA + inicioB + fimB;
  const std::string resposta = EnviarComando(MontaChecksum(comando, false), 2000);
  return Coluna(resposta, 2, 2) == "FG" ? TRetornoCadastroCartao::Cadastrado : TRetornoCadastroCartao::NaoCadastrado;
}

bool TCBC06::ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) {
  if (!CartaoValido(pCartao.Cartao, "Exclusão de cartão")) return false;
  const auto indice = InteiroFixo(pCartao.idCartao, 6);
  if (!indice) {
    EscreveLogErro("Exclusão de cartão recusada: índice " + std::to_string(pCartao.idCartao) + " fora de 6 dígitos");
    return false;
  }
  const std::string resposta =
      EnviarComando(MontaChecksum("?FFFA" + pCartao.Cartao + "00" + *indice + "00000000", false), 2000);
  // "(FA" and the position deleted; "000000" when nothing was.
  if (Coluna(resposta, 1, 3) != "(FA") return false;
  const auto posicao = DigitosDecimais(Coluna(resposta, 4, 6));
  return Coluna(resposta, 4, 6).size() == 6 && posicao && *posicao != 0;
}

ListaCartoesNaoCadastrados TCBC06::LerCartaoNaoCadastrado() {
  ListaCartoesNaoCadastrados lista;
  const bool horustech = ModeloEquipamento() == TModeloEquipamento::HORUSTECH;
  std::string resposta;
  if (horustech)
    resposta = EnviarComando(">?00020C74", 500, false);
  else if (ModeloEquipamento() == TModeloEquipamento::CBC)
    resposta = EnviarComando(MontaChecksum("?A", false), 500);
  else
    return lista;

  const std::string aparada = Trim(resposta);
  if (aparada.empty() || aparada == "(0)" || resposta.rfind(">!00020C56", 0) == 0) return lista;

  auto cartao = std::make_unique<TCartaoNaoCadastrado>();
  if (resposta.rfind(">!", 0) != 0) {
    cartao->Cartao = Coluna(resposta, 3, 16);
    cartao->Sensor = Coluna(resposta, 19, 2);
  } else {
    cartao->Cartao = Coluna(resposta, 23, 16);
    cartao->Sensor = Coluna(resposta, 15, 2);
    if (cartao->Sensor == "00") cartao->Sensor = Coluna(resposta, 17, 2);
    if (cartao->Sensor == "00") cartao->Sensor = Coluna(resposta, 19, 2);
  }
  if (cartao->Cartao.size() < kTamanhoCartao || cartao->Sensor.size() < 2) {
    // Not acknowledged: the controller gives the card again next time.
    EscreveLogErro("Leitura de cartão incompleta, será lida novamente: " + TextoParaLog(resposta));
    return lista;
  }
  cartao->DataHora = TDateTime::Agora();
  if (horustech)
    EnviarComando(">?0002186A", 500, false);
  else
    EnviarComando(MontaChecksum("?I", false), 300);
  lista.push_back(std::move(cartao));
  return lista;
}

}  // namespace korvane
