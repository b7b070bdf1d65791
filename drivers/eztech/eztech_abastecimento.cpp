// The deliveries of the EZTech server: reading one as the system's fueling
// record, and taking it over (lock, then clear).
#include <cmath>
#include <optional>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "core/variante.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/eztech/eztech_interno.hpp"
#include "drivers/eztech/resultados_ez.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// The server's delivery state of a delivery that stays locked, never cleared.
constexpr std::int16_t kEstadoSoTravada = 3;
// DELIVERY_ALREADY_LOCKED_RESULT.
constexpr ezclient::Int32 kEntregaJaTravada = 34;
const std::string kSemCartao = "0000000000000000";

std::string Numero(double valor) { return Texto15Digitos(valor, kFormatoSistema); }

// A text of the server inside the record: its ";" written as "\x3B", as a
// byte that is no text is, so that no text moves the fields after it.
std::string TextoNoRegistro(const std::string& texto) {
  std::string saida;
  for (char c : texto) saida += c == ';' ? std::string("\\x3B") : std::string(1, c);
  return saida;
}

double CampoNumero(const std::string& registro, int numero, const char* nome) {
  const std::string campo = PegaItemLista(registro, numero);
  try {
    const double valor = Variante(campo).Numero(kFormatoSistema);
    if (std::isfinite(valor)) return valor;
  } catch (const ErroConversao&) {
  }
  CampoInvalido(nome, campo, registro);
}

std::int32_t CampoInteiro(const std::string& registro, int numero, const char* nome) {
  const std::string campo = PegaItemLista(registro, numero);
  try {
    return eztech::Inteiro32(campo);
  } catch (const ErroConversao&) {
    CampoInvalido(nome, campo, registro);
  }
}

std::optional<int> Digitos(std::string_view campo, std::size_t inicio, std::size_t tamanho) {
  const std::string parte = Coluna(campo, inicio, tamanho);
  const auto valor = parte.size() == tamanho ? DigitosDecimais(parte) : std::nullopt;
  if (!valor) return std::nullopt;
  return static_cast<int>(*valor);
}

// Characters 1 to 10 of the field as the date, 12 to 19 as the time.
std::optional<DataHoraRegistro> LeDataHora(std::string_view campo) {
  if (campo.size() != 19 || campo[2] != '/' || campo[5] != '/' || campo[10] != ' ' || campo[13] != ':' ||
      campo[16] != ':')
    return std::nullopt;
  const auto dia = Digitos(campo, 1, 2), mes = Digitos(campo, 4, 2), ano = Digitos(campo, 7, 4);
  const auto hora = Digitos(campo, 12, 2), minuto = Digitos(campo, 15, 2), segundo = Digitos(campo, 18, 2);
  if (!dia || !mes || !ano || !hora || !minuto || !segundo) return std::nullopt;
  // The library's zero date (30/12/1899), the first day of 1900 that some
  // servers give for an unset date, and anything before them: no date.
  if (*ano < 1900 || (*ano == 1900 && *mes == 1 && *dia == 1)) return std::nullopt;
  return MontaDataHora(*ano, *mes, *dia, *hora, *minuto, *segundo, "00:00:00");
}

}  // namespace

std::unique_ptr<TAbastecimento> TEztech::LerAbastecimento(int) {
  if (!VerificaRetornoEZ(Chama(EZInterface->TestConnection, "TestConnection"))) return nullptr;

  // Oldest first, at every server version: deliveries that queued on one
  // hose (the service stopped, or the reading blocked) are each checked
  // against the totalizer of the one stored before it. From version 2573 on
  // they are counted first; below it the walk goes on until the server has
  // no more.
  std::optional<ezclient::Int32> quantidade;
  if (vVersao >= kVersaoPrecosEx) {
    ezclient::Int32 contadas = 0;
    if (!VerificaRetornoEZ(Chama(EZInterface->GetDeliveriesCount, "GetDeliveriesCount", &contadas))) return nullptr;
    EscreveLog("Ct:" + std::to_string(contadas));
    quantidade = contadas;
  }
  for (ezclient::Int32 ordinal = 1; !quantidade || ordinal <= *quantidade; ++ordinal) {
    ezclient::Int32 id = 0;
    if (!VerificaRetornoEZ(Chama(EZInterface->GetDeliveryByOrdinal, "GetDeliveryByOrdinal", ordinal, &id)))
      return nullptr;
    const auto entrega = LeEntrega(id);
    if (!entrega) return nullptr;
    // Taken over before: it stays in the server's list, never cleared.
    if (EntregaJaTomada(*entrega)) continue;
    const std::string registro = MontaRegistroEntrega(*entrega);
    EscreveLog(registro);
    ultimaLida_ = EntregaLida{entrega->id, entrega->estado, entrega->tipo};
    try {
      return ConverteStringFullAbastecimento(registro);
    } catch (const ErroRegistroAbastecimento& erro) {
      // With its id, the record kept as rejected takes the delivery over.
      throw ErroRegistroAbastecimento(erro.what(), erro.Registro(), entrega->id);
    }
  }
  return nullptr;
}

std::optional<TEztech::Entrega> TEztech::LeEntrega(std::int32_t id) {
  Entrega e;
  e.id = id;
  if (!VerificaRetornoEZ(Chama(EZInterface->GetDeliveryPropertiesEx3, "GetDeliveryPropertiesEx3", id, &e.hoseId,
                               &e.estado, &e.tipo, &e.volume, &e.nivelPreco, &e.preco, &e.valor, &e.volume2,
                               &e.concluida, &e.travadaPor, &e.reservadaPor, &e.atendente, &e.idade, &e.apagada,
                               &e.volumeAntes, &e.volume2Antes, &e.valorAntes, &e.volumeDepois, &e.volume2Depois,
                               &e.valorDepois, &e.tag, &e.duracao, &e.clienteCartao)))
    return std::nullopt;
  return e;
}

bool TEztech::EntregaJaTomada(const Entrega& entrega) const {
  return entrega.estado == kEstadoSoTravada && entrega.travadaPor != 0 && entrega.travadaPor == vPorta;
}

std::string TEztech::MontaRegistroEntrega(const Entrega& e) {
  std::string cartaoAtendente;
  if (e.atendente > 0)
    if (const auto atendente = LeAtendente(e.atendente)) cartaoAtendente = atendente->tag;

  const std::string codigoBico = e.hoseId > 0 ? getCodigoBicoPorHose(e.hoseId) : std::string();

  std::optional<std::string> cartao;
  if (e.clienteCartao > 0)
    if (const auto cliente = LeClienteCartao(e.clienteCartao)) cartao = cliente->tag;
  if (!cartao && e.tag > 0) cartao = AlinhaDireita(std::to_string(e.tag), "0", 16);

  std::string r;
  for (const std::string& campo : {std::to_string(e.id),
                                   std::to_string(e.hoseId),
                                   std::to_string(e.estado),
                                   std::to_string(e.tipo),
                                   Numero(e.volume),
                                   std::to_string(e.nivelPreco),
                                   Numero(e.preco),
                                   Numero(e.valor),
                                   Numero(e.volume2),
                                   eztech::TextoDataHora(e.concluida),
                                   std::to_string(e.atendente),
                                   std::string("0"),
                                   Numero(e.volumeAntes),
                                   Numero(e.volume2Antes),
                                   Numero(e.valorAntes),
                                   Numero(e.volumeDepois),
                                   Numero(e.volume2Depois),
                                   Numero(e.valorDepois),
                                   std::to_string(e.tag),
                                   std::to_string(e.duracao),
                                   std::to_string(e.clienteCartao),
                                   TextoNoRegistro(cartaoAtendente),
                                   codigoBico})
    r += campo + ";";
  // With a card the zeros follow it; without one they stand in its place.
  if (cartao) r += TextoNoRegistro(*cartao) + ";";
  r += kSemCartao + ";";
  return r;
}

std::unique_ptr<TAbastecimento> ConverteStringFullAbastecimento(const std::string& registro) {
  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  a.Integridade = true;
  a.abt_ds_string_full = registro;
  a.abt_vl_quantidade_cbc = CampoNumero(registro, 5, "volume");
  a.abt_vl_preco_unitario = CampoNumero(registro, 7, "preço unitário");
  a.abt_vl_abastecimento = CampoNumero(registro, 8, "valor");
  a.abt_vl_encerrante_automacao = CampoNumero(registro, 16, "encerrante");
  a.abt_ds_codigo_cbc = ZerosEsquerda(PegaItemLista(registro, 23), 2);
  a.abt_cd_reg_automacao = CampoInteiro(registro, 1, "entrega");
  a.abt_ds_cartao_1 = PegaItemLista(registro, 22);
  a.abt_ds_cartao_2 = PegaItemLista(registro, 24);
  a.abt_cd_state_eztech = CampoInteiro(registro, 3, "estado da entrega");
  a.abt_cd_dtype_eztech = CampoInteiro(registro, 4, "tipo da entrega");
  AplicaDataHora(a, LeDataHora(PegaItemLista(registro, 10)));
  return abastecimento;
}

bool TEztech::IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) {
  const ezclient::Int32 id = pAbastecimento.abt_cd_reg_automacao;
  std::int16_t estado = pAbastecimento.abt_cd_state_eztech;
  std::int16_t tipo = pAbastecimento.abt_cd_dtype_eztech;
  // A record kept as rejected carries neither: the delivery as it was read.
  if (estado == 0 && tipo == 0 && ultimaLida_ && ultimaLida_->id == id) {
    estado = ultimaLida_->estado;
    tipo = ultimaLida_->tipo;
  }
  // Already locked, by an earlier acknowledgement whose clearing failed: the
  // clearing is tried again, or the stored delivery would come back at
  // every cycle. Locked by another client, it is not ours to take over.
  const ezclient::Int32 travada = Chama(EZInterface->LockDelivery, "LockDelivery", id);
  if (travada == kEntregaJaTravada) {
    const auto entrega = LeEntrega(id);
    if (!entrega || entrega->travadaPor != vPorta) {
      EscreveLog("LockDelivery: entrega " + std::to_string(id) + " travada por outro cliente (" +
                 (entrega ? std::to_string(entrega->travadaPor) : std::string("?")) + "); nao tomada");
      return false;
    }
    EscreveLog("LockDelivery: entrega " + std::to_string(id) + " ja travada; limpeza tentada de novo");
  } else if (!VerificaRetornoEZ(travada)) {
    return false;
  }
  if (estado == kEstadoSoTravada) return true;
  return VerificaRetornoEZ(
      Chama(EZInterface->ClearDelivery, "ClearDelivery", id, static_cast<ezclient::Int16>(tipo)));
}

}  // namespace korvane
