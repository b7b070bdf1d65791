#pragma once
// The texts of the Fusion interop server: result codes, numbers, pump
// states and sales.
#include <cstdint>
#include <memory>
#include <string>

#include "drivers/fusion/fusion_plugin.hpp"

namespace korvane {

class TAbastecimento;

// The server's success code.
inline constexpr std::int32_t kFusionSucesso = 1;
// guess: the server's answer for a sale number it never gave ("object does
// not exist"); a number it gave whose sale is not readable answers another
// code.
inline constexpr std::int32_t kFusionDesconhecida = 2;

// True only for 1, logging "GoodResult" when logaSucesso. Any other code
// logs "*** Error: (<code>) <text>" (the EZTech text of the code, empty for
// 0 and codes the server does not give) and answers false.
bool VerificaRetornoFusion(std::int32_t codigo, bool logaSucesso = false);

// A number the server wrote ("." as decimal separator). Throws ErroConversao
// when it is none.
double NumeroFusion(const std::string& texto);
// A number as the server takes it: 15 significant digits, "." separator.
std::string TextoNumeroFusion(double valor);

// The state letter of a pump state text: CLOSED, CALLING and PAUSED "B";
// IDLE and AUTHORIZED "L"; STARTING and FUELLING "A"; anything else "F".
std::string LetraEstadoFusion(const std::string& estado);

// The prepaid card of an attendant tag: the 16 characters after "~TAG="
// (from the fifth character without it) when the tag begins with "PREPAY";
// empty otherwise.
std::string CartaoPrepagoFusion(const std::string& etiqueta);

// The raw text of a sale: number, pump, hose, item 3, money, volume, unit
// price, item 16, totalizer, time, date and tag, each followed by ";".
std::string TextoVendaFusion(std::int32_t numero, const VendaFusion& venda);

// The fueling of sale numero through the nozzle codigo. A number that does
// not convert throws ErroRegistroAbastecimento carrying the raw text and the
// sale number; a date or time that does not read gives now and
// "[Data Hora Tempo inválidos]".
std::unique_ptr<TAbastecimento> MontaAbastecimentoFusion(std::int32_t numero, const VendaFusion& venda,
                                                         const std::string& codigo);

}  // namespace korvane
