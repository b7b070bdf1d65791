/*
 * Logs three lines around each read of the private field, the middle one giving its value.
 */
#include "service/token.hpp"

#include "core/log.hpp"

namespace korvane {

std::int32_t TToken::TOK_CD_IDQ_CAIXA() const {
  EscreveLog("GetTOK_CD_IDQ_CAIXA_173");
  EscreveLog("Result:" + std::to_string(FTOK_CD_IDQ_CAIXA));
  EscreveLog("GetTOK_CD_IDQ_CAIXA_181");
  return FTOK_CD_IDQ_CAIXA;
}

}  // namespace korvane
