/*
 * Holds the configuration of one POS as a list of typed values, one per key or companion, laid out
 * by a catalogue that is built once from the key table. The same position identifies an entry in
 * the catalogue, in the value list and in the mapping, so their order must stay in step.
 * Assignments by name, by default or by packet end in AtribuiIndice, which stores the value and
 * then runs the key's rule to normalise it or derive its companions. Values arriving later
 * overwrite earlier ones, so creation sets companion flags first, defaults next and the packet
 * last.
 */
#include "pos/configuracao_pdv.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "core/aplicacao.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "data/valor_json.hpp"

namespace korvane {
namespace {

// The largest size_t, which cannot be a real position. It marks both a failed lookup and an unused
// companion slot, and must be tested before it is used as an index.
constexpr std::size_t kNenhum = static_cast<std::size_t>(-1);

// One key or companion of the record, at its position in the value list and
// in the mapping.
struct Entrada {
  // A view, not a copy: the key table that owns the name must outlive the catalogue, which lasts
  // until the program ends. The same goes for the chave pointer.
  std::string_view nome;
  TipoValorConfig tipo;
  const DefinicaoChave* chave = nullptr;  // null for a companion
  // Positions of the values this key's rule writes. Slot 0 is the one most rules use; slot 1
  // serves rules that derive two values.
  std::array<std::size_t, 2> companheiros{kNenhum, kNenhum};
};

// The key table resolved once: keys first, in table order, then the
// companions in the order they first appear.
struct Catalogo {
  std::vector<Entrada> entradas;
  std::unordered_map<std::string, std::size_t> porNome;  // upper-case names

  // Ignores the case of ASCII letters, because names are stored and searched in upper case. Gives
  // kNenhum for an unknown name, leaving the caller to decide whether that is an error.
  std::size_t Busca(std::string_view nome) const {
    const auto it = porNome.find(MaiusculasAscii(nome));
    return it == porNome.end() ? kNenhum : it->second;
  }

  // For names the code itself depends on: their absence is a mistake in the table, hence a
  // logic_error and not a complaint about input.
  std::size_t Exige(std::string_view nome) const {
    const std::size_t indice = Busca(nome);
    if (indice == kNenhum) throw std::logic_error("Configuração ausente da tabela de chaves: " + std::string(nome));
    return indice;
  }

  std::size_t Acrescenta(std::string_view nome, TipoValorConfig tipo, const DefinicaoChave* chave) {
    // The name is registered with the current size, which is the position the entry takes when it
    // is pushed below. Two names that differ only in letter case count as repeated.
    if (!porNome.emplace(MaiusculasAscii(nome), entradas.size()).second) {
      throw std::logic_error("Configuração repetida na tabela de chaves: " + std::string(nome));
    }
    entradas.push_back({nome, tipo, chave, {kNenhum, kNenhum}});
    return entradas.size() - 1;
  }

  // A companion named by several keys is one value; its type must agree.
  std::size_t Companheiro(std::string_view nome, TipoValorConfig tipo) {
    const std::size_t existente = Busca(nome);
    if (existente == kNenhum) return Acrescenta(nome, tipo, nullptr);
    // A companion may not share its name with a key: a key's value is governed by its own rule,
    // and two writers would overwrite each other.
    if (entradas[existente].chave != nullptr || entradas[existente].tipo != tipo) {
      throw std::logic_error("Companheiro em conflito na tabela de chaves: " + std::string(nome));
    }
    return existente;
  }

  // Positions of entries read directly by the code, found once so that those reads need no name
  // lookup.
  std::size_t slaveDoPdv = kNenhum;
  std::size_t fidelidadesPrecoEspecial = kNenhum;
  std::size_t destacaDesconto = kNenhum;
  std::size_t destacaAcrescimo = kNenhum;
};

const Catalogo& Tabela() {
  static const Catalogo catalogo = [] {
    Catalogo c;
    // All keys go in before any companion, so key i of the table is also entry i of the catalogue.
    // The loops here and in create rely on that.
    for (const DefinicaoChave& chave : ChavesConfigPista()) c.Acrescenta(chave.nome, chave.tipo, &chave);
    for (std::size_t i = 0; i < ChavesConfigPista().size(); ++i) {
      const DefinicaoChave& chave = ChavesConfigPista()[i];
      for (std::size_t n = 0; n < chave.companheiros.size(); ++n) {
        if (chave.companheiros[n].empty()) continue;
        // Companheiro may append to entradas and move its elements. The right side of an
        // assignment is evaluated first, so the element on the left is located only after the list
        // has grown.
        c.entradas[i].companheiros[n] = c.Companheiro(chave.companheiros[n], TipoCompanheiro(chave.regra));
      }
    }
    // Companions that no key names still need a value and a property of their own. One already
    // added by a key is reused if the types agree.
    for (const DefinicaoCompanheiro& avulso : CompanheirosSemChave()) c.Companheiro(avulso.nome, avulso.tipo);
    // A missing name throws while the catalogue is being built. The static then stays
    // uninitialised, and the next call tries again and fails the same way.
    c.slaveDoPdv = c.Exige("SLAVE_DO_PDV");
    c.fidelidadesPrecoEspecial = c.Exige("PERMITE_FIDELIDADES_PRECO_ESPECIAL");
    c.destacaDesconto = c.Exige("DestacaDescontoPrecoEspecial");
    c.destacaAcrescimo = c.Exige("DestacaAcrescimoPrecoEspecial");
    return c;
  }();
  return catalogo;
}

std::string_view NomeTipo(TipoValorConfig tipo) {
  switch (tipo) {
    case TipoValorConfig::Texto: return "texto";
    case TipoValorConfig::Inteiro: return "inteiro";
    case TipoValorConfig::Real: return "real";
    case TipoValorConfig::Sim: return "booleano";
  }
  return "";
}

// Lookup for names given by callers, where an unknown one is a bad argument.
std::size_t IndiceConhecido(std::string_view nome) {
  const std::size_t indice = Tabela().Busca(nome);
  if (indice == kNenhum) throw std::invalid_argument("Configuração desconhecida: " + std::string(nome));
  return indice;
}

std::int32_t Inteiro32(std::int64_t valor) {
  // Checked before narrowing, since a plain cast would silently change the number: 2147483648 is
  // refused here and does not turn negative.
  if (valor < std::numeric_limits<std::int32_t>::min() || valor > std::numeric_limits<std::int32_t>::max()) {
    throw ErroConversao("'" + std::to_string(valor) + "' não é um valor inteiro válido");
  }
  return static_cast<std::int32_t>(valor);
}

// A whole decimal number (blanks around it allowed), else the fallback.
std::int32_t InteiroOu(std::string_view texto, std::int32_t padrao) {
  try {
    // The range check sits inside the try, so a number too large for 32 bits, such as
    // "3000000000", also gives the fallback.
    return Inteiro32(Variante(texto).Inteiro());
  } catch (const ErroConversao&) {
    return padrao;
  }
}

// A decimal number written with the given separator only, else 0.
double DecimalOuZero(std::string_view texto, const FormatoNumero& formato) {
  // With a decimal comma, "1.500" could mean 1500 or 1.5, so any text containing a point counts as
  // unreadable and gives 0.
  if (formato.separadorDecimal != '.' && texto.find('.') != std::string_view::npos) return 0;
  try {
    const double valor = Variante(texto).Numero(formato);
    return std::isfinite(valor) ? valor : 0;
  } catch (const ErroConversao&) {
    return 0;
  }
}

// Customer codes are 6 characters wide once the customer table uses them, else 5.
int LarguraCodigoCliente() { return Aplicacao && Aplicacao->UsaCodigoClienteNovo ? 6 : 5; }

// Customer code 1 at the current width: "00001", or "000001" with the wider codes.
std::string CodigoClientePadrao() { return ZerosEsquerda("1", LarguraCodigoCliente()); }

// The integer with ten digits at least, its sign in front: -5 is "-0000000005".
std::string DezDigitos(std::int32_t valor) {
  // Widened before the sign is dropped, because -2147483648 has no positive counterpart in 32
  // bits.
  const std::int64_t absoluto = valor < 0 ? -static_cast<std::int64_t>(valor) : valor;
  std::string digitos = std::to_string(absoluto);
  if (digitos.size() < 10) digitos.insert(0, 10 - digitos.size(), '0');
  return (valor < 0 ? "-" : "") + digitos;
}

bool Contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// Blank text and "SIM" do not block; any other text does, including "NAO" and lower-case "sim".
bool BloqueiaFidelidades(std::string_view precoEspecial) {
  const std::string aparado = Trim(precoEspecial);
  return !aparado.empty() && aparado != "SIM";
}

}  // namespace

// Gives each entry an empty value of its own type. The typed reads and the rules fetch values with
// std::get, so the alternative chosen here must remain the one stored at that position.
TConfigPistaPDV::TConfigPistaPDV(const FormatoNumero& formato) : formato_(formato) {
  const Catalogo& catalogo = Tabela();
  valores_.reserve(catalogo.entradas.size());
  for (const Entrada& entrada : catalogo.entradas) {
    switch (entrada.tipo) {
      case TipoValorConfig::Texto: valores_.emplace_back(std::string()); break;
      case TipoValorConfig::Inteiro: valores_.emplace_back(std::int32_t{0}); break;
      case TipoValorConfig::Real: valores_.emplace_back(0.0); break;
      case TipoValorConfig::Sim: valores_.emplace_back(false); break;
    }
  }
}

std::unique_ptr<TConfigPistaPDV> TConfigPistaPDV::create(std::string_view pJson, const FormatoNumero& formato) {
  auto config = std::make_unique<TConfigPistaPDV>(formato);
  const Catalogo& catalogo = Tabela();
  // Companions first as plain stores, then the key defaults through their rules.
  for (std::size_t i = 0; i < ChavesConfigPista().size(); ++i) {
    if (!ChavesConfigPista()[i].companheirosComecamSim) continue;
    for (const std::size_t companheiro : catalogo.entradas[i].companheiros) {
      if (companheiro != kNenhum && catalogo.entradas[companheiro].tipo == TipoValorConfig::Sim) {
        // Set directly, with no rule involved. The flag stays true until its key receives a value,
        // from a default or from the packet, and the rule decides it.
        config->valores_[companheiro] = true;
      }
    }
  }
  for (std::size_t i = 0; i < ChavesConfigPista().size(); ++i) {
    const std::string_view padrao = ChavesConfigPista()[i].padrao;
    // A key without a default is skipped, so its rule does not run and its companions keep their
    // starting values.
    if (!padrao.empty()) config->AtribuiIndice(i, Variante(padrao));
  }
  // Loaded last so that the station's own values override the defaults.
  config->CarregaTexto(pJson);
  return config;
}

// Builds one property per catalogue entry, in catalogue order, so that loadJSONString can pick a
// property by the position found in the catalogue. The mapping is made once and shared by all
// records.
const Mapeamento& TConfigPistaPDV::Mapear() {
  static const Mapeamento mapa = [] {
    std::vector<Propriedade> propriedades;
    const Catalogo& catalogo = Tabela();
    propriedades.reserve(catalogo.entradas.size());
    for (std::size_t i = 0; i < catalogo.entradas.size(); ++i) {
      const Entrada& entrada = catalogo.entradas[i];
      TipoDeclarado tipo = TipoDeclarado::String;
      switch (entrada.tipo) {
        case TipoValorConfig::Texto: tipo = TipoDeclarado::String; break;
        case TipoValorConfig::Inteiro: tipo = TipoDeclarado::Integer; break;
        case TipoValorConfig::Real: tipo = TipoDeclarado::Real; break;
        case TipoValorConfig::Sim: tipo = TipoDeclarado::Boolean; break;
      }
      // The accessors capture the position, not the name. Writing goes through AtribuiIndice, so a
      // value set through the mapping runs its key's rule too; the casts require the entity to be
      // a TConfigPistaPDV.
      propriedades.emplace_back(
          std::string(entrada.nome), tipo, std::vector<AtributoPropriedade>{},
          [i](const TGenericEntity& e) {
            return std::visit([](const auto& v) { return Variante(v); },
                              static_cast<const TConfigPistaPDV&>(e).valores_[i]);
          },
          [i](TGenericEntity& e, const Variante& v) { static_cast<TConfigPistaPDV&>(e).AtribuiIndice(i, v); },
          [](const TGenericEntity&) { return true; });
    }
    return Mapeia<TConfigPistaPDV>("TConfigPistaPDV", {}, std::move(propriedades));
  }();
  return mapa;
}

// Accepts two shapes: a packet whose "CAM" array holds names and "DAD" the values at the same
// positions, or else the ordinary object form handled by the base class.
void TConfigPistaPDV::loadJSONString(std::string_view pjson) {
  const JsonOrdenado pacote = LeJson(pjson);
  const bool pacoteCam = pacote.is_object() && pacote.contains("CAM") && pacote["CAM"].is_array() &&
                         pacote.contains("DAD") && pacote["DAD"].is_array();
  if (!pacoteCam) return TGenericEntity::loadJSONString(pjson);

  const JsonOrdenado& nomes = pacote["CAM"];
  const JsonOrdenado& valores = pacote["DAD"];
  // Each value needs a name at its position. Surplus names are harmless, because the loop runs
  // over the values and leaves those keys as they were.
  if (valores.size() > nomes.size()) throw std::runtime_error("O pacote JSON é inválido.  Classe: " + NomeClasse());
  for (std::size_t i = 0; i < valores.size(); ++i) {
    const std::size_t indice = Tabela().Busca(TextoValorJson(nomes[i]));
    // Names outside the catalogue are skipped, so a packet may carry keys this program does not
    // use.
    if (indice == kNenhum) continue;
    const JsonOrdenado& valor = valores[i];
    // A blank value is no value: the key keeps what it had, whatever its type.
    if (valor.is_string() && valor.get_ref<const std::string&>().empty()) continue;
    const Propriedade& propriedade = Mapa().Propriedades()[indice];
    try {
      DefineValorJson(*this, propriedade, valor);
    } catch (const std::exception&) {
      // Reports the property and the value at fault, whatever the cause. Entries before it have
      // already been stored and are not undone.
      throw ErroCarregarJson(NomeClasse(), propriedade.Nome(), TextoValorJson(valor), true);
    }
  }
}

// Common body of the typed reads: an unknown name or a type other than the stored one is an
// invalid_argument. T must be the C++ type held for tipo. The reference points into the value list
// and shows later assignments.
template <class T>
const T& TConfigPistaPDV::Le(std::string_view nome, TipoValorConfig tipo) const {
  const std::size_t indice = IndiceConhecido(nome);
  if (Tabela().entradas[indice].tipo != tipo) {
    throw std::invalid_argument("A configuração " + std::string(nome) + " não é do tipo " +
                                std::string(NomeTipo(tipo)));
  }
  return std::get<T>(valores_[indice]);
}

const std::string& TConfigPistaPDV::Texto(std::string_view nome) const {
  return Le<std::string>(nome, TipoValorConfig::Texto);
}

std::int32_t TConfigPistaPDV::Inteiro(std::string_view nome) const {
  return Le<std::int32_t>(nome, TipoValorConfig::Inteiro);
}

double TConfigPistaPDV::Real(std::string_view nome) const { return Le<double>(nome, TipoValorConfig::Real); }

// Reads a yes/no setting by the name of the key or of the companion. A text key with a single
// Boolean companion answers with what its rule derived, so callers need not know the companion's
// name.
bool TConfigPistaPDV::Sim(std::string_view nome) const {
  const Catalogo& catalogo = Tabela();
  const Entrada& entrada = catalogo.entradas[IndiceConhecido(nome)];
  // A flag key reads as its one Boolean companion.
  if (entrada.chave != nullptr && entrada.companheiros[0] != kNenhum && entrada.companheiros[1] == kNenhum &&
      catalogo.entradas[entrada.companheiros[0]].tipo == TipoValorConfig::Sim) {
    return std::get<bool>(valores_[entrada.companheiros[0]]);
  }
  // Anything else must itself be Boolean; a text key with two companions, for instance, is refused
  // because the name alone does not say which one is meant.
  return Le<bool>(nome, TipoValorConfig::Sim);
}

// A companion can be assigned by name as well. That value lasts until its key is next assigned and
// the rule writes over it.
void TConfigPistaPDV::Atribui(std::string_view nome, const Variante& valor) {
  AtribuiIndice(IndiceConhecido(nome), valor);
}

const std::string& TConfigPistaPDV::SLAVE_DO_PDV() const {
  return std::get<std::string>(valores_[Tabela().slaveDoPdv]);
}

// Blanks around the text are ignored but letter case is not: " SIM " is enabled, "sim" is not.
bool TConfigPistaPDV::ChaveHabilitada(std::string_view Value) { return Trim(Value) == "SIM"; }

// Each flag covers one direction. With a product value of 5.00 and a special price of 4.50 only
// the discount flag counts; with 4.50 and 5.00 only the surcharge flag does. Equal prices give
// false.
bool TConfigPistaPDV::DestacarDescontoAcrescimo(double pdValorProduto, double dPrecoEspecial) const {
  const bool destacaDesconto = std::get<bool>(valores_[Tabela().destacaDesconto]);
  const bool destacaAcrescimo = std::get<bool>(valores_[Tabela().destacaAcrescimo]);
  return (destacaDesconto && pdValorProduto > dPrecoEspecial) || (destacaAcrescimo && pdValorProduto < dPrecoEspecial);
}

// Plain store with no rule, which is what lets a rule rewrite its own key without running again.
// The value must be of the entry's type.
void TConfigPistaPDV::Guarda(std::size_t indice, Valor valor) { valores_[indice] = std::move(valor); }

// Converts the value to the entry's type, stores it and applies the key's rule. If the conversion
// throws, nothing has been stored yet; if the rule throws, the previous value is put back.
void TConfigPistaPDV::AtribuiIndice(std::size_t indice, const Variante& valor) {
  const Entrada& entrada = Tabela().entradas[indice];
  // Companions are left alone too: after a key is set to null they still hold what its last value
  // gave them.
  if (valor.IsNull()) {
    // Back to the empty value of its type; no rule runs.
    std::visit([](auto& v) { v = std::remove_reference_t<decltype(v)>{}; }, valores_[indice]);
    return;
  }
  // Copied before the store, since the rule reads the new value from the list and may still refuse
  // it.
  Valor anterior = valores_[indice];
  switch (entrada.tipo) {
    case TipoValorConfig::Texto: Guarda(indice, valor.Texto(formato_)); break;
    case TipoValorConfig::Inteiro: Guarda(indice, Inteiro32(valor.Inteiro())); break;
    case TipoValorConfig::Real: Guarda(indice, valor.Numero(formato_)); break;
    case TipoValorConfig::Sim: Guarda(indice, valor.Booleano()); break;
  }
  // Companions have no rule, so assigning one never changes its key.
  if (entrada.chave == nullptr) return;
  try {
    AplicaRegra(indice);
  } catch (...) {
    // A value its rule refuses (a partner code that is not a number) is not kept.
    Guarda(indice, std::move(anterior));
    throw;
  }
}

// The key's value is stored already. A rule that fails does so before it
// touches a companion.
void TConfigPistaPDV::AplicaRegra(std::size_t indice) {
  const Entrada& entrada = Tabela().entradas[indice];
  // Unused slots hold kNenhum and the stores below do not test for it, so the key table must name
  // every companion that a key's rule writes.
  const std::size_t c0 = entrada.companheiros[0];
  const std::size_t c1 = entrada.companheiros[1];
  // Reads the list at each call, so after the key is rewritten it returns the new text. The key
  // must be of type text for this, and an integer for the next one.
  auto texto = [&]() -> const std::string& { return std::get<std::string>(valores_[indice]); };
  auto inteiro = [&]() { return std::get<std::int32_t>(valores_[indice]); };

  switch (entrada.chave->regra) {
    case RegraChave::Guarda: return;
    case RegraChave::Sim: return Guarda(c0, Trim(texto()) == "SIM");
    // No trimming here: " SIM" counts as no, while the rule above accepts it.
    case RegraChave::SimExato: return Guarda(c0, texto() == "SIM");
    case RegraChave::SimOuVazio: {
      const std::string aparado = Trim(texto());
      // A blank setting counts as yes; only other text turns the companion off.
      return Guarda(c0, aparado == "SIM" || aparado.empty());
    }
    case RegraChave::FormasPagamento:
      // Searches for words within a list, so "DINHEIRO,TEF" sets both companions. The match
      // depends on letter case, and the card word is accepted with or without its accent.
      Guarda(c0, Contem(texto(), "DINHEIRO"));
      return Guarda(c1, Contem(texto(), "CARTAO") || Contem(texto(), "CARTÃO") || Contem(texto(), "TEF"));
    case RegraChave::FidelidadesDiferentes:
      // Records that this key was given. Its own text does not matter: the companion follows the
      // special-price key as stored at this moment, and is worked out again if that key changes
      // later.
      fidelidadesDiferentesAtribuida_ = true;
      return Guarda(c0, BloqueiaFidelidades(std::get<std::string>(valores_[Tabela().fidelidadesPrecoEspecial])));
    case RegraChave::FidelidadesPrecoEspecial:
      // Whatever order the keys arrive in, the companion ends the same.
      if (fidelidadesDiferentesAtribuida_) Guarda(c0, BloqueiaFidelidades(texto()));
      return;
    case RegraChave::ParceiroPremmia: {
      // An empty code is valid and means no partner, so it clears the flag without attempting a
      // conversion.
      if (texto().empty()) return Guarda(c0, false);
      // Converted before anything is written, so a refused code leaves the flag as it was and
      // AtribuiIndice only has the text to restore.
      const std::int32_t codigo = Inteiro32(Variante(texto()).Inteiro());
      // The code is kept in its padded form: "123" becomes "0000000123".
      Guarda(indice, DezDigitos(codigo));
      return Guarda(c0, true);
    }
    case RegraChave::CodigoCliente: {
      const bool vazio = Trim(texto()).empty();
      // "42" becomes "00042", or "000042" with the wider codes, and blank text becomes customer 1.
      return Guarda(indice, vazio ? CodigoClientePadrao() : ZerosEsquerda(texto(), LarguraCodigoCliente()));
    }
    case RegraChave::ClientePadrao: {
      // Tested before padding, because the padded text would no longer be blank.
      const bool vazio = Trim(texto()).empty();
      Guarda(indice, ZerosEsquerda(texto(), LarguraCodigoCliente()));
      // The companion gets customer 1 for a blank setting, otherwise the text just padded. The key
      // itself is not replaced by that default.
      return Guarda(c0, vazio ? CodigoClientePadrao() : texto());
    }
    case RegraChave::Maiusculas: return Guarda(indice, MaiusculasAscii(texto()));
    case RegraChave::Copia: return Guarda(c0, texto());
    case RegraChave::Inteiro: return Guarda(c0, InteiroOu(texto(), 0));
    // Negative numbers are raised to 0, as is text that is not a number.
    case RegraChave::InteiroNaoNegativo: return Guarda(c0, std::max(InteiroOu(texto(), 0), 0));
    case RegraChave::CasasDecimais: {
      // Unreadable text counts as 3, and the result is limited to 2 or 3: "0" and "2" give 2, "5"
      // gives 3.
      const std::int32_t casas = InteiroOu(texto(), 3);
      return Guarda(c0, casas <= 2 ? 2 : 3);
    }
    case RegraChave::DecimalTruncado: {
      // Drops the fraction towards zero: with a decimal comma, "12,9" gives 12 and "-12,9" gives
      // -12.
      const double valor = std::trunc(DecimalOuZero(texto(), formato_));
      const bool cabe = valor >= std::numeric_limits<std::int32_t>::min() &&
                        valor <= std::numeric_limits<std::int32_t>::max();
      // Converting a double outside the 32-bit range is undefined in C++, so such a number becomes
      // 0.
      return Guarda(c0, cabe ? static_cast<std::int32_t>(valor) : 0);
    }
    case RegraChave::Decimal: return Guarda(c0, texto().empty() ? 0.0 : DecimalOuZero(texto(), formato_));
    case RegraChave::MesmoValor: return Guarda(c0, inteiro());
    // Zero becomes 9999 in the companion while the key keeps its 0; other numbers are copied
    // unchanged.
    case RegraChave::AbastecimentosCupom: return Guarda(c0, inteiro() == 0 ? 9999 : inteiro());
    case RegraChave::MinutosEmMilissegundos: {
      // Saturated rather than wrapped: a huge setting stays a huge wait.
      const std::int64_t ms = static_cast<std::int64_t>(inteiro()) * 60000;
      const std::int64_t limite = std::numeric_limits<std::int32_t>::max();
      // The key itself now holds milliseconds: 5 is stored as 300000, and 40000 minutes, or
      // 2400000000 ms, as 2147483647. Assigning a value read back from this key would multiply it
      // again.
      return Guarda(indice, static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, -limite - 1, limite)));
    }
  }
}

}  // namespace korvane
