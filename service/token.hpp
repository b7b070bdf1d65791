#pragma once
// A point-of-sale login: which employee operates which point of sale and
// till, on which date and shift. It has no table; it travels as an object or
// as JSON (properties below, in their published order).
#include <cstdint>
#include <string>

#include "core/data_hora.hpp"
#include "data/entidade.hpp"

namespace korvane {

class TToken : public Entidade<TToken> {
 public:
  std::string OperadorCodigo;
  std::string OperadorNome;
  std::string OperadorCpf;
  std::string PDV_Logado;
  std::string PDV;
  TDate Data;
  std::string Turno;
  std::int32_t TOK_CD_CAIXA = 0;
  std::int32_t TOK_CD_CAIXA_FUNCIONARIO = 0;
  std::int32_t TOK_CD_FUNCIONARIO = 0;
  std::int32_t TOK_CD_PDV = 0;
  std::int32_t TOK_CD_PDV_Logado = 0;
  std::int32_t TOK_CD_COMPONENTE_IPP = 0;
  std::int32_t TOK_CD_EQUIPAMENTO_SAT = 0;
  std::string PDVNome;
  std::string OperadorAutorizador;
  bool isPdvEspelho = false;
  bool isCliCodNovo = false;

  // The till's internal code; reading it is logged.
  void SetTOK_CD_IDQ_CAIXA(std::int32_t valor) { FTOK_CD_IDQ_CAIXA = valor; }
  std::int32_t TOK_CD_IDQ_CAIXA() const;

  static const Mapeamento& Mapear() {
    using Self = TToken;
    static const Mapeamento mapa = Mapeia<Self>(
        "TToken", {},
        {
            KORVANE_CAMPO(OperadorCodigo),
            KORVANE_CAMPO(OperadorNome),
            KORVANE_CAMPO(OperadorCpf),
            KORVANE_CAMPO(PDV_Logado),
            KORVANE_CAMPO(PDV),
            KORVANE_CAMPO(Data),
            KORVANE_CAMPO(Turno),
            KORVANE_CAMPO(TOK_CD_CAIXA),
            KORVANE_CAMPO(TOK_CD_CAIXA_FUNCIONARIO),
            KORVANE_CAMPO(TOK_CD_FUNCIONARIO),
            KORVANE_CAMPO(TOK_CD_PDV),
            KORVANE_CAMPO(TOK_CD_PDV_Logado),
            KORVANE_CAMPO(TOK_CD_COMPONENTE_IPP),
            KORVANE_CAMPO(TOK_CD_EQUIPAMENTO_SAT),
            KORVANE_CAMPO(PDVNome),
            KORVANE_CAMPO(OperadorAutorizador),
            KORVANE_CAMPO(isPdvEspelho),
            KORVANE_CAMPO(isCliCodNovo),
        });
    return mapa;
  }

 private:
  std::int32_t FTOK_CD_IDQ_CAIXA = 0;
};

}  // namespace korvane
