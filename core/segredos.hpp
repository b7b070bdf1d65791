#pragma once
// Values that never reach a log line, whatever carries them: the tokens the
// back office granted, the database password, the integrity-seal key. Their
// owners name them here when they learn them; the log writer hides them in
// every line, and texts that are built for a log or a message hide them
// before they are cut.
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The secret of that name is now valor (an empty valor forgets it). A
// renewed token replaces the old one under the same name.
void DefineSegredo(std::string_view nome, std::string valor);

// Replaces in texto every known secret, and every one of outros, as written
// or URL-encoded, by "***"; values under 4 characters are left alone (they
// would hide ordinary words, not secrets). True when something was hidden.
bool OcultaSegredos(std::string& texto, const std::vector<std::string>& outros = {});

// Forgets every secret (tests).
void EsqueceSegredosParaTestes();

}  // namespace korvane
