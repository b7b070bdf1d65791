-- A small station on top of estacao.sql: one company, one forecourt
-- point of sale with a till open today, gasoline and diesel with their
-- prices and fuel types, a tank for each, one Companytec controller on TCP
-- 127.0.0.1:2001 with three nozzles (codes 04, 05, 06, decimal code 3E as
-- the simulator reports it), and the forecourt keys that the reading cycle
-- resets when it starts: everything a fueling needs to be stored. Running
-- it again adds nothing.

SET client_encoding = 'UTF8';

-- The company.
INSERT INTO empresa (idq, cnpj, inscricao_estadual, razao_social, nome, endereco, numero,
                     bairro, cidade, cod_cidade, estado, cep, fone, supersimples,
                     unn_bl_integra_por_pdv, pcx_bl_bloq_bico_qtd_aberto)
SELECT 1, '12.345.678/0001-95', '1234567890', 'POSTO EXEMPLO LTDA', 'POSTO EXEMPLO',
       'AVENIDA CENTRAL', '1000', 'CENTRO', 'PORTO ALEGRE', 4314902, 'RS', '90000-000',
       '(51) 3333-0000', 'N', false, false
WHERE NOT EXISTS (SELECT 1 FROM empresa);

-- The forecourt point of sale.
INSERT INTO pdv (idq, pdv, codpdv, tipo, pista, operando, situ)
VALUES (1, 'PISTA 01', '001', 'P', 'S', 'S', 'A')
ON CONFLICT DO NOTHING;
DO $$ BEGIN PERFORM setval('pdv_idq_seq', (SELECT max(idq) FROM pdv)); END $$;

-- Its till, open today.
INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv, matricula, integracaoweb,
                        cai_ts_abertura, cai_fl_pendente_abertura, cai_cd_turno,
                        consolidado, cai_fl_liberado_data_posterior)
SELECT '1º TURNO', current_date, 'N', '001', '00001', 'N',
       now(), 'N', 1, 'N', 'N'
WHERE NOT EXISTS (SELECT 1 FROM fechacaixa WHERE codpdv = '001' AND fechado = 'N');

-- The tanks: stored fuelings take their litres out and add their totals to
-- the shift's sales.
INSERT INTO tanques (codtan, idq, qtdeat, vendasturno, prl_ds_produto_lmc)
VALUES ('01', 1, 15000.000, 0, 'GASOLINA C COMUM'),
       ('02', 2, 10000.000, 0, 'OLEO DIESEL S10')
ON CONFLICT DO NOTHING;

-- Gasoline and diesel, group '001' (fuels): price A (valvenda) is the
-- registered price of the nozzles (price table 'A'), B and C the same;
-- tpcombustivel is the fuel type letter the totalizer check looks at.
INSERT INTO produtos (idq, codpro, nompro, descricao_resumida, codgru, uni, cstsai, qtdeat,
                      valvenda, custo, codlmc, ativo, possui_lmc, tpprod, tpcombustivel,
                      pun_vl_tabela_preco, pun_vl_preco_venda_c, pun_fl_bc_preco_venda, codigo_anp)
VALUES (1, '00001', 'GASOLINA COMUM', 'GASOLINA COMUM', '001', 'L', '060', 15000.000,
        5.899, 5.100, '1', 'S', 'S', 'COMBUSTIVEL', 'G', 5.899, 5.899, 'A', '320102001'),
       (2, '00002', 'OLEO DIESEL S10', 'DIESEL S10', '001', 'L', '060', 10000.000,
        6.099, 5.300, '2', 'S', 'S', 'COMBUSTIVEL', 'D', 6.099, 6.099, 'A', '820101034')
ON CONFLICT DO NOTHING;
DO $$ BEGIN PERFORM setval('produtos_idq_seq', (SELECT max(idq) FROM produtos)); END $$;

-- The Companytec controller (identification protocol) on TCP.
INSERT INTO concentrador (con_cd_concentrador, con_ds_ip, con_cd_porta_tcp, con_cd_porta_serial,
                          con_fl_usa_rede, con_ds_modelo, con_ds_protocolo, con_cd_ultimo_reg,
                          con_cd_porta_tcp_aux, con_cd_limite_descontinuidade, con_fl_integracaoweb)
VALUES (1, '127.0.0.1', 2001, 0, 'S', 'CBC06', 'IDENTFID2', 0, 0, 2000, 'N')
ON CONFLICT DO NOTHING;
DO $$ BEGIN
  PERFORM setval('public.concentrador_con_cd_concentrador_seq', (SELECT max(con_cd_concentrador) FROM concentrador));
END $$;

-- Three nozzles on it: two of gasoline on pump 1 (tank 01), one of diesel
-- on pump 2 (tank 02), all on point of sale 001. codcb is the nozzle's code
-- at the controller (the first three status places of a Companytec
-- controller); bic_ds_cod_virgula must equal the decimal code the controller
-- reports with each fueling, or the fueling is refused.
INSERT INTO bombas (codbom, codpro, codpdv, codtan, codcb, ilha, ultimoabastecimento,
                    bic_vl_encerrante_automacao, preco, bic_fl_gera_multiplicador, bic_fl_ativo,
                    bic_fl_abastecimento_manual, multiplicador, bic_bl_bloq_num_abast,
                    bic_cd_concentrador, bic_ds_cod_virgula, bic_fl_tabela_preco,
                    bic_cd_max_abastecimentos, bic_fl_integracaoweb)
VALUES ('01', '00001', '001', '01', '04', 1, 0, 0, 5.899, 'N', 'S', 'N', 0, false, 1, '3E', 'A', 0, 'N'),
       ('02', '00001', '001', '01', '05', 1, 0, 0, 5.899, 'N', 'S', 'N', 0, false, 1, '3E', 'A', 0, 'N'),
       ('03', '00002', '001', '02', '06', 2, 0, 0, 6.099, 'N', 'S', 'N', 0, false, 1, '3E', 'A', 0, 'N')
ON CONFLICT DO NOTHING;

-- The forecourt keys that the reading cycle resets when it starts.
INSERT INTO configpista (codpdv, grupo, chave_configuracao, valor_configuracao, valor_padrao, integracaoweb)
SELECT '001', 'CONCENTRADOR', k.chave, k.valor, k.padrao, 'S'
FROM (VALUES ('CONCENTRADOR_LIGADO_SERVICO', 'NÃO', 'NÃO'),
             ('CONCENTRADOR_REMOTO', 'NÃO', 'NÃO'),
             ('IP_CBC', '127.0.0.1', ''),
             ('PORTA_CONCENTRADOR', '2001', '')) AS k (chave, valor, padrao)
WHERE NOT EXISTS (SELECT 1 FROM configpista c WHERE c.chave_configuracao = k.chave);
