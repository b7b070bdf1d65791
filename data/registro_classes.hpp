#pragma once
// The run-time class registry: a process-wide table from a plain class name
// ("TFuncionario") to the class, filled at start by the units of the shared
// records for code of the suite that asks for a class by name. Nothing in
// this system looks an entity class up here: class-SQL has its own table
// (RegistroEntidades), which knows every entity, registered here or not.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class Mapeamento;
class TGenericEntity;

// One registered class: its name, its mapping (none for the entity base
// class TGenericEntity) and the ancestor it was entered under.
struct ClasseRegistrada {
  std::string nome;
  const Mapeamento* mapa = nullptr;
  const ClasseRegistrada* ancestral = nullptr;

  // A new object of the class; none for the base class, which is abstract.
  std::unique_ptr<TGenericEntity> Cria() const;
};

// FindClass of a name nobody registered, or a second class under a taken name.
class ErroRegistroClasse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RegistroClasses {
 public:
  RegistroClasses() = delete;

  // Enters the class and, when not there yet, its ancestor TGenericEntity.
  // A class already there changes nothing; another class under its name
  // throws ErroRegistroClasse.
  static void RegisterClass(const Mapeamento& mapa);
  template <class E>
  static void RegisterClass() {
    RegisterClass(E::MapaClasse());
  }

  // By plain class name, letter case ignored: the class, or null.
  static const ClasseRegistrada* GetClass(std::string_view nome);
  // The same, or ErroRegistroClasse when none.
  static const ClasseRegistrada& FindClass(std::string_view nome);
  // Every name in the order it entered.
  static std::vector<std::string> Nomes();
};

}  // namespace korvane
