/*
 * Holds the write rules of a product, its sale checks, the comparison with the row as it was read,
 * and its column mapping. A value arriving through the mapping passes the setters, which shorten
 * texts and set dependent flags while keeping the full text in a private member. Reading a
 * shortened property through the mapping gives the full text back. GuardaValoresLidos takes a
 * snapshot through those same readers, and PropriedadesAlteradas later compares against it, so the
 * snapshot has to be taken after loading and before any edit.
 */
#include "pricing/produto.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "core/textos.hpp"

namespace korvane {

namespace {

// Length is counted in characters, but the cut is made at the byte size of the first one, so a
// multi-byte first character goes as a whole. "001234" becomes "01234", while "12345" and
// "1234567" stay as they are.
std::string ReferenciaEncurtada(const std::string& valor) {
  if (ComprimentoTexto(valor) != 6) return valor;
  return valor.substr(PrimeirosCaracteres(valor, 1).size());
}

// The limit counts characters, not bytes, so accented text is not cut in the middle of a
// character. A text exactly at the limit is returned whole.
std::string Encurta(const std::string& valor, int limite) {
  return ComprimentoTexto(valor) > limite ? PrimeirosCaracteres(valor, limite) : valor;
}

// The full text while the member still holds its shortened form.
std::string Completo(const std::string& membro, const std::string& completo, const std::string& encurtado) {
  // With "001234" behind it, a member holding "01234" gives "001234", while a member assigned
  // "99999" directly gives "99999". Assigning exactly the shortened form cannot be told apart from
  // leaving it alone, so that also gives the full text.
  return membro == encurtado ? completo : membro;
}

// A shortened text: written through its setter, read for SQL and JSON as the
// full value behind it.
Propriedade CampoEncurtado(std::string nome, void (TProduto::*escritor)(std::string),
                           std::string (TProduto::*completo)() const, std::vector<AtributoPropriedade> atributos) {
  // The reader and the writer are deliberately uneven: a 50-character name written here leaves 35
  // characters in the member, yet reads back with all 50. The static casts require the entity to
  // be a TProduto, which holds as long as the property is used only in this mapping.
  return Propriedade(
      std::move(nome), TipoDeclarado::String, std::move(atributos),
      [completo](const TGenericEntity& e) { return Variante((static_cast<const TProduto&>(e).*completo)()); },
      [escritor](TGenericEntity& e, const Variante& v) { (static_cast<TProduto&>(e).*escritor)(v.Texto()); },
      [](const TGenericEntity&) { return true; });
}

// Read-only and computed: a write is ignored.
Propriedade CampoGrupoCombustivel() {
  // It carries no column name, so it takes no part in what is written to the table. The empty
  // writer lets a loader that meets this name pass over it without changing the group or the type.
  return Propriedade(
      "GrupoCombustivel", TipoDeclarado::Boolean, {},
      [](const TGenericEntity& e) { return Variante(static_cast<const TProduto&>(e).GrupoCombustivel()); },
      [](TGenericEntity&, const Variante&) {}, [](const TGenericEntity&) { return true; });
}

}  // namespace

// The shortened form must be taken before the move, because valor no longer has a dependable
// content afterwards. Both members are set together; ReferenciaCompleta relies on them coming from
// the same value.
void TProduto::SetPro_ds_referencia(std::string valor) {
  pro_ds_referencia = ReferenciaEncurtada(valor);
  referenciaCompleta_ = std::move(valor);
}

// The limit of 35 is repeated in NomeCompleto and has to be the same there, or the held name would
// no longer be recognised as the shortened form and the cut text would be written to the table.
void TProduto::SetPro_ds_produto(std::string valor) {
  pro_ds_produto = Encurta(valor, 35);
  nomeCompleto_ = std::move(valor);
}

// The same pairing as for the name, with the limit of 20 repeated in ResumidoCompleto.
void TProduto::SetPro_ds_resumido(std::string valor) {
  pro_ds_resumido = Encurta(valor, 20);
  resumidoCompleto_ = std::move(valor);
}

// The flag is reset on each call, so a product changed from fuel to another type loses its "S".
// "P" gives "PRODUTO" and "N"; a value outside the table, such as "X" or a lower-case "c", is kept
// unchanged with "N".
void TProduto::SetPro_fl_tipo(std::string valor) {
  pro_fl_possui_lmc = "N";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kPalavras{{
      {"C", "COMBUSTIVEL"},
      {"P", "PRODUTO"},
      {"I", "INSUMO"},
      {"O", "COMPOSTO"},
      {"U", "USO CONSUMO"},
      {"K", "KIT"},
      {"S", "SERVICO"},
  }};
  pro_fl_tipo = std::move(valor);
  for (const auto& [letra, palavra] : kPalavras) {
    if (pro_fl_tipo == letra) {
      pro_fl_tipo = std::string(palavra);
      break;
    }
  }
  // Tested after the translation, so the letter "C" and the word "COMBUSTIVEL" give the same
  // result. A value read back as a word can therefore be set again without losing the flag.
  if (pro_fl_tipo == "COMBUSTIVEL") pro_fl_possui_lmc = "S";
}

// Zero and negative rates give "N". Both members have their own column, so raising the rate from 0
// to 5 makes PropriedadesAlteradas report DESCONTO as well as PERDESCONTO.
void TProduto::SetPds_vl_pr_desconto(double valor) {
  pds_vl_pr_desconto = valor;
  pro_fl_desconto = valor > 0 ? "S" : "N";
}

// The text has no padding: 7 gives "7", and 0 gives "0" rather than an empty code. The number
// itself has no column; the code it sets is stored in CODLMC.
void TProduto::SetPro_cd_produto_lmc(std::int32_t valor) {
  pro_cd_produto_lmc = valor;
  pro_ds_cod_lmc = std::to_string(valor);
}

// The stored text is shortened again by the same function the setter used, and the result is
// compared with the member. A change to the shortening rule thus reaches both sides at once.
std::string TProduto::ReferenciaCompleta() const {
  return Completo(pro_ds_referencia, referenciaCompleta_, ReferenciaEncurtada(referenciaCompleta_));
}

std::string TProduto::NomeCompleto() const {
  return Completo(pro_ds_produto, nomeCompleto_, Encurta(nomeCompleto_, 35));
}

std::string TProduto::ResumidoCompleto() const {
  return Completo(pro_ds_resumido, resumidoCompleto_, Encurta(resumidoCompleto_, 20));
}

// Either sign is enough, so a product in group "001" counts as fuel even when its type is another
// word or empty.
bool TProduto::GrupoCombustivel() const { return pro_ds_grupo == "001" || pro_fl_tipo == "COMBUSTIVEL"; }

// All the conditions must hold, so any single exemption allows the sale. An empty flag counts as
// not "S": a "PRODUTO" outside group "001" with CST "000" and an empty flag is blocked, and the
// same product with CST "090" is not.
bool TProduto::BloqueiaEstoqueNegativo() const {
  return pun_fl_vende_estoque_negativo != "S" && !GrupoCombustivel() && pti_ds_cst_saida != "090" &&
         pti_ds_cst_saida != "099";
}

// Only the length is tested, neither the digits nor the check digit. "1234567" gives "SEM GTIN"
// and "78901234" is returned as it is.
std::string TProduto::getCodigoBarras() const {
  std::string codigo = Trim(pro_ds_codigo_barra);
  return ComprimentoTexto(codigo) >= 8 ? codigo : std::string("SEM GTIN");
}

// The checks run from the tax situation to the rate, the price and the name, and the first one
// that fails decides. The caller gets only the yes or no, not which check failed.
bool TProduto::VerificaCadastroCorretoProduto(bool bpSimplesNacional) const {
  static constexpr std::array<std::string_view, 13> kSituacoes{"00", "20", "30", "40", "41", "60", "61",
                                                               "70", "99", "02", "15", "53", "90"};
  // Skips the origin digit and takes the next two characters: "060" gives "60". A CST stored
  // without its origin, such as "60", gives "0", which is not listed, so the product is refused.
  // An empty CST gives an empty text and is refused too; the offset is then 0, so substr does not
  // throw.
  const std::string situacao = PrimeirosCaracteres(
      std::string_view(pti_ds_cst_saida).substr(PrimeirosCaracteres(pti_ds_cst_saida, 1).size()), 2);
  bool listada = false;
  for (const auto s : kSituacoes) listada = listada || situacao == s;
  if (!listada) return false;
  // Only situation "00" needs a rate. "000" with a rate of 0 is refused under the normal regime
  // and passes this step under the simplified one, while "060" passes it under both.
  if (pti_vl_pr_icms_saida <= 0 && situacao == "00" && !bpSimplesNacional) return false;
  // Written as a negated comparison so that a price that is not a number is refused along with
  // zero and negative ones.
  if (!(pun_vl_preco_venda > 0)) return false;
  return !TextoEmBranco(pro_ds_produto);
}

// Calling it again replaces the earlier snapshot, which moves the point that later changes are
// measured from.
void TProduto::GuardaValoresLidos() {
  const auto& propriedades = Mapa().Propriedades();
  std::vector<Variante> valores;
  valores.reserve(propriedades.size());
  // Unmapped properties get an empty placeholder, because PropriedadesAlteradas finds the
  // remembered value by the same index. Leaving them out would shift each value after them onto
  // the wrong property.
  for (const auto& p : propriedades) valores.push_back(p.Mapeada() ? p.Ler(*this) : Variante());
  valoresLidos_ = std::move(valores);
}

// After a read, changing only the sale price gives a list with just the VALVENDA property. A field
// set back to the value it was read with drops out again. The pointers refer to entries of the
// mapping, which owns them; the caller must not delete them.
std::vector<const Propriedade*> TProduto::PropriedadesAlteradas() const {
  const Mapeamento& mapa = Mapa();
  const auto& propriedades = mapa.Propriedades();
  std::vector<const Propriedade*> alteradas;
  for (size_t i = 0; i < propriedades.size(); ++i) {
    const Propriedade& p = propriedades[i];
    const auto colunas = p.Colunas();
    // The test for no columns comes first because front() on an empty list is undefined. The key
    // is left out since it identifies the row and is not a value to update.
    if (colunas.empty() || mapa.EhChave(colunas.front())) continue;
    // The first test also guards the second: without a snapshot the optional is never
    // dereferenced, and the property is listed. Ler gives the full text for shortened properties,
    // so the shortening alone never counts as a change.
    if (!valoresLidos_ || !(p.Ler(*this) == (*valoresLidos_)[i])) alteradas.push_back(&p);
  }
  return alteradas;
}

const Mapeamento& TProduto::Mapear() {
  using Self = TProduto;
  // Some names cross over: member pro_ds_referencia is column CODPRO, while column
  // pro_ds_referencia belongs to pro_ds_referencia_web. Entries without a FieldName have no
  // column. POSSUI_LMC, DESCONTO and CODLMC stand before the properties whose setters overwrite
  // them, so a loader that follows this order ends with the derived value; moving them after would
  // let the loaded one win. A member with a setter needs CampoEncurtado or CampoComEscritor, since
  // its rule runs only through that writer.
  static const Mapeamento mapa = Mapeia<Self>(
      "TProduto", {TableName("PRODUTOS"), KeyField("IDQ"), ReferenceField("CODPRO")},
      {
          KORVANE_CAMPO(pro_cd_produto, FieldName("IDQ")),
          CampoEncurtado("pro_ds_referencia", &Self::SetPro_ds_referencia,
                         &Self::ReferenciaCompleta, {FieldName("CODPRO")}),
          CampoEncurtado("pro_ds_produto", &Self::SetPro_ds_produto, &Self::NomeCompleto,
                         {FieldName("NOMPRO")}),
          CampoEncurtado("pro_ds_resumido", &Self::SetPro_ds_resumido,
                         &Self::ResumidoCompleto, {FieldName("DESCRICAO_RESUMIDA")}),
          KORVANE_CAMPO(pro_ds_grupo, FieldName("CODGRU")),
          KORVANE_CAMPO(pro_ds_unidade_medida_venda, FieldName("UNI")),
          KORVANE_CAMPO(pti_ds_cst_saida, FieldName("CSTSAI")),
          KORVANE_CAMPO(pun_vl_quantidade, FieldName("QTDEAT")),
          KORVANE_CAMPO(pti_vl_pr_icms_saida, FieldName("PERICMSE")),
          KORVANE_CAMPO(ptp_vl_pr_cofins_saida, FieldName("PERCOF")),
          KORVANE_CAMPO(ptp_vl_pr_pis_saida, FieldName("PERPIS")),
          KORVANE_CAMPO(pun_vl_preco_venda, FieldName("VALVENDA")),
          KORVANE_CAMPO(pun_vl_preco_custo, FieldName("CUSTO")),
          KORVANE_CAMPO(pro_ds_cod_lmc, FieldName("CODLMC")),
          KORVANE_CAMPO(pun_vl_preco_compra, FieldName("PRECO_COMPRA")),
          KORVANE_CAMPO(pro_ds_unidade_medida_compra, FieldName("UNICOMPRA")),
          KORVANE_CAMPO(pun_fl_vende_estoque_negativo, FieldName("VENDEESTOQUENEGATIVO")),
          KORVANE_CAMPO(pro_fl_estoque, FieldName("POSSUI_ESTOQUE")),
          KORVANE_CAMPO(pro_ds_ncm, FieldName("NCM")),
          KORVANE_CAMPO(pun_fl_ativo, FieldName("ATIVO")),
          KORVANE_CAMPO(pro_fl_participa_premiacao, FieldName("PRO_PARTICIPAPREMIACAO")),
          KORVANE_CAMPO(ptp_ds_cst_pis_saida, FieldName("CST_PIS_SAI")),
          KORVANE_CAMPO(ptp_ds_cst_cofins_saida, FieldName("CST_COFINS_SAI")),
          KORVANE_CAMPO(ptp_ds_cst_pis_entrada, FieldName("CST_PIS_ENT")),
          KORVANE_CAMPO(ptp_ds_cst_cofins_entrada, FieldName("CST_COFINS_ENT")),
          KORVANE_CAMPO(pro_ds_codigo_receita, FieldName("CODIGO_NATUREZA_RECEITA")),
          KORVANE_CAMPO(pro_fl_balanca, FieldName("BALANCA")),
          KORVANE_CAMPO(pro_fl_vende_fracionado, FieldName("VENDEFRACIONADO")),
          KORVANE_CAMPO(pro_ds_md5, FieldName("PRO_DS_MD5")),
          KORVANE_CAMPO(pro_fl_possui_lmc, FieldName("POSSUI_LMC")),
          CampoComEscritor("pro_fl_tipo", &Self::pro_fl_tipo, &Self::SetPro_fl_tipo, {FieldName("TPPROD")}),
          KORVANE_CAMPO(pro_fl_desconto, FieldName("DESCONTO")),
          CampoComEscritor("pds_vl_pr_desconto", &Self::pds_vl_pr_desconto, &Self::SetPds_vl_pr_desconto,
                           {FieldName("PERDESCONTO")}),
          KORVANE_CAMPO(prl_fl_tipo, FieldName("TPCOMBUSTIVEL")),
          KORVANE_CAMPO(ccu_ds_referencia, FieldName("CODCCU")),
          KORVANE_CAMPO(prc_vl_comissao, FieldName("PERCOM")),
          KORVANE_CAMPO(pro_ds_cest, FieldName("CEST")),
          KORVANE_CAMPO(pro_ds_anp, FieldName("CODIGO_ANP")),
          KORVANE_CAMPO(pro_cd_imagem_touch, FieldName("IMAGEMTOUCH")),
          KORVANE_CAMPO(pro_cd_posicao_touch, FieldName("POSICAOTOUCH")),
          KORVANE_CAMPO(pti_ds_csosn, FieldName("CSOSN")),
          KORVANE_CAMPO(pro_vl_fator_premiacao, FieldName("PRO_VL_FATOR_PREMIACAO")),
          KORVANE_CAMPO(pro_vl_quant_min_premiacao, FieldName("PRO_VL_QUANT_MIN_PREMIACAO")),
          KORVANE_CAMPO(pro_fl_gera_pedido, FieldName("PRO_FL_GERA_PEDIDO")),
          KORVANE_CAMPO(pro_cd_produto_sub_grupo, FieldName("PRO_CD_PRODUTO_SUB_GRUPO")),
          KORVANE_CAMPO(pro_ds_cfop_saida, FieldName("pro_ds_cfop_saida")),
          KORVANE_CAMPO(pro_vl_preco_minimo, FieldName("PRECO_MINIMO")),
          KORVANE_CAMPO(pun_fl_tabela_preco, FieldName("pun_fl_tabela_preco")),
          KORVANE_CAMPO(pun_vl_tabela_preco, FieldName("pun_vl_tabela_preco")),
          KORVANE_CAMPO(pro_ds_codigo_barra, FieldName("codbar")),
          KORVANE_CAMPO(pun_vl_iss_percentual, FieldName("periss")),
          KORVANE_CAMPO(pro_ds_cod_abrasf, FieldName("pro_ds_cod_abrasf")),
          KORVANE_CAMPO(pro_ds_cod_benef, FieldName("PRO_DS_COD_BENEF")),
          KORVANE_CAMPO(pro_ds_referencia_web, FieldName("pro_ds_referencia")),
          KORVANE_CAMPO(pgl_vl_pr_glp, FieldName("pgl_vl_pr_glp")),
          KORVANE_CAMPO(pgl_vl_pr_gas_natural, FieldName("pgl_vl_pr_gas_natural")),
          KORVANE_CAMPO(pgl_vl_pr_gas_natural_importado, FieldName("pgl_vl_pr_gas_natural_importado")),
          KORVANE_CAMPO(pgl_vl_partida, FieldName("pgl_vl_partida")),
          KORVANE_CAMPO(pro_fl_destaca_insumos, FieldName("pro_fl_destaca_insumos")),
          KORVANE_CAMPO(pun_ds_fabricante, FieldName("pun_ds_fabricante")),
          KORVANE_CAMPO(pti_vl_pr_fcp, FieldName("pti_vl_pr_fcp")),
          KORVANE_CAMPO(pro_fl_usa_codigo_barra, FieldName("pro_fl_usa_codigo_barras")),
          KORVANE_CAMPO(pro_ds_identificador_tmpay, FieldName("pro_ds_identificador_tmpay")),
          KORVANE_CAMPO(ipp_ds_codigo, FieldName("ipp_ds_codigo")),
          KORVANE_CAMPO(ipp_cd_tipo_componente, FieldName("ipp_cd_tipo_componente")),
          KORVANE_CAMPO(ipp_fl_estoque, FieldName("ipp_fl_estoque")),
          KORVANE_CAMPO(ipp_cd_qtd_km, FieldName("ipp_cd_qtd_km")),
          KORVANE_CAMPO(ipp_ds_descricao_pro_frotas, FieldName("ipp_ds_descricao_pro_frotas")),
          KORVANE_CAMPO(pro_fl_depto_selcon, FieldName("pro_fl_depto_selcon")),
          KORVANE_CAMPO(sel_ds_cod_mix, FieldName("sel_ds_cod_mix")),
          KORVANE_CAMPO(sel_ds_ean_pac, FieldName("sel_ds_ean_pac")),
          KORVANE_CAMPO(sel_ds_cod_produto, FieldName("sel_ds_cod_produto")),
          KORVANE_CAMPO(sel_ds_cod_barra_principal, FieldName("sel_ds_cod_barra_principal")),
          KORVANE_CAMPO(pro_fl_envia_gtin, FieldName("pro_fl_envia_gtin")),
          KORVANE_CAMPO(pro_cd_quant_compl_sem_cobr, FieldName("pro_cd_quant_compl_sem_cobr")),
          KORVANE_CAMPO(pun_vl_preco_venda_c, FieldName("pun_vl_preco_venda_c")),
          KORVANE_CAMPO(pti_cd_motivo_desoneracao, FieldName("pti_cd_motivo_desoneracao")),
          KORVANE_CAMPO(pun_fl_bc_preco_venda, FieldName("pun_fl_bc_preco_venda")),
          KORVANE_CAMPO(pro_bl_imprimir_expedicao, FieldName("pro_bl_imprimir_expedicao")),
          KORVANE_CAMPO(pun_vl_pmpf, FieldName("pun_vl_pmpf")),
          KORVANE_CAMPO(pun_vl_pr_pmpf_estadual, FieldName("pun_vl_pr_pmpf_estadual")),
          KORVANE_CAMPO(pun_vl_pr_pmpf_federal, FieldName("pun_vl_pr_pmpf_federal")),
          KORVANE_CAMPO(pro_ds_codigo_premmia, FieldName("pro_ds_codigo_premmia")),
          KORVANE_CAMPO(codigo_premmia, FieldName("codigo_premmia")),
          KORVANE_CAMPO(bcc_dt_data_final_br, FieldName("bcc_dt_data_final_br")),
          KORVANE_CAMPO(pro_ds_codigo_externo, FieldName("pro_ds_codigo_externo")),
          KORVANE_CAMPO(pro_pr_mono_icms_ret, FieldName("pro_pr_mono_icms_ret")),
          KORVANE_CAMPO(pro_cd_produto_grupo),
          CampoComEscritor("pro_cd_produto_lmc", &Self::pro_cd_produto_lmc, &Self::SetPro_cd_produto_lmc),
          CampoGrupoCombustivel(),
          KORVANE_CAMPO(pun_vl_densidade, FieldName("pun_vl_densidade")),
          KORVANE_CAMPO(pti_vl_pr_red_bc_icms, FieldName("pti_vl_pr_red_bc_icms")),
          KORVANE_CAMPO(pti_vl_pr_red_bc_icms_st, FieldName("pti_vl_pr_red_bc_icms_st")),
          KORVANE_CAMPO(pro_Vl_Pr_Mistura_Biodisel, FieldName("pro_Vl_Pr_Mistura_Biodisel")),
          KORVANE_CAMPO(pro_js_produto_origem, FieldName("pro_js_produto_origem")),
          KORVANE_CAMPO(ipp_ds_cod_grupo, FieldName("ipp_ds_cod_grupo")),
          KORVANE_CAMPO(gfp_cd_codigo_gasfourus, FieldName("gfp_cd_codigo_gasfourus")),
          KORVANE_CAMPO(pro_cd_produto_sub_grupo_b, FieldName("pro_cd_produto_sub_grupo_b")),
          KORVANE_CAMPO(pro_cd_produto_sub_grupo_c, FieldName("pro_cd_produto_sub_grupo_c")),
          KORVANE_CAMPO(ptc_vl_pr_ir, FieldName("ptc_vl_pr_ir")),
          KORVANE_CAMPO(ptc_vl_pr_bc_ir, FieldName("ptc_vl_pr_bc_ir")),
          KORVANE_CAMPO(ptc_vl_pr_bc_csll, FieldName("ptc_vl_pr_bc_csll")),
          KORVANE_CAMPO(ptc_vl_pr_csll, FieldName("ptc_vl_pr_csll")),
          KORVANE_CAMPO(brp_ds_posicao_livre, FieldName("brp_ds_posicao_livre")),
          KORVANE_CAMPO(brp_ds_ean_br, FieldName("brp_ds_ean_br")),
          KORVANE_CAMPO(pti_cd_produto_tribut_icms, FieldName("pti_cd_produto_tribut_icms")),
          KORVANE_CAMPO(pun_ds_unidade_tributavel, FieldName("pun_ds_unidade_tributavel")),
          KORVANE_CAMPO(pun_vl_conversao_tributavel, FieldName("pun_vl_conversao_tributavel")),
          KORVANE_CAMPO(ptp_vl_pr_bc_pis_saida, FieldName("ptp_vl_pr_bc_pis_saida")),
          KORVANE_CAMPO(ptp_vl_pr_bc_cofins_saida, FieldName("ptp_vl_pr_bc_cofins_saida")),
          KORVANE_CAMPO(pun_ds_unidade_medida_etiqueta, FieldName("pun_ds_unidade_medida_etiqueta")),
          KORVANE_CAMPO(pun_vl_preco_unidade_medida, FieldName("pun_vl_preco_unidade_medida")),
          KORVANE_CAMPO(pun_vl_custo_unitario, FieldName("pun_vl_custo_unitario")),
          KORVANE_CAMPO(pun_vl_custo_medio, FieldName("pun_vl_custo_medio")),
          KORVANE_CAMPO(pun_vl_ad_rem_cbs, FieldName("pun_vl_ad_rem_cbs")),
          KORVANE_CAMPO(pun_vl_ad_rem_ibs, FieldName("pun_vl_ad_rem_ibs")),
          KORVANE_CAMPO(ctp_cd_cbs_ibs_classi_trib, FieldName("ctp_cd_cbs_ibs_classi_trib")),
          KORVANE_CAMPO(tid_vl_aliquota, FieldName("tid_vl_aliquota")),
          KORVANE_CAMPO(aud_ds_uf, FieldName("aud_ds_uf")),
          KORVANE_CAMPO(aud_ds_ncm, FieldName("aud_ds_ncm")),
          KORVANE_CAMPO(aud_ds_descricao_anp, FieldName("aud_ds_descricao_anp")),
          KORVANE_CAMPO(aud_cd_versao, FieldName("aud_cd_versao")),
          KORVANE_CAMPO(QuantidadeDefinida),
          KORVANE_CAMPO(CodigoAbastecimento),
      });
  return mapa;
}

}  // namespace korvane
