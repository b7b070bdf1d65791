#pragma once
// The program's entry: picks the mode by the first command-line argument.
namespace korvane {

int ExecutaPrograma(int argc, char** argv);

// "--version": writes version.txt beside the executable; the exit code.
int GravaArquivoVersao();

}  // namespace korvane
