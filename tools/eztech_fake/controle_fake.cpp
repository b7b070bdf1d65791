/*
 * Lets a test arrange the shared Estado and look at it without going through the library's own
 * exports. Each function opens a Sessao and works on its estado: some add pumps, hoses, grades,
 * deliveries and card reads, others script results or a dropped link, and the rest read back what
 * calls have left there. A hose has to exist before a delivery can be queued on it, while a pump
 * is created on first mention. Texts go out through CopiaTexto and single values through Poe.
 */
#include "tools/eztech_fake/controle_fake.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/eztech_fake/sessao_fake.hpp"

using namespace ezfake;

namespace {

// Copies a text into a caller's buffer, cut to fit with its NUL; answers
// the whole length.
Int32 CopiaTexto(const std::string& texto, char* destino, Int32 tamanho) {
  // The size test also keeps the subtraction below from wrapping when tamanho is 0.
  if (destino != nullptr && tamanho > 0) {
    const std::size_t copiados = std::min(texto.size(), static_cast<std::size_t>(tamanho) - 1);
    std::memcpy(destino, texto.data(), copiados);
    destino[copiados] = '\0';
  }
  // The length leaves out the NUL, so a result of tamanho or more means the text was cut: 10 bytes
  // into a buffer of 4 gives 3 bytes and a NUL, and answers 10.
  return static_cast<Int32>(texto.size());
}

Bomba& BombaCriada(Estado& estado, Int32 id) {
  Bomba& bomba = estado.bombas[id];
  // A record just made by operator[] has id 0, and Le files each record under its own id, so the
  // id must match the key. A pump that already exists keeps its other fields.
  bomba.id = id;
  return bomba;
}

}  // namespace

EZFAKE_EXPORTA void EzFakeReinicia() {
  Sessao s;
  s.estado = Estado{};
}

EZFAKE_EXPORTA void EzFakeDefineVersao(const char* utf8) {
  Sessao s;
  // Null stores an empty version, not kVersaoPadrao.
  s.estado.versao = utf8 != nullptr ? utf8 : "";
}

EZFAKE_EXPORTA Int32 EzFakeAdicionaMangueira(Int32 bombaId, Int32 numeroNaBomba, Int32 numeroFisico, double preco1,
                                             double preco2) {
  Sessao s;
  BombaCriada(s.estado, bombaId);
  Mangueira m;
  m.id = ProximoId(s.estado.mangueiras);
  m.bomba = bombaId;
  m.numero = numeroNaBomba;
  m.fisico = numeroFisico;
  m.precos[0] = preco1;
  m.precos[1] = preco2;
  s.estado.mangueiras[m.id] = m;
  return m.id;
}

EZFAKE_EXPORTA Int32 EzFakeEnfileiraEntrega(Int32 mangueiraId, double volume, double preco, double valor,
                                            Int32 atendenteId, Int64 tag, Int32 clienteCartaoId, Int16 estado,
                                            Int16 tipo, double encerranteNovo) {
  Sessao s;
  Mangueira* m = Acha(s.estado.mangueiras, mangueiraId);
  if (m == nullptr) return 0;
  Entrega e;
  // A counter rather than ProximoId, so that an id is not given again after the newest delivery
  // leaves the table.
  e.id = s.estado.proximaEntrega++;
  e.mangueira = mangueiraId;
  e.estado = estado;
  e.tipo = tipo;
  e.volume = volume;
  e.preco = preco;
  e.valor = valor;
  e.concluida = Agora();
  e.atendente = atendenteId;
  e.tag = tag;
  e.clienteCartao = clienteCartaoId;
  e.volumeAntes = m->mtrElecVolume;
  e.valorAntes = m->mtrElecValue;
  // The volume meter takes the caller's reading and is not checked against volume, while the value
  // meter is added up: 100 before and a valor of 25 give 125.
  e.volumeDepois = encerranteNovo;
  e.valorDepois = m->mtrElecValue + valor;
  m->mtrElecVolume = m->mtrTheoVolume = e.volumeDepois;
  m->mtrElecValue = m->mtrTheoValue = e.valorDepois;
  s.estado.entregas[e.id] = e;
  return e.id;
}

EZFAKE_EXPORTA void EzFakeDefineConcluida(Int32 entregaId, double concluida) {
  Sessao s;
  const auto achada = s.estado.entregas.find(entregaId);
  // An unknown delivery is ignored, with no sign to the caller.
  if (achada != s.estado.entregas.end()) achada->second.concluida = concluida;
}

EZFAKE_EXPORTA void EzFakeDefineEstadoBomba(Int32 bombaId, Int16 estado, Int32 mangueiraId, double volume,
                                            double valor) {
  Sessao s;
  Bomba& bomba = BombaCriada(s.estado, bombaId);
  bomba.estado = estado;
  bomba.mangueiraAtual = mangueiraId;
  bomba.volume = volume;
  bomba.valor = valor;
}

EZFAKE_EXPORTA void EzFakeProximoResultado(const char* funcao, Int32 codigo) {
  Sessao s;
  s.estado.roteiro.push_back({funcao != nullptr ? funcao : "", codigo});
}

EZFAKE_EXPORTA void EzFakeDerrubaConexao() {
  Sessao s;
  s.estado.derrubada = true;
}

EZFAKE_EXPORTA Int32 EzFakeAdicionaLeituraCartao(Int64 tag, Int32 bombaId) {
  Sessao s;
  LeituraCartao l;
  l.id = s.estado.proximaLeitura++;
  l.numero = l.id;
  l.bomba = bombaId;
  l.tag = tag;
  l.instante = Agora();
  s.estado.leituras[l.id] = l;
  return l.id;
}

EZFAKE_EXPORTA Int32 EzFakeEntregasPendentes() {
  Sessao s;
  return static_cast<Int32>(s.estado.entregas.size());
}

EZFAKE_EXPORTA Int32 EzFakeChamadas(char* destino, Int32 tamanho) {
  Sessao s;
  std::string texto;
  // The last name gets its newline too, and it counts in the length: calls A and B give 4.
  for (const auto& nome : s.estado.chamadas) texto += nome + "\n";
  return CopiaTexto(texto, destino, tamanho);
}

EZFAKE_EXPORTA void EzFakeUltimoPreset(Int32 bombaId, Int16* tipoLimite, double* valor, Int16* mangueira, Int64* tag) {
  Sessao s;
  const Bomba* bomba = Acha(s.estado.bombas, bombaId);
  // Stands in for an unknown pump, so the outputs get zeros instead of keeping the caller's old
  // values.
  const Bomba nenhuma;
  const Bomba& b = bomba != nullptr ? *bomba : nenhuma;
  Poe(tipoLimite, b.presetLimite);
  Poe(valor, b.presetValor);
  Poe(mangueira, b.presetMangueira);
  Poe(tag, b.presetTag);
}

EZFAKE_EXPORTA Int32 EzFakeAdicionaGrade(Int32 numero, const char* nome, const char* codigo, Int32 tipo) {
  Sessao s;
  Grade g;
  g.id = ProximoId(s.estado.grades);
  g.numero = numero;
  g.nome = g.nomeCurto = nome != nullptr ? nome : "";
  g.codigo = codigo != nullptr ? codigo : "";
  g.tipo = tipo;
  s.estado.grades[g.id] = g;
  return g.id;
}

EZFAKE_EXPORTA Int32 EzFakeDetalhesClienteCartao(Int32 id, char* placa, Int32 tamanhoPlaca, Int16* nivelPreco,
                                                 Int16* tipoGrade, Int16* tipoCartao, Int16* tipoLimite, double* limite,
                                                 Int16* tipoEntrada, DataHora* expiracao, Int64* pai) {
  Sessao s;
  const ClienteCartao* c = Acha(s.estado.clientes, id);
  // The outputs are left untouched on this path.
  if (c == nullptr) return kObjetoInexistente;
  CopiaTexto(c->placa, placa, tamanhoPlaca);
  Poe(nivelPreco, c->nivelPreco);
  Poe(tipoGrade, c->tipoGrade);
  Poe(tipoCartao, c->tipoCartao);
  Poe(tipoLimite, c->tipoLimite);
  Poe(limite, c->limite);
  Poe(tipoEntrada, c->tipoEntrada);
  Poe(expiracao, c->expiracao);
  Poe(pai, c->pai);
  return kOk;
}

EZFAKE_EXPORTA DataHora EzFakeUltimaDataHora() {
  Sessao s;
  return s.estado.dataHora;
}
