// The logon, the connection and the texts of the library.
#include <string>

#include "tools/eztech_fake/sessao_fake.hpp"

using namespace ezfake;

// Exige::Nada lets this answer before a logon and after a dropped link; a scripted result can
// still replace the answer.
EZFAKE_EXPORTA Int32 DllVersion(char16_t** pName) {
  Sessao s(__func__, Exige::Nada);
  if (s.recusa) return *s.recusa;
  PoeTexto(pName, "EZClient simulado 1,0,0,0");
  return kOk;
}

// Of the arguments only ClientID has an effect. It must ask for Exige::Nada, since with the
// default requirement a first logon would be refused for not being logged on.
EZFAKE_EXPORTA Int32 ClientLogonEx(Int32 ClientID, Int16 /*ClientType*/, const char16_t* /*ServerName*/,
                                   korvane::ezclient::UInt16 /*CallPortNo*/, korvane::ezclient::UInt16 /*EventsPortNo*/,
                                   Int32 /*CallTimeout*/, Int64 /*Event*/, Int64 /*hWnd*/, Int64 /*wMsg*/) {
  Sessao s(__func__, Exige::Nada);
  if (s.recusa) return *s.recusa;
  s.estado.logado = true;
  // A new logon also restores a dropped link; otherwise later calls would keep answering
  // kConexaoInterrompida.
  s.estado.derrubada = false;
  // The logged-on flag goes into the shared state, but the ID stays in this copy of the library.
  ClienteDaSessao() = ClientID;
  return kOk;
}

// Needs a logon itself, so a second logoff in a row answers kNaoConectado. Delivery locks and the
// stored client ID are left as they are.
EZFAKE_EXPORTA Int32 ClientLogoff() {
  Sessao s(__func__);
  if (s.recusa) return *s.recusa;
  s.estado.logado = false;
  return kOk;
}

EZFAKE_EXPORTA Int32 TestConnection() {
  Sessao s(__func__);
  return s.recusa.value_or(kOk);
}

EZFAKE_EXPORTA Int32 ServerVersion(char16_t** pName) {
  Sessao s(__func__);
  if (s.recusa) return *s.recusa;
  PoeTexto(pName, s.estado.versao);
  return kOk;
}

EZFAKE_EXPORTA Int32 SetDateTime(DataHora DateTime) {
  Sessao s(__func__);
  if (s.recusa) return *s.recusa;
  // The value is only stored: Agora() reads the system clock, so delivery ages do not move with
  // it.
  s.estado.dataHora = DateTime;
  return kOk;
}

// One character per pump in id order: its state, its current hose's number
// and its pending deliveries, each as the character code above "0".
EZFAKE_EXPORTA Int32 GetAllPumpStatuses(char16_t** pStates, char16_t** pCurrentHoses, char16_t** pDeliveriesCount) {
  Sessao s(__func__);
  if (s.recusa) return *s.recusa;
  std::string estados, mangueiras, pendentes;
  // The three texts grow together, one character per pump, so the same position in each refers to
  // the same pump.
  for (const auto& [id, bomba] : s.estado.bombas) {
    estados += static_cast<char>('0' + bomba.estado);
    const Mangueira* atual = Acha(s.estado.mangueiras, bomba.mangueiraAtual);
    // A pump whose current hose is not found shows "0"; hose number 2 shows "2". Values above 9
    // run on past the digits: 10 gives ":".
    mangueiras += static_cast<char>('0' + (atual != nullptr ? atual->numero : 0));
    pendentes += static_cast<char>('0' + EntregasDaBomba(s.estado, id));
  }
  PoeTexto(pStates, estados);
  PoeTexto(pCurrentHoses, mangueiras);
  PoeTexto(pDeliveriesCount, pendentes);
  return kOk;
}

// The texts the library answers by itself, without asking the server.
namespace {

// The session is opened to record the call under the lock. Its refusal is not consulted, because a
// text has no place for a result code; a scripted entry for the function is used up all the same.
char16_t* TextoDaBiblioteca(const char* funcao, const std::string& texto) {
  Sessao s(funcao, Exige::Nada);
  return TextoAlocado(texto);
}

}  // namespace

// ResultString(8) gives "Resultado 8". As with the other texts here, each call allocates a new one
// that the caller frees.
EZFAKE_EXPORTA char16_t* ResultString(Int32 Res) {
  return TextoDaBiblioteca(__func__, "Resultado " + std::to_string(Res));
}

EZFAKE_EXPORTA char16_t* PumpStateString(Int16 State) {
  return TextoDaBiblioteca(__func__, "Estado de bomba " + std::to_string(State));
}

EZFAKE_EXPORTA char16_t* DeliveryStateString(Int16 State) {
  return TextoDaBiblioteca(__func__, "Estado de entrega " + std::to_string(State));
}

EZFAKE_EXPORTA char16_t* DeliveryTypeString(Int16 Type) {
  return TextoDaBiblioteca(__func__, "Tipo de entrega " + std::to_string(Type));
}

EZFAKE_EXPORTA char16_t* ReserveTypeString(Int16 Type) {
  return TextoDaBiblioteca(__func__, "Tipo de reserva " + std::to_string(Type));
}
