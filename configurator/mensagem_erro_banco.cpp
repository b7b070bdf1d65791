/*
 * Turns the SQLSTATE of a failed statement into a short reason in Portuguese and puts it after the
 * caller's phrase.
 */
#include "configurator/mensagem_erro_banco.hpp"

namespace korvane {
namespace {

std::string Motivo(const std::string& estado) {
  if (estado == "23505") return "já existe um registro com a mesma chave";
  if (estado == "23503") return "um registro ligado a este não existe, ou ainda depende dele";
  if (estado == "23502") return "um campo obrigatório ficou vazio";
  if (estado == "23514") return "um valor não atende às regras da tabela";
  if (estado == "22001") return "um texto é maior do que o campo comporta";
  if (estado == "22003") return "um número está fora do intervalo do campo";
  // The rest of class 22 must come after 22001 and 22003, or their more exact texts would not be
  // reached; 22P02, for one, ends here.
  if (estado.rfind("22", 0) == 0) return "um valor não é aceito pelo banco de dados";
  // Serialization failure, deadlock and lock not available pass with time, hence the advice to try
  // again.
  if (estado == "40001" || estado == "40P01" || estado == "55P03")
    return "outra gravação estava em andamento; tente de novo";
  if (estado == "57014") return "a operação foi cancelada";
  if (estado.rfind("42", 0) == 0) return "a estrutura do banco de dados não é a esperada";
  // An error that carries no SQLSTATE is told as a communication failure, like class 08.
  if (estado.empty() || estado.rfind("08", 0) == 0) return "falha na comunicação com o banco de dados";
  return "erro do banco de dados (detalhes no log)";
}

}  // namespace

std::string MensagemErroBanco(const std::string& oQueFalhou, const pg::Error& erro) {
  return oQueFalhou + ": " + Motivo(erro.SqlState());
}

}  // namespace korvane
