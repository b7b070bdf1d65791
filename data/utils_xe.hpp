#pragma once
// Conversions between JSON texts, client data sets (and their XML packets)
// and entities read through their mapping tables.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/variante.hpp"

namespace korvane {

class TClientDataSet;
class TGenericEntity;
class Mapeamento;
enum class TFieldType;

using JsonOrdenado = nlohmann::ordered_json;

class UtilsXE {
 public:
  UtilsXE() = delete;

  // --- JSON and entities (utils_xe_json.cpp) ---
  static std::string ObjetoToJson(const TGenericEntity& pOpjeto, bool pbRetornoPadrao);
  static std::string getStringJson(std::string_view psParametro, std::string_view psProperty, bool pbArray,
                                   bool pbRetornaSomenteSeExistir, bool pbUtilsJson, bool pbRemoveAspas);
  static std::string getCampoJsonString(std::string_view psJson, std::string_view psCampo,
                                        std::string_view psProperty);
  static Variante getCampoJson(std::string_view psJson, std::string_view psCampo);
  // The token getCampoJson reads, as JSON text (a number beyond 32 bits as
  // written); empty when no member matches.
  static std::string getTokenCampoJson(std::string_view psJson, std::string_view psCampo);
  static void JsonToObjeto(TGenericEntity& pOpjeto, std::string_view psParametro, std::string_view psProperty);
  static std::string JsonToJsonPadraoOBJ(std::string_view pJson, bool pbRetornoPadrao);
  static std::string RetornaObjeto(std::string_view pPacote, std::string_view psProperty);
  static std::string EscaparStringJson(std::string_view texto, bool escaparNaoAscii);
  static std::string ListaObjetoToJson(const std::vector<const TGenericEntity*>& lista, bool pbRetornoPadrao);
  static std::string MontaConteudoJsonParametros(std::string_view n1, std::string_view v1, std::string_view n2,
                                                 std::string_view v2, std::string_view n3, std::string_view v3,
                                                 std::string_view n4, std::string_view v4, std::string_view n5,
                                                 std::string_view v5);
  // Sets one member of the object (a null value becomes a new object; an
  // existing member of that name takes the new value in its place): ftInteger
  // a 32-bit number, ftFloat a number, ftDateTime the date text of
  // Variante::Texto, every other type the value's text; a null value is JSON
  // null for the number types. Returns the object as compact JSON. Throws
  // ErroConversao for a value that is no number of the type, and
  // std::invalid_argument when the target is not an object.
  static std::string MontaConteudoJson(std::string_view psNome, const Variante& pValor, JsonOrdenado& pJsonObject,
                                       TFieldType pTipo);
  static std::string TryGetCampoJson(std::string_view psJson, std::string_view psCampo, std::string_view psSubCampo);
  static std::string getCampoJsonArrayString(std::string_view psJsonArray, std::string_view psCampo, int indice,
                                             std::string_view psProperty);
  static std::string MensagemRetorno(std::string_view mensagem, std::string_view padrao, std::string_view dados);
  static std::string AvisoRetorno(std::string_view mensagem, std::string_view padrao, std::string_view dados);
  static bool RetornoOk(std::string_view retorno, TGenericEntity* entidade);
  // New objects of the class, one per element of the JSON array.
  static std::vector<std::unique_ptr<TGenericEntity>> JsonListObjeto(std::string_view psJsonArray,
                                                                     const Mapeamento& classe);
  static std::vector<std::unique_ptr<TGenericEntity>> JsonListObjetoDefinido(std::string_view psJsonArray,
                                                                             const TGenericEntity& modelo);
  static std::vector<std::unique_ptr<TGenericEntity>> JsonToListaObjeto();

  // --- Client data sets (utils_xe_cds.cpp) ---
  static std::string CdsToJson(TClientDataSet& Cds, std::string_view psProperty, bool pbRetornoPadrao);
  static std::string CdsXmlToJson(std::string_view psParametro, std::string_view psProperty);
  static std::string CdsXmlToJsonWRITER(TClientDataSet& Cds, std::string_view psProperty);
  static std::string CdsToJsonObject(TClientDataSet& Cds);
  static void CdsToObjeto(TClientDataSet& CdsTemp, TGenericEntity& pOpjeto, bool pObrigatorioTodos);
  static void CdsXmlToObjeto(TGenericEntity& pOpjeto, std::string_view psXml);
  static void ObjetoToCds(TClientDataSet& CdsTemp, const TGenericEntity& pOpjeto, bool pbSomenteEstrutura,
                          bool pbEditar);
  static std::string JsonToXml(std::string_view psJson, std::string_view psProperty);
  static void JsonToCds(TClientDataSet& Cds, std::string_view psJson, std::string_view psProperty,
                        bool pbAdicionaCampos, bool pbLimpar);
  static void JsonArrayToCds(TClientDataSet& Cds, std::string_view psJson, std::string_view psProperty,
                             bool pbAdicionaCampos, bool pbLimpar, bool pbGerenciaInsercao);
  // Appends one JSON object per record (upper-case member names) to a JSON array text; returns it.
  static std::string cdsParaJArray(TClientDataSet& Cds, std::string_view psJsonArray);
};

// The value's text begins with "<?xml".
bool IsXml(const Variante& valor);
// A client-data-set XML packet becomes JSON under the property; anything else is returned unchanged.
Variante XmlParaJson(const Variante& valor, std::string_view psProperty);

}  // namespace korvane
