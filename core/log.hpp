#pragma once
// The one log routine of every part of the system, written the direct way
// (open, append, close) or through the fast writer thread.
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"

namespace korvane {

// Lines go to the fast writer; chosen once by the service manager.
extern std::atomic<bool> LogRapido;

// Writes one line, its control characters (line breaks included) shown as
// "\xHH". modo "N" forces the direct way; escreverAgora makes the fast
// writer drain before returning. True only when written the direct way.
bool EscreveLog(std::string_view texto, bool removeAcentos = true, std::string_view modo = "",
                bool escreverAgora = false);
// One entry over several lines on purpose: the lines joined by CR LF, the
// control characters inside each escaped as in EscreveLog.
bool EscreveLogLinhas(const std::vector<std::string>& linhas);
// EscreveLog of "ERRO->" + texto.
void EscreveLogErro(std::string_view texto);
// EscreveLog of texto, and the same on standard error, which systemd's
// journal keeps: why the service could not start or ends.
void EscreveLogEErroPadrao(std::string_view texto);
// EscreveLog of texto; always false.
bool RegistraLog(std::string_view texto);

// ${KORVANE_HOME}/LOG/<name>/<name>.log, name = NomeAplicativo().
std::string CaminhoArquivoLog();

// Creates the log folder and checks that the log can be appended to, without
// creating the file. Throws std::runtime_error naming the path and the reason.
void VerificaLogGravavel();

// From now on no line reaches the log file (the echo still works): for the
// modes that run without a station folder.
void DesligaLogEmArquivo();

// Every line logged from now on also goes to standard error, for a person
// who watches the program run ("DEBUG").
void DefineEcoNoTerminal(bool ativo);

// Replaces the accented letters of the Portuguese alphabet by plain ones.
std::string RemoveAcentos(std::string_view texto);

// Size check of the direct way: looks at the file only on every 101st call.
void VerificaTamanhoLog(const std::filesystem::path& caminho);
// Moves (direct way) or copies (fast writer) the log into archive 0.
void CompactaLog(const std::filesystem::path& caminho);

// Creates the process-wide fast writer once.
void IniciaLogRapido();
// Stops and frees the fast writer, draining every queued line first.
void FinalizaLogRapido();

namespace log_internal {

// "yyyy-mm-dd hh:nn:ss.zzz" in local time.
std::string CarimboDeTempo(platform::SystemTime instante);
// Test seam: the next direct write counts as the first of the process.
void ZeraContadorVerificacao();

// Writes to the log failed (a full disk, a file gone read-only): said once on
// standard error, which reaches the journal, until writing works again.
void GravacaoFalhou(const std::filesystem::path& caminho, const std::string& motivo);
// The line that tells, in the log itself, that lines were lost since the
// failure ("" when nothing failed): written before the next line to the
// file open as fd (read too: a torn last line is ended first).
std::string NotaDeFalha(int fd);
// A write worked: after a failure, says so on standard error and forgets it.
void GravacaoFuncionou();
// Test seam: no failure pending.
void EsqueceFalhaGravacao();

}  // namespace log_internal

}  // namespace korvane
