/*
 * Turns the fake forecourt into one text and back, so that calls from several processes can work
 * on the same state. A Sessao hands Le and Grava to the shared state it opens; the Sessao of a
 * server method then records the call and takes the method's scripted answer off the list. Writer
 * and reader must pass through the same fields in the same order, since the text carries values
 * and counts but no names.
 */
#include "tools/fusion_fake/estado_fusion.hpp"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace fusionfake {

namespace {

// Le refuses a text with another first word. A change in the fields or their order needs a new
// word here, or an older text would be read into the wrong fields.
constexpr const char* kCabecalho = "fusionfake-2";

// Blank-separated fields, texts quoted, each table as its size then its rows.
struct Escrita {
  std::ostream& s;
  void operator()(Int32 v) { s << ' ' << v; }
  void operator()(const std::string& v) { s << ' ' << std::quoted(v); }
};
struct Leitura {
  std::istream& s;
  void operator()(Int32& v) { s >> v; }
  void operator()(std::string& v) { s >> std::quoted(v); }
};

// E is const when writing and plain when reading, so one field list serves both directions.
template <class E, class V>
void CamposMangueira(E& m, V&& v) {
  v(m.bomba), v(m.mangueira), v(m.grade), v(m.encerrante);
}
template <class E, class V>
void CamposVenda(E& x, V&& v) {
  v(x.numero), v(x.devolvido), v(x.bomba), v(x.mangueira), v(x.auxiliar), v(x.volume), v(x.valor), v(x.preco),
      v(x.data), v(x.hora), v(x.etiqueta), v(x.texto16), v(x.encerrante), v(x.emAndamento);
}

std::string Grava(const Estado& e) {
  std::ostringstream saida;
  // A global locale with digit grouping could write 1000 as 1,000, which Le would not read back as
  // one number.
  saida.imbue(std::locale::classic());
  Escrita w{saida};
  saida << kCabecalho;
  w(e.conexao), w(e.conexaoAposConnect), w(e.ip), w(e.inexistenteParaTodas);
  saida << '\n' << e.mangueiras.size();
  for (const auto& m : e.mangueiras) CamposMangueira(m, w);
  saida << '\n' << e.estadosBomba.size();
  for (const auto& [bomba, estado] : e.estadosBomba) w(bomba), w(estado);
  saida << '\n' << e.precos.size();
  for (const auto& [grade, niveis] : e.precos) {
    w(grade), w(static_cast<Int32>(niveis.size()));
    for (const auto& p : niveis) w(p);
  }
  saida << '\n' << e.vendas.size();
  for (const auto& [numero, venda] : e.vendas) CamposVenda(venda, w);
  saida << '\n' << e.roteiro.size();
  for (const auto& r : e.roteiro) w(r.metodo), w(r.codigo), w(static_cast<Int32>(r.lanca));
  saida << '\n' << e.chamadas.size();
  for (const auto& c : e.chamadas) w(c);
  saida << '\n';
  return saida.str();
}

// False when the text is not a whole state (a new, empty file among them).
bool Le(Estado& destino, const std::string& texto) {
  std::istringstream entrada(texto);
  entrada.imbue(std::locale::classic());
  std::string cabecalho;
  if (!(entrada >> cabecalho) || cabecalho != kCabecalho) return false;
  Leitura r{entrada};
  // Filled on the side, so a text that breaks off halfway leaves destino untouched.
  Estado e;
  r(e.conexao), r(e.conexaoAposConnect), r(e.ip), r(e.inexistenteParaTodas);
  // A count over a million fails the stream, and after a failure the answer is 0, so the remaining
  // loops are skipped.
  const auto quantos = [&]() {
    std::size_t n = 0;
    entrada >> n;
    if (n > 1'000'000) entrada.setstate(std::ios::failbit);
    return entrada ? n : 0;
  };
  for (std::size_t n = quantos(); n > 0 && entrada; --n) CamposMangueira(e.mangueiras.emplace_back(), r);
  for (std::size_t n = quantos(); n > 0 && entrada; --n) {
    Int32 bomba = 0;
    std::string estado;
    r(bomba), r(estado);
    e.estadosBomba[bomba] = estado;
  }
  for (std::size_t n = quantos(); n > 0 && entrada; --n) {
    Int32 grade = 0, niveis = 0;
    r(grade), r(niveis);
    auto& lista = e.precos[grade];
    // A row claiming more than 16 levels leaves quoted texts where a number is due, which fails
    // the stream and so the whole read.
    for (Int32 k = 0; k < niveis && k < 16 && entrada; ++k) r(lista.emplace_back());
  }
  for (std::size_t n = quantos(); n > 0 && entrada; --n) {
    Venda venda;
    CamposVenda(venda, r);
    e.vendas[venda.numero] = venda;
  }
  for (std::size_t n = quantos(); n > 0 && entrada; --n) {
    Roteiro& x = e.roteiro.emplace_back();
    Int32 lanca = 0;
    r(x.metodo), r(x.codigo), r(lanca);
    x.lanca = lanca != 0;
  }
  for (std::size_t n = quantos(); n > 0 && entrada; --n) r(e.chamadas.emplace_back());
  if (!entrada) return false;
  destino = std::move(e);
  return true;
}

}  // namespace

// The pointer goes into the vector and holds only until a hose is added or the state is replaced.
Mangueira* Estado::AchaMangueira(Int32 bomba, Int32 mangueira) {
  for (auto& m : mangueiras)
    if (m.bomba == bomba && m.mangueira == mangueira) return &m;
  return nullptr;
}

Sessao::Sessao()
    : compartilhado_("FUSION_FAKE_ESTADO", [](Estado& e, const std::string& t) { return Le(e, t); },
                     [](const Estado& e) { return Grava(e); }),
      estado(compartilhado_.estado()) {}

Sessao::Sessao(const std::string& chamada) : Sessao() {
  korvane::fakes::AnotaChamada(estado.chamadas, chamada);
  // Without arguments there is no blank, and substr with npos takes the whole text as the name.
  const std::string metodo = chamada.substr(0, chamada.find(' '));
  // The oldest entry for the method wins, so scripts for one method are used up in the order they
  // were given, whatever is queued for others.
  const auto r = std::find_if(estado.roteiro.begin(), estado.roteiro.end(),
                              [&](const Roteiro& x) { return x.metodo == metodo; });
  if (r == estado.roteiro.end()) return;
  // Copied first, because erase invalidates the iterator.
  const Roteiro tirado = *r;
  estado.roteiro.erase(r);
  // The delegated constructor has finished, so the destructor still writes
  // the state back when this throws.
  if (tirado.lanca) throw std::runtime_error("Falha na chamada " + metodo + " do servidor Fusion");
  roteirizado = tirado.codigo;
}


}  // namespace fusionfake
