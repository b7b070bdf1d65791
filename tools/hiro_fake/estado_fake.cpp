/*
 * Saves and restores the fake HIRO forecourt as text and gives each server call its recording and
 * script lookup. One set of field functions serves both directions: with Texto as the visitor they
 * write the values out, with Leitura they overwrite them from the stream. Because of that they
 * take the state as non-const, and a new field is added in one place only. Sessao passes Grava and
 * Le to the shared state it opens.
 */
#include "tools/hiro_fake/estado_fake.hpp"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace hirofake {

namespace {

// Must change along with the fields or their order, because Le accepts only texts that begin with
// this word.
constexpr const char* kCabecalho = "hirofake-1";
// Only the newest calls are kept, so a long run does not grow the file for good.

// One token per value, texts quoted; counts in front of lists.
struct Texto {
  std::ostream& saida;
  void operator()(const std::string& v) { saida << ' ' << std::quoted(v); }
  void operator()(double v) { saida << ' ' << v; }
  void operator()(std::int32_t v) { saida << ' ' << v; }
  void operator()(bool v) { saida << ' ' << (v ? 1 : 0); }
  // A count begins a new line, so each list stands on its own. The overload is picked by the exact
  // type, which is why counts have to be size_t.
  void operator()(std::size_t v) { saida << '\n' << v; }
};

struct Leitura {
  std::istream& entrada;
  void operator()(std::string& v) { entrada >> std::quoted(v); }
  void operator()(double& v) { entrada >> v; }
  void operator()(std::int32_t& v) { entrada >> v; }
  void operator()(bool& v) {
    int n = 0;
    entrada >> n;
    v = n != 0;
  }
  void operator()(std::size_t& v) {
    entrada >> v;
    // A damaged count must not make us allocate the world.
    if (v > 10'000'000) entrada.setstate(std::ios::failbit);
    // A failed or oversized count becomes 0, so Lista makes an empty list instead of using the bad
    // number.
    if (!entrada) v = 0;
  }
};

// Each record's fields once, for the writer and the reader.
template <class V>
void CamposBico(BicoFake& b, V& v) {
  v(b.numero), v(b.status), v(b.encerrante), v(b.preco);
}
template <class V>
void CamposCartao(CartaoFake& c, V& v) {
  v(c.existe), v(c.codigo), v(c.endereco);
}
template <class V>
void CamposAbastecimento(AbastecimentoFake& a, V& v) {
  v(a.endereco), v(a.temBico), v(a.bico), v(a.encerrante), v(a.valor), v(a.litros), v(a.preco), v(a.dataHora);
  for (auto& cartao : a.cartoes) CamposCartao(cartao, v);
  v(a.confirmado);
}
template <class V>
void CamposRoteiro(Roteiro& r, V& v) {
  // The type goes through a number because the visitors know no enum. When writing, the conversion
  // back changes nothing.
  std::int32_t tipo = static_cast<std::int32_t>(r.tipo);
  v(r.metodo), v(tipo), v(r.resposta);
  r.tipo = static_cast<TipoRoteiro>(tipo);
}

// A list: its count, then each item through campos.
template <class L, class V, class F>
void Lista(L& lista, V& v, F&& campos) {
  // When writing, v leaves n alone and the resize does nothing. When reading, the list starts
  // empty, n becomes the stored count and resize makes the items that are then filled.
  std::size_t n = lista.size();
  v(n);
  lista.resize(n);
  for (auto& item : lista) campos(item, v);
}

template <class V>
void CamposEstado(Estado& e, V& v) {
  v(e.comunicacao);
  // A map cannot be resized and filled in place, so the nozzles pass through a vector. Writing
  // rebuilds the same map; reading starts from an empty one and takes each key from the nozzle's
  // own number.
  std::vector<BicoFake> bicos;
  for (const auto& [numero, bico] : e.bicos) bicos.push_back(bico);
  Lista(bicos, v, [](BicoFake& b, V& w) { CamposBico(b, w); });
  e.bicos.clear();
  for (const auto& bico : bicos) e.bicos[bico.numero] = bico;
  Lista(e.abastecimentos, v, [](AbastecimentoFake& a, V& w) { CamposAbastecimento(a, w); });
  Lista(e.roteiro, v, [](Roteiro& r, V& w) { CamposRoteiro(r, w); });
  Lista(e.chamadas, v, [](std::string& c, V& w) { w(c); });
}

}  // namespace

std::string Grava(const Estado& estado) {
  std::ostringstream saida;
  saida.imbue(std::locale::classic());
  // With max_digits10 digits a double reads back to exactly the same value, so a price such as
  // 5.899 does not drift with each save.
  saida << std::setprecision(std::numeric_limits<double>::max_digits10) << kCabecalho;
  // The field functions need a non-const state, so they work on a copy.
  Estado copia = estado;
  Texto escritor{saida};
  CamposEstado(copia, escritor);
  saida << '\n';
  return saida.str();
}

bool Le(Estado& estado, const std::string& texto) {
  std::istringstream entrada(texto);
  entrada.imbue(std::locale::classic());
  std::string cabecalho;
  if (!(entrada >> cabecalho) || cabecalho != kCabecalho) return false;
  // Read on the side: the caller's state changes only once the whole text has been read.
  Estado lido;
  Leitura leitor{entrada};
  CamposEstado(lido, leitor);
  if (!entrada) return false;
  estado = std::move(lido);
  return true;
}

Sessao::Sessao()
    : compartilhado_("HIRO_FAKE_ESTADO", [](Estado& e, const std::string& t) { return Le(e, t); },
                     [](const Estado& e) { return Grava(e); }),
      estado(compartilhado_.estado()) {}

std::optional<Roteiro> Sessao::Chamada(std::string_view metodo, const std::string& argumentos) {
  // Recorded before the script lookup, so a call that a script makes fail is listed too.
  korvane::fakes::AnotaChamada(estado.chamadas, std::string(metodo) + (argumentos.empty() ? "" : " " + argumentos));
  const auto roteirizado =
      std::find_if(estado.roteiro.begin(), estado.roteiro.end(), [&](const Roteiro& r) { return r.metodo == metodo; });
  if (roteirizado == estado.roteiro.end()) return std::nullopt;
  // Copied before erase, which invalidates the iterator. The entry is gone after this, so a script
  // serves one call.
  Roteiro r = *roteirizado;
  estado.roteiro.erase(roteirizado);
  return r;
}

}  // namespace hirofake
