/*
 * Decodes three printer status bytes into a set of conditions by testing single bits; whether a
 * byte is a status answer in the first place is a separate test that InterpretaStatus does not
 * make.
 */
#include "pos/status_escpos.hpp"

#include <array>

namespace korvane {

const char* NomeStatus(StatusImpressora s) {
  // Indexed by the numeric value of the enum, so the order here must follow the enumerators.
  static constexpr std::array<const char*, 14> kNomes{
      "stErro",   "stApenasEscrita", "stPoucoPapel", "stSemPapel",       "stGavetaAberta",
      "stImprimindo", "stOffLine",   "stTampaAberta", "stErroLeitura",   "stSlip",
      "stMICR",   "stAguardandoSlip", "stTOF",       "stBOF"};
  // A negative value turns into a huge index, so the one comparison below covers both ends.
  const auto i = static_cast<std::size_t>(s);
  return i < kNomes.size() ? kNomes[i] : "";
}

// The mask keeps bits 0, 1, 4 and 7: 0x16 passes because its bit 2 is ignored, 0x92 fails on bit
// 7.
bool RespostaStatusValida(std::uint8_t b) { return (b & 0x93) == 0x12; }

ConjuntoStatus InterpretaStatus(std::uint8_t impressora, std::uint8_t offLine, std::uint8_t papel) {
  ConjuntoStatus s;
  if (impressora & 0x04) s.insert(StatusImpressora::GavetaAberta);
  if (impressora & 0x08) s.insert(StatusImpressora::OffLine);
  if (offLine & 0x04) s.insert(StatusImpressora::TampaAberta);
  // Paper out can come from this byte or from the roll sensor byte below; either is enough.
  if (offLine & 0x20) s.insert(StatusImpressora::SemPapel);
  if (offLine & 0x40) s.insert(StatusImpressora::Erro);
  if (papel & 0x0C) s.insert(StatusImpressora::PoucoPapel);
  if (papel & 0x60) s.insert(StatusImpressora::SemPapel);
  return s;
}

}  // namespace korvane
