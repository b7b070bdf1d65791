/*
 * Answers lookups on an entity's mapping by walking its attribute and property lists from front to
 * back. Nothing is cached or indexed, so declaration order decides which entry wins when several
 * match, and a lookup costs a scan. The lists are filled by the constructors and only read here.
 * Column names are compared exactly, while property names ignore letter case.
 */
#include "data/mapeamento.hpp"

namespace korvane {
namespace {

// Later attributes of the same kind are ignored. An empty result can mean either no such attribute
// or one whose name is empty.
std::string PrimeiroDe(const std::vector<AtributoClasse>& atributos, AtributoClasse::Tipo tipo) {
  for (const auto& a : atributos) {
    if (a.tipo == tipo) return a.Name;
  }
  return {};
}

}  // namespace

Categoria CategoriaDe(TipoDeclarado tipo) {
  switch (tipo) {
    case TipoDeclarado::Integer: return Categoria::Inteiro;
    case TipoDeclarado::Int64: return Categoria::Inteiro64;
    case TipoDeclarado::String: return Categoria::Texto;
    // Boolean shares a kind with enumerations, so code that must tell them apart has to look at
    // Tipo(), not Kind().
    case TipoDeclarado::Boolean:
    case TipoDeclarado::Enumeracao: return Categoria::Enumeracao;
    case TipoDeclarado::Real:
    case TipoDeclarado::DateTime:
    case TipoDeclarado::Date:
    case TipoDeclarado::Time: return Categoria::PontoFlutuante;
    case TipoDeclarado::Bytes: return Categoria::Bytes;
    case TipoDeclarado::Objeto: return Categoria::Objeto;
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return Categoria::Objeto;
}

std::string_view NomeTipo(TipoDeclarado tipo) {
  switch (tipo) {
    case TipoDeclarado::Integer: return "Integer";
    case TipoDeclarado::Int64: return "Int64";
    case TipoDeclarado::String: return "string";
    case TipoDeclarado::Boolean: return "Boolean";
    case TipoDeclarado::Enumeracao: return "Enumeration";
    case TipoDeclarado::Real: return "Real";
    case TipoDeclarado::DateTime: return "TDateTime";
    case TipoDeclarado::Date: return "TDate";
    case TipoDeclarado::Time: return "TTime";
    case TipoDeclarado::Bytes: return "TBytes";
    case TipoDeclarado::Objeto: return "TObject";
  }
  return "";
}

// The three functions are stored unchecked: an empty one throws std::bad_function_call when Ler,
// Escrever or TemConteudo first calls it.
Propriedade::Propriedade(std::string nome, TipoDeclarado tipo, std::vector<AtributoPropriedade> atributos,
                         Leitor leitor, Escritor escritor, Presenca presenca)
    : nome_(std::move(nome)),
      tipo_(tipo),
      atributos_(std::move(atributos)),
      leitor_(std::move(leitor)),
      escritor_(std::move(escritor)),
      presenca_(std::move(presenca)) {}

std::vector<std::string> Propriedade::Colunas() const {
  std::vector<std::string> colunas;
  for (const auto& a : atributos_) {
    if (a.tipo == AtributoPropriedade::Tipo::FieldName) colunas.push_back(a.Name);
  }
  return colunas;
}

Mapeamento::Mapeamento(std::string nomeClasse, std::vector<AtributoClasse> atributos,
                       std::vector<Propriedade> propriedades, Fabrica fabrica)
    : nomeClasse_(std::move(nomeClasse)),
      atributos_(std::move(atributos)),
      propriedades_(std::move(propriedades)),
      fabrica_(std::move(fabrica)) {}

std::string Mapeamento::NomeQualificado() const {
  // Drops the first character whatever it is: "TBico" gives "uc" + "Bico" + "." + "TBico". The
  // empty check matters because substr(1) on an empty string throws; an empty name yields "uc.".
  return "uc" + nomeClasse_.substr(nomeClasse_.empty() ? 0 : 1) + "." + nomeClasse_;
}

std::string Mapeamento::Tabela() const { return PrimeiroDe(atributos_, AtributoClasse::Tipo::TableName); }

std::vector<std::string> Mapeamento::Chaves() const {
  std::vector<std::string> chaves;
  for (const auto& a : atributos_) {
    if (a.tipo == AtributoClasse::Tipo::KeyField) chaves.push_back(a.Name);
  }
  return chaves;
}

std::string Mapeamento::PrimeiraChave() const { return PrimeiroDe(atributos_, AtributoClasse::Tipo::KeyField); }

bool Mapeamento::EhChave(std::string_view coluna) const {
  for (const auto& chave : Chaves()) {
    if (chave == coluna) return true;
  }
  return false;
}

std::string Mapeamento::Gerador() const { return PrimeiroDe(atributos_, AtributoClasse::Tipo::GeneratedQry); }
std::string Mapeamento::Referencia() const { return PrimeiroDe(atributos_, AtributoClasse::Tipo::ReferenceField); }

// The pointer refers into propriedades_, so it is valid only while this mapping lives.
const Propriedade* Mapeamento::Busca(std::string_view nome) const {
  for (const auto& p : propriedades_) {
    if (IguaisSemCaixaAscii(p.Nome(), nome)) return &p;
  }
  return nullptr;
}

const Propriedade* Mapeamento::PorColuna(std::string_view coluna) const {
  for (const auto& p : propriedades_) {
    for (const auto& c : p.Colunas()) {
      // A property with several FieldName attributes is found by any of them. The address returned
      // is the property's, not that of the temporary column list.
      if (c == coluna) return &p;
    }
  }
  return nullptr;
}

}  // namespace korvane
