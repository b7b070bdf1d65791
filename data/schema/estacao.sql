-- Station database tables that this suite reads and writes, with the columns
-- the service and the configurator use. At a station they already exist; tests
-- and the demo create them here. Every statement can run again safely.
-- Flags and codes of one letter are char(1); customer codes are 6 wide, so the
-- customer-code probe reports the new format.

CREATE EXTENSION IF NOT EXISTS "uuid-ossp";

------------------------------------------------------------------------------
-- Service management
------------------------------------------------------------------------------

-- One row per start of the service or of an interactive application.
CREATE TABLE IF NOT EXISTS sistema_registro (
  sre_cd_registro integer NOT NULL,
  sre_ts_servidor timestamp without time zone DEFAULT now(),
  sre_ts_inicio timestamp without time zone DEFAULT now(),
  sre_ts_fim timestamp without time zone,
  sre_ds_ip varchar(20),
  sre_ds_nomeip varchar(50),
  sre_ds_app varchar(50),
  sre_ds_versao varchar(50),
  sre_ds_usuario varchar(30),
  sre_bl_aplicacao boolean,
  CONSTRAINT sistema_registro_pkey PRIMARY KEY (sre_cd_registro)
);

-- Errors that ended a run, tied to its run record.
CREATE TABLE IF NOT EXISTS sistema_exception (
  sie_cd_exception serial NOT NULL,
  sie_cd_registro integer NOT NULL,
  sie_ts_servidor timestamp without time zone DEFAULT now(),
  sie_ts_evento timestamp without time zone DEFAULT now(),
  sie_ds_tipo varchar(20),
  sie_ds_classe varchar(200),
  sie_ds_unit varchar(200),
  sie_ds_formulario varchar(200),
  sie_ds_componente varchar(200),
  sie_ds_descricao text,
  CONSTRAINT sistema_exception_pkey PRIMARY KEY (sie_cd_exception)
);

-- The version of each program that the station should run, and where to get it.
CREATE TABLE IF NOT EXISTS sistema_versao (
  siv_cd_sistema_versao serial NOT NULL,
  siv_ds_referencia varchar(100),
  siv_ds_versao varchar(15),
  siv_ds_link varchar(250),
  siv_bl_obrigatoria boolean DEFAULT false,
  siv_ds_notificacao text,
  CONSTRAINT sistema_versao_pkey PRIMARY KEY (siv_cd_sistema_versao)
);

-- One row per program and machine that runs it, with its back-office code.
CREATE TABLE IF NOT EXISTS sistema_dispositivo (
  sid_cd_codigo serial NOT NULL,
  sid_cd_sistema_dispositivo integer,
  sid_ds_sistema varchar(50) NOT NULL,
  sid_ds_dispositivo_mac varchar(250) NOT NULL,
  sid_ds_dispositivo_nome varchar(250),
  sid_ds_versao varchar(20),
  sid_ts_cadastro timestamp without time zone DEFAULT now(),
  sid_ts_interacao timestamp without time zone DEFAULT now(),
  sid_ds_bd varchar(50),
  sid_ds_ip_dispositivo varchar(20),
  sid_ds_ip_bd varchar(20),
  sid_ds_ip_real varchar(20),
  sid_bl_integracao boolean,
  CONSTRAINT sistema_dispositivo_pkey PRIMARY KEY (sid_ds_sistema, sid_ds_dispositivo_mac)
);

------------------------------------------------------------------------------
-- Company
------------------------------------------------------------------------------

-- The station's company (first row): tax numbers, address, integration settings.
CREATE TABLE IF NOT EXISTS empresa (
  idq integer,
  cnpj varchar(20),
  inscricao_estadual varchar(20),
  inscricao_municipal varchar(20),
  razao_social varchar(60),
  nome varchar(60),
  usa_conexao_korvane_web char(1),
  versao_korvanepdv varchar(20),
  endereco varchar(60),
  bairro varchar(40),
  cidade varchar(60),
  estado varchar(2),
  cep varchar(10),
  proprietario varchar(60),
  cod_cidade integer,
  numero varchar(10),
  unn_ds_nfe_certificado text,
  unn_ds_nfe_pin varchar(100),
  unn_ds_versao_ibpt varchar(20),
  fone varchar(20),
  rep_ds_nome varchar(100),
  rep_ds_telefone varchar(30),
  red_cd_servidor_perfil integer,
  plano_conta_despesa_uso_consumo integer,
  unn_ds_mfe_estabelecimento varchar(100),
  unn_cd_prefixo_vale integer,
  unn_cd_csrt integer,
  unn_ds_hash_csrt varchar(60),
  unn_fl_placa_sem_mascara char(1),
  supersimples char(1),
  rep_ds_contato_suporte varchar(100),
  unn_fl_data_base_bom_para char(1),
  unn_cd_tabela_preco_cortesia integer,
  tlo_ds_usuario varchar(100),
  tlo_ds_senha varchar(100),
  tlo_fl_preco_ticketlog char(1),
  unn_ds_tef_cnpj varchar(20),
  unn_ds_pagpix_cnpj varchar(20),
  scn_cd_id_empresa integer,
  scn_cd_id_filial integer,
  scn_js_promocoes text,
  act_fl_ativo char(1),
  sel_ds_ibm varchar(30),
  unn_bl_desc_icms_base_piscofins boolean,
  rep_ds_link_suporte varchar(250),
  ipp_js_component text,
  unn_ds_token_fidelidade text,
  unn_ds_client_id_fidelidade varchar(200),
  unn_ds_client_secret_fidelidade varchar(200),
  unn_ds_premmia varchar(100),
  unn_bl_cod_externo_nfce_sat boolean,
  unn_bl_cod_externo_nfe boolean,
  scn_ts_ultimo_envio timestamp,
  scn_tm_hora_envio time,
  unn_cd_prazo_dinheiro_premmia integer,
  unn_fl_ativo char(1),
  gfu_ds_idaplicativo varchar(100),
  gfu_ds_identificador varchar(100),
  unn_ds_cibus_token text,
  unn_tx_certificado text,
  unn_bl_integra_por_pdv boolean DEFAULT false,
  unn_bl_enviar_venda_premmia boolean NOT NULL DEFAULT true,
  unn_bl_enviar_abastecimento_fidelidade boolean NOT NULL DEFAULT true,
  unn_ts_bloqueio_consumo_indevido timestamp NOT NULL DEFAULT now(),
  mpr_ds_url varchar(200),
  mpr_ds_company_id varchar(200),
  cha_ds_email varchar(200),
  cha_ds_senha varchar(200),
  brc_ds_zbrm varchar(50),
  unn_tx_certificado_instalado text,
  pcx_bl_abastecimento_mesa boolean,
  zap_bl_envia_resgate_brinde boolean NOT NULL DEFAULT false,
  pfi_cd_tipo_contato_filial integer,
  unn_ds_celular varchar(30),
  pcx_bl_bloq_bico_qtd_aberto boolean NOT NULL DEFAULT false,
  itk_ds_token_rti_gotas varchar(1000),
  unn_fl_premiacao_cliente char(1),
  pfi_cd_crt integer NOT NULL DEFAULT 0,
  pcx_bl_pontua_resgate boolean NOT NULL DEFAULT false,
  pfi_cd_prazo_rod integer,
  pfi_cd_cliente_rod integer,
  pfi_vl_por_litro_rod numeric(18,4),
  unn_ts_token_premmia timestamp,
  unn_ds_token_premmia text,
  unn_fl_preco_pro_frotas char(1),
  unn_cd_pre_venda_dias_aberta integer DEFAULT 0,
  idscriptservicos integer,
  idscriptpdv integer
);

-- Tax-burden rates per NCM code of goods.
CREATE TABLE IF NOT EXISTS ibpt (
  ncm varchar(12) NOT NULL,
  aliqnac numeric(15,2),
  aliqimp numeric(15,2),
  aliqestadual numeric(15,2),
  aliqmunicipal numeric(15,2),
  CONSTRAINT pk_ibpt PRIMARY KEY (ncm)
);

------------------------------------------------------------------------------
-- Points of sale, tills and forecourt configuration
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS pdv_idq_seq;

-- Points of sale; other tables name a point of sale by its reference codpdv.
CREATE TABLE IF NOT EXISTS pdv (
  idq integer NOT NULL DEFAULT nextval('pdv_idq_seq'),
  pdv varchar(40),
  codpdv char(3) NOT NULL,
  pdv_ds_md5 varchar(35),
  tipo char(1),
  pista char(1),
  operando char(1),
  situ char(1),
  pdv_cd_estoque integer,
  pdv_cd_sat_equipamento integer,
  pdv_cd_centro_custo integer,
  pdv_cd_componente_ipiranga integer,
  pdv_ds_client_id varchar(200),
  pdv_ds_client_secret varchar(200),
  pdv_ds_token_ipp text,
  pdv_ts_token_ipp timestamp,
  pdv_ds_qrcode_base_64 text,
  pdv_ds_qrcode text,
  pdv_ds_session_code varchar(200),
  pdv_dt_validade_session_code date,
  pdv_cd_ppi integer DEFAULT 0,
  pdv_cd_conta integer,
  pdv_ds_token_sanvitron text,
  pdv_ts_token_sanvitron timestamp,
  pdv_ds_br_vibra varchar,
  CONSTRAINT pdv_pkey PRIMARY KEY (idq),
  CONSTRAINT pdv_codpdv_key UNIQUE (codpdv)
);
ALTER SEQUENCE pdv_idq_seq OWNED BY pdv.idq;

CREATE SEQUENCE IF NOT EXISTS fechacaixa_cai_cd_caixa_seq;
CREATE SEQUENCE IF NOT EXISTS fechacaixa_idq_seq;

-- Tills: one shift of one point of sale on one business day; fechado 'N' is open.
CREATE TABLE IF NOT EXISTS fechacaixa (
  turno varchar(10) NOT NULL,
  dtmov date NOT NULL,
  fechado char(1) DEFAULT 'N',
  codpdv char(3) NOT NULL,
  matricula varchar(5),
  idq integer DEFAULT nextval('fechacaixa_idq_seq'),
  cai_cd_caixa integer NOT NULL DEFAULT nextval('fechacaixa_cai_cd_caixa_seq'),
  integracaoweb char(1),
  dtpreco date,
  cai_ts_fechamento timestamp,
  cai_ts_abertura timestamp,
  cai_fl_pendente_abertura char(1),
  cai_cd_turno integer,
  consolidado char(1),
  cai_fl_liberado_data_posterior char(1),
  CONSTRAINT fechacaixa_pkey PRIMARY KEY (dtmov, codpdv, turno),
  CONSTRAINT fechacaixa_cai_cd_caixa_key UNIQUE (cai_cd_caixa)
);
ALTER SEQUENCE fechacaixa_cai_cd_caixa_seq OWNED BY fechacaixa.cai_cd_caixa;
ALTER SEQUENCE fechacaixa_idq_seq OWNED BY fechacaixa.idq;

-- Configuration keys of the forecourt and of each point of sale, by group.
CREATE TABLE IF NOT EXISTS configpista (
  codpdv char(3),
  grupo varchar(40),
  chave_configuracao varchar(100),
  valor_configuracao varchar(400),
  valor_padrao varchar(400),
  integracaoweb char(1),
  descricao varchar(400),
  pdc_fl_situacao_chave char(1)
);

------------------------------------------------------------------------------
-- Products, stock and catalogue
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS produtos_idq_seq;

-- Products: fuels and shop items with their three price levels and tax data.
CREATE TABLE IF NOT EXISTS produtos (
  idq integer NOT NULL DEFAULT nextval('produtos_idq_seq'),
  codpro varchar(5),
  nompro varchar(80),
  descricao_resumida varchar(40),
  codgru varchar(3),
  uni varchar(6),
  cstsai varchar(3),
  qtdeat numeric(18,3),
  pericmse numeric(18,2),
  percof numeric(18,4),
  perpis numeric(18,4),
  valvenda numeric(18,3),
  custo numeric(18,3),
  codlmc varchar(10),
  preco_compra numeric(18,3),
  unicompra varchar(6),
  vendeestoquenegativo char(1),
  possui_estoque char(1),
  ncm varchar(10),
  ativo char(1) DEFAULT 'S',
  pro_participapremiacao char(1),
  cst_pis_sai varchar(2),
  cst_cofins_sai varchar(2),
  cst_pis_ent varchar(2),
  cst_cofins_ent varchar(2),
  codigo_natureza_receita varchar(3),
  balanca char(1),
  vendefracionado char(1),
  pro_ds_md5 varchar(35),
  possui_lmc char(1),
  tpprod varchar(15),
  desconto char(1),
  perdesconto numeric(18,2),
  tpcombustivel char(1),
  codccu varchar(10),
  percom numeric(18,2),
  cest varchar(7),
  codigo_anp varchar(10),
  imagemtouch integer,
  posicaotouch integer,
  csosn varchar(3),
  pro_vl_fator_premiacao numeric(18,2),
  pro_vl_quant_min_premiacao numeric(18,2),
  pro_fl_gera_pedido char(1),
  pro_cd_produto_sub_grupo integer,
  pro_ds_cfop_saida varchar(5),
  preco_minimo numeric(18,2),
  pun_fl_tabela_preco char(1) NOT NULL DEFAULT 'N',
  pun_vl_tabela_preco numeric(18,3),
  codbar varchar(20),
  periss numeric(18,2),
  pro_ds_cod_abrasf varchar(5),
  pro_ds_cod_benef varchar(20),
  pro_ds_referencia varchar(6),
  pgl_vl_pr_glp numeric(18,3),
  pgl_vl_pr_gas_natural numeric(18,3),
  pgl_vl_pr_gas_natural_importado numeric(18,3),
  pgl_vl_partida numeric(18,3),
  pro_fl_destaca_insumos char(1) NOT NULL DEFAULT 'P',
  pun_ds_fabricante varchar(100),
  pti_vl_pr_fcp numeric(18,2) NOT NULL DEFAULT 0,
  pro_fl_usa_codigo_barras char(1),
  pro_ds_identificador_tmpay varchar,
  ipp_ds_codigo varchar(30),
  ipp_cd_tipo_componente integer NOT NULL DEFAULT 0,
  ipp_fl_estoque varchar(1),
  ipp_cd_qtd_km integer NOT NULL DEFAULT 0,
  ipp_ds_descricao_pro_frotas varchar(20),
  ipp_dt_ini date,
  ipp_dt_fim date,
  pro_fl_depto_selcon char(1),
  sel_ds_cod_mix varchar(30),
  sel_ds_ean_pac varchar(30),
  sel_ds_cod_produto varchar(30),
  sel_ds_cod_barra_principal varchar(30),
  pro_fl_envia_gtin char(1) DEFAULT 'S',
  pro_cd_quant_compl_sem_cobr integer,
  pun_vl_preco_venda_c numeric(18,3) NOT NULL DEFAULT 0,
  pti_cd_motivo_desoneracao integer,
  pun_fl_bc_preco_venda char(1) DEFAULT 'A',
  pro_bl_imprimir_expedicao boolean NOT NULL DEFAULT false,
  pun_vl_pmpf numeric(18,4),
  pun_vl_pr_pmpf_estadual numeric(18,2),
  pun_vl_pr_pmpf_federal numeric(18,2),
  pro_ds_codigo_premmia varchar(36),
  codigo_premmia varchar(50),
  bcc_dt_data_final_br date,
  pro_ds_codigo_externo varchar,
  pro_pr_mono_icms_ret numeric(18,6),
  pun_vl_densidade numeric(18,3) NOT NULL DEFAULT 1,
  pti_vl_pr_red_bc_icms numeric(18,2) NOT NULL DEFAULT 0,
  pti_vl_pr_red_bc_icms_st numeric(18,2) NOT NULL DEFAULT 0,
  pro_vl_pr_mistura_biodisel integer NOT NULL DEFAULT 0,
  pro_js_produto_origem text,
  ipp_ds_cod_grupo varchar,
  gfp_cd_codigo_gasfourus integer,
  pro_cd_produto_sub_grupo_b integer,
  pro_cd_produto_sub_grupo_c integer,
  ptc_vl_pr_ir numeric(18,2),
  ptc_vl_pr_bc_ir numeric(18,2),
  ptc_vl_pr_bc_csll numeric(18,2),
  ptc_vl_pr_csll numeric(18,2),
  brp_ds_posicao_livre varchar(20),
  brp_ds_ean_br varchar(50),
  pti_cd_produto_tribut_icms integer,
  pun_ds_unidade_tributavel varchar(6),
  pun_vl_conversao_tributavel numeric(18,3) NOT NULL DEFAULT 1,
  ptp_vl_pr_bc_pis_saida numeric(18,3),
  ptp_vl_pr_bc_cofins_saida numeric(18,3),
  pun_ds_unidade_medida_etiqueta varchar(6),
  pun_vl_preco_unidade_medida numeric(18,3),
  pun_vl_custo_unitario numeric(18,3),
  pun_vl_custo_medio numeric(18,3),
  pun_vl_ad_rem_cbs numeric(18,6),
  pun_vl_ad_rem_ibs numeric(18,6),
  ctp_cd_cbs_ibs_classi_trib integer,
  tid_vl_aliquota numeric(18,2),
  aud_ds_uf varchar(2),
  aud_ds_ncm varchar(10),
  aud_ds_descricao_anp varchar(100),
  aud_cd_versao integer,
  pro_cd_imagem integer,
  CONSTRAINT produtos_pkey PRIMARY KEY (idq)
);
ALTER SEQUENCE produtos_idq_seq OWNED BY produtos.idq;

-- Product groups; group '001' holds the fuels.
CREATE TABLE IF NOT EXISTS grupos (
  idq integer,
  codi varchar(3),
  grupo varchar(40),
  imagemtouch integer,
  pgr_cd_imagem integer,
  pgr_bl_cash_back boolean DEFAULT false,
  pgr_bl_resgatar_cash_back boolean DEFAULT false,
  pgr_fl_inforlub char(1)
);

-- Sub-groups of the touch screen, nested under a group or a parent sub-group.
CREATE TABLE IF NOT EXISTS produto_sub_grupo (
  psg_cd_produto_sub_grupo integer,
  psg_ds_produto_sub_grupo varchar(60),
  psg_cd_imagem integer,
  psg_cd_produto_sub_grupo_pai integer DEFAULT 0,
  psg_cd_produto_grupo integer
);

-- Bar codes of the products.
CREATE TABLE IF NOT EXISTS produto_cbarra (
  codproduto varchar(5),
  cbarra varchar(30),
  pcb_bl_principal boolean DEFAULT false
);

-- The ANP product table: code and description.
CREATE TABLE IF NOT EXISTS anp (
  anp_ds_codigo_anp varchar(10),
  anp_ds_produto varchar(150)
);

-- Components of kits: fixed components and a JSON list of variable ones.
CREATE TABLE IF NOT EXISTS produtos_insumos (
  codpro_composto varchar(5),
  codpro_insumo varchar(5),
  quantidade numeric(18,3),
  itens_variavel text
);

-- Stock locations; the point of sale sells from those flagged for it.
CREATE TABLE IF NOT EXISTS estoque (
  est_cd_estoque integer NOT NULL,
  est_bl_venda_pdv boolean DEFAULT true,
  CONSTRAINT estoque_pkey PRIMARY KEY (est_cd_estoque)
);

-- Stock balance of a product at a location.
CREATE TABLE IF NOT EXISTS saldo_estoque (
  sle_cd_produto integer,
  sle_cd_estoque integer,
  sle_vl_estoque numeric(18,3),
  sle_vl_padrao numeric(18,3),
  CONSTRAINT saldo_estoque_produto_estoque_key UNIQUE (sle_cd_produto, sle_cd_estoque)
);

-- Fleet prices of products, by product key.
CREATE TABLE IF NOT EXISTS preco_pro_frotas (
  ppf_cd_produto integer,
  ppf_vl_preco numeric(18,3)
);

-- Cost centres.
CREATE TABLE IF NOT EXISTS centrocusto (
  idq integer,
  codcc varchar(20)
);

-- Products each cost centre carries.
CREATE TABLE IF NOT EXISTS centro_custo_produto (
  ccp_cd_centro_custo integer,
  pro_ds_referencia varchar(5)
);

-- Order items, read for the quantities sold per product.
CREATE TABLE IF NOT EXISTS itemped (
  codpec varchar(5),
  quant numeric(18,3)
);

------------------------------------------------------------------------------
-- Employees
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS funcionarios_idq_seq;

-- Employees with their identification-card code and its sync digest.
CREATE TABLE IF NOT EXISTS funcionarios (
  idq integer NOT NULL DEFAULT nextval('funcionarios_idq_seq'),
  nome varchar(60),
  cartaoidentfid varchar(40),
  codigo_externo varchar(40),
  inativo char(1) DEFAULT 'N',
  matr varchar(5) NOT NULL,
  senha varchar(100),
  cpf varchar(15),
  rotinaspdv text,
  fun_ds_ref_cofre varchar(20),
  fun_fl_expira_senha char(1) NOT NULL DEFAULT 'N',
  fun_dt_expira_senha date NOT NULL DEFAULT current_date,
  fun_cd_dias_expira_senha integer NOT NULL DEFAULT 0,
  fun_vl_desconto_maximo numeric(18,2) NOT NULL DEFAULT 0,
  fun_ds_md5_cartao_idf varchar(35),
  fun_ds_md5 varchar(35),
  fun_tm_inicio_turno time,
  fun_tm_final_turno time,
  fun_vl_desconto_cargo numeric(18,2),
  fun_fl_limite_vale char(1) NOT NULL DEFAULT 'N',
  foto bytea,
  fun_vl_limite_reais_disponivel numeric(18,3),
  fun_ds_integracaoweb char(1) NOT NULL DEFAULT 'S',
  func varchar(10),
  fun_ds_cod_sou_tag varchar(40),
  CONSTRAINT funcionarios_pkey PRIMARY KEY (idq),
  CONSTRAINT funcionarios_matr_key UNIQUE (matr)
);
ALTER SEQUENCE funcionarios_idq_seq OWNED BY funcionarios.idq;

-- Product groups that an employee role may sell.
CREATE TABLE IF NOT EXISTS funcionario_cargo_grupo (
  fcg_cd_funcionario_cargo_grupo serial NOT NULL,
  fcg_cd_funcionario_cargo varchar(10) NOT NULL,
  fcg_cd_produto_grupo integer NOT NULL,
  CONSTRAINT funcionario_cargo_grupo_pkey PRIMARY KEY (fcg_cd_funcionario_cargo_grupo)
);

-- Payment terms an employee may use (none listed: every term).
CREATE TABLE IF NOT EXISTS funcionario_prazo (
  fpa_cd_funcionario integer,
  fpa_cd_prazo integer
);

-- Restaurant tables with their waiter.
CREATE TABLE IF NOT EXISTS restaurante (
  mesa integer,
  codigo_garcom varchar(5),
  referencia_mesa varchar(40)
);

------------------------------------------------------------------------------
-- Customers, vehicles and card limits
------------------------------------------------------------------------------

-- Customers; the width of cli_cod_a tells the old code format from the new one.
CREATE TABLE IF NOT EXISTS clientes (
  cli_cod_a varchar(6) NOT NULL,
  idq integer,
  bairro varchar(20),
  celular varchar(15),
  cep varchar(10),
  cgc varchar(20),
  cpf varchar(15),
  email varchar(100),
  cli_nome_a varchar(60),
  fax varchar(15),
  inscest varchar(20),
  endereco varchar(35),
  cli_rsocial_a varchar(60),
  telefone varchar(15),
  cidade varchar(40),
  cod_cidade integer,
  cli_ds_complemento varchar(60),
  numero_endereco varchar(10),
  estado varchar(3),
  identidade varchar(20),
  cli_vl_limite_disponivel numeric(18,2) DEFAULT 0,
  cgccpf varchar(20),
  codpra varchar(3),
  ativo char(1) DEFAULT 'S',
  cli_vl_limite_disponivel_litro numeric(18,2),
  dtsuspen date,
  motsuspen varchar(100),
  permite_emprestimo char(1),
  cli_fl_segunda_via_promissoria char(1) DEFAULT 'N',
  cli_fl_exige_centro_custo char(1) NOT NULL DEFAULT 'N',
  ccfcodigo integer,
  avisofrentista varchar(1000),
  cun_vl_saldo_pre_pago numeric(18,2),
  cli_fl_cliente_identificado char(1) DEFAULT 'S',
  vallimc numeric(18,2),
  vallimc_litros numeric(18,2),
  exigeplaca char(1),
  exigekm char(1),
  exigeordem char(1),
  senha_obrigatoria char(1),
  cli_cd_documento_emissao integer NOT NULL DEFAULT -1,
  requercartao char(1),
  cli_fl_venda_como_despesa char(1) NOT NULL DEFAULT 'N',
  cli_fl_pontuar_motoristas char(1),
  pontuacao_acumulada numeric(18,3),
  permitecarrosforafrota char(1),
  cli_bl_emite_nfce_identif boolean NOT NULL DEFAULT true,
  cli_cd_documentos_reinicio integer NOT NULL DEFAULT 3,
  codgrucli integer DEFAULT 0,
  cli_fl_empenho_obrigatorio char(1) NOT NULL DEFAULT 'N',
  contato varchar(35),
  cli_bl_vei_exige_qrcode boolean,
  cli_cd_quant_prod_distintos integer NOT NULL DEFAULT 0,
  cli_bl_exibir_saldo_pre_pago boolean DEFAULT true,
  cli_bl_vende_abaixo_custo boolean DEFAULT true,
  cli_bl_nfe_preco_custo boolean DEFAULT false,
  exigeassinatura char(1),
  cli_bl_descontar_irrf_nfe_saida boolean NOT NULL DEFAULT false,
  cli_cd_regra_preco integer NOT NULL DEFAULT 0,
  cli_bl_mot_exige_motorista boolean NOT NULL DEFAULT false,
  cli_bl_emite_nfe_op_externa boolean NOT NULL DEFAULT false,
  cun_vl_limite_reais numeric(18,2),
  cun_vl_limite_reais_disponivel numeric(18,2),
  cli_bl_limite_filial boolean NOT NULL DEFAULT false,
  cli_bl_exige_ordem boolean NOT NULL DEFAULT false,
  cli_fl_usa_frota varchar(1),
  cli_cd_tipo_ente_gov integer,
  obs varchar(35),
  cli_ds_cod_sou_tag varchar(40),
  CONSTRAINT clientes_pkey PRIMARY KEY (cli_cod_a)
);

-- Payment terms.
CREATE TABLE IF NOT EXISTS prazos (
  idq integer,
  codpra varchar(3),
  nompra varchar(40),
  pradias integer,
  tpprazo varchar(20),
  pra_cd_qtd_parcelas integer,
  pra_fl_tipo_recebimento varchar(1),
  pra_fl_ativo char(1) DEFAULT 'S'
);

-- Payment terms of each customer.
CREATE TABLE IF NOT EXISTS clientes_prazo (
  cliente varchar(6),
  codpra varchar(3),
  clp_fl_padrao char(1) DEFAULT 'N'
);

-- Products a customer may buy (no rows: every product).
CREATE TABLE IF NOT EXISTS clientes_produtos (
  cliente varchar(6),
  codpro varchar(5)
);

CREATE SEQUENCE IF NOT EXISTS agregado_clv_cd_cliente_veiculo_seq;

-- Customer vehicles: plate (column agregado), card, customer code and limits.
CREATE TABLE IF NOT EXISTS agregado (
  clv_cd_cliente_veiculo integer NOT NULL DEFAULT nextval('agregado_clv_cd_cliente_veiculo_seq'),
  agregado varchar(10),
  cartao varchar(20),
  nome varchar(60),
  km integer,
  codcf varchar(6),
  km_troca_oleo integer,
  clv_vl_limite_gasto_reais numeric(18,2),
  clv_vl_limite_gasto_litros numeric(18,2),
  clv_fl_limite_litros char(1),
  clv_fl_limite_reais char(1),
  clv_fl_exige_motorista char(1),
  cvc_cd_cliente_centro_custo integer,
  limitecredito numeric(18,2),
  clv_vl_limite_litros numeric(18,2),
  clv_fl_cartao_coringa char(1),
  clv_dt_oleo_trocado date NOT NULL DEFAULT current_date,
  clv_fl_validakm char(1),
  clv_ds_dias_abastecimento varchar(7),
  clv_cd_capacidade_tanque integer,
  CONSTRAINT agregado_pkey PRIMARY KEY (clv_cd_cliente_veiculo)
);
ALTER SEQUENCE agregado_clv_cd_cliente_veiculo_seq OWNED BY agregado.clv_cd_cliente_veiculo;

-- Products a vehicle may take (no rows: the customer's list applies).
CREATE TABLE IF NOT EXISTS cliente_veiculo_produto (
  cvp_ds_cliente_referencia varchar(6),
  cvp_cd_cliente_veiculo integer,
  cvp_ds_produto_referencia varchar(5)
);

-- Drivers linked to vehicles.
CREATE TABLE IF NOT EXISTS cliente_veiculo_motorista (
  cvm_cd_cliente_veiculo integer,
  cvm_cd_cliente_motorista integer
);

-- Commitment notes, their customers and product balances: the vehicle cards' limits.
CREATE TABLE IF NOT EXISTS nota_empenho (
  nem_cd_nota_empenho serial NOT NULL,
  nem_dt_inicio date,
  nem_dt_encerramento date,
  CONSTRAINT nota_empenho_pkey PRIMARY KEY (nem_cd_nota_empenho)
);

-- Customers of each commitment note.
CREATE TABLE IF NOT EXISTS nota_empenho_cliente (
  nec_cd_nota_empenho integer,
  nec_cd_cliente integer
);

-- Remaining litres and money of each product of a commitment note.
CREATE TABLE IF NOT EXISTS nota_empenho_produto (
  nep_cd_nota_empenho integer,
  nep_cd_produto integer,
  nep_vl_saldo_quantidade numeric(18,3),
  nep_vl_saldo_dinheiro numeric(18,2)
);

-- Customers' special prices per product, priced like the card-price rules.
CREATE TABLE IF NOT EXISTS preco_especial (
  id integer,
  codcli varchar(6),
  codpro varchar(5),
  preco numeric(18,3),
  prazo varchar(3),
  tipo char(1),
  prt_ds_dias_permitidos varchar(20),
  tabela varchar(10),
  transacao char(1),
  fl_bc_preco_venda char(1),
  vl_percentual_troco numeric(18,2)
);

CREATE SEQUENCE IF NOT EXISTS pedido_codi_seq;

-- Sales orders, read for the last odometer of a plate.
CREATE TABLE IF NOT EXISTS pedido (
  codi varchar(8),
  placa varchar(8),
  km integer,
  situ char(1),
  ven_ts_venda timestamp
);

-- Driver sales, whose key sequence the configurator repairs.
CREATE TABLE IF NOT EXISTS venda_motorista (
  vmo_cd_venda_motorista serial NOT NULL,
  CONSTRAINT venda_motorista_pkey PRIMARY KEY (vmo_cd_venda_motorista)
);

-- Fiscal equipment, whose key sequence the configurator repairs.
CREATE TABLE IF NOT EXISTS sat_equipamento (
  sae_cd_sat_equipamento serial NOT NULL,
  CONSTRAINT sat_equipamento_pkey PRIMARY KEY (sae_cd_sat_equipamento)
);

CREATE SCHEMA IF NOT EXISTS movimento;

-- Pre-sales, whose stale ones the configurator cancels.
CREATE TABLE IF NOT EXISTS movimento.prevenda (
  pve_cd_venda integer,
  pve_dt_venda date,
  pve_fl_situacao char(1),
  pve_bl_orcamento boolean DEFAULT false,
  pve_ds_inscricao_estadual varchar(20)
);

-- Items of the pre-sales.
CREATE TABLE IF NOT EXISTS movimento.prevenda_item (
  pvi_cd_venda integer,
  pvi_fl_situacao char(1)
);

------------------------------------------------------------------------------
-- Forecourt controllers, tanks and nozzles
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS public.concentrador_con_cd_concentrador_seq;

-- Forecourt controllers: how each is reached, its driver and the reading-cycle switches.
CREATE TABLE IF NOT EXISTS concentrador (
  con_cd_concentrador integer NOT NULL DEFAULT nextval('public.concentrador_con_cd_concentrador_seq'),
  con_ds_stringstatus varchar(300),
  con_ds_ip varchar(15),
  con_cd_porta_tcp integer,
  con_cd_porta_serial integer,
  con_fl_usa_rede char(1),
  con_ds_modelo varchar(15),
  con_ds_protocolo varchar(15),
  con_ts_ultimaleitura timestamp,
  con_fl_dupla_identificacao char(1),
  con_cd_tempo_retorno integer NOT NULL DEFAULT 1,
  con_bl_usa_cartao_preco boolean NOT NULL DEFAULT false,
  con_bl_encerrante_fiscal boolean NOT NULL DEFAULT false,
  con_ds_mac text,
  con_cd_ultimo_reg integer,
  con_bl_leitura_abast_bloq boolean NOT NULL DEFAULT false,
  con_bl_dupla_identificacao boolean NOT NULL DEFAULT true,
  con_bl_abst_valor_zerado boolean NOT NULL DEFAULT false,
  con_cd_porta_tcp_aux integer,
  con_cd_limite_descontinuidade integer NOT NULL DEFAULT 2000,
  con_bl_descartar_abast_bico boolean NOT NULL DEFAULT false,
  con_bl_ler_status boolean NOT NULL DEFAULT true,
  con_bl_sincronizar_idf boolean NOT NULL DEFAULT false,
  con_bl_leitura_abast_bloq_caixa boolean NOT NULL DEFAULT false,
  con_bl_verificar_data_caixa boolean NOT NULL DEFAULT false,
  con_bl_atualizar_horario boolean NOT NULL DEFAULT true,
  con_bl_leitura_placa boolean NOT NULL DEFAULT false,
  con_cd_idq integer,
  con_fl_integracaoweb char(1) DEFAULT 'N',
  -- Read-log place of the newest card read stored (controllers that number their reads).
  con_cd_ultima_leitura_cartao integer,
  -- What that read was (reader, card, the controller's time of it): a reset
  -- controller numbers its reads again, so the place alone may be another read.
  con_ds_ultima_leitura_cartao text,
  CONSTRAINT pk_concentrador PRIMARY KEY (con_cd_concentrador)
);
ALTER SEQUENCE public.concentrador_con_cd_concentrador_seq OWNED BY concentrador.con_cd_concentrador;

-- Tanks: current volume and the sales of the current shift.
CREATE TABLE IF NOT EXISTS tanques (
  codtan varchar(3) NOT NULL,
  idq integer,
  qtdeat numeric(18,3),
  vendasturno numeric(18,2),
  prl_ds_produto_lmc varchar(60),
  CONSTRAINT tanques_pkey PRIMARY KEY (codtan)
);

-- Trigger printers on the forecourt that print fueling tickets.
CREATE TABLE IF NOT EXISTS impressora_disparo (
  imd_cd_impressora serial NOT NULL,
  imd_ds_porta varchar(100) NOT NULL,
  imd_ds_modelo varchar(100) NOT NULL,
  imd_bl_corta_papel boolean NOT NULL,
  imd_cd_espaco_linhas integer,
  imd_cd_linha_entre_cupons integer,
  imd_cd_velocidade_porta integer NOT NULL DEFAULT 9600,
  imd_ds_md5 varchar(35),
  imd_bl_pedido_cozinha boolean NOT NULL DEFAULT false,
  CONSTRAINT impressora_disparo_pkey PRIMARY KEY (imd_cd_impressora)
);

-- Camera zones that plate cameras watch; nozzles name their zone.
CREATE TABLE IF NOT EXISTS zona_camera (
  zoc_cd_zona_camera serial NOT NULL,
  zoc_ds_zona_camera varchar(50) NOT NULL,
  zoc_ds_device varchar(50) NOT NULL,
  zoc_cd_inicio_x integer NOT NULL,
  zoc_cd_final_x integer NOT NULL,
  CONSTRAINT zona_camera_pkey PRIMARY KEY (zoc_cd_zona_camera)
);

-- Nozzles: product, tank, point of sale, controller code, totalizers, prices and state.
CREATE TABLE IF NOT EXISTS bombas (
  codbom varchar(3) NOT NULL,
  codpro varchar(5),
  codprofiscal varchar(5),
  codpdv char(3),
  codtan varchar(3),
  codcb varchar(3),
  ilha integer,
  ultimoabastecimento numeric(18,3),
  bic_vl_encerrante_automacao numeric(18,3),
  ultimovalorabastecido numeric(18,2),
  casascbctotal integer,
  preco numeric(18,3),
  bic_fl_gera_multiplicador char(1),
  bic_fl_ativo char(1) NOT NULL DEFAULT 'S',
  bic_fl_abastecimento_manual char(1) DEFAULT 'N',
  multiplicador integer DEFAULT 0,
  bic_ds_sensor_idf char(2),
  bic_fl_multiplicador_atualizado char(1),
  bom_ds_referencia varchar(3),
  idq integer,
  bic_vl_preco_automacao numeric(18,3),
  bic_bl_bloq_num_abast boolean NOT NULL DEFAULT false,
  bic_cd_qtd_abast integer,
  filial integer,
  enccupom numeric(18,3),
  encinicialdia numeric(18,3),
  dataencinicial date,
  formaspgto varchar(15),
  bic_cd_concentrador integer REFERENCES concentrador (con_cd_concentrador),
  bic_fl_status char(1),
  bic_vl_valor_andamento numeric(18,3),
  tipo_cartao varchar(20),
  bic_cd_impressora_disparo integer,
  bic_cd_fusion_bico integer,
  bic_cd_fusion_bomba integer,
  bic_cd_funcionario_responsavel integer,
  bic_ds_cod_virgula varchar(2) DEFAULT '3A',
  preco_b numeric(18,3) NOT NULL DEFAULT 0,
  preco_c numeric(18,3) NOT NULL DEFAULT 0,
  bic_fl_tabela_preco char(1) NOT NULL DEFAULT 'A',
  bic_cd_fusion_produto integer,
  bic_ts_ultima_falha timestamp,
  bic_fl_integracaoweb char(1),
  bic_ds_ultima_placa varchar,
  bic_ds_device text,
  bic_cd_zona_camera integer,
  bic_cd_max_abastecimentos integer NOT NULL DEFAULT 0,
  bic_bl_validar_produto boolean DEFAULT false,
  pdvaux char(3),
  bic_ts_ultima_integracao timestamp,
  CONSTRAINT bombas_pkey PRIMARY KEY (codbom)
);
CREATE INDEX IF NOT EXISTS idx_bombas_device ON bombas (bic_ds_device);
CREATE INDEX IF NOT EXISTS idx_bombas_zona ON bombas (bic_cd_zona_camera);

------------------------------------------------------------------------------
-- Fuelings, seals and print queue
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS abastecimentos_controle_seq;

-- Fuelings read from the controllers; imprimiu null is pending at the POS, 'X' rejected.
CREATE TABLE IF NOT EXISTS abastecimentos (
  controle integer NOT NULL DEFAULT nextval('abastecimentos_controle_seq'),
  total numeric(18,2),
  qtdecbc numeric(15,3),
  pu numeric(18,3),
  tempo varchar(8),
  bomba varchar(3),
  codpro varchar(5),
  codprooriginal varchar(5),
  codpdv char(3),
  data date,
  datafiscal date,
  hora time,
  string_full varchar(400),
  regcbc integer,
  encerrante_automacao numeric(18,3),
  md5 varchar(32),
  idfrentista varchar(5),
  idcliente varchar(6),
  ei numeric(18,3),
  litros numeric(18,3),
  codcb varchar(3),
  aba_cd_id_descontinuidade integer,
  imprimiu char(1),
  motivo_erro varchar(200),
  tipo char(2),
  docu varchar(10),
  abt_ds_cartao_1 varchar(20),
  abt_ds_cartao_2 varchar(20),
  abt_cd_veiculo integer,
  tanque varchar(3),
  turno varchar(8),
  abt_ds_cartao_preco varchar(20),
  encerrante numeric(18,3),
  abt_cd_concentrador integer REFERENCES concentrador (con_cd_concentrador),
  flagclassifica char(1),
  abt_ds_tempo varchar(4),
  abt_ds_cod_virgula varchar(2),
  abt_ds_cod_virgula_valor_total char(1),
  abt_ds_cod_virgula_valor_unitario char(1),
  abt_ts_abastecimento timestamp NOT NULL DEFAULT now(),
  abt_vl_preco_cadastro numeric(18,3),
  abt_vl_preco_venda_a numeric(18,3),
  abt_vl_preco_venda_b numeric(18,3),
  abt_vl_preco_venda_c numeric(18,3),
  abt_fl_tabela_preco char(1),
  filial integer,
  abt_ds_referencia varchar(400),
  abt_ds_uuid varchar(36) NOT NULL DEFAULT uuid_generate_v4()::varchar,
  abt_cd_mesa integer,
  abt_ds_placa varchar(8),
  abt_bl_sou_tag boolean NOT NULL DEFAULT false,
  abt_cd_leitura_placa integer,
  abt_cd_km integer,
  abt_ds_observacao varchar(40),
  CONSTRAINT abastecimentos_pkey PRIMARY KEY (controle)
);
ALTER SEQUENCE abastecimentos_controle_seq OWNED BY abastecimentos.controle;
CREATE INDEX IF NOT EXISTS idx_abastecimentos_bomba_data ON abastecimentos (bomba, abt_ts_abastecimento DESC);
CREATE INDEX IF NOT EXISTS idx_abastecimentos_placa_ts ON abastecimentos (abt_ds_placa, abt_ts_abastecimento DESC);

-- Fuelings are evidence: the database refuses to delete them.
CREATE OR REPLACE FUNCTION public.abastecimentos_fc_bloqueia_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'permission denied' USING ERRCODE = 'insufficient_privilege';
END
$$;
CREATE OR REPLACE TRIGGER abastecimentos_bloqueia_exclusao
  BEFORE DELETE ON abastecimentos
  FOR EACH ROW EXECUTE FUNCTION public.abastecimentos_fc_bloqueia_exclusao();

CREATE SEQUENCE IF NOT EXISTS cripto_cri_id_cripto_seq;

-- Integrity seal of each fueling row: MD5 of the row with the station's key.
CREATE TABLE IF NOT EXISTS cripto (
  cri_id_cripto integer NOT NULL DEFAULT nextval('cripto_cri_id_cripto_seq'),
  cri_id_registro integer NOT NULL,
  cri_ds_md5 varchar(32),
  CONSTRAINT cripto_pkey PRIMARY KEY (cri_id_cripto)
);
ALTER SEQUENCE cripto_cri_id_cripto_seq OWNED BY cripto.cri_id_cripto;
CREATE UNIQUE INDEX IF NOT EXISTS cripto_cri_id_registro_idx ON public.cripto (cri_id_registro);

CREATE SEQUENCE IF NOT EXISTS abastecimento_impressora_abi_cd_abastecimento_impressora_seq;

-- Print requests of fueling tickets for the nozzles' trigger printers.
CREATE TABLE IF NOT EXISTS abastecimento_impressora (
  abi_cd_abastecimento_impressora integer NOT NULL DEFAULT nextval('abastecimento_impressora_abi_cd_abastecimento_impressora_seq'),
  abi_cd_abastecimento integer NOT NULL,
  abi_cd_impressora integer NOT NULL,
  abi_bl_impresso boolean NOT NULL DEFAULT false,
  abi_ts_pedido timestamp NOT NULL DEFAULT now(),
  CONSTRAINT abastecimento_impressora_pkey PRIMARY KEY (abi_cd_abastecimento_impressora)
);
ALTER SEQUENCE abastecimento_impressora_abi_cd_abastecimento_impressora_seq
  OWNED BY abastecimento_impressora.abi_cd_abastecimento_impressora;

-- Prepaid payments of fuelings, made at the point of sale.
CREATE TABLE IF NOT EXISTS abastecimento_pre_pago (
  abp_cd_abastecimento_pre_pago serial NOT NULL,
  abp_cd_abastecimento integer,
  abp_ds_nsu varchar(50),
  abp_vl_pagamento numeric(18,2),
  abp_ds_tipo_pagamento varchar(50),
  abp_cd_integracao integer,
  abp_bl_desconto boolean DEFAULT false,
  abp_ds_placa varchar,
  abp_cd_km integer,
  abp_ds_cpf_cnpj varchar,
  CONSTRAINT abastecimento_pre_pago_pkey PRIMARY KEY (abp_cd_abastecimento_pre_pago)
);

-- Partner loyalty transactions, matched to a fueling by value, register and date.
CREATE TABLE IF NOT EXISTS transacao_fidelidade_parceiro (
  tfp_cd_transacao serial NOT NULL,
  tfp_vl_total numeric(18,2),
  tfp_cd_reg_automacao integer,
  tfp_dt_abastecimento date,
  tfp_ds_voucher varchar(50),
  tfp_vl_desconto numeric(18,2),
  CONSTRAINT transacao_fidelidade_parceiro_pkey PRIMARY KEY (tfp_cd_transacao)
);

-- Calibration cards: fuelings made with them are pump checks.
CREATE TABLE IF NOT EXISTS cartao_afericao (
  cid_ds_codigo varchar(20)
);

------------------------------------------------------------------------------
-- Totalizers and discontinuities
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS fechabomba_controle_seq;

-- Totalizer rows of a nozzle in a till; altera_preco null is the open row.
CREATE TABLE IF NOT EXISTS fechabomba (
  controle integer NOT NULL DEFAULT nextval('fechabomba_controle_seq'),
  dtmov date,
  turno varchar(10),
  codpdv char(3),
  codbom varchar(3),
  codtan varchar(3),
  codpro varchar(5),
  enclts numeric(18,3),
  encltsa numeric(18,3),
  codlmc varchar(10),
  ilha integer,
  fec_cd_id_descontinuidade integer,
  altera_preco char(1),
  preco numeric(18,3),
  pcusto numeric(18,3),
  enc_cd_caixa integer,
  multiplicador integer,
  filial integer,
  id_bombas_substituicao integer,
  situ char(1),
  pdv char(3),
  CONSTRAINT fechabomba_pkey PRIMARY KEY (controle)
);
ALTER SEQUENCE fechabomba_controle_seq OWNED BY fechabomba.controle;

CREATE SEQUENCE IF NOT EXISTS descontinuidade_encerrante_id_descontinuidade_seq;

-- Breaks in a nozzle's totalizer series that no delivery explains.
CREATE TABLE IF NOT EXISTS descontinuidade_encerrante (
  id_descontinuidade integer NOT NULL DEFAULT nextval('descontinuidade_encerrante_id_descontinuidade_seq'),
  numero_bomba char(3),
  numero_bico char(3),
  data date,
  hora time,
  motivo varchar(140),
  justificativa varchar(140),
  medidas_adotadas varchar(140),
  encerrante_inicial numeric(18,3),
  encerrante_final numeric(18,3),
  situ char(1) NOT NULL DEFAULT 'I',
  encerrante_inicio_dia numeric(18,3),
  CONSTRAINT pk_descontinuidade_encerrante PRIMARY KEY (id_descontinuidade)
);
ALTER SEQUENCE descontinuidade_encerrante_id_descontinuidade_seq
  OWNED BY descontinuidade_encerrante.id_descontinuidade;

------------------------------------------------------------------------------
-- Presets
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS preset_bico_bomba_idpreset_seq;
-- Reference numbers that the terminals hand out for presets.
CREATE SEQUENCE IF NOT EXISTS preset_codi_seq;

-- Presets asked of a nozzle (codcb holds its codbom): 'P', 'N' pending, 'E' sent, 'R' done.
CREATE TABLE IF NOT EXISTS preset_bico_bomba (
  idpreset integer NOT NULL DEFAULT nextval('preset_bico_bomba_idpreset_seq'),
  codcb char(3) NOT NULL,
  codpdv char(3) NOT NULL,
  matfuncionario char(5) NOT NULL,
  idqprod char(6) NOT NULL,
  codabastecimento integer,
  valor numeric(18,2) NOT NULL,
  situacao char(1) DEFAULT 'P',
  valor_realizado numeric(18,2),
  datapreset timestamp NOT NULL DEFAULT now(),
  preco_especial numeric(18,3),
  pbb_cd_tipo_preset integer DEFAULT 1,
  CONSTRAINT preset_bico_bomba_pk PRIMARY KEY (idpreset),
  CONSTRAINT preset_bico_bomba_pdv_fk FOREIGN KEY (codpdv) REFERENCES pdv (codpdv),
  CONSTRAINT preset_bico_bomba_funcionarios_fk FOREIGN KEY (matfuncionario) REFERENCES funcionarios (matr)
);
ALTER SEQUENCE preset_bico_bomba_idpreset_seq OWNED BY preset_bico_bomba.idpreset;
CREATE INDEX IF NOT EXISTS preset_bico_bomba_idpreset_idx ON preset_bico_bomba USING btree (idpreset);

CREATE SEQUENCE IF NOT EXISTS preset_identificado_pri_cd_preset_seq;

-- Identified presets: preset string, attendant string, controller code, amount.
CREATE TABLE IF NOT EXISTS preset_identificado (
  pri_cd_preset integer NOT NULL DEFAULT nextval('preset_identificado_pri_cd_preset_seq'),
  pri_ds_string_preset varchar(20) NOT NULL,
  pri_ds_string_funcionario varchar(20) NOT NULL,
  pri_ds_cod_concentrador varchar(2) NOT NULL,
  pri_vl_valor numeric(18,3) NOT NULL,
  CONSTRAINT preset_identificado_pkey PRIMARY KEY (pri_cd_preset)
);
ALTER SEQUENCE preset_identificado_pri_cd_preset_seq OWNED BY preset_identificado.pri_cd_preset;

------------------------------------------------------------------------------
-- Prices and cards
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS preco_programado_controle_seq;

-- Scheduled price changes of products; situ 'N' pending, 'S' done.
CREATE TABLE IF NOT EXISTS preco_programado (
  controle integer NOT NULL DEFAULT nextval('preco_programado_controle_seq'),
  codpro varchar(5),
  preco_previsto numeric(18,3),
  situ char(1) DEFAULT 'N',
  autorizada char(1) NOT NULL DEFAULT 'N',
  app_vl_tabela_preco numeric(18,3),
  app_vl_preco_venda_c numeric(18,3),
  app_vl_tabela_preco_anterior numeric(18,3),
  app_vl_preco_venda_anterior_c numeric(18,3),
  turno varchar(10),
  alp_fl_confirmacao_pdv char(1),
  CONSTRAINT preco_programado_pkey PRIMARY KEY (controle)
);
ALTER SEQUENCE preco_programado_controle_seq OWNED BY preco_programado.controle;

CREATE SEQUENCE IF NOT EXISTS cartao_preco_crp_cd_cartao_preco_seq;

-- Card-price rules: a card's price for a product, by type and base level.
CREATE TABLE IF NOT EXISTS cartao_preco (
  crp_cd_cartao_preco integer NOT NULL DEFAULT nextval('cartao_preco_crp_cd_cartao_preco_seq'),
  crp_ds_cartao varchar(16) NOT NULL,
  crp_ds_prazo_referencia char(3),
  crp_ds_produto_referencia varchar(5) NOT NULL,
  crp_fl_tipo_preco char(1) NOT NULL DEFAULT 'V',
  crp_fl_tipo_transacao char(1),
  crp_vl_preco numeric(18,3) NOT NULL,
  cpp_fl_bc_preco_venda char(1) NOT NULL DEFAULT 'P',
  CONSTRAINT cartao_preco_pkey PRIMARY KEY (crp_cd_cartao_preco)
);
ALTER SEQUENCE cartao_preco_crp_cd_cartao_preco_seq OWNED BY cartao_preco.crp_cd_cartao_preco;

CREATE SEQUENCE IF NOT EXISTS alteracao_preco_cartao_apc_cd_alteracao_preco_cartao_seq;

-- Card-price processes: one row per nozzle whose price a card changed, open until undone.
CREATE TABLE IF NOT EXISTS alteracao_preco_cartao (
  apc_cd_alteracao_preco_cartao integer NOT NULL DEFAULT nextval('alteracao_preco_cartao_apc_cd_alteracao_preco_cartao_seq'),
  apc_ts_evento timestamp without time zone NOT NULL DEFAULT now(),
  apc_ds_sensor char(2) NOT NULL,
  apc_ds_cod_concentrador char(2) NOT NULL DEFAULT 'XX',
  apc_ds_cartao varchar(20) NOT NULL,
  apc_bl_processo_concluido boolean NOT NULL DEFAULT false,
  apc_vl_preco_alterado numeric(18,3) NOT NULL DEFAULT 0,
  apc_cd_concentrador integer,
  apc_fl_nivel_preco char(1) NOT NULL DEFAULT 'A',
  CONSTRAINT alteracao_preco_cartao_pkey PRIMARY KEY (apc_cd_alteracao_preco_cartao)
);
ALTER SEQUENCE alteracao_preco_cartao_apc_cd_alteracao_preco_cartao_seq
  OWNED BY alteracao_preco_cartao.apc_cd_alteracao_preco_cartao;
CREATE INDEX IF NOT EXISTS alteracao_preco_cartao_apc_ds_cartao ON alteracao_preco_cartao (apc_ds_cartao);
CREATE INDEX IF NOT EXISTS alteracao_preco_cartao_apc_ds_sensor ON alteracao_preco_cartao (apc_ds_sensor);
CREATE INDEX IF NOT EXISTS alteracao_preco_cartao_apc_bl_processo_concluido
  ON alteracao_preco_cartao (apc_bl_processo_concluido) WHERE apc_bl_processo_concluido = false;

CREATE SEQUENCE IF NOT EXISTS cartao_nao_cadastrado_cnc_cd_cartao_nao_cadastrado_seq;

-- Every card a controller reported as read at a nozzle reader.
CREATE TABLE IF NOT EXISTS cartao_nao_cadastrado (
  cnc_cd_cartao_nao_cadastrado integer NOT NULL DEFAULT nextval('cartao_nao_cadastrado_cnc_cd_cartao_nao_cadastrado_seq'),
  cnc_ts_evento timestamp without time zone NOT NULL DEFAULT now(),
  cnc_ds_sensor char(2) NOT NULL,
  cnc_ds_cartao varchar(20) NOT NULL,
  cnc_cd_concentrador integer NOT NULL,
  CONSTRAINT cartao_nao_cadastrado_pkey PRIMARY KEY (cnc_cd_cartao_nao_cadastrado)
);
ALTER SEQUENCE cartao_nao_cadastrado_cnc_cd_cartao_nao_cadastrado_seq
  OWNED BY cartao_nao_cadastrado.cnc_cd_cartao_nao_cadastrado;

------------------------------------------------------------------------------
-- Plates and cameras
------------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS fipe_fip_cd_fipe_seq;

-- Vehicle data per plate as the back office answered it; one row per plate.
CREATE TABLE IF NOT EXISTS fipe (
  fip_cd_fipe integer NOT NULL DEFAULT nextval('fipe_fip_cd_fipe_seq'),
  fip_ds_placa varchar NOT NULL,
  fip_js_dados varchar NOT NULL,
  fip_ds_modelo varchar NOT NULL DEFAULT 'Modelo',
  fip_ds_combustivel varchar NOT NULL,
  flp_ts_evento timestamp(0) without time zone NOT NULL DEFAULT current_timestamp,
  CONSTRAINT fipe_pkey PRIMARY KEY (fip_cd_fipe)
);
ALTER SEQUENCE fipe_fip_cd_fipe_seq OWNED BY fipe.fip_cd_fipe;
CREATE UNIQUE INDEX IF NOT EXISTS fipe_idx_fip_ds_placa ON fipe (fip_ds_placa);

CREATE SEQUENCE IF NOT EXISTS leitura_placa_lpl_cd_leitura_placa_seq;

-- Plates read by the cameras, with the zone and, when known, the nozzle.
CREATE TABLE IF NOT EXISTS leitura_placa (
  lpl_cd_leitura_placa integer NOT NULL DEFAULT nextval('leitura_placa_lpl_cd_leitura_placa_seq'),
  lpl_ds_placa varchar(8) NOT NULL,
  lpl_ts_leitura timestamp NOT NULL,
  lpl_ds_bico varchar,
  lpl_cd_zona_camera integer,
  lpl_bt_placa bytea,
  lpl_bt_veiculo bytea,
  CONSTRAINT leitura_placa_pkey PRIMARY KEY (lpl_cd_leitura_placa)
);
ALTER SEQUENCE leitura_placa_lpl_cd_leitura_placa_seq OWNED BY leitura_placa.lpl_cd_leitura_placa;
CREATE INDEX IF NOT EXISTS idx_leitura_placa_bico_ts_desc ON leitura_placa (lpl_ds_bico, lpl_ts_leitura DESC);

-- What the service put on a pump that is not its normal state, one row per
-- nozzle, with its way back and the pace of its attempts (the service's own).
CREATE TABLE IF NOT EXISTS estado_temporario_bico (
  etb_cd_bico varchar(3) NOT NULL,
  etb_cd_concentrador integer NOT NULL,
  etb_ds_codigo_concentrador varchar(10) NOT NULL,
  etb_fl_preco bpchar(1),
  etb_vl_preco numeric(18,3),
  etb_ds_motivo varchar(80),
  etb_ts_preco timestamp,
  etb_bl_preco_confirmado boolean NOT NULL DEFAULT false,
  etb_bl_volta_preco boolean NOT NULL DEFAULT false,
  etb_bl_conclui_cartao boolean NOT NULL DEFAULT false,
  etb_ds_cartao varchar(32),
  etb_ds_sensor varchar(10),
  etb_fl_nivel_preco bpchar(1),
  etb_cd_preset integer,
  etb_bl_preset_aceito boolean NOT NULL DEFAULT false,
  etb_vl_encerrante_preset numeric(18,3),
  etb_cd_tentativas_preco integer NOT NULL DEFAULT 0,
  etb_cd_preset_recusado integer,
  etb_bl_leitor_desligado boolean NOT NULL DEFAULT false,
  etb_ts_parada timestamp,
  etb_cd_tentativas integer NOT NULL DEFAULT 0,
  etb_ts_proxima_tentativa timestamp,
  CONSTRAINT estado_temporario_bico_pkey PRIMARY KEY (etb_cd_bico)
);

-- Plates released for fuels their vehicle would not take, until a time.
CREATE TABLE IF NOT EXISTS desbloqueio_placa (
  dbp_cd_desbloqueio_placa serial NOT NULL,
  dbp_cd_funcionario integer NOT NULL,
  dbp_ts_evento timestamp NOT NULL,
  dbp_ts_vencimento timestamp NOT NULL,
  dbp_ds_placa varchar(10) NOT NULL
);

------------------------------------------------------------------------------
-- Aggregates used by the totalizer and pending-fueling queries
------------------------------------------------------------------------------

-- first(x ORDER BY y) and last(x ORDER BY y): the first and the last value.
CREATE OR REPLACE FUNCTION public.first_agg(anyelement, anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS 'SELECT $1';
CREATE OR REPLACE AGGREGATE public.first(anyelement) (
  SFUNC = public.first_agg,
  STYPE = anyelement,
  PARALLEL = SAFE
);

CREATE OR REPLACE FUNCTION public.last_agg(anyelement, anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS 'SELECT $2';
CREATE OR REPLACE AGGREGATE public.last(anyelement) (
  SFUNC = public.last_agg,
  STYPE = anyelement,
  PARALLEL = SAFE
);

------------------------------------------------------------------------------
-- Point-of-sale sales, read for the best sellers of the product search
------------------------------------------------------------------------------

-- Sales of the points of sale, by reference.
CREATE TABLE IF NOT EXISTS venda (
  ven_ds_referencia varchar(30) NOT NULL,
  ven_ts_venda timestamp DEFAULT now(),
  CONSTRAINT venda_pkey PRIMARY KEY (ven_ds_referencia)
);

-- Items of the sales: the product (its codpro) and the quantity sold.
CREATE TABLE IF NOT EXISTS venda_item (
  ven_ds_referencia varchar(30) NOT NULL,
  pro_ds_referencia varchar(5),
  vei_vl_quantidade numeric(18,3)
);
