// Attendants, card clients, grades and card reads.
#include <string>

#include "tools/eztech_fake/sessao_fake.hpp"

using namespace ezfake;

namespace {

// A tag names one attendant or card client only.
template <class T>
bool TagDeOutro(const std::map<Int32, T>& tabela, Int32 id, const std::string& tag) {
  // Records without a tag do not clash, so many of them can have none.
  if (tag.empty()) return false;
  // Skipping the record's own id lets it be written again with the tag it already has: rewriting 7
  // with its own tag passes, giving that tag to 8 is refused. Each call looks in one table, so
  // attendants are compared with attendants and card clients with card clients.
  for (const auto& [outro, registro] : tabela)
    if (outro != id && registro.tag == tag) return true;
  return false;
}

// Writes an attendant (creating it when the id is new); its shifts and flag
// only when given.
Int32 GravaAtendente(Estado& estado, Int32 ID, Int32 Number, const char16_t* Name, const char16_t* ShortName,
                     const char16_t* Password, const char16_t* Tag, const Atendente* turnos) {
  // This and the tag test come before operator[] below, which would otherwise leave an empty
  // attendant behind a refused call.
  if (ID < 1) return kParametroInvalido;
  const std::string tag = TextoRecebido(Tag);
  if (TagDeOutro(estado.atendentes, ID, tag)) return kTagEmUso;
  // Refers to the stored record, new or old, so whatever is not assigned below keeps its value. A
  // new attendant starts with shifts at 0 and enabled at 1.
  Atendente& a = estado.atendentes[ID];
  a.id = ID;
  a.numero = Number;
  a.nome = TextoRecebido(Name);
  a.nomeCurto = TextoRecebido(ShortName);
  a.senha = TextoRecebido(Password);
  a.tag = tag;
  // Only the shifts and the flag are taken from turnos; its id, number and texts are not read.
  // With null, an attendant disabled earlier through SetAttendantPropertiesEx stays disabled when
  // SetAttendantProperties renames it.
  if (turnos != nullptr) {
    a.turnoAInicio = turnos->turnoAInicio;
    a.turnoAFim = turnos->turnoAFim;
    a.turnoBInicio = turnos->turnoBInicio;
    a.turnoBFim = turnos->turnoBFim;
    a.habilitado = turnos->habilitado;
  }
  return kOk;
}

// Shared by both attendant getters, so the five fields they have in common are given alike.
void PoeAtendente(const Atendente& a, Int32* pNumber, char16_t** pName, char16_t** pShortName, char16_t** pPassword,
                  char16_t** pTag) {
  Poe(pNumber, a.numero);
  PoeTexto(pName, a.nome);
  PoeTexto(pShortName, a.nomeCurto);
  PoeTexto(pPassword, a.senha);
  PoeTexto(pTag, a.tag);
}

}  // namespace

// The member pointer picks the table the helper works on. __func__ has to be taken here, in the
// export itself, because inside a helper or a lambda it would give that function's name; renaming
// an export therefore also changes the name passed on.
EZFAKE_EXPORTA Int32 GetAttendantsCount(Int32* pCount) { return Conta(__func__, &Estado::atendentes, pCount); }

EZFAKE_EXPORTA Int32 GetAttendantByOrdinal(Int32 Index, Int32* pID) {
  return IdDoOrdinal(__func__, &Estado::atendentes, Index, pID);
}

EZFAKE_EXPORTA Int32 GetAttendantPropertiesEx(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pShortName,
                                              char16_t** pPassword, char16_t** pTag, Int16* pShiftAStart,
                                              Int16* pShiftAEnd, Int16* pShiftBStart, Int16* pShiftBEnd,
                                              Int16* pEnabled) {
  // The lambda receives the record by reference, so it can only run for an ID that exists; the
  // answer for an unknown one has to come from NoRegistro.
  return NoRegistro(__func__, &Estado::atendentes, ID, [&](Estado&, const Atendente& a) {
    PoeAtendente(a, pNumber, pName, pShortName, pPassword, pTag);
    Poe(pShiftAStart, a.turnoAInicio);
    Poe(pShiftAEnd, a.turnoAFim);
    Poe(pShiftBStart, a.turnoBInicio);
    Poe(pShiftBEnd, a.turnoBFim);
    Poe(pEnabled, a.habilitado);
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 GetAttendantProperties(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pShortName,
                                            char16_t** pPassword, char16_t** pTag) {
  return NoRegistro(__func__, &Estado::atendentes, ID, [&](Estado&, const Atendente& a) {
    PoeAtendente(a, pNumber, pName, pShortName, pPassword, pTag);
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 SetAttendantProperties(Int32 ID, Int32 Number, const char16_t* Name, const char16_t* ShortName,
                                            const char16_t* Password, const char16_t* Tag) {
  Sessao s(__func__);
  // A refusal is answered before the texts are read or the table is touched, so the attendant
  // stays as it was.
  if (s.recusa) return *s.recusa;
  return GravaAtendente(s.estado, ID, Number, Name, ShortName, Password, Tag, nullptr);
}

EZFAKE_EXPORTA Int32 SetAttendantPropertiesEx(Int32 ID, Int32 Number, const char16_t* Name, const char16_t* ShortName,
                                              const char16_t* Password, const char16_t* Tag, Int16 ShiftAStart,
                                              Int16 ShiftAEnd, Int16 ShiftBStart, Int16 ShiftBEnd, Int16 Enabled) {
  Sessao s(__func__);
  if (s.recusa) return *s.recusa;
  // Only carries the shifts and the flag to GravaAtendente; it is never stored, and its id stays
  // 0.
  Atendente turnos;
  turnos.turnoAInicio = ShiftAStart;
  turnos.turnoAFim = ShiftAEnd;
  turnos.turnoBInicio = ShiftBStart;
  turnos.turnoBFim = ShiftBEnd;
  turnos.habilitado = Enabled;
  return GravaAtendente(s.estado, ID, Number, Name, ShortName, Password, Tag, &turnos);
}

EZFAKE_EXPORTA Int32 DeleteAttendant(Int32 ID) { return Apaga(__func__, &Estado::atendentes, ID); }

EZFAKE_EXPORTA Int32 GetCardClientsCount(Int32* Count) { return Conta(__func__, &Estado::clientes, Count); }

EZFAKE_EXPORTA Int32 GetCardClientByOrdinal(Int32 Index, Int32* ID) {
  return IdDoOrdinal(__func__, &Estado::clientes, Index, ID);
}

EZFAKE_EXPORTA Int32 GetCardClientProperties(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pTag,
                                             Int16* pEnabled) {
  // Gives only part of the record. The plate, price level, types, limit, expiry and parent that
  // SetCardClientPropertiesEx2 stores are read through EzFakeDetalhesClienteCartao.
  return NoRegistro(__func__, &Estado::clientes, ID, [&](Estado&, const ClienteCartao& c) {
    Poe(pNumber, c.numero);
    PoeTexto(pName, c.nome);
    PoeTexto(pTag, c.tag);
    Poe(pEnabled, c.habilitado);
    return kOk;
  });
}

// Writes a card client, creating it when the id is new.
EZFAKE_EXPORTA Int32 SetCardClientPropertiesEx2(Int32 ID, Int32 Number, const char16_t* Name, const char16_t* Tag,
                                                Int16 Enabled, Int16 PriceLevel, const char16_t* Plate, Int16 GradeType,
                                                Int16 CardType, Int16 LimitType, double Limit, Int16 EntryType,
                                                DataHora ExpirationDate, Int64 ParentID) {
  Sessao s(__func__);
  if (s.recusa) return *s.recusa;
  // Same order as in GravaAtendente: the id and then the tag are checked before anything is
  // stored, so a refused call neither creates nor changes a card client.
  if (ID < 1) return kParametroInvalido;
  const std::string tag = TextoRecebido(Tag);
  if (TagDeOutro(s.estado.clientes, ID, tag)) return kTagEmUso;
  // Replaces the whole record, so unlike an attendant nothing of the old one survives. The values
  // are matched by position to the members of ClienteCartao in their declared order. Several
  // neighbours are Int16, so swapping two of them, or moving members in the struct, would still
  // compile and store values in the wrong fields. The types, the limit and the expiry are stored
  // as given, with no range check.
  s.estado.clientes[ID] = ClienteCartao{ID,      Number,     TextoRecebido(Name), tag,      TextoRecebido(Plate),
                                        Enabled, PriceLevel, GradeType,           CardType, LimitType,
                                        Limit,   EntryType,  ExpirationDate,      ParentID};
  return kOk;
}

EZFAKE_EXPORTA Int32 DeleteCardClient(Int32 ID) { return Apaga(__func__, &Estado::clientes, ID); }

EZFAKE_EXPORTA Int32 GetGradesCount(Int32* pCount) { return Conta(__func__, &Estado::grades, pCount); }

EZFAKE_EXPORTA Int32 GetGradeByOrdinal(Int32 Index, Int32* pID) {
  return IdDoOrdinal(__func__, &Estado::grades, Index, pID);
}

EZFAKE_EXPORTA Int32 GetGradePropertiesEx(Int32 ID, Int32* pNumber, char16_t** pName, char16_t** pShortGradeName,
                                          char16_t** pCode, Int32* pType) {
  // For a grade made by EzFakeAdicionaGrade the name and the short name are the same text.
  return NoRegistro(__func__, &Estado::grades, ID, [&](Estado&, const Grade& g) {
    Poe(pNumber, g.numero);
    PoeTexto(pName, g.nome);
    PoeTexto(pShortGradeName, g.nomeCurto);
    PoeTexto(pCode, g.codigo);
    Poe(pType, g.tipo);
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 GetCardReadsCount(Int32* Count) { return Conta(__func__, &Estado::leituras, Count); }

EZFAKE_EXPORTA Int32 GetCardReadByOrdinal(Int32 Index, Int32* pID) {
  return IdDoOrdinal(__func__, &Estado::leituras, Index, pID);
}

EZFAKE_EXPORTA Int32 GetCardReadProperties(Int32 ID, Int32* pNumber, char16_t** pName, Int32* PumpID, Int16* pCardType,
                                           Int32* ParentID, Int64* pTag, DataHora* pTimeStamp) {
  // A read made by EzFakeAdicionaLeituraCartao has its number equal to its id, an empty name, and
  // card type and parent at 0; only the pump, the tag and the moment tell more. The parent is an
  // Int32 here, while a card client's is an Int64.
  return NoRegistro(__func__, &Estado::leituras, ID, [&](Estado&, const LeituraCartao& l) {
    Poe(pNumber, l.numero);
    PoeTexto(pName, l.nome);
    Poe(PumpID, l.bomba);
    Poe(pCardType, l.tipoCartao);
    Poe(ParentID, l.pai);
    Poe(pTag, l.tag);
    Poe(pTimeStamp, l.instante);
    return kOk;
  });
}

// The ids of new reads come from proximaLeitura, which deleting does not turn back: after read 3
// is deleted the next one is still 4.
EZFAKE_EXPORTA Int32 DeleteCardRead(Int32 ID) { return Apaga(__func__, &Estado::leituras, ID); }
