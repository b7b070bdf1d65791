-- Structure statements of the service, in script-id order. Each statement
-- follows a line holding only "--@@ " and its id; the id is the number under
-- which sistema_script records it, so entries are only ever appended and an
-- entry's text never changes once released.
--@@ 0
CREATE INDEX CONCURRENTLY itemped_vei_cd_mesa_idx ON itemped (vei_cd_mesa)
--@@ 1
ALTER TABLE sistema_registro ADD sre_bl_aplicacao boolean
--@@ 2
ALTER TABLE produtos ADD ptp_vl_pr_bc_pis_saida numeric(18,3)
--@@ 3
ALTER TABLE produtos ADD ptp_vl_pr_bc_cofins_saida numeric(18,3)
--@@ 4
ALTER TABLE restaurante_itens ADD rsi_ds_observacao_adicional VARCHAR
--@@ 5
CREATE OR REPLACE FUNCTION public.abastecimentos_fc_imp_frac()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
  IF OLD.imprimiu = 'F' AND NEW.imprimiu IS DISTINCT FROM 'F' THEN
    RAISE EXCEPTION 'Abastecimento Fracionado não pode ser alterado!';
  END IF;
  RETURN NEW;
END;
$function$
--@@ 6
CREATE TRIGGER abastecimento_frac_valid BEFORE UPDATE ON abastecimentos FOR EACH ROW EXECUTE PROCEDURE abastecimentos_fc_imp_frac()
--@@ 7
ALTER TABLE administradora ADD adm_bl_info_complementar boolean NOT NULL DEFAULT false
--@@ 8
ALTER TABLE transferencia_bancaria ADD trb_ds_pix_transacaoid varchar(200)
--@@ 9
ALTER TABLE transferencia_bancaria ADD trb_ds_pix_endtoendid varchar(200)
--@@ 10
ALTER TABLE pedido ADD ven_fl_nota_status varchar(1) NULL
--@@ 11
ALTER TABLE venda_valor ADD vvl_ds_codigo_fidelidade varchar(100) NULL
--@@ 12
ALTER TABLE venda_item_voucher ADD viv_ds_codigo_fidelidade varchar(100) NULL
--@@ 13
ALTER TABLE pedido ADD ven_vl_acrescimo_supertroco numeric(18,2) NULL
--@@ 14
ALTER TABLE pedido ADD ven_ds_codigo_unico_supertroco varchar NULL
--@@ 15
CREATE TABLE pdv_espelho (cd_pdv_espelho serial4 NOT NULL, cd_pdv bpchar(3) NOT NULL, ip_espelho varchar NOT NULL, CONSTRAINT pdv_espelho_pkey PRIMARY KEY (cd_pdv_espelho))
--@@ 16
ALTER TABLE pdv_espelho ADD CONSTRAINT pdv_espelho_cd_pdv_fkey FOREIGN KEY (cd_pdv) REFERENCES pdv (codpdv)
--@@ 17
CREATE TABLE tela_espelho_imagem (tei_cd_tela_espelho_imagem int4 NOT NULL, tei_cd_ordem int4 NOT NULL, arq_ds_chave varchar(36) NOT NULL, pdv_ds_referencia varchar(3) NOT NULL, CONSTRAINT tela_espelho_imagem_pkey PRIMARY KEY (tei_cd_tela_espelho_imagem), CONSTRAINT tela_espelho_imagem_un UNIQUE (arq_ds_chave, pdv_ds_referencia))
--@@ 18
ALTER TABLE promocao ADD prm_cd_quantidade_beneficio int NULL
--@@ 19
ALTER TABLE promocao ADD prm_bl_desconto_percentual boolean NULL
--@@ 20
CREATE TABLE promocao_beneficio (prb_cd_promocao_beneficio INTEGER NOT NULL, prb_cd_promocao INTEGER NOT NULL, prb_cd_produto INTEGER NOT NULL, CONSTRAINT promocao_beneficio_pkey PRIMARY KEY (prb_cd_promocao_beneficio))
--@@ 21
ALTER TABLE venda_item_voucher ADD viv_vl_outros_a numeric(18,2)
--@@ 22
ALTER TABLE venda_item_voucher ADD viv_vl_outros_b numeric(18,2)
--@@ 23
ALTER TABLE tela_espelho_imagem ADD CONSTRAINT tela_espelho_imagem_pdv_ds_referencia_fk FOREIGN KEY (pdv_ds_referencia) REFERENCES pdv (codpdv)
--@@ 24
ALTER TABLE restaurante ADD res_ds_venda_endereco text
--@@ 25
ALTER TABLE restaurante ADD res_ds_venda text
--@@ 26
CREATE TABLE confissao_divida (cfd_cd_confissao_divida serial4 NOT NULL, cfd_ds_cpf_cnpj varchar NOT NULL, cfd_ds_inscricao_estadual varchar NOT NULL, cfd_ds_complemento varchar NULL, cfd_ds_cidade varchar NOT NULL, cfd_ds_endereco varchar NOT NULL, cfd_ds_estado varchar NOT NULL, cfd_ds_bairro varchar NOT NULL, cfd_ds_razao_social varchar NOT NULL, cfd_ds_cep varchar NOT NULL, cfd_ds_numero varchar NOT NULL, cfd_ds_pedido bpchar(8) NOT NULL, cfd_js_confissao_divida varchar NOT NULL, CONSTRAINT confissao_divida_pkey PRIMARY KEY (cfd_cd_confissao_divida))
--@@ 27
ALTER TABLE produtos ADD codigo_premmia varchar(50)
--@@ 28
ALTER TABLE empresa ADD unn_bl_enviar_venda_premmia boolean NOT NULL DEFAULT true
--@@ 29
ALTER TABLE produtos ADD pun_ds_unidade_medida_etiqueta varchar(6)
--@@ 30
ALTER TABLE produtos ADD pun_vl_preco_unidade_medida numeric(18,3)
--@@ 31
ALTER TABLE empresa ADD mpr_ds_url varchar(200)
--@@ 32
ALTER TABLE empresa ADD mpr_ds_company_id varchar(200)
--@@ 33
ALTER TABLE empresa ADD brc_ds_zbrm varchar(50)
--@@ 34
ALTER TABLE pedido ADD vmp_ds_id_transacao varchar(200)
--@@ 35
ALTER TABLE pedido ADD vmp_ds_id_transacao_cancelada varchar(200)
--@@ 36
ALTER TABLE venda_item_variavel ADD viv_vl_preco_custo float
--@@ 37
CREATE TABLE autentificacao_integracao (ati_cd_autenfiticacao_integracao serial4 NOT NULL, ati_dt_validade date NOT NULL, ati_tm_validade time NOT NULL, ati_cd_integracao int4 NOT NULL, ati_ds_token varchar NOT NULL, CONSTRAINT autentificacao_integracao_pkey PRIMARY KEY (ati_cd_autenfiticacao_integracao))
--@@ 38
ALTER TABLE empresa ADD unn_tx_certificado_instalado text NULL
--@@ 39
ALTER TABLE pedido ADD ven_ds_transacao_poshcash varchar(100)
--@@ 40
ALTER TABLE itemped ADD vei_vl_base_calc_fcp numeric(18,2)
--@@ 41
ALTER TABLE itemped ADD vei_vl_pr_fcp numeric(18,2)
--@@ 42
ALTER TABLE itemped ADD vei_vl_fcp numeric(18,2)
--@@ 43
ALTER TABLE pedido ADD ven_ds_chave_value4u varchar(250)
--@@ 44
ALTER TABLE empresa ADD cha_ds_email varchar(200)
--@@ 45
ALTER TABLE empresa ADD cha_ds_senha varchar(200)
--@@ 46
ALTER TABLE pedido ADD ven_cd_id_venda_charrua varchar(200) NULL
--@@ 47
ALTER TABLE pedido ADD ven_js_voucher_charrua text NULL
--@@ 48
ALTER TABLE prazos ADD pra_ds_codigo_externo varchar(10) NULL
--@@ 49
ALTER TABLE produto_integracao ADD pin_vl_preco_value4u numeric(18,3)
--@@ 50
ALTER TABLE produtos ADD pro_bl_value4u boolean DEFAULT false
--@@ 51
ALTER TABLE empresa ADD tlo_fl_preco_ticketlog bpchar(1) NULL
--@@ 52
ALTER TABLE venda_valor ADD vvl_vep_cd_controle integer
--@@ 53
ALTER TABLE prazos ADD pra_ds_codigo_externo varchar(10) NULL
--@@ 54
ALTER TABLE caixa_movimento ALTER COLUMN cmo_cd_plano_conta DROP NOT NULL
--@@ 55
ALTER TABLE cartes ADD car_bl_lancamento_avulso BOOLEAN DEFAULT false
--@@ 56
ALTER TABLE sangria_exclusao ADD cre_ds_uuid varchar(36)
--@@ 57
ALTER TABLE empresa ADD unn_bl_enviar_abastecimento_fidelidade boolean NOT NULL DEFAULT true
--@@ 58
ALTER TABLE empresa ADD unn_ts_bloqueio_consumo_indevido timestamp NOT NULL DEFAULT now()
--@@ 59
CREATE SEQUENCE restaurante_complemento_id_seq INCREMENT 1 MINVALUE 1 MAXVALUE 9223372036854775807
--@@ 60
ALTER TABLE preset_bico_bomba ALTER COLUMN pbb_cd_tipo_preset SET DEFAULT 1
--@@ 61
ALTER TABLE movimento.prevenda ALTER COLUMN pve_ds_inscricao_estadual TYPE varchar(20) USING pve_ds_inscricao_estadual::varchar(20)
--@@ 62
ALTER TABLE restaurante_itens ADD rti_cd_abastecimento integer
--@@ 63
CREATE TABLE integracao_prazo (inp_cd_integracao_prazo serial4 NOT NULL, inp_cd_integracao integer NOT NULL, inp_pra_ds_referencia varchar(3), inp_pra_ds_tipo varchar(20), inp_tipo_pagamento varchar(1), inp_ds_descricao varchar(50), inp_cd_id_envio integer, inp_ds_id_envio varchar(30), inp_ds_descricao_envio varchar(35), imp_vl_valor numeric(18,2), CONSTRAINT integracao_prazo_pkey PRIMARY KEY (inp_cd_integracao_prazo))
--@@ 64
ALTER TABLE abastecimento_pre_pago ADD abp_ds_placa varchar
--@@ 65
ALTER TABLE abastecimento_pre_pago ADD abp_cd_km integer
--@@ 66
ALTER TABLE abastecimento_pre_pago ADD abp_ds_cpf_cnpj varchar
--@@ 67
ALTER TABLE pedido ADD ven_ds_telefone_kmv varchar(11) NULL
--@@ 68
ALTER TABLE promocao_beneficio ADD prb_vl_desconto NUMERIC(18,2) NULL
--@@ 69
ALTER TABLE promocao_beneficio ADD prb_bl_desconto_percentual BOOLEAN NULL
--@@ 70
ALTER TABLE abastecimentos ADD abt_ds_cod_virgula_valor_unitario bpchar(1) NULL
--@@ 71
ALTER TABLE abastecimentos ADD abt_ds_cod_virgula_valor_total bpchar(1) NULL
--@@ 72
CREATE TABLE funcionario_vinculo_pdv (fpv_cd_funcionario int4 NOT NULL, fpv_cd_pdv int4 NOT NULL, fpv_cd_funcionario_pdv int4 NOT NULL)
--@@ 73
ALTER TABLE itemped ADD vei_cd_bico int4 NULL
--@@ 74
ALTER TABLE itemped ADD vei_cd_tanque int4 NULL
--@@ 75
ALTER TABLE pedido ADD ven_tx_url_qrcode text NULL
--@@ 76
ALTER TABLE venda_item_voucher ADD viv_vl_taxa_total float4 NULL
--@@ 77
ALTER TABLE venda_item_voucher ADD viv_vl_taxa float4 NULL
--@@ 78
ALTER TABLE produto_integracao ADD pin_vl_preco_fidelidade_korvane numeric(18,3)
--@@ 79
ALTER TABLE produtos ADD pro_bl_fidelidade_korvane boolean DEFAULT false
--@@ 80
ALTER TABLE fidelidade ADD fdf_ds_token_fixo varchar NULL
--@@ 81
ALTER TABLE fidelidade ADD fdf_bl_pre_pagamento boolean NULL
--@@ 82
ALTER TABLE fidelidade ADD fdf_ds_url_envio_produtos varchar NULL
--@@ 83
ALTER TABLE fidelidade ADD fdf_cd_tipo_fidelidade integer NULL
--@@ 84
ALTER TABLE integracao_prazo ADD inp_ds_atalho varchar(20) NULL
--@@ 85
ALTER TABLE integracao_prazo ADD inp_ds_tipo_pagamento varchar(3) NULL
--@@ 86
ALTER TABLE integracao_prazo ADD inp_cd_tipo_fidelidade integer NULL
--@@ 87
UPDATE integracao_prazo SET inp_ds_tipo_pagamento = inp_tipo_pagamento
--@@ 88
ALTER TABLE integracao_prazo DROP COLUMN inp_tipo_pagamento
--@@ 89
ALTER TABLE pedido ADD ven_cd_tipo_fidelidade integer NULL
--@@ 90
ALTER TABLE integracao_prazo ADD inp_ds_ordem varchar(10) NULL
--@@ 91
ALTER TABLE sangria_caixa ADD san_vl_atual_pre_pago_debito numeric(18,2) NULL
--@@ 92
ALTER TABLE venda_item_voucher ADD viv_vl_taxa_total numeric(18,2) NULL
--@@ 93
ALTER TABLE venda_item_voucher ADD viv_vl_taxa numeric(18,2) NULL
--@@ 94
remove influenciando limite de campos tabela ALTER TABLE public.formaspagrecebida ADD vep_js_pro_frotas text NULL;
--@@ 95
ALTER TABLE pedido ADD ven_cd_pre_pago_pro_frotas int4 NULL
--@@ 96
CREATE INDEX pedido_ven_cd_pre_pago_pro_frotas_IDX ON pedido (ven_cd_pre_pago_pro_frotas)
--@@ 97
CREATE TABLE pre_venda_pro_frotas (ppf_cd_pre_venda_pro_frotas serial4 NOT NULL, ppf_ts_evento timestamp DEFAULT now() NOT NULL, ppf_tx_retorno text NOT NULL, ppf_tx_venda text NOT NULL, ppf_ds_status varchar(50) NOT NULL)
--@@ 98
ALTER TABLE empresa ADD pcx_bl_abastecimento_mesa boolean
--@@ 99
ALTER TABLE abastecimentos ADD abt_cd_mesa integer
--@@ 100
ALTER TABLE clientes ADD cli_bl_exige_ordem bool DEFAULT false NOT NULL
--@@ 101
CREATE TABLE fipe (fip_cd_fipe serial4 NOT NULL, fip_ds_placa varchar NOT NULL, fip_js_dados varchar NOT NULL, fip_ds_modelo varchar NOT NULL, fip_ds_combustivel varchar NOT NULL)
--@@ 102
ALTER TABLE bombas ADD bic_ds_ultima_placa varchar NULL
--@@ 103
ALTER TABLE fipe ADD flp_ts_evento TIMESTAMP(0) WITHOUT TIME ZONE DEFAULT current_timestamp NOT NULL
--@@ 104
ALTER TABLE fipe ADD CONSTRAINT fipe_pkey PRIMARY KEY (fip_cd_fipe)
--@@ 105
CREATE UNIQUE INDEX fipe_idx_fip_ds_placa ON fipe (fip_ds_placa)
--@@ 106
CREATE TABLE leitura_placa (lpl_cd_leitura_placa serial4 NOT NULL, lpl_ds_placa varchar NOT NULL, lpl_ts_leitura TIMESTAMP NOT NULL, lpl_ds_bico varchar NOT NULL)
--@@ 107
ALTER TABLE leitura_placa ADD CONSTRAINT leitura_placa_pkey PRIMARY KEY (lpl_cd_leitura_placa)
--@@ 108
ALTER TABLE bombas ADD bic_bl_validar_produto boolean DEFAULT false
--@@ 109
ALTER TABLE concentrador ADD con_bl_leitura_placa BOOLEAN DEFAULT false NOT NULL
--@@ 110
ALTER TABLE bombas ADD bic_vl_valor_andamento NUMERIC(18,3)
--@@ 111
ALTER TABLE clientes ADD cli_fl_usa_frota VARCHAR(1)
--@@ 112
ALTER TABLE bombas ADD bic_ds_device text
--@@ 113
ALTER TABLE abastecimentos ADD abt_ds_placa VARCHAR(8)
--@@ 114
CREATE TABLE imagem_painel (imp_cd_imagem_painel serial4 NOT NULL, imp_cd_tipo_imagem int4 NOT NULL, imp_bt_imagem bytea NOT NULL, imp_cd_tempo_imagem int4 DEFAULT 0 NOT NULL, CONSTRAINT imagem_painel_pkey PRIMARY KEY (imp_cd_imagem_painel))
--@@ 115
ALTER TABLE fipe ADD fip_ds_modelo varchar DEFAULT 'Modelo' NOT NULL
--@@ 116
CREATE TABLE configuracao_painel (cop_cd_configuracao_painel serial4 NOT NULL, cop_ds_device varchar(50) NOT NULL, cop_ds_mensagem_principal varchar(50) NOT NULL, cop_ds_sub_mensagem_principal varchar(50) NOT NULL, cop_ds_mensagem_leitura_placa varchar(50) NOT NULL, cop_ds_mensagem_finalizacao varchar(50) NOT NULL, CONSTRAINT configuracao_painel_pkey PRIMARY KEY (cop_cd_configuracao_painel))
--@@ 117
CREATE INDEX idx_abastecimentos_bomba_data ON abastecimentos (bomba, abt_ts_abastecimento DESC)
--@@ 118
CREATE INDEX idx_leitura_placa_bico_ts_desc ON leitura_placa (lpl_ds_bico, lpl_ts_leitura DESC)
--@@ 119
CREATE INDEX idx_bombas_device ON bombas (bic_ds_device)
--@@ 120
CREATE TABLE parametros_sefaz (psf_cd_parametros_sefaz integer, psf_ds_uf varchar(2), psf_bl_producao boolean, psf_bl_nfe_sincrono boolean, psf_bl_nfce_sincrono boolean, CONSTRAINT parametros_sefaz_pkey PRIMARY KEY (psf_ds_uf, psf_bl_producao))
--@@ 121
ALTER TABLE pdv ADD pdv_ds_br_vibra varchar NULL
--@@ 122
ALTER TABLE empresa ADD zap_bl_envia_resgate_brinde bool DEFAULT false NOT NULL
--@@ 123
ALTER TABLE promocao ADD prm_cd_dias_semana varchar(15) DEFAULT '[0,1,2,3,4,5,6]' NULL
--@@ 124
CREATE TABLE zona_camera (zoc_cd_zona_camera serial4 NOT NULL, zoc_ds_zona_camera varchar(50) NOT NULL, zoc_ds_device varchar(50) NOT NULL, zoc_cd_inicio_x int4 NOT NULL, zoc_cd_final_x int4 NOT NULL, CONSTRAINT zona_camera_pkey PRIMARY KEY (zoc_cd_zona_camera))
--@@ 125
ALTER TABLE leitura_placa ALTER COLUMN lpl_ds_bico DROP NOT NULL
--@@ 126
ALTER TABLE leitura_placa ADD lpl_cd_zona_camera int4 NULL
--@@ 127
ALTER TABLE leitura_placa ADD lpl_bt_placa bytea NULL
--@@ 128
ALTER TABLE leitura_placa ADD lpl_bt_veiculo bytea NULL
--@@ 129
ALTER TABLE bombas ADD bic_cd_zona_camera int4 NULL
--@@ 130
ALTER TABLE configuracao_painel ADD cop_cd_zona_camera int4 NOT NULL
--@@ 131
CREATE INDEX idx_bombas_zona ON bombas (bic_cd_zona_camera)
--@@ 132
ALTER TABLE pedido ADD ven_vl_pontos_premmia numeric(18,2) NULL
--@@ 133
CREATE TABLE controle_estacionamento (cre_cd_controle_estacionamento serial4 NOT NULL, cre_cd_produto int4 NULL, cre_ds_md5 varchar NULL, CONSTRAINT controle_estacionamento_pkey PRIMARY KEY (cre_cd_controle_estacionamento), CONSTRAINT controle_estacionamento_cre_cd_produto_fkey FOREIGN KEY (cre_cd_produto) REFERENCES produtos (idq))
--@@ 134
CREATE TABLE controle_estacionamento_tempo (crt_cd_de int4 NULL, crt_cd_ate int4 NULL, crt_vl_valor numeric(18,2) NULL, crt_cd_controle_est_tempo int4 NOT NULL, crt_cd_controle_estacionamento int4 NULL, CONSTRAINT controle_estacionamento_tempo_pkey PRIMARY KEY (crt_cd_controle_est_tempo), CONSTRAINT controle_estacionamento_tempo_crt_cd_controle_estacionamento_fkey FOREIGN KEY (crt_cd_controle_estacionamento) REFERENCES controle_estacionamento (cre_cd_controle_estacionamento))
--@@ 135
CREATE TABLE ticket_estacionamento_lumadock (tew_cd_ticket_lumadock serial4 NOT NULL, tew_ds_descricao varchar NOT NULL, tew_ds_contato varchar NOT NULL, tew_cd_agregado int4 NULL, tew_cd_cliente int4 NOT NULL, tew_ts_finalizacao timestamp NULL, tew_ts_entrada timestamp NOT NULL, tew_bl_finalizado bool DEFAULT false NOT NULL, tew_vl_valor numeric(18,2) NULL, tew_ds_placa varchar NULL, CONSTRAINT ticket_estacionamento_lumadock_pkey PRIMARY KEY (tew_cd_ticket_lumadock))
--@@ 136
ALTER TABLE produtos ADD pun_vl_custo_unitario numeric(18,3)
--@@ 137
ALTER TABLE produtos ADD pun_vl_custo_medio numeric(18,3)
--@@ 138
ALTER TABLE itemped ADD vei_vl_custo_unitario numeric(18,3)
--@@ 139
ALTER TABLE itemped ADD vei_vl_custo_medio numeric(18,3)
--@@ 140
ALTER TABLE venda_item_variavel ADD viv_vl_custo_unitario numeric(18,3)
--@@ 141
ALTER TABLE venda_item_variavel ADD viv_vl_custo_medio numeric(18,3)
--@@ 142
ALTER TABLE produto_cbarra ADD pcb_bl_principal boolean DEFAULT false
--@@ 143
ALTER TABLE empresa ADD pfi_cd_tipo_contato_filial integer
--@@ 144
ALTER TABLE empresa ADD unn_ds_celular varchar(30)
--@@ 145
ALTER TABLE venda_abasteceai ADD vab_ds_id_payment varchar(50) NULL
--@@ 146
ALTER TABLE venda_abasteceai ALTER COLUMN vab_ds_qr_code DROP NOT NULL
--@@ 147
ALTER TABLE venda_abasteceai ALTER COLUMN vab_ds_id_transacao DROP NOT NULL
--@@ 148
ALTER TABLE prazos ADD pra_bl_venda_prod_com_comb bool DEFAULT true
--@@ 149
ALTER TABLE prazos ADD pra_bl_venda_comb_diferente bool DEFAULT true
--@@ 150
ALTER TABLE prazos ADD pra_bl_venda_outro_prazo bool DEFAULT true
--@@ 151
CREATE TABLE vinculo_prazo_produto_grupo (vpg_cd_vinculo_produto_grupo integer, vpg_cd_produto_grupo integer, vpg_cd_prazo integer, CONSTRAINT vinculo_prazo_produto_grupo_pkey PRIMARY KEY (vpg_cd_vinculo_produto_grupo))
--@@ 152
remove influenciando limite de campos tabela ALTER TABLE public.formaspagrecebida DROP COLUMN vep_js_pro_frotas;
--@@ 153
ALTER TABLE pedido ADD ven_js_pro_frotas varchar NULL
--@@ 154
CREATE TABLE tributo_cfop (tcf_cd_tributo_cfop integer, tcf_cd_referencia integer, tcf_ds_referencia varchar(6), tcf_cd_cfop integer, tcf_cd_produto_tributo_icms integer, tcf_cd_produto_tributo_pis_cof integer, pti_vl_pr_icms_saida numeric(18,2), pti_ds_cst_saida varchar(3), pti_vl_pr_fcp numeric(18,2), pti_ds_csosn_saida varchar(3), pti_vl_pr_red_bc_icms_de numeric(18,2), pti_vl_pr_red_bc_icms_para numeric(18,2), pti_vl_pr_red_bc_icms numeric(18,2), pti_cd_produto_tribut_icms integer, pti_cd_motivo_desoneracao integer, ptp_vl_pr_cofins_saida numeric(18,2), ptp_vl_pr_bc_cofins_saida numeric(18,2), ptp_ds_cst_cofins_saida varchar(2), ptp_vl_pr_pis_saida numeric(18,2), ptp_vl_pr_bc_pis_saida numeric(18,2), ptp_ds_cst_pis_saida varchar(2), CONSTRAINT tributo_cfop_pkey PRIMARY KEY (tcf_cd_tributo_cfop))
--@@ 155
ALTER TABLE itemped ADD vei_ds_csosn varchar(5) NULL
--@@ 156
ALTER TABLE itemped ADD vei_vl_pr_red_bc_icms NUMERIC(18,2) NULL
--@@ 157
ALTER TABLE itemped ADD vei_cd_produto_tribut_icms integer NULL
--@@ 158
ALTER TABLE abastecimentos ADD abt_bl_sou_tag boolean DEFAULT false
--@@ 159
ALTER TABLE produtos ADD pun_vl_ad_rem_cbs numeric(18,6)
--@@ 160
ALTER TABLE produtos ADD pun_vl_ad_rem_ibs numeric(18,6)
--@@ 161
ALTER TABLE produtos ADD ctp_cd_cbs_ibs_classi_trib int4 NULL
--@@ 162
CREATE TABLE cbs_ibs_classificacao_tributaria (cct_cd_cbs_ibs_classi_tributaria int4 NOT NULL, cct_cd_cbs_ibs int4 NOT NULL, cct_vl_aliquota_cbs numeric(18,4) NOT NULL, cct_vl_aliquota_ibs numeric(18,4) NOT NULL, cct_vl_reducao_aliquota numeric(18,4) NOT NULL, cct_vl_aliquota_efetiva_cbs numeric(18,4) NOT NULL, cct_vl_aliquota_efetiva_ibs numeric(18,4) NOT NULL, cic_ds_cst varchar(10), clt_ds_cod_class_tributaria varchar(10), CONSTRAINT cbs_ibs_classificacao_tributaria_pkey PRIMARY KEY (cct_cd_cbs_ibs_classi_tributaria))
--@@ 163
ALTER TABLE itemped ADD vei_cd_cbs_ibs int4 NULL
--@@ 164
ALTER TABLE itemped ADD vei_cd_cbs_ibs_classi_trib int4 NULL
--@@ 165
ALTER TABLE itemped ADD vei_ds_cbs_cst varchar(10) NULL
--@@ 166
ALTER TABLE itemped ADD vei_ds_cbs_classi_trib varchar(10) NULL
--@@ 167
ALTER TABLE itemped ADD vei_vl_bc_cbs numeric(18,2) NOT NULL DEFAULT 0
--@@ 168
ALTER TABLE itemped ADD vei_vl_aliquota_efetiva_cbs numeric(18,4) NOT NULL DEFAULT 0
--@@ 169
ALTER TABLE itemped ADD vei_vl_cbs numeric(18,3) NOT NULL DEFAULT 0
--@@ 170
ALTER TABLE itemped ADD vei_ds_ibs_cst varchar(10) NULL
--@@ 171
ALTER TABLE itemped ADD vei_ds_ibs_classi_trib varchar(10) NULL
--@@ 172
ALTER TABLE itemped ADD vei_vl_bc_ibs numeric(18,2) NOT NULL DEFAULT 0
--@@ 173
ALTER TABLE itemped ADD vei_vl_aliquota_efetiva_ibs numeric(18,4) NOT NULL DEFAULT 0
--@@ 174
ALTER TABLE itemped ADD vei_vl_ibs numeric(18,3) NOT NULL DEFAULT 0
--@@ 175
ALTER TABLE itemped ADD vei_vl_pr_ad_rem_cbs numeric(18,6) NOT NULL DEFAULT 0
--@@ 176
ALTER TABLE itemped ADD vei_vl_ad_rem_cbs numeric(18,2) NOT NULL DEFAULT 0
--@@ 177
ALTER TABLE itemped ADD vei_vl_pr_ad_rem_ibs numeric(18,6) NOT NULL DEFAULT 0
--@@ 178
ALTER TABLE itemped ADD vei_vl_ad_rem_ibs numeric(18,2) NOT NULL DEFAULT 0
--@@ 179
ALTER TABLE itemped ADD vei_vl_aliquota_cbs numeric(18,4) NOT NULL DEFAULT 0
--@@ 180
ALTER TABLE itemped ADD vei_vl_aliquota_Ibs numeric(18,4) NOT NULL DEFAULT 0
--@@ 181
ALTER TABLE itemped ADD vei_vl_reducao_aliquota numeric(18,4) NOT NULL DEFAULT 0
--@@ 182
ALTER TABLE parametros_sefaz ADD psf_bl_emite_cnpj_nfce boolean DEFAULT true
--@@ 183
ALTER TABLE clientes ADD cli_cd_tipo_ente_gov int4 NULL
--@@ 184
DROP INDEX creditoscliente_integridade_idx
--@@ 185
CREATE UNIQUE INDEX creditoscliente_integridade_idx ON creditoscliente (numero_vale, val_cd_sequencia, val_cd_unidade_negocio)
--@@ 186
ALTER TABLE cbs_ibs_classificacao_tributaria ADD cct_vl_reducao_aliquota_ibs numeric(18,4)
--@@ 187
ALTER TABLE itemped ADD vei_vl_reducao_aliquota_ibs numeric(18,4) NOT NULL DEFAULT 0
--@@ 188
ALTER TABLE empresa ADD pcx_bl_bloq_bico_qtd_aberto boolean DEFAULT false NOT NULL
--@@ 189
ALTER TABLE cbs_ibs_classificacao_tributaria ADD cct_vl_reducao_aliquota_ibs numeric(18,4)
--@@ 190
ALTER TABLE itemped ADD vei_vl_reducao_aliquota_ibs numeric(18,4) NOT NULL DEFAULT 0
--@@ 191
ALTER TABLE itemped ALTER COLUMN vei_vl_cbs TYPE numeric(18,2)
--@@ 192
ALTER TABLE itemped ALTER COLUMN vei_vl_ibs TYPE numeric(18,2)
--@@ 193
ALTER TABLE empresa ADD pcx_bl_pontua_resgate boolean DEFAULT false NOT NULL
--@@ 194
ALTER TABLE pedido ADD venda_resgate_pontos boolean DEFAULT false NOT NULL
--@@ 195
ALTER TABLE cbs_ibs_classificacao_tributaria ADD cic_ds_cst varchar(10)
--@@ 196
ALTER TABLE cbs_ibs_classificacao_tributaria ADD clt_ds_cod_class_tributaria varchar(10)
--@@ 197
ALTER TABLE restaurante_pedido_impressora ADD rpi_ds_funcionario VARCHAR(35)
--@@ 198
CREATE OR REPLACE FUNCTION public.trg_pedido_endereco_clip()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
  NEW.pee_ds_cep := left(NEW.pee_ds_cep, 10);
  NEW.pee_ds_bairro := left(NEW.pee_ds_bairro, 40);
  NEW.pee_ds_cidade := left(NEW.pee_ds_cidade, 60);
  NEW.pee_ds_endereco := left(NEW.pee_ds_endereco, 60);
  NEW.pee_ds_cnpj_cpf := left(NEW.pee_ds_cnpj_cpf, 20);
  NEW.pee_ds_cliente_nome := left(NEW.pee_ds_cliente_nome, 60);
  NEW.pee_ds_telefone := left(NEW.pee_ds_telefone, 15);
  NEW.pee_ds_celular := left(NEW.pee_ds_celular, 15);
  NEW.pee_ds_email := left(NEW.pee_ds_email, 100);
  NEW.pee_ds_contato := left(NEW.pee_ds_contato, 100);
  NEW.pee_ds_numero := left(NEW.pee_ds_numero, 10);
  NEW.pee_ds_complemento := left(NEW.pee_ds_complemento, 60);
  NEW.pee_ds_inscricao_estadual := left(NEW.pee_ds_inscricao_estadual, 20);
  NEW.pee_ds_tipo_logradouro := left(NEW.pee_ds_tipo_logradouro, 60);
  RETURN NEW;
END;
$function$
--@@ 199
DROP TRIGGER IF EXISTS pedido_endereco_clip_text ON pedido_endereco
--@@ 200
CREATE TRIGGER pedido_endereco_clip_text BEFORE INSERT OR UPDATE ON pedido_endereco FOR EACH ROW EXECUTE PROCEDURE trg_clip_text_to_typmod()
--@@ 201
CREATE OR REPLACE FUNCTION public.trg_clientes_clip_parcial()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
  NEW.cli_nome_a := left(NEW.cli_nome_a, 60);
  NEW.cli_rsocial_a := left(NEW.cli_rsocial_a, 60);
  NEW.telefone := left(NEW.telefone, 15);
  NEW.fax := left(NEW.fax, 15);
  NEW.endereco := left(NEW.endereco, 35);
  NEW.bairro := left(NEW.bairro, 20);
  NEW.cidade := left(NEW.cidade, 40);
  NEW.estado := left(NEW.estado, 3);
  NEW.cep := left(NEW.cep, 10);
  NEW.obs := left(NEW.obs, 35);
  NEW.contato := left(NEW.contato, 35);
  NEW.cgc := left(NEW.cgc, 20);
  NEW.inscest := left(NEW.inscest, 20);
  NEW.cpf := left(NEW.cpf, 15);
  NEW.celular := left(NEW.celular, 15);
  RETURN NEW;
END;
$function$
--@@ 202
DROP TRIGGER IF EXISTS clientes_clip_text ON clientes
--@@ 203
CREATE TRIGGER clientes_clip_text BEFORE INSERT OR UPDATE ON clientes FOR EACH ROW EXECUTE PROCEDURE trg_clientes_clip_parcial()
--@@ 204
ALTER TABLE empresa ADD itk_ds_token_rti_gotas varchar(1000) NULL
--@@ 205
ALTER TABLE abastecimentos ADD abt_cd_km int4 NULL
--@@ 206
ALTER TABLE empresa ADD pfi_cd_crt integer DEFAULT 0 NOT NULL
--@@ 207
ALTER TABLE financeiro ADD not_cd_cliente_embarcacao integer
--@@ 208
ALTER TABLE financeiro ADD not_ds_rod_sindicato VARCHAR(50)
--@@ 209
ALTER TABLE financeiro ADD not_ds_rod_seap VARCHAR(50)
--@@ 210
ALTER TABLE financeiro ADD not_vl_litragem numeric(18,3)
--@@ 211
ALTER TABLE financeiro ADD not_vl_valor_litro numeric(18,3)
--@@ 212
ALTER TABLE financeiro ADD not_cd_venda_prazo integer
--@@ 213
ALTER TABLE empresa ADD pfi_cd_prazo_rod int4
--@@ 214
ALTER TABLE empresa ADD pfi_cd_cliente_rod int4
--@@ 215
ALTER TABLE empresa ADD pfi_vl_por_litro_rod numeric(18,4)
--@@ 216
CREATE TABLE cliente_embarcacao (cle_cd_cliente_embarcacao int4 NOT NULL, cle_cd_cliente int4 NOT NULL, cle_ds_inscricao_capitania varchar(60) NOT NULL, cle_ds_inscricao_ibama varchar(60) NOT NULL, cle_bl_ativo bool NOT NULL, cle_ds_embarcacao varchar(60) NOT NULL, CONSTRAINT cliente_embarcacao_pkey PRIMARY KEY (cle_cd_cliente_embarcacao))
--@@ 217
ALTER TABLE empresa ADD unn_ds_token_premmia text NULL
--@@ 218
ALTER TABLE empresa ADD unn_ts_token_premmia timestamp NULL
--@@ 219
ALTER TABLE empresa ADD unn_bl_calcula_abast_preco_painel bool DEFAULT False NOT NULL
--@@ 220
CREATE TABLE desbloqueio_placa (dbp_cd_desbloqueio_placa serial4 NOT NULL, dbp_cd_funcionario int4 NOT NULL, dbp_ts_evento TIMESTAMP NOT NULL, dbp_ts_vencimento TIMESTAMP NOT NULL, dbp_ds_placa varchar(10) NOT NULL)
--@@ 221
CREATE INDEX idx_abastecimentos_placa_ts ON abastecimentos (abt_ds_placa, abt_ts_abastecimento DESC)
--@@ 222
UPDATE abastecimentos SET abt_bl_sou_tag = false WHERE abt_bl_sou_tag IS NULL
--@@ 223
ALTER TABLE abastecimentos ALTER COLUMN abt_bl_sou_tag SET NOT NULL
--@@ 224
ALTER TABLE produtos ADD tid_vl_aliquota NUMERIC(18,2)
--@@ 225
ALTER TABLE abastecimentos ADD abt_ds_observacao varchar(40)
--@@ 226
ALTER TABLE abastecimentos ADD abt_cd_leitura_placa int4 NULL
--@@ 227
ALTER TABLE ordem_pagamento ADD ord_cd_tipo_chave_pix int4 NULL
--@@ 228
ALTER TABLE ordem_pagamento ADD ord_ds_chave_pix varchar(60) NULL
--@@ 229
ALTER TABLE ordem_pagamento ALTER COLUMN ord_ds_cnpj_cpf DROP NOT NULL
--@@ 230
ALTER TABLE ordem_pagamento ALTER COLUMN ord_ds_favorecido DROP NOT NULL
--@@ 231
ALTER TABLE ordem_pagamento ALTER COLUMN ord_ds_agencia DROP NOT NULL
--@@ 232
ALTER TABLE ordem_pagamento ALTER COLUMN ord_ds_conta_favorecido DROP NOT NULL
--@@ 233
ALTER TABLE ordem_pagamento ALTER COLUMN ord_cd_banco DROP NOT NULL
--@@ 234
ALTER TABLE empresa ADD unn_bl_calcula_abast_preco_painel bool DEFAULT False NOT NULL
--@@ 235
ALTER TABLE produtos ADD bcc_dt_data_final_br date NULL
--@@ 236
ALTER TABLE parametros_sefaz ADD psf_cd_id_csrt integer
--@@ 237
ALTER TABLE parametros_sefaz ADD psf_ds_hash_csrt varchar(60)
--@@ 238
ALTER TABLE sangria_caixa ALTER COLUMN san_ds_numero_documento TYPE varchar(50)
--@@ 239
ALTER TABLE impressora_disparo ADD imd_bl_pedido_cozinha boolean DEFAULT false NOT NULL
--@@ 240
ALTER TABLE leitura_placa ALTER COLUMN lpl_ds_placa TYPE varchar(8)
--@@ 241
CREATE TABLE funcionario_cargo_grupo (fcg_cd_funcionario_cargo_grupo serial4 NOT NULL, fcg_cd_funcionario_cargo varchar(10) NOT NULL, fcg_cd_produto_grupo int4 NOT NULL, CONSTRAINT funcionario_cargo_grupo_pkey PRIMARY KEY (fcg_cd_funcionario_cargo_grupo))
--@@ 242
ALTER TABLE concentrador ADD con_cd_ultima_leitura_cartao integer NULL
--@@ 243
CREATE TABLE estado_temporario_bico (etb_cd_bico varchar(3) NOT NULL, etb_cd_concentrador int4 NOT NULL, etb_ds_codigo_concentrador varchar(10) NOT NULL, etb_fl_preco bpchar(1) NULL, etb_vl_preco numeric(18,3) NULL, etb_ds_motivo varchar(80) NULL, etb_ts_preco timestamp NULL, etb_bl_preco_confirmado bool DEFAULT false NOT NULL, etb_bl_volta_preco bool DEFAULT false NOT NULL, etb_bl_conclui_cartao bool DEFAULT false NOT NULL, etb_ds_cartao varchar(32) NULL, etb_ds_sensor varchar(10) NULL, etb_fl_nivel_preco bpchar(1) NULL, etb_cd_preset int4 NULL, etb_bl_preset_aceito bool DEFAULT false NOT NULL, etb_vl_encerrante_preset numeric(18,3) NULL, etb_cd_tentativas_preco int4 DEFAULT 0 NOT NULL, etb_cd_preset_recusado int4 NULL, etb_bl_leitor_desligado bool DEFAULT false NOT NULL, etb_ts_parada timestamp NULL, etb_cd_tentativas int4 DEFAULT 0 NOT NULL, etb_ts_proxima_tentativa timestamp NULL, CONSTRAINT estado_temporario_bico_pkey PRIMARY KEY (etb_cd_bico))
--@@ 244
ALTER TABLE concentrador ADD con_ds_ultima_leitura_cartao text NULL
