#pragma once
// Number fields of the controllers' frames and records: read from fixed
// columns of a reply and written into fixed-width digit fields of a command;
// and controller bytes as text fit for a frame, the log and the database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The decimal digits of campo as a number; none when campo is empty or holds
// anything but digits (the fields of the controller hold digits only).
std::optional<std::int64_t> DigitosDecimais(std::string_view campo);
// The same, throwing ErroConversao ("'x' não é um valor inteiro válido", x
// through TextoSeguro).
std::int64_t NumeroObrigatorio(std::string_view campo);
// The same, 0 when not a number.
std::int64_t NumeroOuZero(std::string_view campo);

// valor x 10^casas rounded, as exactly largura digits with zeros in front;
// none when it is negative, not finite, or needs more than largura digits
// (never cut: a cut price or amount would reach the pump as another value).
std::optional<std::string> DigitosFixos(double valor, int casas, int largura);

// The number in "0" + largura digits with zeros in front (index of a card
// record); none when negative or too wide.
std::optional<std::string> InteiroFixo(std::int64_t valor, int largura);

// A text that can go inside a frame: printable ASCII without "(" and ")",
// which would end the frame early or open another.
bool TextoDeQuadro(std::string_view texto);

// Bytes from a controller as text that can go to the log and the database:
// printable ASCII kept, every other byte as "\x" + two upper-case hexadecimal
// digits ("\xFF", "\x00", "\x1B"). Always valid UTF-8, never cut at a NUL,
// and a garbled reply cannot break or forge log lines.
std::string TextoSeguro(std::string_view bytes);
// The same, under the name the log lines use.
inline std::string TextoParaLog(std::string_view texto) { return TextoSeguro(texto); }

}  // namespace korvane
