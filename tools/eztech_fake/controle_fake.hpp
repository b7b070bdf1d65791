#pragma once
// The exports that only the fake library has: tests build the forecourt,
// script the server's answers and look at what the system did through them.
// Loaded by dlsym like the library's own exports.
#include "drivers/eztech/ezclient_abi.hpp"

#pragma GCC visibility push(default)
extern "C" {

// Empty forecourt, logged off, default version, nothing scripted, no calls.
void EzFakeReinicia();
void EzFakeDefineVersao(const char* utf8);
// Creates the pump when needed; answers the new hose's id.
korvane::ezclient::Int32 EzFakeAdicionaMangueira(korvane::ezclient::Int32 bombaId,
                                                 korvane::ezclient::Int32 numeroNaBomba,
                                                 korvane::ezclient::Int32 numeroFisico, double preco1, double preco2);
// Completed now; the hose's meters move to encerranteNovo (volume) and by
// valor (value). Answers the delivery id, 0 for an unknown hose.
korvane::ezclient::Int32 EzFakeEnfileiraEntrega(korvane::ezclient::Int32 mangueiraId, double volume, double preco,
                                                double valor, korvane::ezclient::Int32 atendenteId,
                                                korvane::ezclient::Int64 tag, korvane::ezclient::Int32 clienteCartaoId,
                                                korvane::ezclient::Int16 estado, korvane::ezclient::Int16 tipo,
                                                double encerranteNovo);
// The completion moment of a queued delivery, as a day count (0 is the
// library's zero date, 30/12/1899).
void EzFakeDefineConcluida(korvane::ezclient::Int32 entregaId, double concluida);
void EzFakeDefineEstadoBomba(korvane::ezclient::Int32 bombaId, korvane::ezclient::Int16 estado,
                             korvane::ezclient::Int32 mangueiraId, double volume, double valor);
// The next call of that export answers that code and does nothing; several
// may wait, each taken by one call in the order given.
void EzFakeProximoResultado(const char* funcao, korvane::ezclient::Int32 codigo);
// Every call answers CONNECTION_BROKEN until the next ClientLogonEx.
void EzFakeDerrubaConexao();
korvane::ezclient::Int32 EzFakeAdicionaLeituraCartao(korvane::ezclient::Int64 tag, korvane::ezclient::Int32 bombaId);
korvane::ezclient::Int32 EzFakeEntregasPendentes();
// The exports called since EzFakeReinicia, one per line (the newest 5000),
// cut to fit tamanho with its NUL; answers the whole length.
korvane::ezclient::Int32 EzFakeChamadas(char* destino, korvane::ezclient::Int32 tamanho);
// The last LoadPreset or TagAuthorise of the pump; zeros when none.
void EzFakeUltimoPreset(korvane::ezclient::Int32 bombaId, korvane::ezclient::Int16* tipoLimite, double* valor,
                        korvane::ezclient::Int16* mangueira, korvane::ezclient::Int64* tag);
// Answers the grade's id.
korvane::ezclient::Int32 EzFakeAdicionaGrade(korvane::ezclient::Int32 numero, const char* nome, const char* codigo,
                                             korvane::ezclient::Int32 tipo);
// What SetCardClientPropertiesEx2 kept that GetCardClientProperties does not
// give. 0, or OBJECT_DOES_NOT_EXIST_RESULT for an unknown id.
korvane::ezclient::Int32 EzFakeDetalhesClienteCartao(
    korvane::ezclient::Int32 id, char* placa, korvane::ezclient::Int32 tamanhoPlaca,
    korvane::ezclient::Int16* nivelPreco, korvane::ezclient::Int16* tipoGrade, korvane::ezclient::Int16* tipoCartao,
    korvane::ezclient::Int16* tipoLimite, double* limite, korvane::ezclient::Int16* tipoEntrada,
    korvane::ezclient::DataHora* expiracao, korvane::ezclient::Int64* pai);
// The last SetDateTime; 0 when none.
korvane::ezclient::DataHora EzFakeUltimaDataHora();
}
#pragma GCC visibility pop
