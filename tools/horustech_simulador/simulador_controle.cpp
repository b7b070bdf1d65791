// The control lines that script the simulated controller.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "platform/clock.hpp"
#include "tools/horustech_simulador/campos_horustech.hpp"
#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/simulador_ligacao/linhas_roteiro.hpp"

namespace korvane::simulador {

using namespace horustech;

namespace {

constexpr const char* kAjuda =
    "ok comandos: bico <n> [decimais=233] [preco=5,49] [preco1=] [preco2=] [encerrante=litros] [estado=L] "
    "[bomba=n] | abastecimento <bico> <litros> <preco> [valor=] [data=dd/mm[/aaaa]] [hora=hh:mm[:ss]] "
    "[duracao=s] [frentista=] [cliente=] [tanque=litros] [registro=0-9999] (cartões aceitam \\xHH) | "
    "levanta <bico> [valor] | solta <bico> | estado <bico> <letra> | registro <0-9999> | atraso <ms> | "
    "tardio <ms> | pausa <ms> | lixo [texto] | corta | mudo [n] | recusa <09|26|32|13|0D|0E> [n] | "
    "perde <indice> [n] [resposta] | "
    "cartao le <cartao> <bico> [campo=1-4] [data=dd/mm] [hora=hh:mm] | cartao grava <cartao> [posicao] [nome=] "
    "[campo7=] | "
    "cartao apaga <posicao> | cartao quebra <posicao>|nenhuma | cartao reinicia | "
    "mostra";

// A card with escaped bytes (DecodificaEscapes), padded to 16; none when an
// escape is malformed or the card is longer.
std::optional<std::string> CartaoDe(const std::string& texto) {
  // Escapes are decoded before the length is checked, so \x41 counts as one of the 16 characters,
  // not four.
  const auto cartao = DecodificaEscapes(texto);
  if (!cartao) return std::nullopt;
  return Cartao16(*cartao);
}

constexpr const char* kErroCartao = "erro cartão: até 16 caracteres, \\xHH para um byte, \\\\ para a barra";

// The limit is 99 because a frame names its nozzle with exactly two digits.
std::optional<int> NumeroBico(const std::vector<std::string>& partes) {
  const auto numero = Argumento(partes, 1, 1, 99);
  if (!numero) return std::nullopt;
  return static_cast<int>(*numero);
}

// "dd/mm[/aaaa]": false when it is not a date; the year only when given.
bool LeData(const std::string& valor, int& dia, int& mes, int& ano) {
  // Parsed into locals first, so a rejected date leaves the caller's values as they were. "5/3"
  // reads two fields and keeps the caller's year; "5/3/2024" reads three and replaces it.
  int d = 0, m = 0, a = 0;
  const int lidos = std::sscanf(valor.c_str(), "%d/%d/%d", &d, &m, &a);
  if (lidos < 2 || d < 1 || d > 31 || m < 1 || m > 12) return false;
  dia = d;
  mes = m;
  if (lidos == 3) ano = a;
  return true;
}

// "hh:mm[:ss]": false when it is not a time; seconds 0 when not given.
bool LeHora(const std::string& valor, int& hora, int& minuto, int& segundo) {
  int h = 0, mi = 0, s = 0;
  const int lidos = std::sscanf(valor.c_str(), "%d:%d:%d", &h, &mi, &s);
  if (lidos < 2 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  hora = h;
  minuto = mi;
  // Missing seconds become 0 rather than keeping the caller's value: "14:30" means 14:30:00, even
  // where the caller had filled in the current second.
  segundo = lidos == 3 ? s : 0;
  return true;
}

// Fields come as std::tm keeps them, months from 0 and years from 1900, so callers add 1 and 1900.
std::tm Agora() {
  const std::time_t agora = std::chrono::system_clock::to_time_t(platform::Now());
  std::tm local{};
  localtime_r(&agora, &local);
  return local;
}

}  // namespace

// Needs at least the verb in partes, which is read unchecked. The verbs handed on before the lock
// below go to methods that take mutex_ themselves; locking earlier would lock it twice in one
// thread.
std::string SimuladorHorustech::ExecutaComando(const std::vector<std::string>& partes, std::string_view) {
  const std::string& verbo = partes[0];
  if (verbo == "ajuda") return kAjuda;
  if (verbo == "mostra") return Mostra();
  if (verbo == "abastecimento") return ExecutaAbastecimento(partes);
  if (verbo == "bico") return ExecutaBico(partes);
  if (verbo == "cartao") return ExecutaCartao(partes);
  if (verbo == "levanta" || verbo == "solta" || verbo == "estado") return ExecutaEstado(partes);

  std::lock_guard trava(mutex_);
  if (verbo == "registro") {
    // The next fueling takes this number and Guarda counts on from it, so "registro 9999" gives
    // 9999 and then 0.
    const auto n = Argumento(partes, 1, 0, kRegistros - 1);
    if (!n) return "erro registro: 0 a 9999";
    proximoRegistro_ = static_cast<int>(*n);
    return "ok";
  }
  if (verbo == "recusa") {
    // Upper-cased to match the index as frames carry it, because RespondeQuadro looks the refusal
    // up by that text: "0d" is kept as "0D".
    const std::string indice = partes.size() > 1 ? Maiusculas(partes[1]) : "";
    if (indice != "09" && indice != "26" && indice != "32" && indice != "13" && indice != "0D" && indice != "0E")
      return "erro uso: recusa <09|26|32|13|0D|0E> [n]";
    const auto n = Argumento(partes, 2, 0, 1000000, 1);
    if (!n) return "erro número inválido";
    // A new count replaces the pending one instead of adding to it, and 0 cancels it, since
    // RespondeQuadro acts only on counts above 0.
    recusas_[indice] = static_cast<int>(*n);
    return "ok";
  }
  if (verbo == "perde") {
    const std::string indice = partes.size() > 1 ? Maiusculas(partes[1]) : "";
    // The closing word is optional and so is the count before it. "perde 02 resposta" leaves two
    // parts and loses one reply; "perde 02 3 resposta" leaves three and loses three. The count is
    // parsed only when three parts remain, or the word itself would be read as a number.
    const bool soResposta = partes.size() > 2 && partes.back() == "resposta";
    const std::size_t numeros = partes.size() - (soResposta ? 1 : 0);
    if (indice.size() != 2 || numeros > 3) return "erro uso: perde <indice> [n] [resposta]";
    const auto n = numeros == 3 ? Argumento(partes, 2, 0, 1000000, 1) : std::optional<std::int64_t>(1);
    if (!n) return "erro número inválido";
    // With soResposta the request is still carried out and only its reply is lost; without it the
    // frame has no effect at all.
    perdas_[indice] = {static_cast<int>(*n), soResposta};
    return "ok";
  }
  return "erro comando desconhecido: " + verbo;
}

std::string SimuladorHorustech::ExecutaEstado(const std::vector<std::string>& partes) {
  const auto numero = NumeroBico(partes);
  if (!numero) return "erro número de bico: 1 a 99";
  // Taken before Procura and held to the end, because the pointer it returns leads into bicos_,
  // which frames also change.
  std::lock_guard trava(mutex_);
  BicoHorustech* bico = Procura(*numero);
  if (bico == nullptr) return "erro bico desconhecido: " + partes[1];
  // A blocked nozzle does not deliver until it is freed ("01").
  if (partes[0] == "levanta" && bico->estado == 'B') return "erro bico bloqueado";
  return MudaEstado(partes, bico->estado, bico->valorAndamento);
}

// Creates a nozzle or changes an existing one. All edits go to a copy that is stored on the last
// step, so an error in any option leaves the forecourt untouched. Options not given keep the
// nozzle's current values.
std::string SimuladorHorustech::ExecutaBico(const std::vector<std::string>& partes) {
  const auto numero = NumeroBico(partes);
  if (!numero) return "erro número de bico: 1 a 99";
  const auto opcoes = Opcoes(partes, 2);
  if (!opcoes) return "erro opções: chave=valor";
  std::lock_guard trava(mutex_);
  BicoHorustech alvo;
  if (const BicoHorustech* bico = Procura(*numero)) {
    alvo = *bico;
  } else {
    // A new nozzle is alone on a pump of its own number until bomba= joins it to another.
    alvo.numero = alvo.bomba = *numero;
  }
  // Read before the prices whatever their place in the line, because prices are scaled with
  // decimaisPreco: 5,49 is stored as 5490 with three decimals and as 549 with two. Changing
  // decimais alone does not rescale prices already stored.
  if (const auto d = opcoes->find("decimais"); d != opcoes->end()) {
    const std::string& v = d->second;
    if (v.size() != 3 || !SoDigitos(v) || *std::max_element(v.begin(), v.end()) > '6')
      return "erro decimais: três dígitos de 0 a 6 (total, volume, preço)";
    alvo.decimaisTotal = v[0] - '0';
    alvo.decimaisVolume = v[1] - '0';
    alvo.decimaisPreco = v[2] - '0';
  }
  // The position in this list is the price level, the same 0 to 2 that frame 32 names in its first
  // digit.
  const char* chaves[] = {"preco", "preco1", "preco2"};
  for (std::size_t nivel = 0; nivel < 3; ++nivel) {
    const auto p = opcoes->find(chaves[nivel]);
    if (p == opcoes->end()) continue;
    const auto valor = Numero(p->second);
    if (!valor || *valor < 0) return "erro preço inválido";
    // Rounded, not truncated: the product of doubles can land just under the integer and would
    // lose one unit.
    alvo.precos[nivel] = std::llround(*valor * static_cast<double>(Potencia10(alvo.decimaisPreco)));
  }
  if (const auto e = opcoes->find("encerrante"); e != opcoes->end()) {
    const auto valor = Numero(e->second);
    if (!valor || *valor < 0) return "erro encerrante inválido";
    // The totalizer is kept in hundredths of a litre whatever the nozzle's decimals: 1234,5 is
    // stored as 123450.
    alvo.encerrante = std::llround(*valor * 100);
  }
  if (const auto e = opcoes->find("estado"); e != opcoes->end()) {
    if (e->second.size() != 1) return "erro estado: uma letra";
    alvo.estado = e->second[0];
  }
  if (const auto b = opcoes->find("bomba"); b != opcoes->end()) {
    const auto bomba = Inteiro(b->second);
    if (!bomba || *bomba < 1 || *bomba > 99) return "erro bomba: 1 a 99";
    alvo.bomba = static_cast<int>(*bomba);
  }
  // Runs after the known keys are applied, which does no harm because alvo is not stored yet.
  for (const auto& [chave, valor] : *opcoes)
    if (chave != "decimais" && chave != "preco" && chave != "preco1" && chave != "preco2" &&
        chave != "encerrante" && chave != "estado" && chave != "bomba")
      return "erro opção desconhecida: " + chave;
  bicos_[*numero] = alvo;
  return "ok";
}

// Builds a finished fueling, adds it to the nozzle's totalizers and queues it for frame 02. The
// part count is checked first because litres and price are read by position.
std::string SimuladorHorustech::ExecutaAbastecimento(const std::vector<std::string>& partes) {
  if (partes.size() < 4) return "erro uso: abastecimento <bico> <litros> <preco> [chave=valor...]";
  const auto numero = NumeroBico(partes);
  const auto litros = Numero(partes[2]);
  const auto preco = Numero(partes[3]);
  if (!numero) return "erro número de bico: 1 a 99";
  if (!litros || !preco || *litros < 0 || *preco < 0) return "erro litros ou preço inválido";
  const auto opcoes = Opcoes(partes, 4);
  if (!opcoes) return "erro opções: chave=valor";

  std::lock_guard trava(mutex_);
  BicoHorustech* bico = Procura(*numero);
  if (bico == nullptr) return "erro bico desconhecido: " + partes[1];
  // The decimals are copied into the record, so a later change to the nozzle does not alter how a
  // queued fueling is read.
  AbastecimentoHorustech r;
  r.bico = bico->numero;
  r.decimaisTotal = bico->decimaisTotal;
  r.decimaisVolume = bico->decimaisVolume;
  r.decimaisPreco = bico->decimaisPreco;
  // With three decimals, 10,5 litres become 10500.
  r.volume = std::llround(*litros * static_cast<double>(Potencia10(r.decimaisVolume)));
  r.preco = std::llround(*preco * static_cast<double>(Potencia10(r.decimaisPreco)));
  // Stays in currency units until the options are read, because valor= may replace it; only then
  // is it scaled for the record and for the nozzle's totalizer.
  double total = *litros * *preco;
  // By default a second and a half per litre, held to 1..9999 so that it fits the record's four
  // digits: 20 litres take 30 seconds, and 0,1 litre still takes 1.
  r.duracaoSegundos = static_cast<int>(std::clamp<long long>(std::llround(*litros * 1.5), 1, 9999));
  r.registro = proximoRegistro_;
  // RegistroAbastecimento appends both cards without padding, so they must be 16 characters long
  // from the start.
  r.frentista = r.cliente = std::string(16, '0');

  // The current time fills every field first, so data= and hora= can each be given without the
  // other.
  const std::tm local = Agora();
  r.dia = local.tm_mday;
  r.mes = local.tm_mon + 1;
  r.ano = local.tm_year + 1900;
  r.hora = local.tm_hour;
  r.minuto = local.tm_min;
  r.segundo = local.tm_sec;

  // Only r and total change in this loop. The nozzle and the memory are touched after it, so a bad
  // option leaves no half-recorded fueling.
  for (const auto& [chave, valor] : *opcoes) {
    if (chave == "valor") {
      const auto v = Numero(valor);
      if (!v || *v < 0) return "erro valor inválido";
      total = *v;
    } else if (chave == "data") {
      if (!LeData(valor, r.dia, r.mes, r.ano)) return "erro data: dd/mm[/aaaa]";
    } else if (chave == "hora") {
      if (!LeHora(valor, r.hora, r.minuto, r.segundo)) return "erro hora: hh:mm[:ss]";
    } else if (chave == "duracao") {
      const auto s = Inteiro(valor);
      if (!s || *s < 0 || *s > 9999) return "erro duração em segundos, até 9999";
      r.duracaoSegundos = static_cast<int>(*s);
    } else if (chave == "frentista" || chave == "cliente") {
      const auto cartao = CartaoDe(valor);
      if (!cartao) return kErroCartao;
      (chave == "frentista" ? r.frentista : r.cliente) = *cartao;
    } else if (chave == "tanque") {
      const auto volume = Numero(valor);
      if (!volume || *volume < 0) return "erro tanque inválido";
      r.tanque = std::llround(*volume * static_cast<double>(Potencia10(r.decimaisVolume)));
    } else if (chave == "registro") {
      const auto n = Inteiro(valor);
      if (!n || *n < 0 || *n >= kRegistros) return "erro registro: 0 a 9999";
      // This also moves the counter: Guarda continues from the number used here, not from the one
      // it replaced.
      r.registro = static_cast<int>(*n);
    } else {
      return "erro opção desconhecida: " + chave;
    }
  }
  // A total of 54,90 with two decimals is stored as 5490.
  r.total = std::llround(total * static_cast<double>(Potencia10(r.decimaisTotal)));
  // The opening reading is taken before the litres are added and the closing one after, so
  // consecutive fuelings of a nozzle join up: from 100000, 10 litres give 100000 and 101000.
  r.encerranteInicial = bico->encerrante;
  bico->encerrante += std::llround(*litros * 100);
  bico->encerranteValor += std::llround(total * 100);
  r.encerranteFinal = bico->encerrante;
  // The fueling is over: a nozzle delivering or authorised hangs up.
  if (bico->estado == 'A' || bico->estado == 'P') bico->estado = 'L';
  bico->valorAndamento = 0;
  // Read before r is moved into Guarda, for use in the reply.
  const int registro = r.registro;
  Guarda(std::move(r));
  return "ok " + std::to_string(registro);
}

// Holds mutex_ for the whole command; PosicaoLivre and GuardaCartao work under it and take no
// lock.
std::string SimuladorHorustech::ExecutaCartao(const std::vector<std::string>& partes) {
  const std::string acao = partes.size() > 1 ? partes[1] : "";
  std::lock_guard trava(mutex_);
  // Handled before the size check below because it is the one action without an argument.
  // Registered cards stay.
  if (acao == "reinicia" && partes.size() == 2) {
    // A controller reset: its read log empty, numbered from 0 again (guess:
    // the maker's document does not say what a reset keeps).
    leituras_.clear();
    posicaoLeitura_ = 0;
    return "ok";
  }
  if (partes.size() < 3) return "erro uso: cartao le|grava|apaga|quebra|reinicia ...";
  // ListaCartao then sends only the first half of the line for this position. The position need
  // not hold a card yet.
  if (acao == "quebra") {
    if (partes[2] == "nenhuma") {
      posicaoQuebrada_.reset();
      return "ok";
    }
    const auto posicao = Argumento(partes, 2, 0, 999999);
    if (!posicao) return "erro uso: cartao quebra <posicao>|nenhuma";
    posicaoQuebrada_ = static_cast<int>(*posicao);
    return "ok";
  }
  if (acao == "apaga") {
    const auto posicao = Argumento(partes, 2, 0, 999999);
    if (!posicao) return "erro posição inválida";
    if (cartoes_.erase(static_cast<int>(*posicao)) == 0) return "erro posição vazia";
    rotulos_.erase(static_cast<int>(*posicao));
    return "ok";
  }
  const auto cartao = CartaoDe(partes[2]);
  if (!cartao) return kErroCartao;
  if (acao == "le") {
    LeituraCartao leitura;
    leitura.cartao = *cartao;
    // The reader is sent as two characters, so "3" becomes "03". The length is checked before the
    // padding, or the subtraction would wrap for a longer text.
    leitura.leitor = partes.size() > 3 ? partes[3] : "01";
    if (leitura.leitor.empty() || leitura.leitor.size() > 2) return "erro leitor: um ou dois caracteres";
    leitura.leitor.insert(0, 2 - leitura.leitor.size(), '0');
    const auto opcoes = Opcoes(partes, 4);
    if (!opcoes) return "erro uso: cartao le <cartao> <bico> [campo=1-4] [data=dd/mm] [hora=hh:mm]";
    const std::tm local = Agora();
    leitura.dia = local.tm_mday;
    leitura.mes = local.tm_mon + 1;
    leitura.hora = local.tm_hour;
    leitura.minuto = local.tm_min;
    for (const auto& [chave, valor] : *opcoes) {
      // A card reading keeps neither year nor seconds; these only receive what LeData and LeHora
      // write.
      int ano = 0, segundo = 0;
      if (chave == "campo") {
        if (valor.size() != 1 || valor[0] < '1' || valor[0] > '4') return "erro campo: 1 a 4";
        // Chooses which of the four reader fields in the reply to frame 0C carries leitor; the
        // others are sent as "00".
        leitura.campo = valor[0] - '0';
      } else if (chave == "data") {
        if (!LeData(valor, leitura.dia, leitura.mes, ano)) return "erro data: dd/mm";
      } else if (chave == "hora") {
        if (!LeHora(valor, leitura.hora, leitura.minuto, segundo)) return "erro hora: hh:mm";
      } else {
        return "erro opção desconhecida: " + chave;
      }
    }
    // Joins the end of the queue; LeituraPendente shows the front one until ConfirmaLeitura
    // removes it.
    leituras_.push_back(std::move(leitura));
    return "ok";
  }
  if (acao == "grava") {
    // A card may hold one position only. The map is keyed by position, so the card has to be
    // searched for by value, and writing it again to its own position is refused too.
    for (const auto& [posicao, guardado] : cartoes_)
      if (guardado == *cartao) return "erro cartão já gravado na posição " + std::to_string(posicao);
    // The first free position is only the default. One given in the command wins even if it is
    // occupied, and its card is replaced; it also works with the memory full, because the check
    // for that comes after.
    std::optional<int> posicao = PosicaoLivre();
    std::size_t proxima = 3;
    // The absence of "=" tells a position from an option: "cartao grava 123 5 nome=X" names
    // position 5, while "cartao grava 123 nome=X" takes the free one.
    if (partes.size() > 3 && partes[3].find('=') == std::string::npos) {
      const auto pedida = Argumento(partes, 3, 0, static_cast<std::int64_t>(capacidadeCartoes_) - 1);
      if (!pedida) return "erro posição: 0 a " + std::to_string(capacidadeCartoes_ - 1);
      posicao = static_cast<int>(*pedida);
      proxima = 4;
    }
    if (!posicao) return "erro memória de cartões cheia";
    const auto opcoes = Opcoes(partes, proxima);
    // The sizes differ when some key is neither of the two: nome and campo7 give 2 = 1 + 1, nome
    // and another key give 2 against 1.
    if (!opcoes || opcoes->size() != opcoes->count("nome") + opcoes->count("campo7"))
      return "erro uso: cartao grava <cartao> [posicao] [nome=] [campo7=]";
    // Position 5 gives "CARTAO 000005". The optional lets a malformed escape in nome= be told from
    // a missing option, which keeps this default.
    std::optional<std::string> nome = "CARTAO " + Digitos(*posicao, 6);
    if (const auto n = opcoes->find("nome"); n != opcoes->end()) nome = DecodificaEscapes(n->second);
    if (!nome) return "erro nome: \\xHH para um byte, \\\\ para a barra";
    // Left empty when not given, and ListaCartao then shows the card itself in that field.
    std::optional<std::string> campo7;
    if (const auto c = opcoes->find("campo7"); c != opcoes->end()) {
      campo7 = DecodificaEscapes(c->second);
      if (!campo7) return "erro campo7: \\xHH para um byte, \\\\ para a barra";
    }
    GuardaCartao(*posicao, *cartao, "27:" + *nome, campo7);
    return "ok " + std::to_string(*posicao);
  }
  return "erro ação de cartão: le, grava ou apaga";
}

std::string SimuladorHorustech::Mostra() const {
  // Copied before mutex_ is taken, so the script settings and the forecourt are two separate
  // snapshots.
  const Roteiro roteiro = RoteiroAtual();
  std::lock_guard trava(mutex_);
  std::ostringstream texto;
  // The subtraction cannot wrap because ponteiro_ stops at the size of the memory: 5 fuelings with
  // the pointer at 2 leave 3 to read. The counts guardados and incrementos are running totals and
  // do not fall when old fuelings are overwritten.
  texto << "ok memoria=" << memoria_.size() << " por_ler=" << memoria_.size() - ponteiro_
        << " guardados=" << guardados_ << " incrementos=" << incrementos_
        << " proximo_registro=" << Digitos(proximoRegistro_, 4);
  // Shows the letter frame 01 would send, so a nozzle whose pump is busy appears as "#" and not
  // with its own state.
  for (const auto& [numero, b] : bicos_)
    texto << " bico=" << numero << ":" << LetraStatus(b) << ":bomba" << b.bomba << ":decimais" << b.decimaisTotal
          << b.decimaisVolume << b.decimaisPreco << ":preco" << b.precos[0] << "/" << b.precos[1] << "/"
          << b.precos[2] << ":encerrante" << b.encerrante << ":leitor" << (b.leitorLigado ? "on" : "off");
  texto << " cartoes=" << cartoes_.size() << " leituras=" << leituras_.size() << " atraso=" << roteiro.atraso.count()
        << " pausa=" << roteiro.pausa.count() << " mudo=" << roteiro.mudos;
  return texto.str();
}

}  // namespace korvane::simulador
