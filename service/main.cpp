/*
 * Passes the command line to ExecutaPrograma and returns its exit code.
 */
#include "service/programa.hpp"

int main(int argc, char** argv) { return korvane::ExecutaPrograma(argc, argv); }
