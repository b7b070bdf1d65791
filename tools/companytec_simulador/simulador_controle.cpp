// The control lines that script the simulated controller.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "platform/clock.hpp"
#include "tools/companytec_simulador/simulador_companytec.hpp"
#include "tools/simulador_ligacao/linhas_roteiro.hpp"

namespace korvane::simulador {

namespace {

// Sent back as one reply, so the adjacent literals join into a single line with " | " between
// commands. The text is written by hand and must follow the branches below. The link verbs it
// lists (atraso, tardio, pausa, lixo, corta, mudo) have no branch in ExecutaComando, which would
// answer them as unknown commands.
constexpr const char* kAjuda =
    "ok comandos: bico <cod> [cv=3E] [preco=5,49] [preco1=] [preco2=] [encerrante=litros] | "
    "abastecimento <bico> <litros> <preco> [valor=] [data=dd/mm[/aaaa]] [hora=hh:mm] [duracao=s] "
    "[cartao=] [cartao2=] [tanque=litros] [registro=0-9999] [integridade=00] (cartões aceitam \\xHH) | "
    "levanta <bico> [valor] | solta <bico> | estado <bico> <letra> | registro <0-9999> | atraso <ms> | "
    "tardio <ms> | pausa <ms> | lixo [texto] | corta | mudo [n] | recusa preset [n] | recusa preco [n] [bico] | "
    "nivel2 quatro aceita|ignora | formato curto|longo | "
    "valores juntos|separados | cartao le <cartao> <leitor> | "
    "cartao grava <cartao> [permissao] [controle] | cartao apaga <cartao> | modelo cbc06|cbc04 | mostra";

// The register counter of the controller has four digits.
constexpr std::int64_t kRegistros = 10000;

// Integer arithmetic keeps the scale exact. The three helpers below mask their argument to 0..3,
// so the result runs from 1 to 1000.
std::int64_t Potencia10(int casas) {
  std::int64_t p = 1;
  for (int i = 0; i < casas; ++i) p *= 10;
  return p;
}

// Each divisor takes its own two bits of the decimal code. For 0x3E (binary 00111110) the value
// gets 2 decimals and a divisor of 100, while volume and price get 3 decimals and 1000. Bits 6 and
// 7 play no part.
std::int64_t DivValor(int cv) { return Potencia10(cv & 3); }
std::int64_t DivVolume(int cv) { return Potencia10((cv >> 2) & 3); }
std::int64_t DivPreco(int cv) { return Potencia10((cv >> 4) & 3); }

// The cast matters because isxdigit is undefined for a negative char, which an accented byte can
// be. Both letter cases pass here; ExecutaBico stores the code in upper case.
bool CodigoValido(const std::string& codigo) {
  return codigo.size() == 2 && std::isxdigit(static_cast<unsigned char>(codigo[0])) &&
         std::isxdigit(static_cast<unsigned char>(codigo[1]));
}

}  // namespace

// Expects at least one word in partes, since the verb is read without a check. The verbs with a
// method of their own are dispatched before the lock below: those methods that touch the state
// take mutex_ themselves, and locking a std::mutex twice from one thread is undefined.
std::string SimuladorCompanytec::ExecutaComando(const std::vector<std::string>& partes, std::string_view) {
  const std::string& verbo = partes[0];
  if (verbo == "ajuda") return kAjuda;
  if (verbo == "mostra") return Mostra();
  if (verbo == "abastecimento") return ExecutaAbastecimento(partes);
  if (verbo == "bico") return ExecutaBico(partes);
  if (verbo == "cartao") return ExecutaCartao(partes);

  std::lock_guard trava(mutex_);
  if (verbo == "levanta" || verbo == "solta" || verbo == "estado") {
    if (partes.size() < 2) return "erro falta o bico";
    BicoSimulado* bico = Procura(partes[1]);
    if (bico == nullptr) return "erro bico desconhecido: " + partes[1];
    // Only "levanta" is turned down for a nozzle in state 'B'; "solta" and "estado" still go
    // through, so a script can take it out of that state.
    if (verbo == "levanta" && bico->estado == 'B') return "erro bico bloqueado: " + partes[1];
    return MudaEstado(partes, bico->estado, bico->valorAndamento);
  }
  // Sets the number the next fueling will carry; records already in memory keep theirs.
  if (verbo == "registro") {
    const auto n = Argumento(partes, 1, 0, kRegistros - 1);
    if (!n) return "erro registro: 0 a 9999";
    proximoRegistro_ = *n;
    return "ok";
  }
  // Has to come before the general "recusa" branch, which accepts nothing but "preco". The count
  // defaults to 1 and replaces what was pending instead of adding to it, so 0 cancels the
  // refusals.
  if (verbo == "recusa" && partes.size() > 1 && partes[1] == "preset") {
    const auto n = partes.size() > 2 ? Inteiro(partes[2]) : std::optional<std::int64_t>(1);
    if (!n || *n < 0) return "erro número inválido";
    recusasPreset_ = static_cast<int>(*n);
    return "ok";
  }
  if (verbo == "recusa") {
    // A nozzle that does not take a price change answers "(U?t)" (pump time-out).
    if (partes.size() < 2 || partes[1] != "preco") return "erro uso: recusa preco [n] [bico]";
    const auto n = partes.size() > 2 ? Inteiro(partes[2]) : std::optional<std::int64_t>(1);
    if (!n || *n < 0) return "erro número inválido";
    if (partes.size() > 3) {
      BicoSimulado* bico = Procura(partes[3]);
      if (bico == nullptr) return "erro bico desconhecido: " + partes[3];
      // Keyed by the stored code, not by the text typed, so the entry matches the nozzle's own
      // spelling. The count for one nozzle and the count for any nozzle are set independently;
      // changing one leaves the other pending.
      recusasPorBico_[bico->codigo] = static_cast<int>(*n);
    } else {
      recusasPreco_ = static_cast<int>(*n);
    }
    return "ok";
  }
  if (verbo == "nivel2") {
    // "quatro aceita": level 2 also in the four-digit price frame, as this
    // simulator took it before; "quatro ignora" (the default): no answer.
    if (partes.size() > 2 && partes[1] == "quatro" && (partes[2] == "aceita" || partes[2] == "ignora"))
      nivel2QuatroDigitos_ = partes[2] == "aceita";
    else
      return "erro nivel2: quatro aceita|ignora";
    return "ok";
  }
  if (verbo == "formato") {
    if (partes.size() > 1 && (partes[1] == "curto" || partes[1] == "longo"))
      formatoCurto_ = partes[1] == "curto";
    else
      return "erro formato: curto ou longo";
    return "ok";
  }
  if (verbo == "valores") {
    if (partes.size() > 1 && (partes[1] == "juntos" || partes[1] == "separados"))
      valoresSeparados_ = partes[1] == "separados";
    else
      return "erro valores: juntos ou separados";
    return "ok";
  }
  if (verbo == "modelo") {
    if (partes.size() > 1 && partes[1] == "cbc06")
      modelo_ = Modelo::CBC06;
    else if (partes.size() > 1 && partes[1] == "cbc04")
      modelo_ = Modelo::CBC04;
    else
      return "erro modelo: cbc06 ou cbc04";
    return "ok";
  }
  return "erro comando desconhecido: " + verbo;
}

// Creates a nozzle or changes an existing one. The options are applied to a copy that is written
// back only at the end, so an invalid option leaves the nozzle as it was, and options not given
// keep their present values.
std::string SimuladorCompanytec::ExecutaBico(const std::vector<std::string>& partes) {
  if (partes.size() < 2 || !CodigoValido(partes[1])) return "erro código de bico inválido";
  const auto opcoes = Opcoes(partes, 2);
  if (!opcoes) return "erro opções: chave=valor";
  std::lock_guard trava(mutex_);
  BicoSimulado* bico = Procura(partes[1]);
  BicoSimulado novo;
  novo.codigo = Maiusculas(partes[1]);
  BicoSimulado alvo = bico != nullptr ? *bico : novo;
  // Taken before the prices, wherever it stands in the line, because they are scaled by it:
  // preco=5,49 under 3E is stored as 5490. Prices already stored are not rescaled when the code
  // changes.
  if (auto cv = opcoes->find("cv"); cv != opcoes->end()) {
    const auto valor = Inteiro(cv->second, 16);
    if (!valor || *valor < 0 || *valor > 0xFF) return "erro cv inválido";
    alvo.codVirgula = static_cast<int>(*valor);
  }
  const char* chaves[] = {"preco", "preco1", "preco2"};
  for (std::size_t nivel = 0; nivel < 3; ++nivel) {
    const auto p = opcoes->find(chaves[nivel]);
    if (p == opcoes->end()) continue;
    const auto valor = Numero(p->second);
    if (!valor || *valor < 0) return "erro preço inválido";
    alvo.precos[nivel] = std::llround(*valor * static_cast<double>(DivPreco(alvo.codVirgula)));
  }
  if (auto e = opcoes->find("encerrante"); e != opcoes->end()) {
    const auto valor = Numero(e->second);
    if (!valor || *valor < 0) return "erro encerrante inválido";
    // Hundredths of a litre whatever the decimal code says: 1234,5 becomes 123450.
    alvo.encerrante = std::llround(*valor * 100);
  }
  // Adding to bicos_ may move its elements, so a pointer obtained from Procura must not be used
  // after this or outside the lock.
  if (bico != nullptr)
    *bico = alvo;
  else
    bicos_.push_back(alvo);
  return "ok";
}

// Builds a finished fueling from defaults (the nozzle's decimal code, the controller's clock,
// litres times price), lets the options override them, then numbers it and appends it to the
// memory. With code 3E, 10 litres at 5,49 give volume 10000, price 5490 and total 5490.
std::string SimuladorCompanytec::ExecutaAbastecimento(const std::vector<std::string>& partes) {
  if (partes.size() < 4) return "erro uso: abastecimento <bico> <litros> <preco> [chave=valor...]";
  const auto litros = Numero(partes[2]);
  const auto preco = Numero(partes[3]);
  if (!litros || !preco || *litros < 0 || *preco < 0) return "erro litros ou preço inválido";
  const auto opcoes = Opcoes(partes, 4);
  if (!opcoes) return "erro opções: chave=valor";

  std::lock_guard trava(mutex_);
  BicoSimulado* bico = Procura(partes[1]);
  if (bico == nullptr) return "erro bico desconhecido: " + partes[1];
  RegistroSimulado r;
  r.bico = bico->codigo;
  r.codVirgula = bico->codVirgula;
  r.volume = std::llround(*litros * static_cast<double>(DivVolume(r.codVirgula)));
  r.preco = std::llround(*preco * static_cast<double>(DivPreco(r.codVirgula)));
  double total = *litros * *preco;
  // Default duration is 1.5 seconds per litre, at least 1: 10 litres take 15 seconds.
  r.duracaoSegundos = static_cast<int>(std::max<long long>(1, std::llround(*litros * 1.5)));

  // Called with mutex_ held, so AgoraDoControlador must not lock it.
  const std::tm local = AgoraDoControlador();
  r.dia = local.tm_mday;
  r.mes = local.tm_mon + 1;
  r.ano = local.tm_year + 1900;
  r.hora = local.tm_hour;
  r.minuto = local.tm_min;

  for (const auto& [chave, valor] : *opcoes) {
    if (chave == "valor") {
      const auto v = Numero(valor);
      if (!v || *v < 0) return "erro valor inválido";
      // Replaces the product of litres and price, so a script can produce a record whose total
      // does not match them.
      total = *v;
    } else if (chave == "data") {
      int d = 0, m = 0, a = 0;
      const int lidos = std::sscanf(valor.c_str(), "%d/%d/%d", &d, &m, &a);
      if (lidos < 2) return "erro data: dd/mm[/aaaa]";
      r.dia = d;
      r.mes = m;
      // With only day and month given, the year stays the one from the controller's clock.
      if (lidos == 3) r.ano = a;
    } else if (chave == "hora") {
      int h = 0, mi = 0;
      if (std::sscanf(valor.c_str(), "%d:%d", &h, &mi) != 2) return "erro hora: hh:mm";
      r.hora = h;
      r.minuto = mi;
    } else if (chave == "duracao") {
      const auto s = Inteiro(valor);
      if (!s || *s < 0 || *s > 0xFFFF) return "erro duração em segundos, até 65535";
      r.duracaoSegundos = static_cast<int>(*s);
    } else if (chave == "cartao" || chave == "cartao2") {
      const auto cartao = DecodificaEscapes(valor);
      if (!cartao) return "erro cartão: \\xHH para um byte, \\\\ para a barra";
      (chave == "cartao" ? r.cartao1 : r.cartao2) = *cartao;
    } else if (chave == "tanque" || chave == "km") {
      // "km" is the old name of these characters.
      const auto litros = Numero(valor);
      if (!litros || *litros < 0) return "erro tanque inválido";
      // Scaled like the fueling's volume: 500 litres under 3E become 500000.
      r.tanque = std::llround(*litros * static_cast<double>(DivVolume(r.codVirgula)));
    } else if (chave == "integridade") {
      if (valor.size() != 2) return "erro integridade: dois caracteres";
      r.integridade = Maiusculas(valor);
    } else if (chave == "registro") {
      const auto n = Inteiro(valor);
      if (!n || *n < 0 || *n >= kRegistros) return "erro registro: 0 a 9999";
      // Moves the counter itself, which the record takes after the loop, so later fuelings
      // continue from this number.
      proximoRegistro_ = *n;
    } else {
      return "erro opção desconhecida: " + chave;
    }
  }
  // Scaled only after the loop, since "valor" may have replaced the total.
  r.total = std::llround(total * static_cast<double>(DivValor(r.codVirgula)));
  r.registro = proximoRegistro_;
  // Wraps within four digits: record 9999 is followed by 0.
  proximoRegistro_ = (proximoRegistro_ + 1) % kRegistros;
  // The totalizer advances first so that the record holds the reading after the fueling: 10000
  // plus 10,5 litres gives 11050.
  bico->encerrante += std::llround(*litros * 100);
  r.encerrante = bico->encerrante;
  bico->estado = 'L';
  bico->valorAndamento = 0;
  memoria_.push_back(r);
  return "ok " + std::to_string(r.registro);
}

std::string SimuladorCompanytec::ExecutaCartao(const std::vector<std::string>& partes) {
  if (partes.size() < 3) return "erro uso: cartao le|grava|apaga <cartao> ...";
  std::lock_guard trava(mutex_);
  const std::string& acao = partes[1];
  std::string cartao = partes[2];
  if (cartao.size() > 16) return "erro cartão com mais de 16 caracteres";
  // Pads on the left with zeros, so "1234" becomes twelve zeros and 1234. The length check above
  // must come first, as the unsigned subtraction would wrap for a longer card.
  cartao.insert(0, 16 - cartao.size(), '0');
  if (acao == "le") {
    std::string leitor = partes.size() > 3 ? partes[3] : "01";
    if (leitor.size() != 2) return "erro leitor: dois caracteres";
    // Queued without looking in cartoes_, so a card that was not stored can be read too.
    leituras_.emplace_back(cartao, leitor);
    return "ok";
  }
  if (acao == "grava") {
    CartaoSimulado novo;
    novo.cartao = cartao;
    if (partes.size() > 3) novo.permissao = partes[3].substr(0, 1);
    if (partes.size() > 4) novo.controle = partes[4].substr(0, 1);
    for (auto& c : cartoes_)
      if (!c.apagado && c.cartao == cartao) {
        // Rewrites the card in its own slot, with the time windows back at their defaults.
        c = novo;
        return "ok";
      }
    cartoes_.push_back(novo);
    // The size after the insertion is the new card's slot number. Erased slots are not reused:
    // storing again a card erased from slot 1 of 2 puts it in slot 3.
    return "ok " + std::to_string(cartoes_.size());
  }
  if (acao == "apaga") {
    for (auto& c : cartoes_)
      if (!c.apagado && c.cartao == cartao) {
        // Marked instead of removed, so the cards after it keep their slot numbers.
        c.apagado = true;
        return "ok";
      }
    return "erro cartão não encontrado";
  }
  return "erro ação de cartão: le, grava ou apaga";
}

std::string SimuladorCompanytec::Mostra() const {
  // Copied before mutex_ is taken, so RoteiroAtual does not run under this lock.
  const Roteiro roteiro = RoteiroAtual();
  std::lock_guard trava(mutex_);
  std::ostringstream texto;
  texto << "ok modelo=" << (modelo_ == Modelo::CBC06 ? "cbc06" : "cbc04") << " memoria=" << memoria_.size()
        << " ponteiro=" << ponteiro_ << " proximo_registro=" << proximoRegistro_
        << " formato=" << (formatoCurto_ ? "curto" : "longo")
        << " valores=" << (valoresSeparados_ ? "separados" : "juntos");
  // Prices and totalizer appear as stored integers, without decimals: 5,49 under 3E shows as 5490.
  for (const BicoSimulado& b : bicos_) {
    char cv[8];
    std::snprintf(cv, sizeof cv, "%02X", b.codVirgula);
    texto << " bico=" << b.codigo << ":" << b.estado << ":cv" << cv << ":preco" << b.precos[0] << "/"
          << b.precos[1] << "/" << b.precos[2] << ":encerrante" << b.encerrante;
  }
  texto << " cartoes=" << CartoesGuardados() << " leituras=" << leituras_.size() << " atraso=" << roteiro.atraso.count()
        << " pausa=" << roteiro.pausa.count();
  return texto.str();
}

}  // namespace korvane::simulador
