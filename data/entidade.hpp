#pragma once
// The base class of every table record. An entity is a plain struct deriving
// from Entidade<itself> with one static mapping table:
//
//   struct TFipe : Entidade<TFipe> {
//     std::int32_t fip_cd_fipe = 0;
//     std::string fip_ds_placa;
//     static const Mapeamento& Mapear() {
//       using Self = TFipe;
//       static const Mapeamento mapa = Mapeia<Self>(
//           "TFipe", {TableName("fipe"), KeyField("fip_cd_fipe")},
//           {KORVANE_CAMPO(fip_cd_fipe, FieldName("fip_cd_fipe")),
//            KORVANE_CAMPO(fip_ds_placa, FieldName("fip_ds_placa"))});
//       return mapa;
//     }
//   };
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/mapeamento.hpp"
#include "data/registro_entidades.hpp"

namespace korvane {

using JsonOrdenado = nlohmann::ordered_json;

class TClientDataSet;
class TFormulario;

class TGenericEntity {
 public:
  virtual ~TGenericEntity() = default;

  virtual const Mapeamento& Mapa() const = 0;
  const std::string& NomeClasse() const { return Mapa().NomeClasse(); }

  // Fills the properties from a JSON packet ("OBJ", "CAM", or a bare object).
  virtual void loadJSONString(std::string_view pjson);
  // Fills the properties from a client-data-set XML packet's current record.
  void loadXMLData(std::string_view psParametro);

  // One pair per property, names in upper case, in declaration order.
  JsonOrdenado AsJsonObject() const;
  std::string ToString() const;
  std::string ToJson() const;
  std::string StringJson(bool pbRetornoPadrao) const;

  // Fills each property from the form's control named after it.
  void CarregarConteudoDaTela(const TFormulario& pForm);
  void getValueDaTela(const Propriedade& pProp, const TFormulario& pForm);

  // Every property to the empty value of its type.
  void Clear();
  std::string GetValueReferenceFieldTable() const;

 protected:
  // What create() does with its text: nothing when empty, the XML packet
  // when it begins with "<?xml", JSON otherwise.
  void CarregaTexto(std::string_view texto);
  static Variante EstruturaCdsXmlDe(TClientDataSet& pCds, const TGenericEntity& modelo);
};

// Marshals every field, empty ones included: {"type", "id", "fields"}, dates
// as days since 30/12/1899; an owned object is no value here (null).
void to_json(JsonOrdenado& json, const TGenericEntity& entidade);

template <class Derivada>
class Entidade : public TGenericEntity {
 public:
  const Mapeamento& Mapa() const override { return MapaClasse(); }
  // The mapping, registered for class-SQL on first use.
  static const Mapeamento& MapaClasse() {
    static const bool registrado = (RegistroEntidades::Registra(Derivada::Mapear()), true);
    (void)registrado;
    return Derivada::Mapear();
  }

  // A new object with every property empty, then loaded from the text.
  static std::unique_ptr<Derivada> create(std::string_view pJson = "") {
    auto entidade = std::make_unique<Derivada>();
    entidade->CarregaTexto(pJson);
    return entidade;
  }
  // The class's fields given to an empty data set; its XML packet comes back.
  static Variante EstruturaCdsXml(TClientDataSet& pCds) { return EstruturaCdsXmlDe(pCds, Derivada{}); }
};

// Builds the mapping of entity E.
template <class E>
Mapeamento Mapeia(std::string nomeClasse, std::vector<AtributoClasse> atributos, std::vector<Propriedade> propriedades) {
  return Mapeamento(std::move(nomeClasse), std::move(atributos), std::move(propriedades),
                    [] { return std::unique_ptr<TGenericEntity>(std::make_unique<E>()); });
}

// Makes E known to class-SQL under "uc<Name>.T<Name>".
template <class E>
void RegistraEntidade() {
  RegistroEntidades::Registra(E::MapaClasse());
}

}  // namespace korvane
