/*
 * Translates a line of text with formatting tags into printer bytes. LinhaEscPos reads from left
 * to right, gathers plain characters in a buffer and sends them through TextoEscPos before it
 * writes a command, so text and commands keep their order. Modos records what the line has
 * switched on, and the end of the line emits just the commands that switch those modes off again.
 */
#include "pos/tags_escpos.hpp"

#include <algorithm>

#include "platform/ascii.hpp"
#include "pos/comandos_escpos.hpp"
#include "pos/pagina_codigo.hpp"

namespace korvane {

namespace {

enum class Tag {
  Centro, Esquerda, Direita, NegritoLiga, NegritoDesliga, LarguraLiga, LarguraDesliga, AlturaLiga,
  AlturaDesliga, SublinhadoLiga, SublinhadoDesliga, LinhaSimples, LinhaDupla, CorteTotal, CorteParcial,
  PularLinhas, Zera, Barras128
};

struct DefinicaoTag {
  std::string_view texto;
  Tag tag;
};

constexpr DefinicaoTag kTags[] = {
    {"</ce>", Tag::Centro},           {"</ae>", Tag::Esquerda},
    {"</ad>", Tag::Direita},          {"<n>", Tag::NegritoLiga},
    {"</n>", Tag::NegritoDesliga},    {"<e>", Tag::LarguraLiga},
    {"</e>", Tag::LarguraDesliga},    {"<a>", Tag::AlturaLiga},
    {"</a>", Tag::AlturaDesliga},     {"<s>", Tag::SublinhadoLiga},
    {"</s>", Tag::SublinhadoDesliga}, {"</linha_simples>", Tag::LinhaSimples},
    {"</linha_dupla>", Tag::LinhaDupla}, {"</corte_total>", Tag::CorteTotal},
    {"</corte_parcial>", Tag::CorteParcial}, {"</pular_linhas>", Tag::PularLinhas},
    {"</zera>", Tag::Zera},           {"<code128>", Tag::Barras128},
};
constexpr std::string_view kFimBarras = "</code128>";

// Gives the table entry that resto begins with, ignoring ASCII case, or null. Each tag has its
// only '>' at the end, so none is a prefix of another and the table order is free. The pointer
// refers to the constant table and stays valid.
const DefinicaoTag* TagEm(std::string_view resto) {
  for (const auto& d : kTags)
    if (resto.size() >= d.texto.size() && platform::EqualsIgnoringCaseAscii(resto.substr(0, d.texto.size()), d.texto))
      return &d;
  return nullptr;
}

struct Modos {
  Alinhamento alinhamento = Alinhamento::Esquerda;
  bool negrito = false;
  bool largura = false;
  bool altura = false;
  bool sublinhado = false;
};

}  // namespace

// A tab becomes one space so that words stay apart; a line feed inside the text is dropped like
// other control bytes. The cast matters where char is signed: without it bytes from 0x80 up would
// be negative and accented letters would be lost.
std::string TextoEscPos(std::string_view texto, ConversorPaginaCodigo& conversor) {
  std::string limpo;
  limpo.reserve(texto.size());
  for (const char c : texto) {
    if (c == '\t') limpo.push_back(' ');
    else if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) limpo.push_back(c);
  }
  return conversor.Converte(limpo);
}

std::string LinhaEscPos(std::string_view linha, const FormatoLinhas& formato, ConversorPaginaCodigo& conversor) {
  // Here "<n>" prints as three characters, and no mode is set that would need undoing.
  if (formato.ignorarTags) return TextoEscPos(linha, conversor) + '\n';
  const ComandosModelo comandos(formato.modelo);
  std::string saida;
  Modos modos;
  std::string texto;  // plain text waiting for the next command
  auto despeja = [&] {
    saida += TextoEscPos(texto, conversor);
    texto.clear();
  };
  // Pending text goes out first, so it prints in the mode it was written under: "a<n>b" gives a,
  // bold on, b.
  auto comando = [&](const std::string& bytes) {
    despeja();
    saida += bytes;
  };
  std::size_t i = 0;
  while (i < linha.size()) {
    // A '<' that starts no known tag is ordinary text, so "<x>" prints as it stands.
    const DefinicaoTag* d = linha[i] == '<' ? TagEm(linha.substr(i)) : nullptr;
    if (d == nullptr) {
      texto.push_back(linha[i++]);
      continue;
    }
    // Moves past the tag before the switch; the bar code case relies on i being at the first
    // character of its data.
    i += d->texto.size();
    switch (d->tag) {
      case Tag::Centro: modos.alinhamento = Alinhamento::Centro; comando(escpos::Alinha(modos.alinhamento)); break;
      case Tag::Esquerda: modos.alinhamento = Alinhamento::Esquerda; comando(escpos::Alinha(modos.alinhamento)); break;
      case Tag::Direita: modos.alinhamento = Alinhamento::Direita; comando(escpos::Alinha(modos.alinhamento)); break;
      case Tag::NegritoLiga:
      case Tag::NegritoDesliga:
        modos.negrito = d->tag == Tag::NegritoLiga;
        comando(escpos::Negrito(modos.negrito));
        break;
      case Tag::SublinhadoLiga:
      case Tag::SublinhadoDesliga:
        modos.sublinhado = d->tag == Tag::SublinhadoLiga;
        comando(escpos::Sublinhado(modos.sublinhado));
        break;
      case Tag::LarguraLiga:
      case Tag::LarguraDesliga:
      case Tag::AlturaLiga:
      case Tag::AlturaDesliga:
        // Width and height share one command, so the changed one is sent with the current value of
        // the other: "<e><a>" sends (true, false), then (true, true).
        if (d->tag == Tag::LarguraLiga || d->tag == Tag::LarguraDesliga) modos.largura = d->tag == Tag::LarguraLiga;
        else modos.altura = d->tag == Tag::AlturaLiga;
        comando(escpos::Tamanho(modos.largura, modos.altura));
        break;
      // The rule is text, not a command, so it takes the modes in force. A negative width counts
      // as zero; cast directly it would become a huge length.
      case Tag::LinhaSimples: texto.append(static_cast<std::size_t>(std::max(formato.colunas, 0)), '-'); break;
      case Tag::LinhaDupla: texto.append(static_cast<std::size_t>(std::max(formato.colunas, 0)), '='); break;
      case Tag::CorteTotal: comando(comandos.Corte(false)); break;
      case Tag::CorteParcial: comando(comandos.Corte(true)); break;
      case Tag::PularLinhas: comando(std::string(static_cast<std::size_t>(std::max(formato.linhasEntreCupons, 0)), '\n')); break;
      // Resets the record together with the printer, so the end of the line undoes only what is
      // set after this tag.
      case Tag::Zera: modos = Modos{}; comando(escpos::Inicializa()); break;
      case Tag::Barras128: {
        // Without a closing tag the rest of the line is the bar code data. Tags inside the data
        // are not interpreted.
        std::size_t fim = linha.size();
        for (std::size_t j = i; j + kFimBarras.size() <= linha.size(); ++j)
          if (platform::EqualsIgnoringCaseAscii(linha.substr(j, kFimBarras.size()), kFimBarras)) {
            fim = j;
            break;
          }
        comando(comandos.CodigoBarras128(linha.substr(i, fim - i)));
        // In "<code128>123</code128>x" i is 9 and fim 12, so reading goes on at 22, the x. The
        // limit matters when the closing tag is absent and the sum passes the end.
        i = std::min(linha.size(), fim + kFimBarras.size());
        break;
      }
    }
  }
  despeja();
  // The line feed comes before the undo commands, so the line is printed with its own modes and
  // the next one starts in the defaults.
  saida.push_back('\n');
  if (modos.negrito) saida += escpos::Negrito(false);
  if (modos.sublinhado) saida += escpos::Sublinhado(false);
  if (modos.largura || modos.altura) saida += escpos::Tamanho(false, false);
  if (modos.alinhamento != Alinhamento::Esquerda) saida += escpos::Alinha(Alinhamento::Esquerda);
  return saida;
}

}  // namespace korvane
