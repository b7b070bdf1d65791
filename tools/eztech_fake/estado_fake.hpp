#pragma once
// The forecourt the fake EZTech server keeps: pumps, hoses, grades,
// deliveries, attendants, card clients and card reads, plus what the tests
// script (results, a dropped link) and watch (the calls made). The whole of
// it can be written to and read back from a text, so that several loads of
// the library in several processes share one forecourt through a file.
#include <istream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "drivers/eztech/ezclient_abi.hpp"

namespace ezfake {

using korvane::ezclient::DataHora;
using korvane::ezclient::Int16;
using korvane::ezclient::Int32;
using korvane::ezclient::Int64;

inline constexpr const char* kVersaoPadrao = "EZServer 2,5,7,3";
inline constexpr Int16 kBombaLivre = 3;  // IDLE_PUMP_STATE

// Each record lists its fields once, for the writer and the reader.
struct Bomba {
  Int32 id = 0;
  Int16 estado = kBombaLivre;
  Int32 mangueiraAtual = 0;
  double volume = 0;
  double valor = 0;
  // The last preset or tag authorisation.
  Int16 presetLimite = 0;
  double presetValor = 0;
  Int16 presetMangueira = 0;
  Int64 presetTag = 0;
  template <class B, class V>
  static void Campos(B& b, V&& v) {
    v(b.id, b.estado, b.mangueiraAtual, b.volume, b.valor, b.presetLimite, b.presetValor, b.presetMangueira,
      b.presetTag);
  }
};

struct Mangueira {
  Int32 id = 0;
  Int32 bomba = 0;
  Int32 numero = 0;  // on its pump
  Int32 fisico = 0;
  Int32 tanque = 1;
  Int32 grade = 0;
  double mtrTheoValue = 0, mtrTheoVolume = 0, mtrElecValue = 0, mtrElecVolume = 0;
  Int16 antenaUve = 0;
  double precos[4] = {0, 0, 0, 0};
  Int16 tipoDuracao = 1;  // SINGLE_DURATION_TYPE
  Int16 tipoPreco = 1;    // FIXED_PRICE_TYPE
  Int16 habilitada = 1;
  template <class M, class V>
  static void Campos(M& m, V&& v) {
    v(m.id, m.bomba, m.numero, m.fisico, m.tanque, m.grade, m.mtrTheoValue, m.mtrTheoVolume, m.mtrElecValue,
      m.mtrElecVolume, m.antenaUve, m.precos[0], m.precos[1], m.precos[2], m.precos[3], m.tipoDuracao, m.tipoPreco,
      m.habilitada);
  }
};

struct Grade {
  Int32 id = 0;
  Int32 numero = 0;
  std::string nome, nomeCurto, codigo;
  Int32 tipo = 0;
  template <class G, class V>
  static void Campos(G& g, V&& v) {
    v(g.id, g.numero, g.nome, g.nomeCurto, g.codigo, g.tipo);
  }
};

struct Entrega {
  Int32 id = 0;
  Int32 mangueira = 0;
  Int16 estado = 0;
  Int16 tipo = 0;
  double volume = 0;
  Int16 nivelPreco = 1;
  double preco = 0, valor = 0, volume2 = 0;
  DataHora concluida = 0;
  bool travada = false;
  Int32 travadaPor = 0, reservadaPor = 0;
  Int32 atendente = 0;
  DataHora limpa = 0;
  double volumeAntes = 0, volume2Antes = 0, valorAntes = 0, volumeDepois = 0, volume2Depois = 0, valorDepois = 0;
  Int64 tag = 0;
  Int32 duracao = 0;
  Int32 clienteCartao = 0;
  template <class E, class V>
  static void Campos(E& e, V&& v) {
    v(e.id, e.mangueira, e.estado, e.tipo, e.volume, e.nivelPreco, e.preco, e.valor, e.volume2, e.concluida, e.travada,
      e.travadaPor, e.reservadaPor, e.atendente, e.limpa, e.volumeAntes, e.volume2Antes, e.valorAntes, e.volumeDepois,
      e.volume2Depois, e.valorDepois, e.tag, e.duracao, e.clienteCartao);
  }
};

struct Atendente {
  Int32 id = 0;
  Int32 numero = 0;
  std::string nome, nomeCurto, senha, tag;
  Int16 turnoAInicio = 0, turnoAFim = 0, turnoBInicio = 0, turnoBFim = 0;
  Int16 habilitado = 1;
  template <class A, class V>
  static void Campos(A& a, V&& v) {
    v(a.id, a.numero, a.nome, a.nomeCurto, a.senha, a.tag, a.turnoAInicio, a.turnoAFim, a.turnoBInicio, a.turnoBFim,
      a.habilitado);
  }
};

struct ClienteCartao {
  Int32 id = 0;
  Int32 numero = 0;
  std::string nome, tag, placa;
  Int16 habilitado = 1, nivelPreco = 1, tipoGrade = 0, tipoCartao = 0, tipoLimite = 0;
  double limite = 0;
  Int16 tipoEntrada = 0;
  DataHora expiracao = 0;
  Int64 pai = 0;
  template <class C, class V>
  static void Campos(C& c, V&& v) {
    v(c.id, c.numero, c.nome, c.tag, c.placa, c.habilitado, c.nivelPreco, c.tipoGrade, c.tipoCartao, c.tipoLimite,
      c.limite, c.tipoEntrada, c.expiracao, c.pai);
  }
};

struct LeituraCartao {
  Int32 id = 0;
  Int32 numero = 0;
  std::string nome;
  Int32 bomba = 0;
  Int16 tipoCartao = 0;
  Int32 pai = 0;
  Int64 tag = 0;
  DataHora instante = 0;
  template <class L, class V>
  static void Campos(L& l, V&& v) {
    v(l.id, l.numero, l.nome, l.bomba, l.tipoCartao, l.pai, l.tag, l.instante);
  }
};

// The next call of `funcao` answers `codigo` and does nothing.
struct ResultadoRoteirizado {
  std::string funcao;
  Int32 codigo = 0;
  template <class R, class V>
  static void Campos(R& r, V&& v) {
    v(r.funcao, r.codigo);
  }
};

struct Estado {
  std::string versao = kVersaoPadrao;
  bool logado = false;
  bool derrubada = false;  // every call answers CONNECTION_BROKEN until the next logon
  DataHora dataHora = 0;   // the last SetDateTime
  Int32 proximaEntrega = 1;
  Int32 proximaLeitura = 1;
  std::map<Int32, Bomba> bombas;
  std::map<Int32, Mangueira> mangueiras;
  std::map<Int32, Grade> grades;
  std::map<Int32, Entrega> entregas;  // kept until cleared
  std::map<Int32, Atendente> atendentes;
  std::map<Int32, ClienteCartao> clientes;
  std::map<Int32, LeituraCartao> leituras;
  std::vector<ResultadoRoteirizado> roteiro;
  std::vector<std::string> chamadas;
  template <class S, class V>
  static void Campos(S& s, V&& v) {
    v(s.versao, s.logado, s.derrubada, s.dataHora, s.proximaEntrega, s.proximaLeitura, s.bombas,
      s.mangueiras, s.grades, s.entregas, s.atendentes, s.clientes, s.leituras, s.roteiro, s.chamadas);
  }
};

void Grava(const Estado& estado, std::ostream& saida);
// False (and the state left as it was) when the text is not a whole state.
bool Le(Estado& estado, std::istream& entrada);

// The record with that id; nullptr when there is none.
template <class T>
T* Acha(std::map<Int32, T>& tabela, Int32 id) {
  const auto i = tabela.find(id);
  return i == tabela.end() ? nullptr : &i->second;
}
// The record at that ordinal (from 1, in id order); nullptr out of range.
template <class T>
const T* PorOrdinal(const std::map<Int32, T>& tabela, Int32 ordinal) {
  if (ordinal < 1 || static_cast<std::size_t>(ordinal) > tabela.size()) return nullptr;
  auto i = tabela.begin();
  std::advance(i, ordinal - 1);
  return &i->second;
}
// The deliveries not yet cleared of the pump's hoses.
int EntregasDaBomba(Estado& estado, Int32 bomba);

// The id after the largest one of a table; 1 for an empty one.
template <class T>
Int32 ProximoId(const std::map<Int32, T>& tabela) {
  return tabela.empty() ? 1 : tabela.rbegin()->first + 1;
}

}  // namespace ezfake
