#pragma once
// The fueling records of the Companytec controllers: checking a reply before
// it is used and reading its fixed columns into a fueling.
#include <memory>
#include <string>
#include <string_view>

#include "forecourt/abastecimento.hpp"

namespace korvane {

enum class LayoutAbastecimento {
  CBC04,       // no cards, no year
  UmCartao,    // CBC06 "&A": one card, no year
  DoisCartoes  // CBC06 "&A2": two cards, tank volume, year
};

// Why the reply (one frame, nothing around it) is not a whole record of the
// layout: wrong length, no "(" or ")" at its ends, or a checksum that does
// not match. Empty when the record is whole.
std::string MotivoRegistroInvalido(std::string_view registro, LayoutAbastecimento layout);

// Fills a new fueling from a whole record (checked by MotivoRegistroInvalido).
// A total, volume, totalizer or register number that is not all digits, or a
// decimal code or nozzle code that is not two hexadecimal digits, throws
// ErroRegistroAbastecimento with the record as safe text; the two-card
// register and the unit price are 0 when not a number. A date, time or
// duration that cannot be read gives today, now and "00:00:00" with
// "[Data Hora Tempo inválidos]" in abt_ds_erro. Every text field taken from
// the record goes through TextoSeguro.
std::unique_ptr<TAbastecimento> LeRegistroAbastecimento(const std::string& registro, LayoutAbastecimento layout);

// A reply to "&A"/"&A2" has come whole: a ")" where the record cannot hold
// one (a short answer such as "(0)"), or the record's length from its "("
// on. A ")" inside the card fields does not end it.
bool RespostaRegistroCompleta(std::string_view resposta, LayoutAbastecimento layout);

// The reading of a reply to "&A"/"&A2", logged as it came. A reply of
// exactly the record's length, "(" first, ")" last and a matching checksum is
// one record, whatever its card fields hold. None when it is empty or "(0)",
// has no ")", is a status reply ("(S..."), or is the CBC04's short record
// (logged, read again). A reply that is ambiguous (more than one frame, or
// bytes before its "(" or after its ")": a late reply may be glued to the
// fresh one) or not a whole record throws ErroRegistroAbastecimento with the
// reply as safe text, so the cycle reads it again and keeps it as rejected
// when it never reads. Else the filled fueling (LeRegistroAbastecimento,
// which may throw).
std::unique_ptr<TAbastecimento> InterpretaRespostaAbastecimento(const std::string& resposta,
                                                                LayoutAbastecimento layout);

}  // namespace korvane
