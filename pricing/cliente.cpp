/*
 * Ties the customer record to its table and derives a few answers from the stored fields. Mapear
 * pairs each property with its column, and the data access classes name the properties in their
 * statements, so a renamed property must be changed there too. Two text flags are written through
 * setters, which also refresh a bool that callers can test directly. The limit getters only read
 * fields already loaded; they query nothing and change nothing.
 */
#include "pricing/cliente.hpp"

#include <utility>

namespace korvane {

// Keeps the text flag and ConsumidorFinal in step. Assigning cli_fl_cliente_identificado directly
// would leave the bool at its old value. "S", "n" and an empty text all give false, which is also
// the state of a new record.
void TClienteBean::SetCli_fl_cliente_identificado(std::string valor) {
  cli_fl_cliente_identificado = std::move(valor);
  // Compares the member, not valor, whose content has just been moved away.
  ConsumidorFinal = cli_fl_cliente_identificado == "N";
}

// The same pairing for the fleet flag, but here the bool turns true on "S" instead of "N". A later
// call with another text sets it back to false, so a reused record does not keep an old
// permission.
void TClienteBean::SetPermitecarrosforafrota(std::string valor) {
  permitecarrosforafrota = std::move(valor);
  PermitePlacaDeForaDaFrota = permitecarrosforafrota == "S";
}

// Chooses between the two separate fields and does not look at cli_ds_cnpj_cpf, which is mapped to
// a column of its own. With both fields empty the result is empty. The text is returned as stored,
// punctuation included.
std::string TClienteBean::CNPJ_CPF() const { return cli_ds_cnpj.empty() ? cli_ds_cpf : cli_ds_cnpj; }

double TClienteBean::getLimiteLiberadoValor() const {
  // The flag alone decides; the two amounts are not compared or added. With 200 available at the
  // branch and 500 for the customer, a per-branch limit gives 200 and otherwise the result is 500.
  // A branch amount of 0 does not fall back to the customer's.
  return cli_bl_limite_filial ? cun_vl_limite_reais_disponivel : cli_vl_limite_disponivel;
}

double TClienteBean::getLimiteLiberadoLitro() const {
  // An overdrawn balance of -3 litres reads as 0, so callers cannot see by how much it was
  // exceeded; the field itself keeps the -3. Unlike the money limit, litres have no branch amount,
  // and cli_bl_limite_filial plays no part.
  return cli_vl_limite_disponivel_litro < 0 ? 0 : cli_vl_limite_disponivel_litro;
}

// Not raised to 0 as the litres are, so a caller comparing a sale with this balance must expect
// values below zero.
double TClienteBean::getLimiteLiberadoPrePago() const { return cun_vl_saldo_pre_pago; }

// Property and column names often differ: cli_ds_cnpj is stored in cgc and cli_ds_fantasia in
// cli_nome_a. Statements written against TClienteBean use the property, while those against
// clientes use the column. Key and reference are both the text code cli_cod_a; the numeric IDQ is
// an ordinary mapped field.
const Mapeamento& TClienteBean::Mapear() {
  using Self = TClienteBean;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid; initialization of a local static is thread-safe. The two flags use CampoComEscritor to
  // name their setters. Mapped as plain fields, they could be filled without updating
  // ConsumidorFinal and PermitePlacaDeForaDaFrota, which have no column to be read from.
  static const Mapeamento mapa = Mapeia<Self>(
      "TClienteBean", {TableName("CLIENTES"), KeyField("cli_cod_a"), ReferenceField("cli_cod_a")},
      {
          KORVANE_CAMPO(cli_codigo, FieldName("cli_cod_a")),
          KORVANE_CAMPO(cli_cd_cliente, FieldName("IDQ")),
          KORVANE_CAMPO(cli_ds_bairro, FieldName("bairro")),
          KORVANE_CAMPO(cli_ds_celular, FieldName("celular")),
          KORVANE_CAMPO(cli_ds_cep, FieldName("cep")),
          KORVANE_CAMPO(cli_ds_cnpj, FieldName("cgc")),
          KORVANE_CAMPO(cli_ds_cpf, FieldName("cpf")),
          KORVANE_CAMPO(cli_ds_email, FieldName("email")),
          KORVANE_CAMPO(cli_ds_fantasia, FieldName("cli_nome_a")),
          KORVANE_CAMPO(cli_ds_fax, FieldName("fax")),
          KORVANE_CAMPO(cli_ds_inscricao_estadual, FieldName("inscest")),
          KORVANE_CAMPO(cli_ds_logradouro, FieldName("endereco")),
          KORVANE_CAMPO(cli_ds_razao_social, FieldName("cli_rsocial_a")),
          KORVANE_CAMPO(cli_ds_telefone, FieldName("telefone")),
          KORVANE_CAMPO(cli_ds_cidade, FieldName("cidade")),
          KORVANE_CAMPO(cli_cd_cidade, FieldName("cod_cidade")),
          KORVANE_CAMPO(cli_ds_complemento, FieldName("cli_ds_complemento")),
          KORVANE_CAMPO(cli_cd_numero, FieldName("numero_endereco")),
          KORVANE_CAMPO(cli_ds_uf, FieldName("estado")),
          KORVANE_CAMPO(cli_ds_rg, FieldName("identidade")),
          KORVANE_CAMPO(cli_vl_limite_disponivel, FieldName("cli_vl_limite_disponivel")),
          KORVANE_CAMPO(cli_ds_cnpj_cpf, FieldName("cgccpf")),
          KORVANE_CAMPO(pra_ds_referencia, FieldName("codpra")),
          KORVANE_CAMPO(cli_ds_ativo, FieldName("ativo")),
          KORVANE_CAMPO(cli_vl_limite_disponivel_litro, FieldName("cli_vl_limite_disponivel_litro")),
          KORVANE_CAMPO(cli_dt_suspensao, FieldName("dtsuspen")),
          KORVANE_CAMPO(cli_ds_movito_suspensao, FieldName("motsuspen")),
          KORVANE_CAMPO(cli_ds_permite_emprestimo, FieldName("permite_emprestimo")),
          KORVANE_CAMPO(cli_fl_segunda_via_promissoria, FieldName("cli_fl_segunda_via_promissoria")),
          KORVANE_CAMPO(cli_fl_exige_centro_custo, FieldName("cli_fl_exige_centro_custo")),
          KORVANE_CAMPO(ccf_cd_codigo, FieldName("ccfcodigo")),
          KORVANE_CAMPO(cli_ds_aviso_frentista, FieldName("avisofrentista")),
          KORVANE_CAMPO(cun_vl_saldo_pre_pago, FieldName("cun_vl_saldo_pre_pago")),
          CampoComEscritor("cli_fl_cliente_identificado", &Self::cli_fl_cliente_identificado,
                           &Self::SetCli_fl_cliente_identificado,
                           {FieldName("cli_fl_cliente_identificado")}),
          KORVANE_CAMPO(cli_vl_limite, FieldName("vallimc")),
          KORVANE_CAMPO(cli_vl_limite_litro, FieldName("vallimc_litros")),
          KORVANE_CAMPO(cli_fl_exige_placa, FieldName("exigeplaca")),
          KORVANE_CAMPO(cli_fl_exige_km, FieldName("exigekm")),
          KORVANE_CAMPO(cli_fl_exige_ordem, FieldName("exigeordem")),
          KORVANE_CAMPO(cli_fl_senha_obrigatoria, FieldName("senha_obrigatoria")),
          KORVANE_CAMPO(cli_cd_documento_emissao, FieldName("cli_cd_documento_emissao")),
          KORVANE_CAMPO(cli_fl_exige_cartao, FieldName("requercartao")),
          KORVANE_CAMPO(cli_fl_venda_como_despesa, FieldName("cli_fl_venda_como_despesa")),
          KORVANE_CAMPO(cli_fl_pontuar_motoristas, FieldName("cli_fl_pontuar_motoristas")),
          KORVANE_CAMPO(cli_vl_pontuacao_acumulada, FieldName("pontuacao_acumulada")),
          CampoComEscritor("permitecarrosforafrota", &Self::permitecarrosforafrota, &Self::SetPermitecarrosforafrota,
                           {FieldName("permitecarrosforafrota")}),
          KORVANE_CAMPO(cli_bl_emite_nfce_identif, FieldName("cli_bl_emite_nfce_identif")),
          KORVANE_CAMPO(cli_cd_documentos_reinicio, FieldName("cli_cd_documentos_reinicio")),
          KORVANE_CAMPO(CodGrupoCliente, FieldName("codgrucli")),
          KORVANE_CAMPO(cli_fl_empenho_obrigatorio, FieldName("cli_fl_empenho_obrigatorio")),
          KORVANE_CAMPO(cli_ds_contato, FieldName("contato")),
          KORVANE_CAMPO(cli_bl_vei_exige_qrcode, FieldName("cli_bl_vei_exige_qrcode")),
          KORVANE_CAMPO(cli_cd_quant_prod_distintos, FieldName("cli_cd_quant_prod_distintos")),
          KORVANE_CAMPO(cli_bl_exibir_saldo_pre_pago, FieldName("cli_bl_exibir_saldo_pre_pago")),
          KORVANE_CAMPO(cli_bl_vende_abaixo_custo, FieldName("cli_bl_vende_abaixo_custo")),
          KORVANE_CAMPO(cli_bl_nfe_preco_custo, FieldName("cli_bl_nfe_preco_custo")),
          KORVANE_CAMPO(cli_bl_vei_exige_assdigital, FieldName("exigeassinatura")),
          KORVANE_CAMPO(cli_bl_descontar_irrf_nfe_saida, FieldName("cli_bl_descontar_irrf_nfe_saida")),
          KORVANE_CAMPO(cli_cd_regra_preco, FieldName("cli_cd_regra_preco")),
          KORVANE_CAMPO(cli_bl_mot_exige_motorista, FieldName("cli_bl_mot_exige_motorista")),
          KORVANE_CAMPO(cli_bl_emite_nfe_op_externa, FieldName("cli_bl_emite_nfe_op_externa")),
          KORVANE_CAMPO(cun_vl_limite_reais, FieldName("cun_vl_limite_reais")),
          KORVANE_CAMPO(cun_vl_limite_reais_disponivel, FieldName("cun_vl_limite_reais_disponivel")),
          KORVANE_CAMPO(cli_bl_limite_filial, FieldName("cli_bl_limite_filial")),
          KORVANE_CAMPO(cli_bl_exige_ordem, FieldName("cli_bl_exige_ordem")),
          KORVANE_CAMPO(cli_fl_usa_frota, FieldName("cli_fl_usa_frota")),
          KORVANE_CAMPO(cli_cd_tipo_ente_gov, FieldName("cli_cd_tipo_ente_gov")),
          // No columns.
          KORVANE_CAMPO(cli_ds_contato_celular),
          KORVANE_CAMPO(cli_ds_contato_telefone),
          KORVANE_CAMPO(cli_ds_contato_email),
          KORVANE_CAMPO(cli_fl_pessoa),
          KORVANE_CAMPO(cli_cd_inscricao_estadual),
          KORVANE_CAMPO(cli_ds_tipo_logradouro),
          KORVANE_CAMPO(cli_ds_referencia),
          KORVANE_CAMPO(lista_prazos),
          KORVANE_CAMPO(lista_veiculos),
          KORVANE_CAMPO(lista_placasemmascara),
          KORVANE_CAMPO(lista_cartao),
          KORVANE_CAMPO(ConsumidorFinal),
          KORVANE_CAMPO(PermitePlacaDeForaDaFrota),
      });
  return mapa;
}

}  // namespace korvane
