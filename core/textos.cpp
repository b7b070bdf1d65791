/*
 * Trims, pads, cuts, masks and scrambles short texts, counting in UTF-8 characters rather than
 * bytes. The public functions are thin combinations of the helpers at the top: PosicaoCaractere
 * turns a character index into a byte offset, Primeiros, Ultimos and Copia slice with it, and
 * Faltam with Repete produce the fill. Those helpers accept negative counts, which lets callers
 * pass a width difference without checking its sign.
 */
#include "core/textos.hpp"

#include <cstddef>
#include <cstdint>

namespace korvane {

namespace {

// True for 10xxxxxx, the second and later bytes of a UTF-8 character; skipping them is what makes
// the other helpers count characters.
bool Continuacao(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte position where character n (from 0) starts; the size when past the end.
std::size_t PosicaoCaractere(std::string_view texto, int n) {
  // In "ação" the characters start at bytes 0, 1, 3 and 5, so n = 2 gives 3. A negative n matches
  // no character and gives the size.
  std::size_t i = 0;
  for (int contados = 0; i < texto.size(); ++i) {
    if (Continuacao(static_cast<unsigned char>(texto[i]))) continue;
    if (contados++ == n) return i;
  }
  return texto.size();
}

// Zero and negative counts are caught here because PosicaoCaractere would turn a negative one into
// the whole text.
std::string_view Primeiros(std::string_view texto, int n) {
  return texto.substr(0, n <= 0 ? 0 : PosicaoCaractere(texto, n));
}

std::string_view Ultimos(std::string_view texto, int n) {
  const int comprimento = ComprimentoTexto(texto);
  if (n >= comprimento) return texto;
  return texto.substr(PosicaoCaractere(texto, comprimento - (n < 0 ? 0 : n)));
}

// Up to quantidade characters from character inicio (from 1); empty past the end.
std::string_view Copia(std::string_view texto, int inicio, int quantidade) {
  const std::size_t de = PosicaoCaractere(texto, inicio - 1);
  const std::string_view resto = texto.substr(de);
  return Primeiros(resto, quantidade);
}

std::string Repete(std::string_view texto, int vezes) {
  std::string resultado;
  // Also keeps a negative count from becoming a huge size in the reserve below.
  if (vezes <= 0) return resultado;
  resultado.reserve(texto.size() * static_cast<std::size_t>(vezes));
  for (int i = 0; i < vezes; ++i) resultado += texto;
  return resultado;
}

// Negative when the text is already wider than largura; Repete then adds nothing.
int Faltam(std::string_view texto, int largura) { return largura - ComprimentoTexto(texto); }

// Next code point of a UTF-8 text; a malformed byte stands for itself.
std::uint32_t ProximoCodigo(std::string_view texto, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(texto[k]); };
  const unsigned char b = byte(i);
  // The lead byte tells how many bytes follow; a stray continuation byte, or one from 0xF8 up,
  // counts as a single byte.
  int extras = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // A sequence cut off by the end of the text is read one byte at a time, which also keeps the
  // loops below inside it.
  if (i + static_cast<std::size_t>(extras) >= texto.size()) extras = 0;
  for (int k = 1; k <= extras; ++k)
    if (!Continuacao(byte(i + static_cast<std::size_t>(k)))) extras = 0;
  if (extras == 0) {
    ++i;
    return b;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // extras. For "ç", C3 A7, that is 3, then 3 << 6 | 0x27 = 0xE7.
  std::uint32_t codigo = b & (0x3F >> extras);
  for (int k = 1; k <= extras; ++k)
    codigo = (codigo << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
  i += static_cast<std::size_t>(extras) + 1;
  return codigo;
}

// 100 letters; changing them changes every text scrambled before.
constexpr std::string_view kChaveXor =
    "QhTzRkWmPvXbNcLdJfGsHaYeUoIqKrMtOwSxVyBzCaDbEcFdGeHfIgJhKiLjMkNlOmPnQoRpSqTrUsVtWuXvYwZxAyBzCq"
    "DrEsFt";
static_assert(kChaveXor.size() == 100);

}  // namespace

// Bytes are compared as unsigned; as signed chars, those of an accented letter would be negative
// and be trimmed too.
std::string Trim(std::string_view texto) {
  std::size_t inicio = 0;
  std::size_t fim = texto.size();
  while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= ' ') --fim;
  return std::string(texto.substr(inicio, fim - inicio));
}

bool TextoEmBranco(std::string_view texto) {
  for (const char c : texto) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

std::string PrimeirosCaracteres(std::string_view texto, int quantidade) {
  return std::string(Primeiros(texto, quantidade));
}

int ComprimentoTexto(std::string_view texto) {
  int n = 0;
  for (char c : texto)
    if (!Continuacao(static_cast<unsigned char>(c))) ++n;
  return n;
}

std::string PreencheEsquerda(std::string_view texto, std::string_view preenchimento, int largura) {
  const std::string s = Trim(texto);
  return Repete(preenchimento, Faltam(s, largura)) + s;
}

std::string PreencheDireita(std::string_view texto, std::string_view preenchimento, int largura) {
  const std::string s = Trim(texto);
  return s + Repete(preenchimento, Faltam(s, largura));
}

std::string CompletaDireita(std::string_view texto, std::string_view preenchimento, int largura) {
  return PreencheDireita(texto, preenchimento, largura);
}

// Only one half acts at a time: a short text is filled and not cut, a long one is cut and gets no
// fill. At width 5, "1234567" gives "12345", where ZerosEsquerda keeps "34567".
std::string AlinhaDireita(std::string_view texto, std::string_view preenchimento, int largura) {
  const std::string s = Trim(texto);
  return Repete(preenchimento, Faltam(s, largura)) + std::string(Primeiros(s, largura));
}

std::string AlinhaDireitaEspacos(std::string_view texto, int largura) {
  return AlinhaDireita(texto, " ", largura);
}

std::string AlinhaEsquerda(std::string_view texto, int largura) {
  const std::string s = Trim(texto);
  return std::string(Primeiros(s, largura)) + Repete(" ", Faltam(s, largura));
}

// For "abc" in 10: 7 missing, half is 3, so 4 blanks in front, then 3 behind to fill what is left.
std::string CentralizaTexto(std::string_view texto, int largura) {
  const int metade = Faltam(texto, largura) / 2;
  std::string resultado = Repete(" ", 1 + (metade > 0 ? metade : 0));
  resultado += texto;
  return resultado + Repete(" ", Faltam(resultado, largura));
}

std::string ZerosEsquerda(std::string_view texto, int largura) {
  return std::string(Ultimos(CompletaZeros(texto, largura), largura));
}

std::string CompletaZeros(std::string_view texto, int largura) {
  return PreencheEsquerda(texto, "0", largura);
}

std::string ReplicaTexto(std::string_view texto, int vezes) { return Repete(texto, vezes); }

std::string TagCode128(std::string_view texto) {
  return "</ce><code128>" + std::string(texto) + "</code128>";
}

std::string RetiraMascara(std::string_view texto) {
  static constexpr std::string_view kMascara = " ()-./\\{}";
  std::string s;
  for (char c : texto)
    if (kMascara.find(c) == std::string_view::npos) s += c;
  // The mask holds the blank but no other control characters, so a tab at either end is still
  // there to trim.
  return Trim(s);
}

std::string SomenteNumeros(std::string_view texto) {
  std::string s;
  for (char c : texto)
    if (c >= '0' && c <= '9') s += c;
  return s;
}

// Pieces past the end are empty but their separators remain, so "123" gives "123..-". In the
// longer form, characters after the 14th are dropped.
std::string FormataCpfCnpj(std::string_view texto) {
  const std::string s = Trim(RetiraMascara(texto));
  std::string r;
  const auto parte = [&](int inicio, int quantidade) { r += Copia(s, inicio, quantidade); };
  if (ComprimentoTexto(s) < 12) {
    parte(1, 3), r += '.', parte(4, 3), r += '.', parte(7, 3), r += '-', parte(10, 2);
  } else {
    parte(1, 2), r += '.', parte(3, 3), r += '.', parte(6, 3), r += '/', parte(9, 4), r += '-',
        parte(13, 2);
  }
  return r;
}

std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo) {
  // An empty antigo would be found at the same position forever.
  if (antigo.empty()) return std::string(texto);
  std::string r;
  std::size_t de = 0;
  // The search resumes after the match in the original text, so inserted text is not searched
  // again: "aa" to "a" turns "aaa" into "aa".
  for (std::size_t achado; (achado = texto.find(antigo, de)) != std::string_view::npos;
       de = achado + antigo.size()) {
    r += texto.substr(de, achado - de);
    r += novo;
  }
  r += texto.substr(de);
  return r;
}

// For "a;b;c", item 2 is "b" and item 3 is empty. A number past the end stops at the last piece,
// which has no ";" and also reads as empty; numbers below 1 give the first item.
std::string PegaItemLista(std::string_view lista, int numero) {
  for (int i = 1; i < numero; ++i) {
    const std::size_t fim = lista.find(';');
    if (fim == std::string_view::npos) break;
    lista.remove_prefix(fim + 1);
  }
  const std::size_t fim = lista.find(';');
  return fim == std::string_view::npos ? std::string() : Trim(lista.substr(0, fim));
}

std::string CifraXorHex(std::string_view texto) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string r;
  std::size_t posicao = 0;
  // i moves by bytes and posicao by characters, so an accented letter uses one key letter and
  // yields one hex pair. Code points above 0xFF lose their high bits: U+20AC goes in as 0xAC.
  for (std::size_t i = 0; i < texto.size(); ++posicao) {
    unsigned byte = ProximoCodigo(texto, i) & 0xFF;
    if (!kChaveXor.empty())
      byte ^= static_cast<unsigned char>(kChaveXor[posicao % kChaveXor.size()]);
    r += kHex[byte >> 4];
    r += kHex[byte & 0xF];
  }
  return r;
}

}  // namespace korvane
