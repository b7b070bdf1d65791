#pragma once
// Helpers over client data sets: creating and freeing them, fields added and
// removed at run time, copying records and structure, and the reply packets
// with "SERVIDOR_MENSAGEM".
#include <memory>
#include <string>
#include <string_view>

#include "core/client_data_set.hpp"
#include "core/variante.hpp"
#include "platform/pg_result.hpp"

namespace korvane {

class UtilsDS {
 public:
  UtilsDS() = delete;

  // A new data set into the variable when it holds none.
  static void Criar(std::unique_ptr<TClientDataSet>& ds);
  // Empties, closes and frees the data set; the variable ends empty.
  static void Destruir(std::unique_ptr<TClientDataSet>& ds);
  // bEstrutura drops the fields, bPropriedadeData the data; the records are
  // emptied in any case. Never fails.
  static void Limpar(TClientDataSet& ds, bool bEstrutura, bool bPropriedadeData);

  // Records that are not a bare "MENSAGEM" packet.
  static bool Possui_Dados(const TClientDataSet& ds);
  static bool Campo_Existe(const TClientDataSet& ds, std::string_view nome);

  // Adds a field holding the value in every record (one record when there is
  // none). Throws ErroDataSet, leaving the data set untouched, when the field exists.
  static void Campo_Insere(TClientDataSet& ds, std::string_view nome, const Variante& valor, TFieldType tipo);
  static void Campo_Insere(TClientDataSet& ds, std::string_view nome, const Variante& valor, TFieldType tipo,
                           int iTamanho, TClientDataSet* aninhado);
  // Drops the field and keeps every record.
  static void Campo_Remover(TClientDataSet& ds, std::string_view nome);
  // "CODIGO,ftInteger;NOME,ftString,250;DATA,ftDateTime": adds the fields after
  // the existing ones and keeps the records. Names already there are skipped.
  static void Campo_AdicionaLista(std::string_view lista, TClientDataSet& ds);
  // Type names compared in upper case; ftUnknown when not known.
  static TFieldType Retorna_Tipo_Dados_Campo(std::string_view nome);
  static Variante Conteudo_Campo(const TClientDataSet& ds, std::string_view nome, const Variante& padrao);
  // Display and edit format by decimals; the field must be ftFloat or ftCurrency.
  static void Formata_Campo_Monetario(TClientDataSet& ds, std::string_view nome, int casas);

  // {"SERVIDOR_MENSAGEM":"..."}
  static Variante MensagemRetorno(std::string_view mensagem);
  // The data set's XML packet with the message in field "SERVIDOR_MENSAGEM"
  // (appended after a carriage return when accumulating).
  static Variante MensagemRetorno(TClientDataSet& ds, std::string_view mensagem, bool acumular);
  // False, showing the text, when "SERVIDOR_MENSAGEM" holds one.
  static bool RetornoOk(TClientDataSet& ds);

  static void TranfereDadosCDS(TClientDataSet& origem, TClientDataSet& destino, bool pbTodosRegistros,
                               bool pbIncluir, bool pbClonarEstrutura);
  // Replaces the records with the query's rows (see CopiaLinhasParaCds).
  static void TranfereDadosParaCDS(const pg::Result& qry, TClientDataSet& ds);
  static void TransferirDadosEnteCDS(TClientDataSet& origem, TClientDataSet& destino, bool bLimparEClonar,
                                     bool bTodosRegistros, bool pbEditarRegistroAtual);
  static void Clonar_Estrutura(const TClientDataSet& origem, TClientDataSet& destino);
  static std::unique_ptr<TClientDataSet> Clone(TClientDataSet& ds, bool comDados);
  static double SomaConteudoCampo(TClientDataSet& ds, std::string_view nome);
  // From the current record to the last, sets the value (as a number) where it differs.
  static void AlteraConteudoCampo(TClientDataSet& ds, std::string_view nome, const Variante& valor);
  // Kept for callers; they do nothing.
  static void JsonToDataset(TClientDataSet& ds, std::string_view json);
  static void getDadosXML(const Variante& pacote, std::string_view nomeObjeto);
};

// The same as UtilsDS::Criar.
void CriaClientDataSet(std::unique_ptr<TClientDataSet>& ds);

}  // namespace korvane
