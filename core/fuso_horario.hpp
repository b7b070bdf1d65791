#pragma once
// Time-zone text the legacy structure scripts give the database.
#include <string>

namespace korvane {

// "GMT " + the local offset at the current instant in whole hours, counted
// positive west of Greenwich ("GMT 3" for UTC-3), daylight saving included
// while in force; hours truncated toward zero.
std::string GetFusoHorario();
// The same text for an offset east of UTC in seconds (as tm_gmtoff gives it).
std::string TextoFusoHorario(long deslocamentoLesteSegundos);

}  // namespace korvane
