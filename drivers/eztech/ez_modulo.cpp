/*
 * Logs on to an EZTech server through TEZClient and turns the library's per-pump texts into status
 * lines. The constructor loads and logs on; each EZStatusBico call then tests the connection, asks
 * for the pump count, reads the state texts and passes changes to mostra_. The last state of each
 * pump is carried from call to call in vistos_. The pump count, the state reading and the logoff
 * are judged by EZGoodResult.
 */
#include "drivers/eztech/ez_modulo.hpp"

#include <array>
#include <cstdlib>

#include "core/log.hpp"

namespace korvane::ezmodulo {

namespace {

// Indexed by state number, in the order of TPumpState: entry 3 is IDLE_PUMP_STATE, entry 18
// LAST_PUMP_STATE. Keep both lists in step.
constexpr std::array<const char*, 19> kEstados = {
    "estado invalido.",
    "nao instalada.",
    "Bomba nao responde.",
    "em espera (desocupada).",
    "troca de preco.",
    "Bomba Autorizada",
    "esperando autorizacao.",
    "abastecimeneto iniciando.",
    "abastecendo.",
    "parada temporaria (no meio de uma abastecimento) (STOP).",
    "abastecimento finalizando (fluxo de produto diminuindo).",
    "abastecimento finalizado (parou de sair combustivel).",
    "abastecimento excedeu tempo maximo.",
    "bico fora do guarda-bico (CALL).",
    "prazo de pre-determinacao esgotado.",
    "abastecimento terminado (EOT)",
    "Erro (resposta de erro da bomba).",
    "EZID nao responde.",
    "Ultimo estado da bomba?",
};

// Character p (from 1) of a per-pump text as a number: its code minus "0".
int Valor(const std::u16string& texto, std::size_t p) {
  // States above 9 continue past the digits: ':' gives 10, ';' gives 11. A position beyond the
  // text gives 0.
  return p <= texto.size() ? static_cast<int>(texto[p - 1]) - static_cast<int>(u'0') : 0;
}

std::u16string Toma(char16_t* texto) {
  std::u16string copia = texto != nullptr ? std::u16string(texto) : std::u16string();
  // free accepts null, so a text the library did not fill in needs no check.
  std::free(texto);
  return copia;
}

}  // namespace

std::string TextoEstadoBomba(int estado) {
  if (estado >= 0 && estado < static_cast<int>(kEstados.size())) return kEstados[static_cast<std::size_t>(estado)];
  return "estado desconhecido = " + std::to_string(estado);
}

tEztech::tEztech(const std::string& servidor, Mostra mostra) : mostra_(std::move(mostra)) {
  if (!EZInterface.DllLoaded) return;
  char16_t* versao = nullptr;
  EZInterface.Chama(EZInterface.DllVersion, "DllVersion", &versao);
  std::free(versao);
  // Kept in a local so that the pointer from c_str stays valid during the logon call.
  const std::u16string nome = TextoLargo(servidor);
  EZInterface.Chama(EZInterface.ClientLogonEx, "ClientLogonEx", ezclient::Int32{25}, ezclient::Int16{1},
                    nome.c_str(), ezclient::UInt16{5123}, ezclient::UInt16{5124}, ezclient::Int32{10000},
                    ezclient::Int64{0}, ezclient::Int64{0}, ezclient::Int64{0});
}

bool tEztech::EZGoodResult(ezclient::Int32 res) {
  if (res == 0) return true;
  // Tested here because ResultString is called directly, and it is empty when the load stopped
  // before it.
  if (EZInterface.ResultString != nullptr)
    EscreveLog("EZClient: " + std::to_string(res) + " " + TomaTextoLargo(EZInterface.ResultString(res)));
  return false;
}

bool tEztech::EZDesconectar() {
  return EZGoodResult(EZInterface.Chama(EZInterface.ClientLogoff, "ClientLogoff"));
}

bool tEztech::EZStatusBico() {
  if (EZInterface.Chama(EZInterface.TestConnection, "TestConnection") != 0) return false;
  ezclient::Int32 bombas = 0;
  if (!EZGoodResult(EZInterface.Chama(EZInterface.GetPumpsCount, "GetPumpsCount", &bombas))) return false;
  char16_t *estados = nullptr, *mangueiras = nullptr, *pendentes = nullptr;
  const ezclient::Int32 res =
      EZInterface.Chama(EZInterface.GetAllPumpStatuses, "GetAllPumpStatuses", &estados, &mangueiras, &pendentes);
  // Taken before the result is examined, so the three texts are freed on failure as well.
  const std::u16string textoEstados = Toma(estados), textoMangueiras = Toma(mangueiras),
                       textoPendentes = Toma(pendentes);
  if (!EZGoodResult(res)) return false;

  // The count is signed; without the clamp, -1 would become a huge unsigned bound.
  for (std::size_t p = 1; p <= static_cast<std::size_t>(bombas > 0 ? bombas : 0); ++p) {
    const char atual = p <= textoEstados.size() ? static_cast<char>(textoEstados[p - 1]) : '\0';
    if (vistos_.size() < p) vistos_.resize(p, '\0');
    // A zero character marks a pump not seen yet, so its first state is shown.
    const bool primeira = vistos_[p - 1] == '\0';
    if (!primeira && vistos_[p - 1] == atual) continue;
    vistos_[p - 1] = atual;
    if (mostra_)
      mostra_("Bomba " + std::to_string(p) + ", Bico " + std::to_string(Valor(textoMangueiras, p)) + ", Pendentes " +
              std::to_string(Valor(textoPendentes, p)) + ", Status: " + TextoEstadoBomba(Valor(textoEstados, p)));
  }
  return false;
}

}  // namespace korvane::ezmodulo
