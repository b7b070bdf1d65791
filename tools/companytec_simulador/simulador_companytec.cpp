/*
 * Plays the controller's side of a text protocol whose frames stand between "(" and ")".
 * TiraQuadros cuts complete frames out of received bytes, and RespondeQuadro turns one frame into
 * its answer, where an empty string means that no answer is sent. Commands without a checksum are
 * matched first, and the others have theirs verified before they reach the nozzle, price and card
 * handlers. Nozzles, fueling records, cards and the read pointer are shared state under one mutex,
 * which RespondeQuadro holds for the whole command.
 */
#include "tools/companytec_simulador/simulador_companytec.hpp"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/clock.hpp"
#include "tools/simulador_ligacao/linhas_roteiro.hpp"

namespace korvane::simulador {

namespace {

constexpr const char* kErro = "(E)";

// Empty text is refused too, so a caller may pass what is accepted here to stoi or stoul.
bool SoDigitos(std::string_view texto) {
  if (texto.empty()) return false;
  for (char c : texto)
    if (c < '0' || c > '9') return false;
  return true;
}

// value as `largura` decimal digits, wrapping as a fixed-width counter does.
std::string Digitos(std::int64_t valor, int largura) {
  std::int64_t modulo = 1;
  for (int i = 0; i < largura; ++i) modulo *= 10;
  valor %= modulo;
  // The remainder of a negative value is negative in C++; this lifts it into range. With four
  // digits, -1 gives "9999" and 12345 gives "2345".
  if (valor < 0) valor += modulo;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*lld", largura, static_cast<long long>(valor));
  return texto;
}

// The width only pads: 10 in two places is "0A", but 300 gives the three digits "12C".
std::string Hex(int valor, int largura) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%0*X", largura, valor);
  return texto;
}

// Fixed at 16 characters because the records have fixed positions: longer text keeps its first 16,
// shorter text gets zeros on the left.
std::string Cartao16(std::string cartao) {
  if (cartao.size() > 16) cartao.resize(16);
  if (cartao.size() < 16) cartao.insert(0, 16 - cartao.size(), '0');
  return cartao;
}

// "(" + dados + checksum + ")": the records the drivers check.
std::string ComChecksum(const std::string& dados) {
  return "(" + dados + SimuladorCompanytec::Checksum(dados) + ")";
}

}  // namespace

// No frame ends in it: garbage with no closing ")".
SimuladorCompanytec::SimuladorCompanytec(Modelo modelo)
    : ControladorRoteirizado("(\x01#&*^%$\x02\x7f@!?A\x1b[2J"), modelo_(modelo) {}

// Sum of the bytes modulo 256 as two upper-case hex digits. For "&A" it is 26 + 41 = 67 in hex, so
// the frame with checksum is "(&A67)".
std::string SimuladorCompanytec::Checksum(std::string_view texto) {
  unsigned soma = 0;
  for (char c : texto) soma += static_cast<unsigned char>(c);
  return Hex(static_cast<int>(soma % 256), 2);
}

int SimuladorCompanytec::PosicaoStatus(std::string_view codigo) {
  if (codigo.size() != 2 || !std::isxdigit(static_cast<unsigned char>(codigo[0])) ||
      !std::isxdigit(static_cast<unsigned char>(codigo[1])))
    return 0;
  const int valor = std::stoi(std::string(codigo), nullptr, 16);
  // Codes 04..33 take positions 1..48, and so do the same codes + 40, 80, C0.
  const int posicao = (valor - 3) & 0x3F;
  return posicao >= 1 && posicao <= 48 ? posicao : 0;
}

std::string SimuladorCompanytec::RespondeQuadro(std::string_view quadro) {
  std::lock_guard trava(mutex_);
  if (quadro.size() < 2 || quadro.front() != '(' || quadro.back() != ')') return kErro;
  return RespondeComando(quadro.substr(1, quadro.size() - 2));
}

// Consumes the buffer and leaves an unfinished frame in it for the next bytes: "xx(&S)(&A" returns
// "(&S)" and keeps "(&A".
std::vector<std::string> SimuladorCompanytec::TiraQuadros(std::string& buffer) const {
  std::vector<std::string> quadros;
  for (;;) {
    const auto abre = buffer.find('(');
    if (abre == std::string::npos) {
      buffer.clear();
      break;
    }
    buffer.erase(0, abre);
    const auto fecha = buffer.find(')');
    if (fecha == std::string::npos) {
      // An opening "(" that is never closed would otherwise make the buffer grow without limit.
      if (buffer.size() > 512) buffer.clear();
      break;
    }
    quadros.push_back(buffer.substr(0, fecha + 1));
    buffer.erase(0, fecha + 1);
  }
  return quadros;
}

std::string SimuladorCompanytec::RespondeComando(std::string_view comando) {
  // The same letters choose different records: "(&A)" gets the CBC04 layout, while "(&A67)" passes
  // the checksum path and gets the identified layout on a CBC06.
  if (comando == "&A") return Abastecimento(4);
  if (comando == "&I") {
    // Reading a record does not move the pointer; only this command does, so a driver can ask for
    // the same record again until it confirms it. The pointer stops one past the last record.
    if (ponteiro_ < memoria_.size()) ++ponteiro_;
    return {};
  }
  if (comando == "&S") return Status();
  if (comando == "&V") return ValoresAndamento();
  if (comando.size() == 8 && comando.substr(0, 2) == "&H" && SoDigitos(comando.substr(2))) {
    relogio_ = std::string(comando.substr(2));
    // Day, hour and minute of this month; the seconds start at 0.
    const std::time_t agora = std::chrono::system_clock::to_time_t(platform::Now());
    std::tm acerto{};
    localtime_r(&agora, &acerto);
    acerto.tm_mday = std::stoi(relogio_.substr(0, 2));
    acerto.tm_hour = std::stoi(relogio_.substr(2, 2));
    acerto.tm_min = std::stoi(relogio_.substr(4, 2));
    acerto.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies on the new date.
    acerto.tm_isdst = -1;
    // Keeps the time set together with the real time of setting, so that AgoraDoControlador can
    // add what has passed since.
    acertoRelogio_ = std::make_pair(std::mktime(&acerto), agora);
    return "(H)";
  }
  // Two characters of command and two of checksum are the least that can follow, which also keeps
  // the subtraction below from wrapping.
  if (comando.size() < 4) return kErro;
  const std::string_view corpo = comando.substr(0, comando.size() - 2);
  // The received digits are put in upper case first, so a checksum in lower-case hex is accepted.
  if (Checksum(corpo) != Maiusculas(comando.substr(comando.size() - 2))) return kErro;
  return ComandoComChecksum(corpo);
}

std::string SimuladorCompanytec::ComandoComChecksum(std::string_view corpo) {
  // These forms come before the length test because "&A" and "&A2" have no nozzle code and would
  // fail it.
  if (corpo == "&A") return modelo_ == Modelo::CBC06 ? Abastecimento(6) : kErro;
  if (corpo == "&A2") return modelo_ == Modelo::CBC06 ? Abastecimento(2) : kErro;
  if (!corpo.empty() && corpo.front() == '?') return modelo_ == Modelo::CBC06 ? RespondeCartao(corpo) : kErro;
  if (corpo.size() < 4) return kErro;
  const std::string comando(corpo.substr(0, 2));
  const std::string codigo(corpo.substr(2, 2));
  // Goes before the nozzle lookup because a price change has its own answer for an unknown nozzle,
  // "(U?b)".
  if (comando == "&U") return TrocaPreco(corpo);
  BicoSimulado* bico = Procura(codigo);
  if (bico == nullptr) return comando == "&M" && corpo.size() == 5 ? "(M?b)" : kErro;

  if (comando == "&P" && corpo.size() == 10 && SoDigitos(corpo.substr(4))) {
    return AceitaPreset(*bico, corpo, "(P" + codigo + ")");
  }
  if (comando == "&M" && corpo.size() == 5) return Modo(*bico, corpo[4]);
  if (comando == "&T" && corpo.size() == 5 && corpo[4] == 'l')
    return ComChecksum("T" + codigo + "l" + Digitos(bico->encerrante, 10));
  if (comando == "&T" && corpo.size() == 5 && (corpo[4] == 'U' || corpo[4] == 'u')) {
    // "(TU" + nozzle + level 1 + level 0, and level 2 after them for "u".
    std::string precos = Digitos(bico->precos[1], 4) + Digitos(bico->precos[0], 4);
    if (corpo[4] == 'u') precos += Digitos(bico->precos[2], 4);
    return ComChecksum("TU" + codigo + precos);
  }
  return kErro;
}

// Only L, B and S touch the state letter. S returns a fueling nozzle to free but leaves a blocked
// one blocked, and clears the running value in either case.
std::string SimuladorCompanytec::Modo(BicoSimulado& bico, char letra) {
  switch (letra) {
    case 'L':  // only the free mode lifts a block
      if (bico.estado == 'B') bico.estado = 'L';
      break;
    case 'B':
      bico.estado = 'B';
      break;
    case 'H':  // the identifier only: blocked stays blocked
      bico.identificador = true;
      break;
    case 'I':
      bico.identificador = false;
      break;
    case 'A':  // one fueling authorised on a free nozzle
      break;
    case 'P':  // guess: a pause keeps the state letter shown
      break;
    case 'S':
      if (bico.estado == 'A') bico.estado = 'L';
      bico.valorAndamento = 0;
      break;
    default:
      return "(M?m)";
  }
  return "(M" + bico.codigo + ")";
}

std::string SimuladorCompanytec::AceitaPreset(BicoSimulado& bico, std::string_view corpo,
                                              const std::string& resposta) {
  // Each refusal uses up one of the scripted count, and the last accepted preset stays as it was.
  // Both the plain and the identified preset pass here, so they share that count.
  if (recusasPreset_ > 0) {
    --recusasPreset_;
    return kErro;  // guess: the refusal in the form of the other refused commands
  }
  bico.ultimoPreset = std::string(corpo);
  return resposta;
}

// "&U" + nozzle + level + "0" + price: four digits for levels 0 and 1, six
// (CBC06) for levels 0 to 2, the price in the places the nozzle's decimal
// code gives.
std::string SimuladorCompanytec::TrocaPreco(std::string_view corpo) {
  // Two characters each for command and nozzle, one for level and one for the "0" make 6, plus a
  // price of 4 or 6 digits. "&U04005490" sets level 0 of nozzle 04 to 5490.
  const bool quatro = corpo.size() == 10;
  const bool seis = corpo.size() == 12;
  if ((!quatro && !seis) || corpo[5] != '0' || !SoDigitos(corpo.substr(4))) return kErro;
  const int nivel = corpo[4] - '0';
  const bool definido = quatro ? nivel <= 1 || (nivel == 2 && nivel2QuatroDigitos_ && modelo_ == Modelo::CBC06)
                               : nivel <= 2 && modelo_ == Modelo::CBC06;
  // A frame the maker's document does not define gets no answer (the six-
  // digit form on a CBC04 is taken to be such a frame).
  if (!definido) return {};
  const std::string codigo(corpo.substr(2, 2));
  BicoSimulado* bico = Procura(codigo);
  if (bico == nullptr) return "(U?b)";
  // A nozzle that does not take the change answers the pump time-out.
  if (recusasPreco_ > 0) {
    --recusasPreco_;
    return "(U?t)";
  }
  if (auto recusa = recusasPorBico_.find(bico->codigo); recusa != recusasPorBico_.end() && recusa->second > 0) {
    --recusa->second;
    return "(U?t)";
  }
  // The test of definido has limited the level to 0, 1 or 2, the places read from precos.
  bico->precos[static_cast<std::size_t>(nivel)] = std::stoll(std::string(corpo.substr(6)));
  return "(U" + codigo + ")";
}

std::string SimuladorCompanytec::RespondeCartao(std::string_view corpo) {
  // The oldest reading stays in the queue until "?I" removes it, so asking again gives the same
  // card. "?I" is confirmed even when the queue is empty.
  if (corpo == "?A") {
    if (leituras_.empty()) return "(0)";
    const auto& [cartao, leitor] = leituras_.front();
    return ComChecksum("A" + cartao + leitor);
  }
  if (corpo == "?I") {
    if (!leituras_.empty()) leituras_.pop_front();
    return "(I)";
  }
  if (corpo.size() == 9 && corpo.substr(0, 3) == "?LF" && SoDigitos(corpo.substr(3)))
    return RegistroCartao(static_cast<std::size_t>(std::stoul(std::string(corpo.substr(3)))));
  if (corpo.substr(0, 2) != "?F") return kErro;

  // The 37 characters are "?F", the control code (2), "A", the card (16), two not looked at, the
  // position (6) and eight more not looked at.
  if (corpo.size() == 37 && corpo[4] == 'A') {  // deletion
    const std::string controle(corpo.substr(2, 2));
    const std::string cartao(corpo.substr(5, 16));
    const std::string indice(corpo.substr(23, 6));
    // Only the card's own control code deletes it.
    const auto apagavel = [&](std::size_t i) {
      const CartaoSimulado& c = cartoes_[i - 1];
      return !c.apagado && c.cartao == cartao && CodigoControle(c) == controle;
    };
    // Zero means no card found, since positions start at 1. The position given is tried first,
    // then all slots, and a deletion that finds nothing answers "(FA000000)".
    std::size_t alvo = 0;
    if (SoDigitos(indice)) {
      const std::size_t i = std::stoul(indice);
      if (i >= 1 && i <= cartoes_.size() && apagavel(i)) alvo = i;
    }
    for (std::size_t i = 1; alvo == 0 && i <= cartoes_.size(); ++i)
      if (apagavel(i)) alvo = i;
    // The slot is only marked, so the positions of the cards after it do not shift.
    if (alvo != 0) cartoes_[alvo - 1].apagado = true;
    return "(FA" + Digitos(static_cast<std::int64_t>(alvo), 6) + ")";
  }
  if (corpo.size() == 37 && corpo[4] == 'P') {  // identified preset
    const std::string codigo(corpo.substr(2, 2));
    BicoSimulado* bico = Procura(codigo);
    if (bico == nullptr) return kErro;
    return AceitaPreset(*bico, corpo, "(F" + codigo + ")");
  }
  // Fields are counted from the end because the access part varies in length. With 36 characters
  // it holds the permission alone; with 37 it has one control character too, and the "G" falls at
  // index 4, where the forms above have "A" or "P".
  if (corpo.size() >= 36 && corpo[corpo.size() - 33] == 'G') {  // registration
    const std::string_view acesso = corpo.substr(2, corpo.size() - 35);
    CartaoSimulado novo;
    novo.permissao = std::string(acesso.substr(0, 1));
    novo.controle = std::string(acesso.substr(1));
    novo.cartao = std::string(corpo.substr(corpo.size() - 32, 16));
    novo.janelas = std::string(corpo.substr(corpo.size() - 16));
    // A card already stored is overwritten in its place, else the first deleted slot is reused,
    // and only then does the list grow. The first rule keeps a card from being registered twice.
    std::size_t posicao = 0;
    for (std::size_t i = 1; posicao == 0 && i <= cartoes_.size(); ++i)
      if (!cartoes_[i - 1].apagado && cartoes_[i - 1].cartao == novo.cartao) posicao = i;
    for (std::size_t i = 1; posicao == 0 && i <= cartoes_.size(); ++i)
      if (cartoes_[i - 1].apagado) posicao = i;
    if (posicao == 0) {
      cartoes_.push_back(novo);
      posicao = cartoes_.size();
    } else {
      cartoes_[posicao - 1] = novo;
    }
    return "(FG" + Digitos(static_cast<std::int64_t>(posicao), 6) + ")";
  }
  return kErro;
}

std::string SimuladorCompanytec::RegistroCartao(std::size_t indice) const {
  // A position without a card (never used, deleted, or past the last slot)
  // answers sixteen "F"; every answer carries how many cards are stored.
  std::string cartao(16, 'F');
  std::string janelas(16, '0');
  std::string controle = "00";
  if (indice >= 1 && indice <= cartoes_.size() && !cartoes_[indice - 1].apagado) {
    const CartaoSimulado& c = cartoes_[indice - 1];
    cartao = c.cartao;
    janelas = c.janelas;
    controle = CodigoControle(c);
  }
  return ComChecksum("LF" + Digitos(static_cast<std::int64_t>(indice), 6) +
                     Digitos(static_cast<std::int64_t>(CartoesGuardados()), 6) + cartao + janelas + controle);
}

// Deleted slots do not count, so the total can be lower than the highest position in use: three
// slots with one deleted give 2.
std::size_t SimuladorCompanytec::CartoesGuardados() const {
  std::size_t guardados = 0;
  for (const CartaoSimulado& c : cartoes_) guardados += c.apagado ? 0 : 1;
  return guardados;
}

// Two characters whatever was registered, "0" standing for an empty part. Deletion compares
// against this same form, so the code a driver reads with "?LF" is the one that deletes the card.
std::string SimuladorCompanytec::CodigoControle(const CartaoSimulado& cartao) {
  return (cartao.permissao.empty() ? "0" : cartao.permissao.substr(0, 1)) +
         (cartao.controle.empty() ? "0" : cartao.controle.substr(0, 1));
}

std::string SimuladorCompanytec::Status() const {
  std::string letras(48, 'F');
  for (const BicoSimulado& bico : bicos_) {
    // A code without a position is left out, and codes 40 hex apart, such as 04 and 44, share one
    // letter, where the later nozzle in the list wins.
    const int p = PosicaoStatus(bico.codigo);
    if (p > 0) letras[static_cast<std::size_t>(p - 1)] = bico.estado;
  }
  return "(S" + letras + ")";
}

// With nozzle 04 at 1250 and 05 at 300 the answer is "(0400125005000300)", or
// "(04001250)(05000300)" when the groups are separate. With no nozzle fueling it is "(0)".
std::string SimuladorCompanytec::ValoresAndamento() const {
  std::string grupos;
  for (const BicoSimulado& bico : bicos_) {
    if (bico.estado != 'A') continue;
    const std::string grupo = bico.codigo + Digitos(bico.valorAndamento, 6);
    grupos += valoresSeparados_ ? "(" + grupo + ")" : grupo;
  }
  if (grupos.empty()) return "(0)";
  return valoresSeparados_ ? grupos : "(" + grupos + ")";
}

// layout 4: CBC04 record (52 characters, or 34 in the short form); 6:
// identification record with one card (75); 2: with two cards (123).
std::string SimuladorCompanytec::Abastecimento(int layout) const {
  // A pointer at the end means that every record has been read, and an empty memory gives the same
  // answer.
  if (ponteiro_ >= memoria_.size()) return "(0)";
  const RegistroSimulado& r = memoria_[ponteiro_];
  const std::string dataHora = Digitos(r.dia, 2) + Digitos(r.hora, 2) + Digitos(r.minuto, 2) + Digitos(r.mes, 2);
  if (layout == 4 && formatoCurto_)
    return ComChecksum(Digitos(r.total, 6) + Digitos(r.volume, 6) + Digitos(r.preco, 4) +
                       Hex(r.duracaoSegundos, 4) + r.bico + dataHora);
  const std::string valores = Digitos(r.total, 6) + Digitos(r.volume, 6) + Digitos(r.preco, 4) +
                              Hex(r.codVirgula, 2) + Hex(r.duracaoSegundos, 4) + r.bico;
  if (layout == 2)
    return ComChecksum("A2" + std::string(9, '0') + valores + dataHora + Digitos(r.ano % 100, 2) +
                       Digitos(r.registro, 6) + Digitos(r.encerrante, 10) + std::string(16, '0') +
                       Digitos(r.tanque, 8) + Cartao16(r.cartao1) + Cartao16(r.cartao2) + r.integridade);
  // The record number has four digits here and six in the two-card layout, so record 12345 shows
  // as "2345" here and "012345" there.
  const std::string comum = valores + dataHora + Digitos(r.registro, 4) + Digitos(r.encerrante, 10) + r.integridade;
  if (layout == 6) return ComChecksum("A" + comum + Cartao16(r.cartao1) + "0000" + "00");
  return ComChecksum(comum);
}

// The search text is put in upper case but the stored code is not, so nozzles must be stored in
// upper case to be found. The pointer leads into bicos_ and holds only while that list does not
// change.
BicoSimulado* SimuladorCompanytec::Procura(std::string_view codigo) {
  const std::string procurado = Maiusculas(codigo);
  for (BicoSimulado& bico : bicos_)
    if (bico.codigo == procurado) return &bico;
  return nullptr;
}

const BicoSimulado* SimuladorCompanytec::Procura(std::string_view codigo) const {
  // The cast is sound because the other overload changes nothing itself.
  return const_cast<SimuladorCompanytec*>(this)->Procura(codigo);
}

// Returns a copy taken under the mutex, so the caller can use it while commands go on changing the
// nozzle.
std::optional<BicoSimulado> SimuladorCompanytec::Bico(const std::string& codigo) const {
  std::lock_guard trava(mutex_);
  const BicoSimulado* bico = Procura(codigo);
  if (bico == nullptr) return std::nullopt;
  return *bico;
}

std::size_t SimuladorCompanytec::Memoria() const {
  std::lock_guard trava(mutex_);
  return memoria_.size();
}

std::size_t SimuladorCompanytec::Ponteiro() const {
  std::lock_guard trava(mutex_);
  return ponteiro_;
}

std::vector<CartaoSimulado> SimuladorCompanytec::Cartoes() const {
  std::lock_guard trava(mutex_);
  return cartoes_;
}

std::tm SimuladorCompanytec::AgoraDoControlador() const {
  std::time_t agora = std::chrono::system_clock::to_time_t(platform::Now());
  // Set to 10:30:00 when the real time is 10:05:00, the clock shows 10:31:30 ninety seconds later.
  // Until it is set, it follows platform::Now().
  if (acertoRelogio_) agora = acertoRelogio_->first + (agora - acertoRelogio_->second);
  std::tm local{};
  localtime_r(&agora, &local);
  return local;
}

// The six digits as received, day, hour and minute, not the running clock.
std::string SimuladorCompanytec::UltimoRelogio() const {
  std::lock_guard trava(mutex_);
  return relogio_;
}

}  // namespace korvane::simulador
