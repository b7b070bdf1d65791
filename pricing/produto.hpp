#pragma once
// The product record (table PRODUTOS), shared by the whole suite: fuels and
// shop items with their three price levels and tax data. The service reads
// it on the forecourt's road and writes back only the sale price.
//
// Six properties apply a rule when written (by the row reader, the JSON
// loader or a setter): the reference, name and short description are held
// shortened, the type word and the discount rate set their flags, and the
// fuel-book number sets its code. A shortened text keeps the stored value
// beside it, and that stored value is what SQL writes, so a product written
// back never shortens a column another program filled.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/entidade.hpp"

namespace korvane {

struct TProduto : Entidade<TProduto> {
  std::int32_t pro_cd_produto = 0;  // key (IDQ)
  std::string pro_ds_referencia;    // CODPRO, five characters; set through SetPro_ds_referencia
  std::string pro_ds_produto;       // name, at most 35 characters; set through SetPro_ds_produto
  std::string pro_ds_resumido;      // short description, at most 20 characters; SetPro_ds_resumido
  std::string pro_ds_grupo;         // group reference; "001" is the fuel group
  std::string pro_ds_unidade_medida_venda;
  std::string pti_ds_cst_saida;  // origin digit and two-digit tax situation
  double pun_vl_quantidade = 0;  // stock kept on the product row
  double pti_vl_pr_icms_saida = 0;
  double ptp_vl_pr_cofins_saida = 0;
  double ptp_vl_pr_pis_saida = 0;
  double pun_vl_preco_venda = 0;  // level A
  double pun_vl_preco_custo = 0;
  std::string pro_ds_cod_lmc;  // fuel-book code
  double pun_vl_preco_compra = 0;
  std::string pro_ds_unidade_medida_compra;
  std::string pun_fl_vende_estoque_negativo;
  std::string pro_fl_estoque;
  std::string pro_ds_ncm;
  std::string pun_fl_ativo;
  std::string pro_fl_participa_premiacao;
  std::string ptp_ds_cst_pis_saida;
  std::string ptp_ds_cst_cofins_saida;
  std::string ptp_ds_cst_pis_entrada;
  std::string ptp_ds_cst_cofins_entrada;
  std::string pro_ds_codigo_receita;
  std::string pro_fl_balanca;
  std::string pro_fl_vende_fracionado;
  std::string pro_ds_md5;
  std::string pro_fl_possui_lmc;  // follows pro_fl_tipo
  std::string pro_fl_tipo;        // type word; set through SetPro_fl_tipo
  std::string pro_fl_desconto;    // follows pds_vl_pr_desconto
  double pds_vl_pr_desconto = 0;  // set through SetPds_vl_pr_desconto
  std::string prl_fl_tipo;        // one-letter fuel kind
  std::string ccu_ds_referencia;
  double prc_vl_comissao = 0;
  std::string pro_ds_cest;
  std::string pro_ds_anp;
  std::int32_t pro_cd_imagem_touch = 0;
  std::int32_t pro_cd_posicao_touch = 0;
  std::string pti_ds_csosn;
  double pro_vl_fator_premiacao = 0;
  double pro_vl_quant_min_premiacao = 0;
  std::string pro_fl_gera_pedido;
  std::int32_t pro_cd_produto_sub_grupo = 0;
  std::string pro_ds_cfop_saida;
  double pro_vl_preco_minimo = 0;
  std::string pun_fl_tabela_preco;
  double pun_vl_tabela_preco = 0;  // level B
  std::string pro_ds_codigo_barra;
  double pun_vl_iss_percentual = 0;
  std::string pro_ds_cod_abrasf;
  std::string pro_ds_cod_benef;
  std::string pro_ds_referencia_web;
  double pgl_vl_pr_glp = 0;
  double pgl_vl_pr_gas_natural = 0;
  double pgl_vl_pr_gas_natural_importado = 0;
  double pgl_vl_partida = 0;
  std::string pro_fl_destaca_insumos;
  std::string pun_ds_fabricante;
  double pti_vl_pr_fcp = 0;
  std::string pro_fl_usa_codigo_barra;
  std::string pro_ds_identificador_tmpay;
  std::string ipp_ds_codigo;
  std::int32_t ipp_cd_tipo_componente = 0;
  std::string ipp_fl_estoque;
  std::int32_t ipp_cd_qtd_km = 0;
  std::string ipp_ds_descricao_pro_frotas;
  std::string pro_fl_depto_selcon;
  std::string sel_ds_cod_mix;
  std::string sel_ds_ean_pac;
  std::string sel_ds_cod_produto;
  std::string sel_ds_cod_barra_principal;
  std::string pro_fl_envia_gtin;
  std::int32_t pro_cd_quant_compl_sem_cobr = 0;
  double pun_vl_preco_venda_c = 0;  // level C
  std::int32_t pti_cd_motivo_desoneracao = 0;
  std::string pun_fl_bc_preco_venda;  // level ("A", "B", "C") card prices defer to
  bool pro_bl_imprimir_expedicao = false;
  double pun_vl_pmpf = 0;
  double pun_vl_pr_pmpf_estadual = 0;
  double pun_vl_pr_pmpf_federal = 0;
  std::string pro_ds_codigo_premmia;
  std::string codigo_premmia;
  TDate bcc_dt_data_final_br;
  std::string pro_ds_codigo_externo;
  double pro_pr_mono_icms_ret = 0;
  std::int32_t pro_cd_produto_grupo = 0;  // not stored
  std::int32_t pro_cd_produto_lmc = 0;    // not stored; set through SetPro_cd_produto_lmc
  double pun_vl_densidade = 0;
  double pti_vl_pr_red_bc_icms = 0;
  double pti_vl_pr_red_bc_icms_st = 0;
  double pro_Vl_Pr_Mistura_Biodisel = 0;
  std::string pro_js_produto_origem;
  std::string ipp_ds_cod_grupo;
  std::int32_t gfp_cd_codigo_gasfourus = 0;
  std::int32_t pro_cd_produto_sub_grupo_b = 0;
  std::int32_t pro_cd_produto_sub_grupo_c = 0;
  double ptc_vl_pr_ir = 0;
  double ptc_vl_pr_bc_ir = 0;
  double ptc_vl_pr_bc_csll = 0;
  double ptc_vl_pr_csll = 0;
  std::string brp_ds_posicao_livre;
  std::string brp_ds_ean_br;
  std::int32_t pti_cd_produto_tribut_icms = 0;
  std::string pun_ds_unidade_tributavel;
  double pun_vl_conversao_tributavel = 0;
  double ptp_vl_pr_bc_pis_saida = 0;
  double ptp_vl_pr_bc_cofins_saida = 0;
  std::string pun_ds_unidade_medida_etiqueta;
  double pun_vl_preco_unidade_medida = 0;
  double pun_vl_custo_unitario = 0;
  double pun_vl_custo_medio = 0;
  double pun_vl_ad_rem_cbs = 0;
  double pun_vl_ad_rem_ibs = 0;
  std::int32_t ctp_cd_cbs_ibs_classi_trib = 0;
  double tid_vl_aliquota = 0;  // currency: numeric(18,2) in the table
  std::string aud_ds_uf;
  std::string aud_ds_ncm;
  std::string aud_ds_descricao_anp;
  std::int32_t aud_cd_versao = 0;
  double QuantidadeDefinida = 0;        // not stored
  std::int32_t CodigoAbastecimento = 0;  // not stored

  // ------------------------------------------------------- property rules

  // A value of exactly 6 characters is held without its first character.
  void SetPro_ds_referencia(std::string valor);
  // Held as its first 35 characters.
  void SetPro_ds_produto(std::string valor);
  // Held as its first 20 characters.
  void SetPro_ds_resumido(std::string valor);
  // One-letter codes become words ("C" "COMBUSTIVEL", "P" "PRODUTO", ...);
  // pro_fl_possui_lmc becomes "S" exactly for "COMBUSTIVEL".
  void SetPro_fl_tipo(std::string valor);
  // pro_fl_desconto becomes "S" exactly for a rate above 0.
  void SetPds_vl_pr_desconto(double valor);
  // pro_ds_cod_lmc becomes the number's decimal text.
  void SetPro_cd_produto_lmc(std::int32_t valor);

  // The full value behind a shortened text: the last value set when the
  // member still holds its shortened form, else the member (assigned
  // directly). This is what the table receives.
  std::string ReferenciaCompleta() const;
  std::string NomeCompleto() const;
  std::string ResumidoCompleto() const;

  // ------------------------------------------------------------- checks

  // Group "001" or type "COMBUSTIVEL".
  bool GrupoCombustivel() const;
  // The product's own settings forbid selling below zero stock: not "S" in
  // pun_fl_vende_estoque_negativo, not a fuel, and a sale CST other than
  // "090" and "099".
  bool BloqueiaEstoqueNegativo() const;
  // The trimmed main bar code when it has 8 characters or more, else "SEM GTIN".
  std::string getCodigoBarras() const;
  // The registration is complete enough to sell: a listed tax situation, a
  // rate for a fully taxed sale (unless under the simplified regime), a
  // price above 0 and a name.
  bool VerificaCadastroCorretoProduto(bool bpSimplesNacional) const;

  // --------------------------------------------------- row as it was read

  // Remembers the column values as they are now (the data-access object
  // calls it right after reading the row).
  void GuardaValoresLidos();
  bool TemValoresLidos() const { return valoresLidos_.has_value(); }
  // The mapped, non-key properties whose value differs from the remembered
  // one; every mapped, non-key property when nothing was remembered.
  std::vector<const Propriedade*> PropriedadesAlteradas() const;

  static const Mapeamento& Mapear();

 private:
  std::string referenciaCompleta_;
  std::string nomeCompleto_;
  std::string resumidoCompleto_;
  std::optional<std::vector<Variante>> valoresLidos_;
};

// A list owns its products.
using ListaProdutos = std::vector<std::unique_ptr<TProduto>>;

}  // namespace korvane
