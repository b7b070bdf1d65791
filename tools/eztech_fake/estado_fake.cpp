/*
 * Turns an Estado into text and back, and counts the deliveries waiting on a pump. Escritor and
 * Leitor are both handed to the Campos of each record, which names the fields in one order, and
 * they recurse through tables and lists. The text carries no field names, so writing and reading
 * agree only through that order.
 */
#include "tools/eztech_fake/estado_fake.hpp"

#include <iomanip>
#include <limits>
#include <locale>
#include <type_traits>

namespace ezfake {

namespace {

// Le refuses a text that starts with any other word. A change to the fields of a record changes
// the layout while this word still matches.
constexpr const char* kCabecalho = "ezfake-1";

// Fields separated by blanks, texts quoted, tables as a count followed by
// one line per record.
struct Escritor {
  std::ostream& saida;

  template <class... T>
  void operator()(const T&... campos) {
    (Um(campos), ...);
  }
  // Quoting escapes quotes and backslashes, so a text with blanks, newlines or nothing in it reads
  // back whole.
  void Um(const std::string& texto) { saida << ' ' << std::quoted(texto); }
  void Um(bool valor) { saida << ' ' << (valor ? 1 : 0); }
  void Um(double valor) { saida << ' ' << valor; }
  template <class I>
  requires std::is_integral_v<I>
  void Um(I valor) { saida << ' ' << static_cast<long long>(valor); }
  template <class T>
  void Um(const std::map<Int32, T>& tabela) {
    saida << '\n' << tabela.size();
    for (const auto& [id, registro] : tabela) {
      saida << '\n';
      T::Campos(registro, *this);
    }
  }
  template <class T>
  void Um(const std::vector<T>& lista) {
    saida << '\n' << lista.size();
    for (const auto& item : lista) {
      saida << '\n';
      if constexpr (std::is_same_v<T, std::string>)
        Um(item);
      else
        T::Campos(item, *this);
    }
  }
};

struct Leitor {
  std::istream& entrada;

  template <class... T>
  void operator()(T&... campos) {
    (Um(campos), ...);
  }
  void Um(std::string& texto) { entrada >> std::quoted(texto); }
  void Um(bool& valor) {
    int numero = 0;
    entrada >> numero;
    valor = numero != 0;
  }
  void Um(double& valor) { entrada >> valor; }
  template <class I>
  requires std::is_integral_v<I>
  void Um(I& valor) {
    long long numero = 0;
    entrada >> numero;
    valor = static_cast<I>(numero);
  }
  std::size_t Quantidade() {
    std::size_t quantidade = 0;
    entrada >> quantidade;
    // A damaged count must not make us allocate the world.
    if (quantidade > 10'000'000) entrada.setstate(std::ios::failbit);
    // Zero after a failed read keeps the callers' loops from starting.
    return entrada ? quantidade : 0;
  }
  template <class T>
  void Um(std::map<Int32, T>& tabela) {
    tabela.clear();
    for (std::size_t n = Quantidade(); n > 0 && entrada; --n) {
      T registro;
      T::Campos(registro, *this);
      // The key is not written apart; it comes from the record's id, so two records with one id
      // would end as one.
      tabela[registro.id] = registro;
    }
  }
  template <class T>
  void Um(std::vector<T>& lista) {
    lista.clear();
    for (std::size_t n = Quantidade(); n > 0 && entrada; --n) {
      T item;
      if constexpr (std::is_same_v<T, std::string>)
        Um(item);
      else
        T::Campos(item, *this);
      lista.push_back(std::move(item));
    }
  }
};

}  // namespace

int EntregasDaBomba(Estado& estado, Int32 bomba) {
  int quantas = 0;
  for (const auto& [id, entrega] : estado.entregas) {
    // A delivery whose hose is not in the table counts for no pump.
    const Mangueira* mangueira = Acha(estado.mangueiras, entrega.mangueira);
    if (mangueira != nullptr && mangueira->bomba == bomba) ++quantas;
  }
  return quantas;
}

void Grava(const Estado& estado, std::ostream& saida) {
  // Keeps the decimal point and ungrouped digits whatever the global locale; Le does the same.
  saida.imbue(std::locale::classic());
  // Enough digits for a double to read back as exactly the same value.
  saida << std::setprecision(std::numeric_limits<double>::max_digits10) << kCabecalho;
  Estado::Campos(estado, Escritor{saida});
  saida << '\n';
}

bool Le(Estado& estado, std::istream& entrada) {
  entrada.imbue(std::locale::classic());
  std::string cabecalho;
  if (!(entrada >> cabecalho) || cabecalho != kCabecalho) return false;
  Estado lido;
  Estado::Campos(lido, Leitor{entrada});
  // Stream failures stick, so this one test covers every field read above, and estado is still
  // untouched here.
  if (!entrada) return false;
  estado = std::move(lido);
  return true;
}

}  // namespace ezfake
