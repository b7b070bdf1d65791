#pragma once
// The station's company: the single row of EMPRESA (business unit, tax
// numbers, address, integration settings). This program only reads it; with
// no key, Read gets the table's first row whatever value it is given, and the
// generic UPDATE and DELETE refuse it.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/entidade.hpp"

namespace korvane {

struct TEmpresa : Entidade<TEmpresa> {
  std::int32_t unn_cd_unidade_negocio = 0;
  std::string unn_ds_cnpj;
  std::string unn_ds_inscricao_estadual;
  std::string unn_ds_inscricao_municipal;
  std::string unn_ds_razao_social;
  std::string unn_ds_fantasia;
  std::string unn_fl_usa_conexao_web;
  std::string unn_ds_versao_pdv;
  std::string unn_ds_logradouro;
  std::string unn_ds_bairro;
  std::string cid_ds_cidade;
  std::string unn_ds_uf;
  std::string unn_ds_cep;
  std::string unn_ds_proprietario;
  std::int32_t cid_cd_cidade = 0;
  std::string unn_cd_numero;
  std::string unn_ds_nfe_certificado;
  std::string unn_ds_nfe_pin;
  std::string unn_ds_versao_ibpt;
  std::string unn_ds_telefone;
  std::string rep_ds_nome;
  std::string rep_ds_telefone;
  std::int32_t red_cd_servidor_perfil = 0;
  std::int32_t plano_conta_despesa_uso_consumo = 0;
  std::string unn_ds_mfe_estabelecimento;
  std::int32_t unn_cd_prefixo_vale = 0;
  std::int32_t unn_cd_csrt = 0;
  std::string unn_ds_hash_csrt;
  std::string unn_fl_placa_sem_mascara;
  std::string unn_fl_imposto;
  std::string rep_ds_contato_suporte;
  std::string unn_fl_data_base_bom_para;
  std::int32_t unn_cd_tabela_preco_cortesia = 0;
  std::string tlo_ds_usuario;
  std::string tlo_ds_senha;
  std::string tlo_fl_preco_ticketlog;
  std::string unn_ds_tef_cnpj;
  std::string unn_ds_pagpix_cnpj;
  std::int32_t scn_cd_id_empresa = 0;
  std::int32_t scn_cd_id_filial = 0;
  std::string scn_js_promocoes;
  std::string act_fl_ativo;
  std::string sel_ds_ibm;
  bool unn_bl_desc_icms_base_piscofins = false;
  std::string rep_ds_link_suporte;
  std::string ipp_js_component;
  std::string unn_ds_token_fidelidade;
  std::string unn_ds_client_id_fidelidade;
  std::string unn_ds_client_secret_fidelidade;
  std::string unn_ds_premmia;
  bool pfi_bl_cod_externo_nfce_sat = false;
  bool pfi_bl_cod_externo_nfe = false;
  TDateTime scn_ts_ultimo_envio;
  TDateTime scn_tm_hora_envio;
  std::int32_t unn_cd_prazo_dinheiro_premmia = 0;
  std::string unn_fl_ativo;
  std::string gfu_ds_idaplicativo;
  std::string gfu_ds_identificador;
  bool unn_bl_juros_cheque_ao_mes = false;
  double unn_vl_pr_juros_cheque = 0;
  std::string unn_ds_cibus_token;
  std::string unn_tx_certificado;
  bool unn_bl_integra_por_pdv = false;
  bool unn_bl_enviar_venda_premmia = false;
  bool unn_bl_enviar_abastecimento_fidelidade = false;
  TDateTime unn_ts_bloqueio_consumo_indevido;
  std::string mpr_ds_url;
  std::string mpr_ds_company_id;
  std::string cha_ds_email;
  std::string cha_ds_senha;
  std::string brc_ds_zbrm;
  std::string unn_tx_certificado_instalado;
  bool pcx_bl_abastecimento_mesa = false;
  bool zap_bl_envia_resgate_brinde = false;
  std::int32_t pfi_cd_tipo_contato_filial = 0;
  std::string unn_ds_celular;
  bool pcx_bl_bloq_bico_qtd_aberto = false;
  std::string itk_ds_token_rti_gotas;
  std::string unn_fl_premiacao_cliente;
  std::int32_t pfi_cd_crt = 0;
  bool pcx_bl_pontua_resgate = false;
  std::int32_t pfi_cd_prazo_rod = 0;
  std::int32_t pfi_cd_cliente_rod = 0;
  double pfi_vl_por_litro_rod = 0;  // currency: numeric(18,4) in the table
  TDateTime unn_ts_token_premmia;
  std::string unn_ds_token_premmia;
  bool AcordoTefAtivo = false;
  bool ReceberAtualizacaoImediata = false;
  std::string NomeRede;
  std::string BandeiraConecta;

  // Writers with a side effect; the mapping (row, JSON) writes through them.
  // Assigning the member directly stores the value only.
  // AcordoTefAtivo becomes true unless the text is "N".
  void SetAct_fl_ativo(std::string valor);
  // ReceberAtualizacaoImediata becomes true exactly when the profile is 3.
  void SetRed_cd_servidor_perfil(std::int32_t valor);

  // unn_fl_imposto is "S" (letter case matters).
  bool SimplesNacional() const;
  // The given phone (else unn_ds_telefone) without its mask; the mobile
  // number instead when the contact type is 1 and it has one.
  std::string telefone_fiscal(std::string_view psTelefone) const;
  std::string unn_ds_cnpj_sem_mascara() const;
  // True when the recorded version (unn_ds_versao_pdv) is the given one, or
  // none / an older one is recorded: then the given text is kept in the
  // object (not in the database). False when the recorded one is newer.
  // Always true when the first command-line argument is "DEBUG". Throws
  // ErroConversao when a version is not a number once unmasked.
  bool VerificaVersao(std::string_view pVersao_Controle);

  // The state "SC" also blocks a nozzle whose oldest pending fueling is old.
  bool EmSantaCatarina() const { return unn_ds_uf == "SC"; }

  static const Mapeamento& Mapear();
};

}  // namespace korvane
