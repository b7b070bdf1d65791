#pragma once
// Settings files read in passing, whose reader gives no error: one that exists
// and cannot be read would pass as every default.
namespace korvane {

// Throws with its path and the reason when Pdv.ini exists and cannot be read:
// its keys (the log mode, the POS, the ticket's site) are read here and there,
// some only in some modes or with a word on the command line.
void VerificaIniPdv();

}  // namespace korvane
