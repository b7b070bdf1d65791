/*
 * Answers the frames of a Horustech controller from a forecourt held in memory. TiraQuadros cuts
 * whole frames out of the received bytes; RespondeQuadro checks one, applies a scripted loss or
 * refusal, and passes the rest to RespondeIndice. Fuelings and card readings are both read and
 * then confirmed: asking twice gives the same one until a second frame moves on. RespondeQuadro
 * and the accessors take mutex_, which the control lines share; the helpers they call expect it
 * held and must not lock it.
 */
#include "tools/horustech_simulador/simulador_horustech.hpp"

#include <algorithm>
#include <utility>

#include "tools/horustech_simulador/campos_horustech.hpp"

namespace korvane::simulador {

using namespace horustech;

namespace {

// An open frame longer than this is not a frame: its ">" is dropped.
constexpr std::size_t kMaiorQuadro = 512;

// An index missing here is answered "EE" before RespondeIndice sees it, so a new command needs an
// entry here as well as a branch there, where whatever is left over is taken as "13".
bool IndiceConhecido(std::string_view indice) {
  static constexpr std::string_view kIndices[] = {"01", "02", "05", "06", "09", "0A", "0C",
                                                  "0D", "0E", "0F", "13", "18", "26", "32"};
  return std::find(std::begin(kIndices), std::end(kIndices), indice) != std::end(kIndices);
}

// ">!" + length + index and data + checksum.
std::string Resposta(const std::string& dados) {
  // The length counts index and data, not the checksum: "0900" gives ">!00040900" and then its two
  // digits.
  const std::string corpo = ">!" + Hex4(dados.size()) + dados;
  return corpo + SimuladorHorustech::Checksum(corpo);
}

// The maker's error digits.
constexpr char kSemBico = '7';
constexpr char kModoInvalido = '9';
constexpr char kParametroInvalido = 'C';
// Not given for a scripted refusal; the pump's own refusal is the nearest.
constexpr char kRecusaDaBomba = '5';

std::string Erro(const std::string& indice, char codigo = kParametroInvalido) {
  return Resposta(indice + "E" + std::string(1, codigo));
}

// After the nozzle: id(16) + kind + authorise + amount(6) + two digits + type + "00000".
bool PresetIdentificadoValido(std::string_view p) {
  // The size is tested first so that the positions after it exist: 16 + 1 + 1 + 6 + 2 + 1 + 5 =
  // 32. One digit check covers both the amount and the two digits after it.
  return p.size() == 32 && (p[16] == '0' || p[16] == '1') && (p[17] == 'S' || p[17] == 'N') &&
         SoDigitos(p.substr(18, 8)) && (p[26] == '$' || p[26] == 'V') && p.substr(27) == "00000";
}

}  // namespace

// No frame starts in it: a ">!" whose length is not hexadecimal.
SimuladorHorustech::SimuladorHorustech(std::size_t capacidadeCartoes)
    : ControladorRoteirizado(">!0\x01#&*^%$\x02\x7f@?A\x1b[2J"), capacidadeCartoes_(capacidadeCartoes) {}

// The low byte of the sum of all characters after ">": "?000201" adds up to 354, hexadecimal 162,
// and gives "62".
std::string SimuladorHorustech::Checksum(std::string_view texto) {
  if (!texto.empty() && texto.front() == '>') texto.remove_prefix(1);
  unsigned soma = 0;
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (char c : texto) soma += static_cast<unsigned char>(c);
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[(soma >> 4) & 0xF], kHex[soma & 0xF]};
}

// Takes complete frames off the front of buffer and leaves an unfinished one there for the next
// call, so a frame may arrive in pieces. The checksum is left to RespondeQuadro.
std::vector<std::string> SimuladorHorustech::TiraQuadros(std::string& buffer) const {
  std::vector<std::string> quadros;
  for (;;) {
    const auto abre = buffer.find('>');
    if (abre == std::string::npos) {
      buffer.clear();
      break;
    }
    buffer.erase(0, abre);
    // What has come of ">?" + LLLL must fit a header, or the ">" was no start.
    const std::string_view cabecalho = std::string_view(buffer).substr(0, 6);
    // Each character is judged as soon as it is there: ">?00" waits for more, ">?0x" is dropped at
    // once.
    bool valido = cabecalho.size() < 2 || cabecalho[1] == '?';
    for (std::size_t i = 2; valido && i < cabecalho.size(); ++i) valido = DigitoHex(cabecalho[i]).has_value();
    std::optional<int> comprimento;
    if (valido && cabecalho.size() == 6) {
      comprimento = Comprimento(cabecalho.substr(2));
      // The 8 is ">?", four length digits and two of checksum, so at most 504 characters of data
      // pass. Without a limit, a stray header announcing FFFF would hold back every frame behind
      // it.
      valido = comprimento && 8 + static_cast<std::size_t>(*comprimento) <= kMaiorQuadro;
    }
    if (!valido) {
      // Only the ">" goes, so a real frame starting inside the rejected bytes is still found.
      buffer.erase(0, 1);
      continue;
    }
    if (!comprimento) break;  // the header is still coming
    const std::size_t tamanho = 8 + static_cast<std::size_t>(*comprimento);
    if (buffer.size() < tamanho) break;
    quadros.push_back(buffer.substr(0, tamanho));
    buffer.erase(0, tamanho);
  }
  return quadros;
}

// An empty result means the controller stays silent, as it does for a frame with a wrong length or
// checksum.
std::string SimuladorHorustech::RespondeQuadro(std::string_view quadro) {
  std::lock_guard trava(mutex_);
  if (quadro.size() < 10 || quadro.substr(0, 2) != ">?") return {};
  const auto comprimento = Comprimento(quadro.substr(2, 4));
  if (!comprimento || *comprimento < 2 || quadro.size() != 8 + static_cast<std::size_t>(*comprimento)) return {};
  if (Checksum(quadro.substr(0, quadro.size() - 2)) != quadro.substr(quadro.size() - 2)) return {};
  const std::string indice(quadro.substr(6, 2));
  if (!IndiceConhecido(indice)) return Resposta(indice + "EE");
  // Losses come before refusals, so a lost frame does not use up a pending refusal.
  if (const auto perda = perdas_.find(indice); perda != perdas_.end() && perda->second.quadros > 0) {
    --perda->second.quadros;
    if (!perda->second.soResposta) return {};
    // Run for its effects alone: a lost reply to 06, for example, has still moved the pointer.
    RespondeIndice(indice, quadro.substr(8, static_cast<std::size_t>(*comprimento) - 2));
    return {};
  }
  if (const auto recusa = recusas_.find(indice); recusa != recusas_.end() && recusa->second > 0) {
    --recusa->second;
    // The card commands refuse in their own form, the same "01" they give for a full memory or a
    // card that does not match.
    return indice == "0D" || indice == "0E" ? Resposta(indice + "01") : Erro(indice, kRecusaDaBomba);
  }
  return RespondeIndice(indice, quadro.substr(8, static_cast<std::size_t>(*comprimento) - 2));
}

std::string SimuladorHorustech::RespondeIndice(const std::string& indice, std::string_view p) {
  if (indice == "01") return p.empty() ? Status() : Erro(indice);
  if (indice == "02") return p == "A1" ? RegistroAbastecimento() : Erro(indice);
  if (indice == "06") return p.empty() ? Incremento() : Erro(indice);
  if (indice == "0C") return p.empty() ? LeituraPendente() : Erro(indice);
  if (indice == "18") return p.empty() ? ConfirmaLeitura() : Erro(indice);
  if (indice == "0A") {
    if (p.size() != 14 || !SoDigitos(p)) return Erro(indice);
    relogio_ = std::string(p);
    return Resposta("0A00");
  }
  if (indice == "0D") return CadastraCartao(p);
  if (indice == "0E") return ApagaCartao(p);
  if (indice == "0F") return ListaCartao(p);

  // The others name a nozzle first.
  if (p.size() < 2) return Erro(indice);
  BicoHorustech* bico = ProcuraTexto(p.substr(0, 2));
  if (bico == nullptr) return Erro(indice, kSemBico);
  const std::string_view resto = p.substr(2);
  if (indice == "05") {
    if (resto != "04") return Erro(indice);
    // Four digits of price: a stored 5490 is sent whole, while 12345 would be sent as "2345".
    return Resposta("05" + std::string(p) + Digitos(bico->encerrante, 10) + Digitos(bico->encerranteValor, 10) +
                    Digitos(bico->precos[0], 4));
  }
  if (indice == "09") {
    if (resto.size() != 6 || !SoDigitos(resto)) return Erro(indice);
    bico->ultimoPreset = std::string(p);
    return Resposta("0900");
  }
  if (indice == "26") {
    if (!PresetIdentificadoValido(resto)) return Erro(indice);
    bico->ultimoPreset = std::string(p);
    return Resposta("2600");
  }
  if (indice == "32") {
    if (resto.size() != 7 || !SoDigitos(resto) || resto[0] > '2') return Erro(indice);
    // The first digit is the level and the other six the price in the nozzle's own decimals:
    // "0005490" sets level 0 to 5490. The digit check above keeps stoll from throwing.
    bico->precos[static_cast<std::size_t>(resto[0] - '0')] = std::stoll(std::string(resto.substr(1)));
    return Resposta("3200");
  }
  return Modo(*bico, resto);  // "13"
}

std::string SimuladorHorustech::Modo(BicoHorustech& bico, std::string_view modo) {
  if (modo == "01") {
    bico.estado = 'L';
  } else if (modo == "02") {
    bico.estado = 'P';
  } else if (modo == "03") {
    bico.estado = 'B';
  } else if (modo == "04") {
    // Only a delivery is ended; a blocked or authorised nozzle keeps its state.
    if (bico.estado == 'A') bico.estado = 'L';
    bico.valorAndamento = 0;
  } else if (modo == "06" || modo == "07") {
    bico.leitorLigado = modo == "06";
  } else {
    // A two-character mode that is not known gets "9", any other length "C"; neither reaches
    // ultimoModo.
    return Erro("13", modo.size() == 2 ? kModoInvalido : kParametroInvalido);
  }
  bico.ultimoModo = std::string(modo);
  return Resposta("1300");
}

std::string SimuladorHorustech::Status() const {
  // The map is ordered, so its last key sets the length, and numbers without a nozzle stay "-":
  // idle nozzles 1, 2 and 4 give "LL-L".
  const int maior = bicos_.empty() ? 0 : bicos_.rbegin()->first;
  std::string letras(static_cast<std::size_t>(maior), '-');
  for (const auto& [numero, bico] : bicos_) letras[static_cast<std::size_t>(numero - 1)] = LetraStatus(bico);
  return Resposta("01" + letras);
}

// While one nozzle of a pump delivers, the others on it show "#" in place of their own state,
// which is kept and shows again afterwards.
char SimuladorHorustech::LetraStatus(const BicoHorustech& bico) const {
  if (bico.estado == 'A') return 'A';
  for (const auto& [numero, outro] : bicos_)
    if (numero != bico.numero && outro.bomba == bico.bomba && outro.estado == 'A') return '#';
  return bico.estado;
}

std::string SimuladorHorustech::RegistroAbastecimento() const {
  // With everything read, the bare index says there is no fueling. Reading does not move
  // ponteiro_; only Incremento does.
  if (ponteiro_ >= memoria_.size()) return Resposta("02");
  const AbastecimentoHorustech& r = memoria_[ponteiro_];
  // Fixed widths throughout, 118 characters with the index. The three single digits tell the
  // reader where the decimal point falls in total, volume and price.
  return Resposta("02" "0" + Digitos(r.registro, 6) + Digitos(r.bico, 2) + "0000" + Digitos(r.total, 8) +
                  Digitos(r.volume, 8) + Digitos(r.preco, 6) + Digitos(r.decimaisTotal, 1) +
                  Digitos(r.decimaisVolume, 1) + Digitos(r.decimaisPreco, 1) + Digitos(r.duracaoSegundos, 4) +
                  Digitos(r.dia, 2) + Digitos(r.mes, 2) + Digitos(r.ano % 100, 2) + Digitos(r.hora, 2) +
                  Digitos(r.minuto, 2) + Digitos(r.segundo, 2) + Digitos(r.encerranteInicial, 10) +
                  Digitos(r.encerranteFinal, 10) + r.frentista + r.cliente + Digitos(r.tanque, 10));
}

// Confirms the fueling at the pointer and answers with the next to read and the newest. With 10,
// 11 and 12 stored and none read, the first call answers 11 and 12, and the third 13 and 12.
std::string SimuladorHorustech::Incremento() {
  int proximo = proximoRegistro_;
  // Adding kRegistros first keeps the result from going negative: a counter at 0 gives 9999.
  int maisNovo = (proximoRegistro_ + kRegistros - 1) % kRegistros;
  if (!memoria_.empty()) {
    // The pointer moves only past a fueling not yet taken.
    if (ponteiro_ < memoria_.size()) {
      ++ponteiro_;
      ++incrementos_;
    }
    maisNovo = memoria_.back().registro;
    proximo = ponteiro_ < memoria_.size() ? memoria_[ponteiro_].registro : (maisNovo + 1) % kRegistros;
  }
  return Resposta("06" + Digitos(proximo, 6) + Digitos(maisNovo, 6));
}

void SimuladorHorustech::Guarda(AbastecimentoHorustech abastecimento) {
  proximoRegistro_ = (abastecimento.registro + 1) % kRegistros;
  memoria_.push_back(std::move(abastecimento));
  ++guardados_;
  // A full memory overwrites its oldest register, read or not.
  if (memoria_.size() > kCapacidadeMemoria) {
    memoria_.pop_front();
    // Removing the front shifts every index by one, so the pointer steps back to stay on the same
    // fueling. At 0 the lost one was unread, and the pointer now falls on the one after it.
    if (ponteiro_ > 0) --ponteiro_;
  }
}

std::string SimuladorHorustech::LeituraPendente() const {
  if (leituras_.empty()) return Resposta("0C");
  const LeituraCartao& l = leituras_.front();
  std::string bicos;
  // Reader "03" in field 2 gives "00030000".
  for (int campo = 1; campo <= 4; ++campo) bicos += campo == l.campo ? l.leitor : "00";
  return Resposta("0C" + Digitos(posicaoLeitura_, 6) + bicos + l.cartao + Digitos(l.dia, 2) + Digitos(l.mes, 2) +
                  Digitos(l.hora, 2) + Digitos(l.minuto, 2));
}

std::string SimuladorHorustech::ConfirmaLeitura() {
  if (!leituras_.empty()) {
    leituras_.pop_front();
    // Guess: the read log's positions wrap as six digits do.
    posicaoLeitura_ = (posicaoLeitura_ + 1) % 1000000;
  }
  // The position the next reading will get: at 5 with two still waiting, 7. Confirming an empty
  // log moves nothing.
  const int escrita = (posicaoLeitura_ + static_cast<int>(leituras_.size())) % 1000000;
  return Resposta("18" + Digitos(posicaoLeitura_, 6) + Digitos(escrita, 6));
}

std::string SimuladorHorustech::CadastraCartao(std::string_view p) {
  if (p.size() != 18 || (p.substr(16) != "27" && p.substr(16) != "04")) return Erro("0D");
  const std::string cartao(p.substr(0, 16));
  // Looked for before a free position, so a known card gets "02" even when the memory is full.
  for (const auto& [posicao, guardado] : cartoes_)
    if (guardado == cartao) return Resposta("0D02");
  const auto posicao = PosicaoLivre();
  if (!posicao) return Resposta("0D01");
  // Guess: the controller's own name for a card registered without one.
  GuardaCartao(*posicao, cartao, std::string(p.substr(16)) + ":CARTAO " + Digitos(*posicao, 6));
  return Resposta("0D" + Digitos(*posicao, 6) + cartao);
}

// Overwrites whatever the position held. Without campo7 the old value is erased, or a new card
// would inherit it.
void SimuladorHorustech::GuardaCartao(int posicao, const std::string& cartao, const std::string& rotulo,
                                      std::optional<std::string> campo7) {
  cartoes_[posicao] = cartao;
  rotulos_[posicao] = rotulo;
  if (campo7)
    campos7_[posicao] = *campo7;
  else
    campos7_.erase(posicao);
}

// Keys come in ascending order, so the first one that differs from the count marks a gap: 0, 1 and
// 3 give 2.
std::optional<int> SimuladorHorustech::PosicaoLivre() const {
  int posicao = 0;
  for (const auto& [ocupada, cartao] : cartoes_) {
    if (ocupada != posicao) break;
    ++posicao;
  }
  if (static_cast<std::size_t>(posicao) >= capacidadeCartoes_) return std::nullopt;
  return posicao;
}

std::string SimuladorHorustech::ApagaCartao(std::string_view p) {
  if (p.size() != 22 || !SoDigitos(p.substr(0, 6))) return Erro("0E");
  const auto guardado = cartoes_.find(std::stoi(std::string(p.substr(0, 6))));
  // Position and card must both match, so a stale position cannot delete another card.
  if (guardado == cartoes_.end() || guardado->second != p.substr(6)) return Resposta("0E01");
  // cartoes_ goes last, because erasing it ends the iterator the other two take the key from.
  rotulos_.erase(guardado->first);
  campos7_.erase(guardado->first);
  cartoes_.erase(guardado);
  return Resposta("0E00");
}

std::string SimuladorHorustech::ListaCartao(std::string_view p) const {
  if (p.size() != 6 || !SoDigitos(p)) return Erro("0F");
  const auto guardado = cartoes_.find(std::stoi(std::string(p)));
  if (guardado == cartoes_.end()) return Resposta("0F");
  // A slot holding a card answers a bare line, not a frame. The fields after
  // control:name are shown as the maker's example has them (guess: their
  // meaning is not given).
  const std::string& cartao = guardado->second;
  const auto campo7 = campos7_.find(guardado->first);
  const std::string linha = std::string(p) + "; " + cartao + "; " + rotulos_.at(guardado->first) +
                            "; 11; FFFF; FFFFFFFF; " + (campo7 == campos7_.end() ? cartao : campo7->second) +
                            "; 00,00; 00000000;";
  // With no broken position set the comparison is false, and the whole line goes out.
  return posicaoQuebrada_ == guardado->first ? linha.substr(0, linha.size() / 2) : linha;
}

BicoHorustech* SimuladorHorustech::Procura(int numero) {
  const auto bico = bicos_.find(numero);
  return bico == bicos_.end() ? nullptr : &bico->second;
}

const BicoHorustech* SimuladorHorustech::Procura(int numero) const {
  // The other overload only looks up, so dropping const changes nothing.
  return const_cast<SimuladorHorustech*>(this)->Procura(numero);
}

BicoHorustech* SimuladorHorustech::ProcuraTexto(std::string_view numero) {
  if (numero.size() != 2 || !SoDigitos(numero)) return nullptr;
  return Procura((numero[0] - '0') * 10 + (numero[1] - '0'));
}

std::optional<BicoHorustech> SimuladorHorustech::Bico(int numero) const {
  std::lock_guard trava(mutex_);
  const BicoHorustech* bico = Procura(numero);
  if (bico == nullptr) return std::nullopt;
  // A copy, so the caller can read it after the lock is released.
  return *bico;
}

std::size_t SimuladorHorustech::Memoria() const {
  std::lock_guard trava(mutex_);
  // Every fueling ever stored, including those a full memory has overwritten.
  return guardados_;
}

std::size_t SimuladorHorustech::Ponteiro() const {
  std::lock_guard trava(mutex_);
  // How often the pointer has moved, not ponteiro_ itself, which Guarda can set back.
  return incrementos_;
}

std::map<int, std::string> SimuladorHorustech::Cartoes() const {
  std::lock_guard trava(mutex_);
  return cartoes_;
}

std::size_t SimuladorHorustech::LeiturasCartao() const {
  std::lock_guard trava(mutex_);
  return leituras_.size();
}

std::string SimuladorHorustech::UltimoRelogio() const {
  std::lock_guard trava(mutex_);
  return relogio_;
}

}  // namespace korvane::simulador
