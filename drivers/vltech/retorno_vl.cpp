/*
 * Sorts result codes into success, a logged failure the caller can go on from, and a failure that
 * asks for a restart by exception.
 */
#include "drivers/vltech/retorno_vl.hpp"

#include "core/log.hpp"
#include "core/pedido_reinicio.hpp"

namespace korvane {

const char* TextoRetornoVL(vlone::Int32 codigo) {
  switch (codigo) {
    case 0:
      return nullptr;
    case 1:
      return "Erro de escrita.";
    case 2:
      return "Erro de leitura.";
    case 3:
      return "Erro de Chk.";
    case 4:
      return "NOT_CMD - SEM ABASTECIMENTO NA MEMORIA";
    case 5:
      return "PORT_CLOSED";
    case 6:
      return "Parametro Invalido.";
    default:
      return "ERRO GENERICO.";
  }
}

// Codes 4, 6 and unknown ones are left out, so VerificaRetornoVL only returns false for them.
bool ReinicioRetornoVL(vlone::Int32 codigo) { return codigo == 1 || codigo == 2 || codigo == 3 || codigo == 5; }

bool VerificaRetornoVL(vlone::Int32 codigo) {
  if (codigo == 0) return true;
  // Logged before the throw, so the cause is on record when a restart follows. The code is not 0
  // here, so the text is never null.
  EscreveLog(TextoRetornoVL(codigo));
  if (ReinicioRetornoVL(codigo)) throw PedidoReinicio(kOrigemReinicioVL);
  return false;
}

}  // namespace korvane
