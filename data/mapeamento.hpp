#pragma once
// The mapping of one entity class: its class attributes and its properties in
// declaration order, each with its declared type, its attributes in their
// order and access to its value. It takes the place of run-time type
// information: the data-access object, the JSON rules and class-SQL all walk
// this table.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/variante.hpp"
#include "data/atributos.hpp"

namespace korvane {

class TGenericEntity;

// The declared type of a property, as the rules tell them apart.
enum class TipoDeclarado { Integer, Int64, String, Boolean, Enumeracao, Real, DateTime, Date, Time, Bytes, Objeto };

// The kind of a property (several declared types share one kind).
enum class Categoria { Inteiro, Inteiro64, Texto, Enumeracao, PontoFlutuante, Bytes, Objeto };

Categoria CategoriaDe(TipoDeclarado tipo);
// "Integer", "Int64", "string", "Boolean", "Real", "TDateTime", ...
std::string_view NomeTipo(TipoDeclarado tipo);

class Propriedade {
 public:
  using Leitor = std::function<Variante(const TGenericEntity&)>;
  using Escritor = std::function<void(TGenericEntity&, const Variante&)>;
  using Presenca = std::function<bool(const TGenericEntity&)>;

  Propriedade(std::string nome, TipoDeclarado tipo, std::vector<AtributoPropriedade> atributos, Leitor leitor,
              Escritor escritor, Presenca presenca);

  const std::string& Nome() const { return nome_; }
  TipoDeclarado Tipo() const { return tipo_; }
  Categoria Kind() const { return CategoriaDe(tipo_); }
  const std::vector<AtributoPropriedade>& Atributos() const { return atributos_; }
  // Column names of its FieldName attributes, in order; empty when unmapped.
  std::vector<std::string> Colunas() const;
  bool Mapeada() const { return !Colunas().empty(); }

  // The value as a tagged value (an owned object reads as null).
  Variante Ler(const TGenericEntity& entidade) const { return leitor_(entidade); }
  // Sets the value, converting the tagged value to the declared type; throws
  // ErroConversao when it does not convert. Objects are left unchanged.
  void Escrever(TGenericEntity& entidade, const Variante& valor) const { escritor_(entidade, valor); }
  // False for an owned object or byte array that is absent or empty.
  bool TemConteudo(const TGenericEntity& entidade) const { return presenca_(entidade); }

 private:
  std::string nome_;
  TipoDeclarado tipo_;
  std::vector<AtributoPropriedade> atributos_;
  Leitor leitor_;
  Escritor escritor_;
  Presenca presenca_;
};

class Mapeamento {
 public:
  using Fabrica = std::function<std::unique_ptr<TGenericEntity>()>;

  Mapeamento(std::string nomeClasse, std::vector<AtributoClasse> atributos, std::vector<Propriedade> propriedades,
             Fabrica fabrica);

  // "TBico"
  const std::string& NomeClasse() const { return nomeClasse_; }
  // "ucBico.TBico": the name class-SQL finds the class by.
  std::string NomeQualificado() const;
  const std::vector<AtributoClasse>& Atributos() const { return atributos_; }
  const std::vector<Propriedade>& Propriedades() const { return propriedades_; }

  // TableName, empty when none.
  std::string Tabela() const;
  // Every KeyField, in order.
  std::vector<std::string> Chaves() const;
  // The first KeyField, empty when none.
  std::string PrimeiraChave() const;
  bool EhChave(std::string_view coluna) const;
  // The first GeneratedQry / ReferenceField, empty when none.
  std::string Gerador() const;
  std::string Referencia() const;

  // Property by name, letter case ignored; null when none.
  const Propriedade* Busca(std::string_view nome) const;
  // The mapped property whose FieldName is the column; null when none.
  const Propriedade* PorColuna(std::string_view coluna) const;

  // A new object of the class with every property empty.
  std::unique_ptr<TGenericEntity> Cria() const;

 private:
  std::string nomeClasse_;
  std::vector<AtributoClasse> atributos_;
  std::vector<Propriedade> propriedades_;
  Fabrica fabrica_;
};

namespace detalhe {

template <class M>
struct EhPonteiroDono : std::false_type {};
template <class X>
struct EhPonteiroDono<std::unique_ptr<X>> : std::true_type {};
template <class X>
struct EhPonteiroDono<std::shared_ptr<X>> : std::true_type {};

template <class M>
constexpr TipoDeclarado TipoDe() {
  if constexpr (std::is_same_v<M, bool>) return TipoDeclarado::Boolean;
  else if constexpr (std::is_same_v<M, std::int32_t>) return TipoDeclarado::Integer;
  else if constexpr (std::is_same_v<M, std::int64_t>) return TipoDeclarado::Int64;
  else if constexpr (std::is_same_v<M, std::string>) return TipoDeclarado::String;
  else if constexpr (std::is_same_v<M, double>) return TipoDeclarado::Real;
  else if constexpr (std::is_same_v<M, TDateTime>) return TipoDeclarado::DateTime;
  else if constexpr (std::is_same_v<M, TDate>) return TipoDeclarado::Date;
  else if constexpr (std::is_same_v<M, TTime>) return TipoDeclarado::Time;
  else if constexpr (std::is_same_v<M, Bytes>) return TipoDeclarado::Bytes;
  else if constexpr (std::is_enum_v<M>) return TipoDeclarado::Enumeracao;
  else if constexpr (EhPonteiroDono<M>::value) return TipoDeclarado::Objeto;
  else static_assert(sizeof(M) == 0, "tipo de propriedade nao suportado");
}

template <class M>
Variante LeValor(const M& membro) {
  constexpr TipoDeclarado tipo = TipoDe<M>();
  if constexpr (tipo == TipoDeclarado::Objeto) return Variante();
  else if constexpr (tipo == TipoDeclarado::Enumeracao) return Variante(static_cast<std::int32_t>(membro));
  else return Variante(membro);
}

template <class M>
void EscreveValor(M& membro, const Variante& valor) {
  constexpr TipoDeclarado tipo = TipoDe<M>();
  if constexpr (tipo == TipoDeclarado::Boolean) membro = valor.Booleano();
  else if constexpr (tipo == TipoDeclarado::Integer) membro = static_cast<std::int32_t>(valor.Inteiro());
  else if constexpr (tipo == TipoDeclarado::Int64) membro = valor.Inteiro();
  else if constexpr (tipo == TipoDeclarado::String) membro = valor.Texto();
  else if constexpr (tipo == TipoDeclarado::Real) membro = valor.Numero();
  else if constexpr (tipo == TipoDeclarado::DateTime) membro = valor.DataHora();
  else if constexpr (tipo == TipoDeclarado::Date) membro = TDate(valor.DataHora());
  else if constexpr (tipo == TipoDeclarado::Time) membro = TTime(valor.DataHora());
  else if constexpr (tipo == TipoDeclarado::Bytes) {
    if (valor.Is<Bytes>()) {
      membro = valor.Get<Bytes>();
    } else {
      const std::string texto = valor.Texto();
      membro.assign(texto.begin(), texto.end());
    }
  } else if constexpr (tipo == TipoDeclarado::Enumeracao) membro = static_cast<M>(valor.Inteiro());
  // Owned objects are never set from a value.
}

template <class M>
bool Presente(const M& membro) {
  constexpr TipoDeclarado tipo = TipoDe<M>();
  if constexpr (tipo == TipoDeclarado::Objeto) return membro != nullptr;
  else if constexpr (tipo == TipoDeclarado::Bytes) return !membro.empty();
  else return true;
}

}  // namespace detalhe

// One property of entity E: its name, member and attributes in declaration order.
template <class E, class M>
Propriedade Campo(std::string nome, M E::*membro, std::vector<AtributoPropriedade> atributos = {}) {
  return Propriedade(
      std::move(nome), detalhe::TipoDe<M>(), std::move(atributos),
      [membro](const TGenericEntity& e) { return detalhe::LeValor(static_cast<const E&>(e).*membro); },
      [membro](TGenericEntity& e, const Variante& v) { detalhe::EscreveValor(static_cast<E&>(e).*membro, v); },
      [membro](const TGenericEntity& e) { return detalhe::Presente(static_cast<const E&>(e).*membro); });
}

// A property whose writer goes through the entity's setter, so a row or a
// JSON packet triggers the same side effect as the code does.
template <class E, class M>
Propriedade CampoComEscritor(std::string nome, M E::*membro, void (E::*escritor)(M),
                             std::vector<AtributoPropriedade> atributos = {}) {
  return Propriedade(
      std::move(nome), detalhe::TipoDe<M>(), std::move(atributos),
      [membro](const TGenericEntity& e) { return detalhe::LeValor(static_cast<const E&>(e).*membro); },
      [escritor](TGenericEntity& e, const Variante& v) {
        M valor{};
        detalhe::EscreveValor(valor, v);
        (static_cast<E&>(e).*escritor)(std::move(valor));
      },
      [membro](const TGenericEntity& e) { return detalhe::Presente(static_cast<const E&>(e).*membro); });
}

// The property named after its member: KORVANE_CAMPO(bic_ds_concentrador, FieldName("CODCB")).
// Inside an entity's mapping, where `Self` names the entity class.
#define KORVANE_CAMPO(membro, ...) ::korvane::Campo<Self>(#membro, &Self::membro, {__VA_ARGS__})

}  // namespace korvane
