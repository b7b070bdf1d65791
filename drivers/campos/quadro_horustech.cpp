/*
 * Builds the command frames and judges and takes apart what comes back, which is either a ">!"
 * frame or a bare card-list line. The functions keep no state, so the order of calls is up to the
 * caller: the completeness tests suit a buffer still filling, the validity checks a finished
 * reply. Completeness accepts extra bytes while validity wants the exact size, so a reply with
 * bytes after its frame ends the read and is then refused with a reason.
 */
#include "drivers/campos/quadro_horustech.hpp"

#include <cctype>
#include <cstdio>

#include "core/numeros.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/campos/colunas.hpp"

namespace korvane {

namespace {

constexpr std::string_view kInicioResposta = ">!";
// ">!" + LLLL before the index, the checksum after the data.
constexpr std::size_t kCabecalho = 6;
constexpr std::size_t kChecksum = 2;
// Card-list line: slot + "; " + card, then the fields after the card's ";".
constexpr std::size_t kPosicaoLinha = 6;
constexpr std::size_t kCartaoLinha = 16;
constexpr std::size_t kFimCartaoLinha = kPosicaoLinha + 2 + kCartaoLinha;
// Seven fields follow the card; two follow its second showing in field 7,
// when field 7 shows it.
constexpr std::size_t kCamposDepoisDoCartao = 7;
constexpr std::size_t kCamposDepoisDaRepeticao = 2;

// The length field of a reply; none when it is not four hexadecimal digits
// (or has not all arrived).
std::optional<std::size_t> Comprimento(std::string_view resposta) {
  // With fewer than six characters substr would give a shortened field, and its digits alone could
  // pass the loop below as a wrong length.
  if (resposta.size() < kCabecalho) return std::nullopt;
  const std::string_view campo = resposta.substr(2, 4);
  for (char c : campo)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return static_cast<std::size_t>(HexParaInteiro(campo));
}

// The fields ended after the card's ";", and how many a whole line has
// there: counted after the card's second showing when field 7 shows it (so
// a card holding ";" is counted right), else after the card. None while the
// card's ";" has not arrived.
struct CamposDaLinha {
  std::size_t vistos = 0;
  std::size_t esperados = 0;
};
std::optional<CamposDaLinha> CamposDepoisDoCartao(std::string_view linha) {
  // The card's ";" sits at index 6 + 2 + 16 = 24, so 25 characters must be there before it is
  // read.
  if (linha.size() <= kFimCartaoLinha || linha[kFimCartaoLinha] != ';') return std::nullopt;
  const auto conta = [](std::string_view resto) {
    std::size_t campos = 0;
    for (char c : resto) campos += c == ';';
    return campos;
  };
  const std::string repetido = "; " + std::string(linha.substr(kPosicaoLinha + 2, kCartaoLinha)) + ";";
  // The search starts past the card's own ";", so the first showing cannot match itself. In a
  // whole line whose repeated card holds one ";", counting from the first showing would give 8
  // instead of 7; counting after the repeat gives 2.
  const auto inicio = linha.find(repetido, kFimCartaoLinha + 1);
  if (inicio != std::string_view::npos)
    return CamposDaLinha{conta(linha.substr(inicio + repetido.size())), kCamposDepoisDaRepeticao};
  return CamposDaLinha{conta(linha.substr(kFimCartaoLinha + 1)), kCamposDepoisDoCartao};
}

}  // namespace

std::string QuadroHorustech(std::string_view indice, std::string_view parametros) {
  char comprimento[8];
  // The mask keeps the length at four digits, which fit the buffer. Index "0C" without parameters
  // counts 2, so the frame is ">?00020C" and, with its checksum, ">?00020C74".
  std::snprintf(comprimento, sizeof comprimento, "%04zX", (indice.size() + parametros.size()) & 0xFFFF);
  return MontaChecksum(">?" + std::string(comprimento) + std::string(indice) + std::string(parametros), true);
}

// The order of the checks matters: the prefix comes before the length field is cut out, and the
// exact size before the index and the two checksum characters are read, so those reads stay inside
// resposta.
std::string MotivoRespostaInvalida(std::string_view resposta, std::string_view indice) {
  if (resposta.substr(0, kInicioResposta.size()) != kInicioResposta) {
    const auto inicio = resposta.find(kInicioResposta);
    return inicio == std::string_view::npos ? "resposta sem '>!' inicial"
                                            : std::to_string(inicio) + " caracteres antes do quadro";
  }
  const auto comprimento = Comprimento(resposta);
  if (!comprimento)
    return "campo de tamanho '" + TextoSeguro(resposta.substr(2, 4)) + "' não é de 4 dígitos hexadecimais";
  if (*comprimento < indice.size())
    return "campo de tamanho " + std::string(resposta.substr(2, 4)) + " não cabe o índice";
  const std::size_t esperado = kCabecalho + *comprimento + kChecksum;
  if (resposta.size() != esperado)
    return "tamanho " + std::to_string(resposta.size()) + " diferente de " + std::to_string(esperado) +
           (resposta.size() < esperado ? " (quadro cortado)" : " (caracteres depois do quadro)");
  if (resposta.substr(kCabecalho, indice.size()) != indice)
    return "índice '" + TextoSeguro(resposta.substr(kCabecalho, indice.size())) + "' diferente de '" +
           std::string(indice) + "'";
  const std::string_view corpo = resposta.substr(0, esperado - kChecksum);
  // MontaChecksum gives the body back with the checksum appended, so cutting off the body's length
  // leaves the two digits to compare.
  const std::string calculado = MontaChecksum(corpo, true).substr(corpo.size());
  const std::string_view recebido = resposta.substr(esperado - kChecksum);
  // Received digits are raised to upper case first, so "6a" matches a calculated "6A".
  if (std::toupper(static_cast<unsigned char>(recebido[0])) != calculado[0] ||
      std::toupper(static_cast<unsigned char>(recebido[1])) != calculado[1])
    return "checksum " + TextoSeguro(recebido) + " diferente do calculado " + calculado;
  return {};
}

bool QuadroDoIndice(std::string_view resposta, std::string_view indice) {
  if (resposta.substr(0, kInicioResposta.size()) != kInicioResposta) return false;
  const auto comprimento = Comprimento(resposta);
  return comprimento && *comprimento >= indice.size() && resposta.size() == kCabecalho + *comprimento + kChecksum &&
         resposta.substr(kCabecalho, indice.size()) == indice;
}

bool RespostaHorustechCompleta(std::string_view resposta) {
  // A lone ">" also takes this path and counts as incomplete, being far too short for a line; once
  // "!" arrives the reply is judged as a frame.
  if (resposta.substr(0, kInicioResposta.size()) != kInicioResposta) return LinhaCartaoCompleta(resposta);
  const auto comprimento = Comprimento(resposta);
  return comprimento && resposta.size() >= kCabecalho + *comprimento + kChecksum;
}

bool LinhaCartaoCompleta(std::string_view linha) {
  const auto campos = CamposDepoisDoCartao(linha);
  return campos && campos->vistos >= campos->esperados;
}

std::optional<std::string> CartaoDaLinha(std::string_view linha, std::string_view posicao) {
  const auto campos = CamposDepoisDoCartao(linha);
  // Completeness accepts more fields than expected, but here the count must be exact. The final
  // ";" test also refuses stray characters after the last field, which the count alone would not
  // show.
  if (!campos || campos->vistos != campos->esperados || linha.substr(0, kPosicaoLinha) != posicao ||
      linha.substr(kPosicaoLinha, 2) != "; " || linha.back() != ';')
    return std::nullopt;
  return std::string(linha.substr(kPosicaoLinha + 2, kCartaoLinha));
}

std::optional<LeituraCartaoHorustech> LeituraCartaoDaResposta(std::string_view resposta, std::string& motivo) {
  // 6 + 0x28 (40) + 2 = 48, where the 40 are index 2, place 6, nozzles 8, card 16 and moment 8.
  constexpr std::size_t kTamanhoCartaoLido = 48;
  motivo = MotivoRespostaInvalida(resposta, "0C");
  if (motivo.empty() && resposta.size() != kTamanhoCartaoLido)
    motivo = "tamanho " + std::to_string(resposta.size()) + " diferente de " + std::to_string(kTamanhoCartaoLido);
  // An empty motivo means every check so far passed; later ones run only then, so the columns are
  // read from a 48-character reply and posicao holds a value past the return below.
  const auto posicao = motivo.empty() ? DigitosDecimais(Coluna(resposta, 9, 6)) : std::nullopt;
  if (motivo.empty() && (!posicao || !DigitosDecimais(Coluna(resposta, 15, 8)) ||
                         !DigitosDecimais(Coluna(resposta, 39, 8))))
    motivo = "posição, bicos, data ou hora fora de dígitos";
  if (!motivo.empty()) return std::nullopt;
  LeituraCartaoHorustech leitura;
  leitura.posicao = *posicao;
  // The fourth nozzle is the fallback: "00", "14", "00", "00" gives "14", while four "00" leave
  // "00".
  leitura.leitor = Coluna(resposta, 21, 2);
  for (std::size_t coluna : {15, 17, 19}) {
    if (std::string campo = Coluna(resposta, coluna, 2); campo != "00") {
      leitura.leitor = std::move(campo);
      break;
    }
  }
  leitura.cartao = Coluna(resposta, 23, kCartaoLinha);
  leitura.momento = Coluna(resposta, 39, 8);
  return leitura;
}

std::optional<std::string> StatusResposta(std::string_view resposta) {
  // ">!0004" + index (2) + status (2) + checksum (2).
  if (resposta.size() != kCabecalho + 4 + kChecksum) return std::nullopt;
  // Offset 8 skips the six header characters and the two of the index.
  return std::string(resposta.substr(8, 2));
}

}  // namespace korvane
