#pragma once
// The forecourt and point-of-sale configuration of one POS (table
// configpista), as typed values. Each configuration key is one row of a key
// table: its name, type, rule, companions and the default create() gives it.
// Assigning a key stores it and applies its rule, which derives its typed
// companions (a flag key sets a Boolean, a number kept as text an Integer...).
// Values are read by name through Texto, Inteiro, Real and Sim.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/formato.hpp"
#include "core/variante.hpp"
#include "data/entidade.hpp"

namespace korvane {

// What a key or a companion holds.
enum class TipoValorConfig { Texto, Inteiro, Real, Sim };

// What assigning a key does besides storing it.
enum class RegraChave {
  Guarda,                    // nothing
  Sim,                       // companion: the trimmed text is "SIM"
  SimExato,                  // companion: the text as it is is "SIM"
  SimOuVazio,                // companion: the trimmed text is "SIM" or empty
  FormasPagamento,           // companions: cash allowed, cards allowed
  FidelidadesDiferentes,     // companion from PERMITE_FIDELIDADES_PRECO_ESPECIAL
  FidelidadesPrecoEspecial,  // keeps that companion in step once it was derived
  ParceiroPremmia,           // ten-digit code; companion: a code is set
  CodigoCliente,             // padded customer code, the default code when blank
  ClientePadrao,             // padded code; companion: the code or the default code
  Maiusculas,                // letters a to z upper-cased
  Copia,                     // companion: the same text
  Inteiro,                   // companion: the text as an integer, 0 when not one
  InteiroNaoNegativo,        // the same, 0 also when negative
  CasasDecimais,             // companion: 2 or 3 decimals
  DecimalTruncado,           // companion: the decimal text truncated toward zero
  Decimal,                   // companion: the decimal text, 0 when not one
  MesmoValor,                // companion: the same integer
  AbastecimentosCupom,       // companion: the integer, 9999 for 0
  MinutosEmMilissegundos,    // the key holds 60000 times the value
};

struct DefinicaoChave {
  std::string_view nome;
  TipoValorConfig tipo = TipoValorConfig::Texto;
  RegraChave regra = RegraChave::Guarda;
  std::array<std::string_view, 2> companheiros{};
  // Assigned by create() before the packet is loaded.
  std::string_view padrao{};
  // create() sets this key's Boolean companions before the packet is loaded.
  bool companheirosComecamSim = false;
};

struct DefinicaoCompanheiro {
  std::string_view nome;
  TipoValorConfig tipo = TipoValorConfig::Sim;
};

// Every configuration key, one row each.
std::span<const DefinicaoChave> ChavesConfigPista();
// Companions that no key sets; they keep their empty value unless assigned.
std::span<const DefinicaoCompanheiro> CompanheirosSemChave();
// The type of the companions a rule derives.
TipoValorConfig TipoCompanheiro(RegraChave regra);

class TConfigPistaPDV : public Entidade<TConfigPistaPDV> {
 public:
  // Every key and companion empty (0, False, empty text), no defaults.
  // Decimal texts of the rules are read with the given separator.
  explicit TConfigPistaPDV(const FormatoNumero& formato = kFormatoSistema);

  // The defaults of the key table, then the packet {"CAM":[...],"DAD":[...]}.
  static std::unique_ptr<TConfigPistaPDV> create(std::string_view pJson,
                                                 const FormatoNumero& formato = kFormatoSistema);
  static const Mapeamento& Mapear();

  // Pairs names and values of a CAM/DAD packet by position, in packet order;
  // a name is found without regard to letter case and skipped when it names
  // nothing; an empty text or a null assigns nothing. A value its key cannot
  // take stops the load with the loader's error. Other packets: the base rules.
  void loadJSONString(std::string_view pjson) override;

  // Reads by key or companion name (letter case ignored). Sim also takes a
  // key with a single Boolean companion. An unknown name or a read of the
  // wrong type throws std::invalid_argument.
  const std::string& Texto(std::string_view nome) const;
  std::int32_t Inteiro(std::string_view nome) const;
  double Real(std::string_view nome) const;
  bool Sim(std::string_view nome) const;

  // Assigns a key (applying its rule) or a companion (stored as given). A null
  // value resets it to its empty value without a rule. Throws ErroConversao
  // when the value does not fit, std::invalid_argument for an unknown name.
  void Atribui(std::string_view nome, const Variante& valor);

  // The POS whose open till serves this one; empty: this POS itself.
  const std::string& SLAVE_DO_PDV() const;

  // The trimmed text is exactly "SIM".
  static bool ChaveHabilitada(std::string_view Value);
  // Whether a special price is shown against the normal one: a discount with
  // DestacaDescontoPrecoEspecial, an increase with DestacaAcrescimoPrecoEspecial.
  bool DestacarDescontoAcrescimo(double pdValorProduto, double dPrecoEspecial) const;

 private:
  using Valor = std::variant<std::string, std::int32_t, double, bool>;

  void AtribuiIndice(std::size_t indice, const Variante& valor);
  void AplicaRegra(std::size_t indice);
  void Guarda(std::size_t indice, Valor valor);
  template <class T>
  const T& Le(std::string_view nome, TipoValorConfig tipo) const;

  FormatoNumero formato_;
  std::vector<Valor> valores_;
  bool fidelidadesDiferentesAtribuida_ = false;
};

}  // namespace korvane
