-- Legacy structure statements of the service, run by the configurator from
-- the counter empresa.IDSCRIPTSERVICOS while no sistema_script row is flagged
-- scr_bl_origem_pdv. Positions 262 to 293 and 296 repeat statements of
-- scripts_servico.sql (ids 28 to 219 and 240).
-- Each entry follows a line holding only "--@@ " and its position; the
-- position is what the company counter counts, so entries are only ever
-- appended and a released entry's text never changes. An entry with no line
-- is the empty text. An entry whose text starts or ends with blanks is written
-- as one line --texto:"<text>", so no editor can trim what ran at stations.
-- Positions whose statement is no longer wanted hold a harmless SELECT, so
-- the log of a run stays readable.
--@@ 0
--texto:"ALTER TABLE EMPRESA ADD IDSCRIPTSERVICOS INTEGER "
--@@ 1
--texto:"ALTER TABLE public.nfce   ALTER COLUMN nfc_tx_motivo DROP NOT NUeLL; "
--@@ 2
CREATE OR REPLACE FUNCTION public.first_agg (anyelement, anyelement) RETURNS anyelement LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1; $$
--@@ 3
CREATE AGGREGATE public.FIRST (sfunc = public.first_agg, basetype = anyelement, stype = anyelement)
--@@ 4
CREATE OR REPLACE FUNCTION public.last_agg (anyelement, anyelement) RETURNS anyelement LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $2; $$
--@@ 5
CREATE AGGREGATE public.LAST (sfunc = public.last_agg, basetype = anyelement, stype = anyelement)
--@@ 6
SELECT 1 -- posicao livre 6
--@@ 7
SELECT 1 -- posicao livre 7
--@@ 8
SELECT 1 -- posicao livre 8
--@@ 9
SELECT 1 -- posicao livre 9
--@@ 10
SELECT 1 -- posicao livre 10
--@@ 11
SELECT 1 -- posicao livre 11
--@@ 12
SELECT 1 -- posicao livre 12
--@@ 13
SELECT 1 -- posicao livre 13
--@@ 14
SELECT 1 -- posicao livre 14
--@@ 15
SELECT 1 -- posicao livre 15
--@@ 16
SELECT 1 -- posicao livre 16
--@@ 17
SELECT 1 -- posicao livre 17
--@@ 18
SELECT 1 -- posicao livre 18
--@@ 19
SELECT 1 -- posicao livre 19
--@@ 20
SELECT 1 -- posicao livre 20
--@@ 21
SELECT 1 -- posicao livre 21
--@@ 22
SELECT 1 -- posicao livre 22
--@@ 23
SELECT 1 -- posicao livre 23
--@@ 24
SELECT 1 -- posicao livre 24
--@@ 25
SELECT 1 -- posicao livre 25
--@@ 26
SELECT 1 -- posicao livre 26
--@@ 27
SELECT 1 -- posicao livre 27
--@@ 28
SELECT 1 -- posicao livre 28
--@@ 29
SELECT 1 -- posicao livre 29
--@@ 30
SELECT 1 -- posicao livre 30
--@@ 31
SELECT 1 -- posicao livre 31
--@@ 32
SELECT 1 -- posicao livre 32
--@@ 33
SELECT 1 -- posicao livre 33
--@@ 34
SELECT 1 -- posicao livre 34
--@@ 35
SELECT 1 -- posicao livre 35
--@@ 36
SELECT 1 -- posicao livre 36
--@@ 37
SELECT 1 -- posicao livre 37
--@@ 38
SELECT 1 -- posicao livre 38
--@@ 39
SELECT 1 -- posicao livre 39
--@@ 40
SELECT 1 -- posicao livre 40
--@@ 41
SELECT 1 -- posicao livre 41
--@@ 42
ALTER TABLE concentrador ADD con_cd_tempo_retorno INTEGER DEFAULT 1 NOT NULL
--@@ 43
ALTER TABLE concentrador ADD con_bl_usa_cartao_preco BOOLEAN DEFAULT FALSE NOT NULL
--@@ 44
CREATE TABLE alteracao_preco_cartao (apc_cd_alteracao_preco_cartao SERIAL NOT NULL, apc_ts_evento TIMESTAMP WITHOUT TIME ZONE DEFAULT now() NOT NULL, apc_ds_sensor CHAR(2) NOT NULL, apc_ds_cod_concentrador CHAR(2) DEFAULT 'XX' NOT NULL, apc_ds_cartao VARCHAR(20) NOT NULL, apc_bl_processo_concluido BOOLEAN DEFAULT false NOT NULL, apc_vl_preco_alterado NUMERIC(18,3) DEFAULT 0 NOT NULL, apc_cd_concentrador INTEGER, apc_fl_nivel_preco CHAR(1) DEFAULT 'A' NOT NULL, CONSTRAINT alteracao_preco_cartao_pkey PRIMARY KEY (apc_cd_alteracao_preco_cartao))
--@@ 45
CREATE INDEX alteracao_preco_cartao_apc_ds_cartao ON alteracao_preco_cartao (apc_ds_cartao)
--@@ 46
CREATE INDEX alteracao_preco_cartao_apc_ds_sensor ON alteracao_preco_cartao (apc_ds_sensor)
--@@ 47
CREATE INDEX alteracao_preco_cartao_apc_bl_processo_concluido ON alteracao_preco_cartao (apc_bl_processo_concluido) WHERE apc_bl_processo_concluido = false
--@@ 48
SELECT 1 -- posicao livre 48
--@@ 49
ALTER TABLE concentrador ADD con_bl_encerrante_fiscal BOOLEAN DEFAULT False NOT NULL
--@@ 50
SELECT 1 -- posicao livre 50
--@@ 51
SELECT 1 -- posicao livre 51
--@@ 52
SELECT 1 -- posicao livre 52
--@@ 53
SELECT 1 -- posicao livre 53
--@@ 54
SELECT 1 -- posicao livre 54
--@@ 55
SELECT 1 -- posicao livre 55
--@@ 56
SELECT 1 -- posicao livre 56
--@@ 57
ALTER TABLE cartes ADD COLUMN car_fl_tipo_inclusao CHAR(1) default 'P' NOT NULL
--@@ 58
SELECT 1 -- posicao livre 58
--@@ 59
SELECT 1 -- posicao livre 59
--@@ 60
SELECT 1 -- posicao livre 60
--@@ 61
SELECT 1 -- posicao livre 61
--@@ 62
ALTER TABLE concentrador ADD con_ds_mac TEXT
--@@ 63
ALTER TABLE concentrador ADD con_cd_ultimo_reg Integer
--@@ 64
SELECT 1 -- posicao livre 64
--@@ 65
SELECT 1 -- posicao livre 65
--@@ 66
SELECT 1 -- posicao livre 66
--@@ 67
SELECT 1 -- posicao livre 67
--@@ 68
ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq BOOLEAN DEFAULT false NOT NULL
--@@ 69
SELECT 1 -- posicao livre 69
--@@ 70
SELECT 1 -- posicao livre 70
--@@ 71
ALTER TABLE concentrador ADD con_ds_mac TEXT
--@@ 72
ALTER TABLE concentrador ADD con_cd_ultimo_reg Integer
--@@ 73
ALTER TABLE concentrador ADD con_bl_dupla_identificacao BOOLEAN DEFAULT true NOT NULL
--@@ 74
SELECT 1 -- posicao livre 74
--@@ 75
SELECT 1 -- posicao livre 75
--@@ 76
SELECT 1 -- posicao livre 76
--@@ 77
SELECT 1 -- posicao livre 77
--@@ 78
SELECT 1 -- posicao livre 78
--@@ 79
SELECT 1 -- posicao livre 79
--@@ 80
SELECT 1 -- posicao livre 80
--@@ 81
SELECT 1 -- posicao livre 81
--@@ 82
ALTER TABLE concentrador ADD con_bl_abst_valor_zerado BOOLEAN DEFAULT false NOT NULL
--@@ 83
SELECT 1 -- posicao livre 83
--@@ 84
ALTER TABLE concentrador ADD con_cd_porta_tcp_aux Integer
--@@ 85
SELECT 1 -- posicao livre 85
--@@ 86
SELECT 1 -- posicao livre 86
--@@ 87
SELECT 1 -- posicao livre 87
--@@ 88
SELECT 1 -- posicao livre 88
--@@ 89
SELECT 1 -- posicao livre 89
--@@ 90
create table impressora_disparo (imd_cd_impressora serial primary key, imd_ds_porta varchar(100) not null, imd_ds_modelo varchar(100) not null, imd_bl_corta_papel boolean not null)
--@@ 91
ALTER TABLE impressora_disparo ADD imd_cd_espaco_linhas Integer
--@@ 92
ALTER TABLE impressora_disparo ADD imd_cd_linha_entre_cupons Integer
--@@ 93
ALTER TABLE bombas ADD bic_cd_impressora_disparo Integer
--@@ 94
SELECT 1 -- posicao livre 94
--@@ 95
SELECT 1 -- posicao livre 95
--@@ 96
SELECT 1 -- posicao livre 96
--@@ 97
ALTER TABLE impressora_disparo ADD imd_cd_velocidade_porta integer NOT NULL default 9600
--@@ 98
SELECT 1 -- posicao livre 98
--@@ 99
create table abastecimento_impressora (abi_cd_abastecimento_impressora serial primary key, abi_cd_abastecimento integer not null, abi_cd_impressora integer not null, abi_bl_impresso boolean not null default false, abi_ts_pedido timestamp NOT NULL default now())
--@@ 100
ALTER TABLE concentrador ADD con_cd_limite_descontinuidade integer NOT NULL DEFAULT 2000
--@@ 101
SELECT 1 -- posicao livre 101
--@@ 102
SELECT 1 -- posicao livre 102
--@@ 103
ALTER TABLE impressora_disparo ADD imd_ds_md5 varchar(35)
--@@ 104
SELECT 1 -- posicao livre 104
--@@ 105
SELECT 1 -- posicao livre 105
--@@ 106
SELECT 1 -- posicao livre 106
--@@ 107
SELECT 1 -- posicao livre 107
--@@ 108
SELECT 1 -- posicao livre 108
--@@ 109
ALTER TABLE concentrador ADD con_bl_descartar_abast_bico BOOLEAN DEFAULT false NOT NULL
--@@ 110
SELECT 1 -- posicao livre 110
--@@ 111
SELECT 1 -- posicao livre 111
--@@ 112
SELECT 1 -- posicao livre 112
--@@ 113
SELECT 1 -- posicao livre 113
--@@ 114
SELECT 1 -- posicao livre 114
--@@ 115
SELECT 1 -- posicao livre 115
--@@ 116
ALTER TABLE concentrador ADD con_bl_ler_status BOOLEAN DEFAULT true NOT NULL
--@@ 117
SELECT 1 -- posicao livre 117
--@@ 118
SELECT 1 -- posicao livre 118
--@@ 119
SELECT 1 -- posicao livre 119
--@@ 120
SELECT 1 -- posicao livre 120
--@@ 121
SELECT 1 -- posicao livre 121
--@@ 122
SELECT 1 -- posicao livre 122
--@@ 123
SELECT 1 -- posicao livre 123
--@@ 124
SELECT 1 -- posicao livre 124
--@@ 125
SELECT 1 -- posicao livre 125
--@@ 126
SELECT 1 -- posicao livre 126
--@@ 127
SELECT 1 -- posicao livre 127
--@@ 128
SELECT 1 -- posicao livre 128
--@@ 129
SELECT 1 -- posicao livre 129
--@@ 130
SELECT 1 -- posicao livre 130
--@@ 131
SELECT 1 -- posicao livre 131
--@@ 132
SELECT 1 -- posicao livre 132
--@@ 133
SELECT 1 -- posicao livre 133
--@@ 134
SELECT 1 -- posicao livre 134
--@@ 135
SELECT 1 -- posicao livre 135
--@@ 136
SELECT 1 -- posicao livre 136
--@@ 137
SELECT 1 -- posicao livre 137
--@@ 138
ALTER TABLE concentrador ADD con_bl_sincronizar_idf boolean NOT NULL DEFAULT fale
--@@ 139
ALTER TABLE concentrador ADD con_bl_sincronizar_idf boolean NOT NULL DEFAULT false
--@@ 140
SELECT 1 -- posicao livre 140
--@@ 141
CREATE EXTENSION IF NOT EXISTS "uuid-ossp"
--@@ 142
--texto:"select uuid_generate_v4() "
--@@ 143
SELECT 1 -- posicao livre 143
--@@ 144
SELECT 1 -- posicao livre 144
--@@ 145
SELECT 1 -- posicao livre 145
--@@ 146
SELECT 1 -- posicao livre 146
--@@ 147
SELECT 1 -- posicao livre 147
--@@ 148
SELECT 1 -- posicao livre 148
--@@ 149
SELECT 1 -- posicao livre 149
--@@ 150
SELECT 1 -- posicao livre 150
--@@ 151
SELECT 1 -- posicao livre 151
--@@ 152
SELECT 1 -- posicao livre 152
--@@ 153
SELECT 1 -- posicao livre 153
--@@ 154
SELECT 1 -- posicao livre 154
--@@ 155
SELECT 1 -- posicao livre 155
--@@ 156
SELECT 1 -- posicao livre 156
--@@ 157
SELECT 1 -- posicao livre 157
--@@ 158
SELECT 1 -- posicao livre 158
--@@ 159
SELECT 1 -- posicao livre 159
--@@ 160
SELECT 1 -- posicao livre 160
--@@ 161
SELECT 1 -- posicao livre 161
--@@ 162
SELECT 1 -- posicao livre 162
--@@ 163
SELECT 1 -- posicao livre 163
--@@ 164
SELECT 1 -- posicao livre 164
--@@ 165
SELECT 1 -- posicao livre 165
--@@ 166
SELECT 1 -- posicao livre 166
--@@ 167
SELECT 1 -- posicao livre 167
--@@ 168
SELECT 1 -- posicao livre 168
--@@ 169
SELECT 1 -- posicao livre 169
--@@ 170
SELECT 1 -- posicao livre 170
--@@ 171
SELECT 1 -- posicao livre 171
--@@ 172
SELECT 1 -- posicao livre 172
--@@ 173
SELECT 1 -- posicao livre 173
--@@ 174
SELECT 1 -- posicao livre 174
--@@ 175
SELECT 1 -- posicao livre 175
--@@ 176
create table cripto (cri_id_cripto serial primary key, cri_id_registro integer not null, cri_ds_md5 varchar(32))
--@@ 177
--texto:"CREATE UNIQUE INDEX cripto_cri_id_registro_idx ON public.cripto (cri_id_registro); "
--@@ 178
SELECT 1 -- posicao livre 178
--@@ 179
SELECT 1 -- posicao livre 179
--@@ 180
SELECT 1 -- posicao livre 180
--@@ 181
SELECT 1 -- posicao livre 181
--@@ 182
SELECT 1 -- posicao livre 182
--@@ 183
SELECT 1 -- posicao livre 183
--@@ 184
SELECT 1 -- posicao livre 184
--@@ 185
SELECT 1 -- posicao livre 185
--@@ 186
SELECT 1 -- posicao livre 186
--@@ 187
SELECT 1 -- posicao livre 187
--@@ 188
SELECT 1 -- posicao livre 188
--@@ 189
SELECT 1 -- posicao livre 189
--@@ 190
SELECT 1 -- posicao livre 190
--@@ 191
SELECT 1 -- posicao livre 191
--@@ 192
SELECT 1 -- posicao livre 192
--@@ 193
SELECT 1 -- posicao livre 193
--@@ 194
SELECT 1 -- posicao livre 194
--@@ 195
SELECT 1 -- posicao livre 195
--@@ 196
SELECT 1 -- posicao livre 196
--@@ 197
SELECT 1 -- posicao livre 197
--@@ 198
SELECT 1 -- posicao livre 198
--@@ 199
SELECT 1 -- posicao livre 199
--@@ 200
SELECT 1 -- posicao livre 200
--@@ 201
SELECT 1 -- posicao livre 201
--@@ 202
--@@ 203
--@@ 204
SELECT 1 -- posicao livre 204
--@@ 205
SELECT 1 -- posicao livre 205
--@@ 206
SELECT 1 -- posicao livre 206
--@@ 207
SELECT 1 -- posicao livre 207
--@@ 208
SELECT 1 -- posicao livre 208
--@@ 209
SELECT 1 -- posicao livre 209
--@@ 210
SELECT 1 -- posicao livre 210
--@@ 211
SELECT 1 -- posicao livre 211
--@@ 212
SELECT 1 -- posicao livre 212
--@@ 213
SELECT 1 -- posicao livre 213
--@@ 214
SELECT 1 -- posicao livre 214
--@@ 215
SELECT 1 -- posicao livre 215
--@@ 216
SELECT 1 -- posicao livre 216
--@@ 217
SELECT 1 -- posicao livre 217
--@@ 218
SELECT 1 -- posicao livre 218
--@@ 219
SELECT 1 -- posicao livre 219
--@@ 220
SELECT 1 -- posicao livre 220
--@@ 221
SELECT 1 -- posicao livre 221
--@@ 222
SELECT 1 -- posicao livre 222
--@@ 223
SELECT 1 -- posicao livre 223
--@@ 224
SELECT 1 -- posicao livre 224
--@@ 225
SELECT 1 -- posicao livre 225
--@@ 226
SELECT 1 -- posicao livre 226
--@@ 227
SELECT 1 -- posicao livre 227
--@@ 228
SELECT 1 -- posicao livre 228
--@@ 229
ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq_caixa BOOLEAN DEFAULT false NOT NULL
--@@ 230
ALTER TABLE concentrador ADD con_bl_verificar_data_caixa BOOLEAN DEFAULT false NOT NULL
--@@ 231
SELECT 1 -- posicao livre 231
--@@ 232
SELECT 1 -- posicao livre 232
--@@ 233
SELECT 1 -- posicao livre 233
--@@ 234
SELECT 1 -- posicao livre 234
--@@ 235
SELECT 1 -- posicao livre 235
--@@ 236
SELECT 1 -- posicao livre 236
--@@ 237
ALTER TABLE concentrador ADD con_bl_atualizar_horario bool NOT NULL DEFAULT true
--@@ 238
SELECT 1 -- posicao livre 238
--@@ 239
SELECT 1 -- posicao livre 239
--@@ 240
SELECT 1 -- posicao livre 240
--@@ 241
SELECT 1 -- posicao livre 241
--@@ 242
SELECT 1 -- posicao livre 242
--@@ 243
SELECT 1 -- posicao livre 243
--@@ 244
SELECT 1 -- posicao livre 244
--@@ 245
SELECT 1 -- posicao livre 245
--@@ 246
SELECT 1 -- posicao livre 246
--@@ 247
SELECT 1 -- posicao livre 247
--@@ 248
SELECT 1 -- posicao livre 248
--@@ 249
SELECT 1 -- posicao livre 249
--@@ 250
SELECT 1 -- posicao livre 250
--@@ 251
SELECT 1 -- posicao livre 251
--@@ 252
SELECT 1 -- posicao livre 252
--@@ 253
SELECT 1 -- posicao livre 253
--@@ 254
SELECT 1 -- posicao livre 254
--@@ 255
SELECT 1 -- posicao livre 255
--@@ 256
SELECT 1 -- posicao livre 256
--@@ 257
SELECT 1 -- posicao livre 257
--@@ 258
SELECT 1 -- posicao livre 258
--@@ 259
SELECT 1 -- posicao livre 259
--@@ 260
SELECT 1 -- posicao livre 260
--@@ 261
SELECT 1 -- posicao livre 261
--@@ 262
ALTER TABLE empresa ADD unn_bl_enviar_venda_premmia boolean NOT NULL DEFAULT true
--@@ 263
ALTER TABLE produtos ADD pun_ds_unidade_medida_etiqueta varchar(6)
--@@ 264
ALTER TABLE produtos ADD pun_vl_preco_unidade_medida numeric(18,3)
--@@ 265
ALTER TABLE empresa ADD unn_bl_enviar_abastecimento_fidelidade boolean NOT NULL DEFAULT true
--@@ 266
ALTER TABLE empresa ADD unn_ts_bloqueio_consumo_indevido timestamp NOT NULL DEFAULT now()
--@@ 267
CREATE TABLE fipe (fip_cd_fipe serial4 NOT NULL, fip_ds_placa varchar NOT NULL, fip_js_dados varchar NOT NULL, fip_ds_modelo varchar NOT NULL, fip_ds_combustivel varchar NOT NULL)
--@@ 268
ALTER TABLE bombas ADD bic_ds_ultima_placa varchar NULL
--@@ 269
ALTER TABLE fipe ADD flp_ts_evento TIMESTAMP(0) WITHOUT TIME ZONE DEFAULT current_timestamp NOT NULL
--@@ 270
ALTER TABLE fipe ADD CONSTRAINT fipe_pkey PRIMARY KEY (fip_cd_fipe)
--@@ 271
CREATE UNIQUE INDEX fipe_idx_fip_ds_placa ON fipe (fip_ds_placa)
--@@ 272
CREATE TABLE leitura_placa (lpl_cd_leitura_placa serial4 NOT NULL, lpl_ds_placa varchar NOT NULL, lpl_ts_leitura TIMESTAMP NOT NULL, lpl_ds_bico varchar NOT NULL)
--@@ 273
ALTER TABLE leitura_placa ADD CONSTRAINT leitura_placa_pkey PRIMARY KEY (lpl_cd_leitura_placa)
--@@ 274
ALTER TABLE bombas ADD bic_bl_validar_produto boolean DEFAULT false
--@@ 275
ALTER TABLE concentrador ADD con_bl_leitura_placa BOOLEAN DEFAULT false NOT NULL
--@@ 276
ALTER TABLE bombas ADD bic_vl_valor_andamento NUMERIC(18,3)
--@@ 277
ALTER TABLE bombas ADD bic_ds_device text
--@@ 278
ALTER TABLE abastecimentos ADD abt_ds_placa VARCHAR(8)
--@@ 279
ALTER TABLE fipe ADD fip_ds_modelo varchar DEFAULT 'Modelo' NOT NULL
--@@ 280
CREATE TABLE configuracao_painel (cop_cd_configuracao_painel serial4 NOT NULL, cop_ds_device varchar(50) NOT NULL, cop_ds_mensagem_principal varchar(50) NOT NULL, cop_ds_sub_mensagem_principal varchar(50) NOT NULL, cop_ds_mensagem_leitura_placa varchar(50) NOT NULL, cop_ds_mensagem_finalizacao varchar(50) NOT NULL, CONSTRAINT configuracao_painel_pkey PRIMARY KEY (cop_cd_configuracao_painel))
--@@ 281
CREATE INDEX idx_abastecimentos_bomba_data ON abastecimentos (bomba, abt_ts_abastecimento DESC)
--@@ 282
CREATE INDEX idx_leitura_placa_bico_ts_desc ON leitura_placa (lpl_ds_bico, lpl_ts_leitura DESC)
--@@ 283
ALTER TABLE empresa ADD zap_bl_envia_resgate_brinde bool DEFAULT false NOT NULL
--@@ 284
CREATE TABLE zona_camera (zoc_cd_zona_camera serial4 NOT NULL, zoc_ds_zona_camera varchar(50) NOT NULL, zoc_ds_device varchar(50) NOT NULL, zoc_cd_inicio_x int4 NOT NULL, zoc_cd_final_x int4 NOT NULL, CONSTRAINT zona_camera_pkey PRIMARY KEY (zoc_cd_zona_camera))
--@@ 285
ALTER TABLE leitura_placa ALTER COLUMN lpl_ds_bico DROP NOT NULL
--@@ 286
ALTER TABLE leitura_placa ADD lpl_cd_zona_camera int4 NULL
--@@ 287
ALTER TABLE leitura_placa ADD lpl_bt_placa bytea NULL
--@@ 288
ALTER TABLE leitura_placa ADD lpl_bt_veiculo bytea NULL
--@@ 289
ALTER TABLE bombas ADD bic_cd_zona_camera int4 NULL
--@@ 290
ALTER TABLE configuracao_painel ADD cop_cd_zona_camera int4 NOT NULL
--@@ 291
CREATE INDEX idx_bombas_zona ON bombas (bic_cd_zona_camera)
--@@ 292
ALTER TABLE empresa ADD pcx_bl_bloq_bico_qtd_aberto boolean DEFAULT false NOT NULL
--@@ 293
ALTER TABLE empresa ADD unn_bl_calcula_abast_preco_painel bool DEFAULT False NOT NULL
--@@ 294
SELECT 1 -- posicao livre 294
--@@ 295
CREATE TABLE cartao_nao_cadastrado (cnc_cd_cartao_nao_cadastrado SERIAL, cnc_ts_evento TIMESTAMP WITHOUT TIME ZONE DEFAULT now() NOT NULL, cnc_ds_sensor CHAR(2) NOT NULL, cnc_ds_cartao VARCHAR(20) NOT NULL, cnc_cd_concentrador INTEGER NOT NULL, CONSTRAINT cartao_nao_cadastrado_pkey PRIMARY KEY (cnc_cd_cartao_nao_cadastrado))
--@@ 296
ALTER TABLE leitura_placa ALTER COLUMN lpl_ds_placa TYPE varchar(8)
