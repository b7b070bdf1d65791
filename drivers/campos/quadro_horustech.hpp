#pragma once
// The frames of the Horustech controllers: ">?" + length + index +
// parameters + checksum going out, ">!" + length + the same index + data +
// checksum coming back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// ">?" + LLLL (length of index + parameters, four upper-case hexadecimal
// digits) + indice + parametros + the checksum of everything after ">".
std::string QuadroHorustech(std::string_view indice, std::string_view parametros);

// Why resposta is not one whole reply to the command of that index: no ">!"
// at its start (or bytes before it), a length field that is not four
// hexadecimal digits or leaves no room for the index, a size other than 6 + LLLL + 2 (cut, or bytes after
// the frame), the index not echoed, or a checksum that does not match.
// Empty when it is whole; only then may any of it be used.
std::string MotivoRespostaInvalida(std::string_view resposta, std::string_view indice);

// A frame answering that index, whole by its own length field (">!" first,
// 6 + LLLL + 2 characters, the index echoed), its checksum not yet looked at:
// what it holds came as the controller sent it, not cut nor mixed by the link.
bool QuadroDoIndice(std::string_view resposta, std::string_view indice);

// The link's test: a reply starting ">!" is complete once 6 + LLLL + 2
// characters have arrived; any other reply is a card-list line, complete
// once its nine fields have arrived (LinhaCartaoCompleta).
bool RespostaHorustechCompleta(std::string_view resposta);

// A slot of the card list holding a card answers a bare text line, not a
// frame: slot (6) + "; " + card (16) + "; " + seven more fields, each ending
// with ";" (control:name, ..., often the card again, two more). It has no
// length, no checksum and no line end: it is whole once its nine fields
// have come, counted after the card's second showing where field 7 shows
// it. Slot and card are taken by their widths, so a card holding ";" or
// ">" is still read whole.
bool LinhaCartaoCompleta(std::string_view linha);

// The card of a whole card-list line for that slot (six digits); none when
// the line is not whole, names another slot or has more after its last
// field.
std::optional<std::string> CartaoDaLinha(std::string_view linha, std::string_view posicao);

// A card read, the reply to index 0C: ">!00280C" + read-log place (6) +
// the four nozzles under the reader (2 each, "00" unused) + card (16) + day,
// month, hour, minute + checksum.
struct LeituraCartaoHorustech {
  std::int64_t posicao = 0;
  std::string leitor;  // the first nozzle under the reader that is not "00"
  std::string cartao;
  std::string momento;  // day, month, hour, minute of the read (8 digits)
};
// The read of a whole 0C reply; the reason it is none (not whole, its size,
// a field that is not digits) in motivo.
std::optional<LeituraCartaoHorustech> LeituraCartaoDaResposta(std::string_view resposta, std::string& motivo);

// The two status characters at whole-reply positions 9-10 of a reply that
// carries only them (">!0004" + index + status + CC); none for a reply of
// another length. The reply must have passed MotivoRespostaInvalida.
std::optional<std::string> StatusResposta(std::string_view resposta);

}  // namespace korvane
