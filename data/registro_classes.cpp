/*
 * Keeps one list of registered classes behind a mutex that the public methods hold while they
 * touch it. RegisterClass adds entries, GetClass and FindClass search them by name, and Nomes
 * copies the names out. Callers get pointers into the list that stay usable after the lock is
 * released, because each entry is its own heap object and none is removed.
 */
#include "data/registro_classes.hpp"

#include <mutex>

#include "core/textos.hpp"
#include "data/entidade.hpp"
#include "data/mapeamento.hpp"

namespace korvane {
namespace {

constexpr std::string_view kClasseBase = "TGenericEntity";

struct Tabela {
  std::mutex mutex;
  // In the order of entry; entries never leave, so their addresses hold.
  std::vector<std::unique_ptr<ClasseRegistrada>> classes;

  ClasseRegistrada* Busca(std::string_view nome) {
    for (auto& c : classes) {
      if (IguaisSemCaixaAscii(c->nome, nome)) return c.get();
    }
    return nullptr;
  }

  ClasseRegistrada* Entra(std::string nome, const Mapeamento* mapa, const ClasseRegistrada* ancestral) {
    classes.push_back(std::make_unique<ClasseRegistrada>(ClasseRegistrada{std::move(nome), mapa, ancestral}));
    return classes.back().get();
  }
};

// Built on first use, so a registration made during another unit's static initialisation finds it
// ready.
Tabela& Registro() {
  static Tabela tabela;
  return tabela;
}

}  // namespace

std::unique_ptr<TGenericEntity> ClasseRegistrada::Cria() const {
  return mapa == nullptr ? nullptr : mapa->Cria();
}

void RegistroClasses::RegisterClass(const Mapeamento& mapa) {
  Tabela& tabela = Registro();
  std::lock_guard lock(tabela.mutex);
  if (const ClasseRegistrada* existente = tabela.Busca(mapa.NomeClasse())) {
    // Identity is the address of the mapping, so an equal but distinct object under the same name
    // throws.
    if (existente->mapa == &mapa) return;
    throw ErroRegistroClasse("Já existe uma classe registrada com o nome " + mapa.NomeClasse());
  }
  const ClasseRegistrada* base = tabela.Busca(kClasseBase);
  if (base == nullptr) base = tabela.Entra(std::string(kClasseBase), nullptr, nullptr);
  tabela.Entra(mapa.NomeClasse(), &mapa, base);
}

const ClasseRegistrada* RegistroClasses::GetClass(std::string_view nome) {
  Tabela& tabela = Registro();
  std::lock_guard lock(tabela.mutex);
  return tabela.Busca(nome);
}

const ClasseRegistrada& RegistroClasses::FindClass(std::string_view nome) {
  // No lock is taken here: GetClass takes it, and a std::mutex must not be locked twice by one
  // thread.
  if (const ClasseRegistrada* classe = GetClass(nome)) return *classe;
  throw ErroRegistroClasse("Classe " + std::string(nome) + " não encontrada");
}

std::vector<std::string> RegistroClasses::Nomes() {
  Tabela& tabela = Registro();
  std::lock_guard lock(tabela.mutex);
  std::vector<std::string> nomes;
  for (const auto& c : tabela.classes) nomes.push_back(c->nome);
  return nomes;
}

}  // namespace korvane
