#pragma once
// Data access of the employee table FUNCIONARIOS: the attendant of a fueling
// by card or registration, the lists the identification-card
// synchronisation works on, the login check and the term check. Runs on its
// caller's connection; every value is bound, and no statement here is
// logged except the card-digest write-back.
#include <memory>
#include <string>

#include "data/generic_dao.hpp"
#include "pricing/funcionario.hpp"

namespace korvane {

class TFuncionarioDao : public TGenericDAO<TFuncionario> {
 public:
  using TGenericDAO::TGenericDAO;

  // Active employees with a card not yet registered in the card system
  // (CODIGO_EXTERNO null), by IDQ.
  ListaFuncionarios getFuncionariosCadastroIdentifid();
  // Every employee with a card, inactive ones included, by IDQ.
  ListaFuncionarios getFuncionariosParaSincronizarIDF();

  // The active employee ("N") whose stored card code contains the read code,
  // taken literally and case-sensitively; an empty record (code 0) when none
  // matches or the read code is blank.
  std::unique_ptr<TFuncionario> ReadIdentifid(const std::string& pCartao);
  // By registration (MATR); an empty record (code 0) when none.
  std::unique_ptr<TFuncionario> ReadReferencia(const std::string& pMatricula);

  // Some carded employee's row digest differs from the one of its last card
  // synchronisation (a null last digest counts as empty).
  bool temMudancaNosCartoesIdentificao();

  // The service changes only the card digest of an employee: writes
  // fun_ds_md5_cartao_idf alone by IDQ, so edits made to the row by the other
  // programs since it was read survive. Throws ErroSemChave without a code.
  bool alterar(const TFuncionario& Obj, bool pValorZeroComoNull = false) override;

  // IDQ of the employee with that registration and, unless pSemSenha, that
  // exact password; 0 when none. Neither value reaches SQL text or the log.
  std::int32_t efetuaLogin(const std::string& pMatricula, const std::string& pSenha, bool pSemSenha);

  // May the employee use the term (prazos.codpra)? Always, when no term is
  // linked to the employee in funcionario_prazo; else only a linked one.
  bool VerificaPrazo(const std::string& pMatricula, const std::string& pCodigoPrazo);

  // By CPF, stored masked or as bare digits, whichever form the argument
  // has; an empty record (code 0) when none matches or the CPF is blank.
  std::unique_ptr<TFuncionario> ReadPorCPF(const std::string& pCpf);
  // By exact name; an empty record when none.
  std::unique_ptr<TFuncionario> ReadPorNome(const std::string& pNome);
  // By safe reference, compared trimmed and upper-cased; an empty record
  // when none matches or the reference is blank.
  std::unique_ptr<TFuncionario> ReadReferenciaCofre(const std::string& pRefCofre);
  // By tag code (fun_ds_cod_sou_tag); an empty record when none matches or
  // the code is blank.
  std::unique_ptr<TFuncionario> ConsultarSouTag(const std::string& pCodigo);

  // Name of the waiter of a restaurant table; empty when none.
  std::string getNomeFuncioanrioMesa(std::int32_t pMesa);
  // The table's own reference (referencia_mesa); empty when none.
  std::string getNomeMesa(std::int32_t pMesa);

  // Active employees: fun_cd_funcionario, fun_ds_referencia,
  // fun_ds_funcionario, by registration.
  pg::Result Consultar();
  // Active employees: NOME, MATR, fun_cd_funcionario (IDQ), by name.
  pg::Result ListaFuncionario();
};

}  // namespace korvane
