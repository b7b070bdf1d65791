#pragma once
// A stand-alone check of the EZTech client library: logs on to a server,
// reads every pump's state at once and tells each change of a pump's state.
// Nothing in the service uses it; the controller driver is TEztech.
#include <functional>
#include <string>

#include "drivers/eztech/ezclient.hpp"

namespace korvane::ezmodulo {

// The text of a pump state (the vendor's numbering), "estado desconhecido = "
// + the number above 18.
std::string TextoEstadoBomba(int estado);

class tEztech {
 public:
  // Shows one line to the user (a message box where there is one).
  using Mostra = std::function<void(const std::string& mensagem)>;

  // Loads the library and, when it loaded, logs on to servidor as client 25
  // (ports 5123 and 5124, 10 s per call); the logon's result is not examined.
  tEztech(const std::string& servidor, Mostra mostra);

  void Iniciar() {}
  // 0 is true; any other result fetches the library's text for it (logged).
  bool EZGoodResult(ezclient::Int32 res);
  // Reads every pump's state and shows "Bomba p, Bico h, Pendentes n,
  // Status: <text>" for each pump whose state changed since the last call (a
  // pump seen for the first time counts as changed). Always false, as it was.
  bool EZStatusBico();
  bool EZDesconectar();
  bool Carregada() const { return EZInterface.DllLoaded; }

 private:
  TEZClient EZInterface;
  Mostra mostra_;
  // The last state character seen per pump position.
  std::string vistos_;
};

}  // namespace korvane::ezmodulo
