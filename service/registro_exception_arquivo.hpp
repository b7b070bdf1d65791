#pragma once
// The record files of exception records: their folder, their names and a
// write that never replaces a record already there.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/data_hora.hpp"

namespace korvane {

// "C:\KORVANE\LOG\PDV\" on this machine.
std::filesystem::path PastaRegistroException();
// "LogRegSis_YYYYMMDD_hhnnsszzz" of the instant, without the extension.
std::string NomeRegistroException(TDateTime instante);
// "LogRegSis_*.log".
bool EhArquivoRegistroException(std::string_view nome);

// Creates nome + ".log" in the folder (and the folder when missing) holding
// the content, synced to disk; when the name is taken, nome + "_1.log",
// "_2.log", ... An existing file is never touched. Gives the file written;
// throws std::system_error, leaving no partial file behind.
std::filesystem::path GravaArquivoNovo(const std::filesystem::path& pasta, std::string_view nome,
                                       std::string_view conteudo);

}  // namespace korvane
