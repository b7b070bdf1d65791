#pragma once
// The lines of a document into ESC/POS bytes, with the formatting tags the
// component documents (pos/impressora_escpos.hpp) interpreted.
#include <string>
#include <string_view>

#include "core/impressora_pos.hpp"

namespace korvane {

class ConversorPaginaCodigo;

struct FormatoLinhas {
  ModeloImpressoraPos modelo = ModeloImpressoraPos::EscBematech;
  int colunas = 48;             // width of "</linha_simples>" and "</linha_dupla>"
  int linhasEntreCupons = 0;    // feeds of "</pular_linhas>"
  bool ignorarTags = false;     // tags printed as text
};

// One line, ended by LF; the alignment and character modes it sets are
// undone after it.
std::string LinhaEscPos(std::string_view linha, const FormatoLinhas& formato, ConversorPaginaCodigo& conversor);

// Text for the printer: control bytes (which would be commands) dropped,
// then converted to the code page.
std::string TextoEscPos(std::string_view texto, ConversorPaginaCodigo& conversor);

}  // namespace korvane
