#pragma once
// The customer record (table CLIENTES): identity, credit and prepaid limits
// and the rules that apply to the customer's sales. The forecourt attaches a
// customer to a fueling through the CNPJ on a customer card.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/entidade.hpp"

namespace korvane {

struct TClienteBean : Entidade<TClienteBean> {
  // Customer code (cli_cod_a), key and reference; 5 or 6 characters as the
  // installation declares the column, kept exactly as stored.
  std::string cli_codigo;
  std::int32_t cli_cd_cliente = 0;  // IDQ; greater than 0 for a stored customer
  std::string cli_ds_bairro;
  std::string cli_ds_celular;
  std::string cli_ds_cep;
  std::string cli_ds_cnpj;
  std::string cli_ds_cpf;
  std::string cli_ds_email;
  std::string cli_ds_fantasia;  // trade name
  std::string cli_ds_fax;
  std::string cli_ds_inscricao_estadual;
  std::string cli_ds_logradouro;
  std::string cli_ds_razao_social;
  std::string cli_ds_telefone;
  std::string cli_ds_cidade;
  std::int32_t cli_cd_cidade = 0;
  std::string cli_ds_complemento;
  std::string cli_cd_numero;
  std::string cli_ds_uf;
  std::string cli_ds_rg;
  double cli_vl_limite_disponivel = 0;  // available credit in money
  std::string cli_ds_cnpj_cpf;
  std::string pra_ds_referencia;  // payment-term code
  std::string cli_ds_ativo;       // "S" for an active customer
  double cli_vl_limite_disponivel_litro = 0;
  TDate cli_dt_suspensao;
  std::string cli_ds_movito_suspensao;
  std::string cli_ds_permite_emprestimo;
  std::string cli_fl_segunda_via_promissoria;
  std::string cli_fl_exige_centro_custo;
  std::int32_t ccf_cd_codigo = 0;
  std::string cli_ds_aviso_frentista;
  double cun_vl_saldo_pre_pago = 0;
  std::string cli_fl_cliente_identificado;  // set through SetCli_fl_cliente_identificado
  double cli_vl_limite = 0;
  double cli_vl_limite_litro = 0;
  std::string cli_fl_exige_placa;
  std::string cli_fl_exige_km;
  std::string cli_fl_exige_ordem;
  std::string cli_fl_senha_obrigatoria;
  std::int32_t cli_cd_documento_emissao = 0;
  std::string cli_fl_exige_cartao;
  std::string cli_fl_venda_como_despesa;
  std::string cli_fl_pontuar_motoristas;
  double cli_vl_pontuacao_acumulada = 0;
  std::string permitecarrosforafrota;  // set through SetPermitecarrosforafrota
  bool cli_bl_emite_nfce_identif = false;
  std::int32_t cli_cd_documentos_reinicio = 0;
  std::int32_t CodGrupoCliente = 0;
  std::string cli_fl_empenho_obrigatorio;
  std::string cli_ds_contato;
  bool cli_bl_vei_exige_qrcode = false;
  std::int32_t cli_cd_quant_prod_distintos = 0;
  bool cli_bl_exibir_saldo_pre_pago = false;
  bool cli_bl_vende_abaixo_custo = false;
  bool cli_bl_nfe_preco_custo = false;
  std::string cli_bl_vei_exige_assdigital;  // a text flag, despite its name
  bool cli_bl_descontar_irrf_nfe_saida = false;
  // 0 always apply the configured price table; 1 only when the pump price is
  // above the table price; 2 only when it is below.
  std::int32_t cli_cd_regra_preco = 0;
  bool cli_bl_mot_exige_motorista = false;
  bool cli_bl_emite_nfe_op_externa = false;
  double cun_vl_limite_reais = 0;             // money limit of the branch
  double cun_vl_limite_reais_disponivel = 0;  // available money limit of the branch
  bool cli_bl_limite_filial = false;          // the money limit applies per branch
  bool cli_bl_exige_ordem = false;
  std::string cli_fl_usa_frota;
  std::int32_t cli_cd_tipo_ente_gov = 0;

  // No columns: filled by JSON or by the caller, never by a read.
  std::string cli_ds_contato_celular;
  std::string cli_ds_contato_telefone;
  std::string cli_ds_contato_email;
  std::string cli_fl_pessoa;
  std::int32_t cli_cd_inscricao_estadual = 0;
  std::string cli_ds_tipo_logradouro;
  std::string cli_ds_referencia;
  std::string lista_prazos;
  std::string lista_veiculos;
  std::string lista_placasemmascara;
  std::string lista_cartao;
  bool ConsumidorFinal = false;            // cli_fl_cliente_identificado is "N"
  bool PermitePlacaDeForaDaFrota = false;  // permitecarrosforafrota is "S"

  // Stores the flag; "N" exactly (no trimming, case-sensitive) makes the
  // customer a final consumer.
  void SetCli_fl_cliente_identificado(std::string valor);
  // Stores the flag; "S" exactly allows plates outside the fleet.
  void SetPermitecarrosforafrota(std::string valor);

  // The CNPJ when not empty (blanks count as content), else the CPF.
  std::string CNPJ_CPF() const;
  // The branch's available money with a per-branch limit, else the
  // customer's; negative values pass through.
  double getLimiteLiberadoValor() const;
  // Available litres, never below 0.
  double getLimiteLiberadoLitro() const;
  // The prepaid balance as stored, negative included.
  double getLimiteLiberadoPrePago() const;

  static const Mapeamento& Mapear();
};

// A list owns its customers.
using ListaClientes = std::vector<std::unique_ptr<TClienteBean>>;

}  // namespace korvane
