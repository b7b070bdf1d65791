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
  DoisCartoes  // CBC06 "&A2": two cards, odometer, year
};

// Why the reply (already cut after its first ")") is not a whole record of
// the layout: wrong length, no closing ")", or a checksum that does not
// match. Empty when the record is whole.
std::string MotivoRegistroInvalido(std::string_view registro, LayoutAbastecimento layout);

// Fills a new fueling from a whole record (checked by MotivoRegistroInvalido).
// Malformed total, volume, totalizer (and register number, except in the
// two-card layout) throw ErroConversao; a date, time or duration that cannot
// be read gives today, now and "00:00:00" with "[Data Hora Tempo inválidos]"
// in abt_ds_erro.
std::unique_ptr<TAbastecimento> LeRegistroAbastecimento(const std::string& registro, LayoutAbastecimento layout);

// The reading of a reply to "&A"/"&A2": cut after its first ")" and logged;
// none when it is "(0)", empty, without ")", a status reply ("(S..."), or
// not a whole record (logged with the reason, so it is read again next
// cycle); else the filled fueling.
std::unique_ptr<TAbastecimento> InterpretaRespostaAbastecimento(const std::string& resposta,
                                                                LayoutAbastecimento layout);

}  // namespace korvane
