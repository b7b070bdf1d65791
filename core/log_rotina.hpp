#pragma once
// Lines that only say that a pass went by and found nothing: each is written
// at most once a minute, with how many times it came since it was last
// written, instead of every second.
#include <string_view>

namespace korvane {

// chave names the line (its text may change, as a pass number does); the
// first line of a key is written at once, the next ones once 60 s have gone
// by since, texto followed by " (N vezes desde hh:mm:ss)". Thread-safe.
void EscreveLogRotina(std::string_view chave, std::string_view texto);

// An error that repeats while its cause lasts: "ERRO->" + texto at once for a
// new key, then at most once an hour, with the count as above.
void EscreveLogErroRepetido(std::string_view chave, std::string_view texto);
// The cause of a key ended: its next line is written at once.
void EsqueceLogRotina(std::string_view chave);

// Forgets every key (tests).
void ReiniciaLogRotina();

}  // namespace korvane
