#pragma once
// Text filling, alignment, letter case and small text routines for
// controller commands, printed tickets and documents.
//
// Widths and lengths count characters as the controller or printer sees
// them: these texts are ASCII in practice, and UTF-8 input is counted in code
// points, never in bytes. "Trimmed" means the blanks and control characters
// (bytes up to 0x20) removed at both ends. Negative widths and counts act as 0.
#include <string>
#include <string_view>

#include "platform/ascii.hpp"

namespace korvane {

// Blanks and control characters removed at both ends.
std::string Trim(std::string_view texto);
// Nothing but blanks and control characters: Trim would leave it empty.
bool TextoEmBranco(std::string_view texto);
// Only blanks, tabs, CR and LF removed at both ends: other control bytes stay.
inline std::string AparaBrancos(std::string_view texto) { return std::string(platform::TrimWhiteSpace(texto)); }
// Number of characters (UTF-8 code points).
int ComprimentoTexto(std::string_view texto);
// The first quantidade characters (UTF-8 code points); all of a shorter text.
std::string PrimeirosCaracteres(std::string_view texto, int quantidade);

// Letter case of the ASCII letters only: accented letters and every other
// byte stay as they are ("ação" gives "AçãO").
inline std::string MaiusculasAscii(std::string_view texto) { return platform::UpperAscii(texto); }
inline std::string MinusculasAscii(std::string_view texto) { return platform::LowerAscii(texto); }
inline bool IguaisSemCaixaAscii(std::string_view a, std::string_view b) {
  return platform::EqualsIgnoringCaseAscii(a, b);
}

// Trimmed text with the fill put in front / appended once per missing
// character up to largura (a two-character fill adds two per position); never cut.
std::string PreencheEsquerda(std::string_view texto, std::string_view preenchimento, int largura);
std::string PreencheDireita(std::string_view texto, std::string_view preenchimento, int largura);
std::string CompletaDireita(std::string_view texto, std::string_view preenchimento, int largura);
// Trimmed text cut to its first largura characters, with the fill put in
// front once per character it lacked before the cut.
std::string AlinhaDireita(std::string_view texto, std::string_view preenchimento, int largura);
std::string AlinhaDireitaEspacos(std::string_view texto, int largura);
// Trimmed text cut to its first largura characters, blanks appended up to largura.
std::string AlinhaEsquerda(std::string_view texto, int largura);
// Not trimmed: one blank plus (largura - length) / 2 blanks in front, blanks
// after up to largura; never cut.
std::string CentralizaTexto(std::string_view texto, int largura);
// Trimmed text with "0" in front up to largura, then its rightmost largura characters.
std::string ZerosEsquerda(std::string_view texto, int largura);
// Trimmed text with "0" in front up to largura; never cut.
std::string CompletaZeros(std::string_view texto, int largura);
// The text repeated vezes times.
std::string ReplicaTexto(std::string_view texto, int vezes);
// The printer tags of a centred Code 128 bar code holding the text.
std::string TagCode128(std::string_view texto);

// Every blank, "(", ")", "-", ".", "/", "\", "{" and "}" removed, then trimmed.
std::string RetiraMascara(std::string_view texto);
// The digits of the text, in order.
std::string SomenteNumeros(std::string_view texto);
// Up to 11 characters once unmasked: 999.999.999-99; else 99.999.999/9999-99.
// Lengths and digits are not checked.
std::string FormataCpfCnpj(std::string_view texto);
// Every occurrence of antigo replaced (case-sensitive); an empty antigo changes nothing.
std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo);
// Item numero (from 1) of a list of items each ended by ";", trimmed; an item
// without a ";" after it reads as empty.
std::string PegaItemLista(std::string_view lista, int numero);
// Each character's low byte XOR the built-in key, as lower-case hex pairs.
std::string CifraXorHex(std::string_view texto);

}  // namespace korvane
