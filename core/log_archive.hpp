#pragma once
// Rotation of a log file into the numbered zip archives beside it.
#include <filesystem>

namespace korvane {

// Archive n of a log: the log path without its extension + "." + n + ".log.zip".
std::filesystem::path CaminhoArquivoCompactado(const std::filesystem::path& log, int numero);
// The scratch copy (".0.log") that exists only while a rotation runs.
std::filesystem::path CaminhoArquivoTemporario(const std::filesystem::path& log);

// Shifts archives 0..998 up by one (dropping 999) and zips the log into
// archive 0. copia leaves the log in place for a writer that empties it
// afterwards; otherwise the log is moved away. A failure stops the rotation at
// that step and is shown through the notifier as " Erro: " + message. True
// when archive 0 holds the log, even if the scratch file could not be deleted.
bool RotacionaLog(const std::filesystem::path& log, bool copia);

}  // namespace korvane
