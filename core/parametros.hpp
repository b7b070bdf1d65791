#pragma once
// Command line, debug mode, INI files and the machine this runs on.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The words of the command line (word 0 is the program). Set by main; until
// then read from /proc/self/cmdline. Tests set their own.
void DefineLinhaComando(std::vector<std::string> palavras);
const std::vector<std::string>& LinhaComando();

// Word 1 of the command line (the mode); empty when there is none.
std::string PrimeiroArgumento();
// A first argument that runs the service: none, or one of the words the
// service reads on its command line ("HOMOLOGACAO", "LOGANTIGO", "SEM_IMPRESSAO").
bool PrimeiroArgumentoDeServico(std::string_view primeiro);
// Some word of the command line, word 0 included, equals texto exactly.
bool ExisteParametro(std::string_view texto);
// somenteDepurador: a debugger is attached; otherwise that or the word "DEBUG".
bool ModoDebug(bool somenteDepurador = false);

// arquivo empty: C:\Korvane\Conf\Pdv.ini
std::string LeIni(std::string_view secao, std::string_view chave, std::string_view padrao,
                  std::string_view arquivo = "");
// Section "SERVIDOR" of C:\Korvane\Conf\Ip.ini, read only in debug mode or
// when sempre is set (else the default); any failure gives empty text.
std::string LeIniServidor(std::string_view chave, std::string_view padrao, bool sempre = false);
// Throws with its path and the reason when Ip.ini exists and cannot be
// read: LeIniServidor would give every key its default (or nothing) instead.
void VerificaIniServidor();
// The whole text, lines joined with CR LF after each; a name without folder
// is taken beside the executable; a missing file gives empty text.
std::string LeArquivoTexto(std::string_view nomeArquivo);

// /etc/machine-id as a GUID text (8-4-4-4-12, lower case); empty when the
// file is missing or malformed.
std::string GetMachineGuid();
std::string GetMachineGuid(const std::filesystem::path& arquivoMachineId);
// "XX-XX-XX-XX-XX-XX" of the non-loopback adapter at that index, "-----" when none.
std::string GetMacAddress(int indiceAdaptador);
std::string GetIPLocal();
// Public address from the service of key "URL_IP_EXTERNO" of Ip.ini's
// "SERVIDOR" (default https://api.ipify.org); empty on any failure. The
// whole exchange takes limite at most (4 s by default).
std::string GetIPExterno(std::chrono::milliseconds limite = std::chrono::milliseconds(4000));
std::string GetNomeComputador();
bool ConectadoInternet();

}  // namespace korvane
