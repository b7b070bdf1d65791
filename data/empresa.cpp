/*
 * Binds the company record to its table columns and derives the answers that depend on more than
 * one stored value. Mapear supplies the table that generic reading, JSON and clearing walk
 * through; two of its properties are written through setters, so filling the object also refreshes
 * the flags AcordoTefAtivo and ReceberAtualizacaoImediata. The other methods work on the fields
 * already in the object and run no query, so the record has to be loaded first. Masks are removed
 * when a value is asked for, and the stored text keeps its punctuation. VerificaVersao is the one
 * question that may also change the object.
 */
#include "data/empresa.hpp"

#include <charconv>
#include <utility>

#include "core/numeros.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"

namespace korvane {

namespace {

// A version number once unmasked: "26.04.5.1" reads 260451.
std::int32_t NumeroVersao(std::string_view versao) {
  // The unmasked text needs a name of its own: the pointers below, and the end pointer that
  // from_chars returns, all point into this string.
  const std::string texto = RetiraMascara(versao);
  // std::from_chars accepts a leading minus but no plus, so one plus is stepped over: "+12" reads
  // 12. A lone "+" is not skipped, so it reaches from_chars and is refused there instead of
  // turning into an empty number.
  const char* inicio = texto.data() + (texto.size() > 1 && texto[0] == '+' ? 1 : 0);
  std::int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(inicio, texto.data() + texto.size(), valor);
  // The whole text must be one number that fits 32 bits. "12a" stops with fim at the "a", and
  // "3000000000" sets erro to out of range; both throw, so a partly read version never gets
  // compared.
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) {
    throw ErroConversao("'" + texto + "' não é um valor inteiro válido");
  }
  return valor;
}

}  // namespace

// An empty text also turns AcordoTefAtivo on, since "N" alone turns it off. A default-constructed
// object has the flag false until this writer runs.
void TEmpresa::SetAct_fl_ativo(std::string valor) {
  act_fl_ativo = std::move(valor);
  // The test reads the member because valor has been moved from by now and its content can no
  // longer be relied on.
  AcordoTefAtivo = act_fl_ativo != "N";
}

// The flag is recomputed on each call, so going from profile 3 to 2 turns it off again.
void TEmpresa::SetRed_cd_servidor_perfil(std::int32_t valor) {
  red_cd_servidor_perfil = valor;
  ReceberAtualizacaoImediata = valor == 3;
}

bool TEmpresa::SimplesNacional() const { return unn_fl_imposto == "S"; }

std::string TEmpresa::telefone_fiscal(std::string_view psTelefone) const {
  // The explicit string_view gives both branches one type and avoids copying the stored phone. The
  // view is used up within this statement, so it cannot outlive the text it points to.
  std::string telefone = RetiraMascara(psTelefone.empty() ? std::string_view(unn_ds_telefone) : psTelefone);
  if (pfi_cd_tipo_contato_filial == 1) {
    // With contact type 1 the mobile number wins even over a phone passed by the caller. It is
    // unmasked before the emptiness test, so a field with nothing left once unmasked counts as
    // missing and the phone chosen above stays.
    std::string celular = RetiraMascara(unn_ds_celular);
    if (!celular.empty()) telefone = std::move(celular);
  }
  return telefone;
}

std::string TEmpresa::unn_ds_cnpj_sem_mascara() const { return RetiraMascara(unn_ds_cnpj); }

// The order of the tests matters: the DEBUG exit comes before any parsing, so in that mode a
// malformed version does not throw and the recorded one stays as it is.
bool TEmpresa::VerificaVersao(std::string_view pVersao_Controle) {
  const auto& palavras = LinhaComando();
  // The size is checked first because the program may be started without arguments, and index 1
  // would then be out of range.
  if (palavras.size() > 1 && palavras[1] == "DEBUG") return true;
  // With nothing recorded there is nothing to compare: the given text is stored without being
  // parsed, so it is not checked to be a number on this path.
  if (!unn_ds_versao_pdv.empty()) {
    const std::int32_t registrada = NumeroVersao(unn_ds_versao_pdv);
    const std::int32_t informada = NumeroVersao(pVersao_Controle);
    // Inside this branch the recorded version is equal or newer, and the second comparison tells
    // the two apart: 260451 against 260451 returns true, 260452 against 260451 returns false. A
    // recorded 260450 against 260451 skips the return and goes on to be replaced.
    if (registrada >= informada) return informada >= registrada;
  }
  // The text is kept as given, mask included, since NumeroVersao unmasks it again at the next
  // check.
  unn_ds_versao_pdv = std::string(pVersao_Controle);
  return true;
}

// Entidade::MapaClasse calls this and registers the result for class-SQL; calling Mapear directly
// gives the same table without registering it.
const Mapeamento& TEmpresa::Mapear() {
  using Self = TEmpresa;
  // Built once, on the first call, and shared by every TEmpresa. Each entry pairs a member with
  // its column, and the two names often differ: unn_cd_unidade_negocio is read from idq,
  // unn_fl_imposto from supersimples. Entries without FieldName name no column. The order counts
  // as well: it is the order of the JSON output and of Clear. AcordoTefAtivo and
  // ReceberAtualizacaoImediata stand after the properties whose setters change them, so Clear
  // writes the flags last and the empty act_fl_ativo does not leave AcordoTefAtivo true.
  static const Mapeamento mapa = Mapeia<Self>(
      "TEmpresa", {TableName("EMPRESA")},
      {
          KORVANE_CAMPO(unn_cd_unidade_negocio, FieldName("idq")),
          KORVANE_CAMPO(unn_ds_cnpj, FieldName("cnpj")),
          KORVANE_CAMPO(unn_ds_inscricao_estadual, FieldName("inscricao_estadual")),
          KORVANE_CAMPO(unn_ds_inscricao_municipal, FieldName("inscricao_municipal")),
          KORVANE_CAMPO(unn_ds_razao_social, FieldName("razao_social")),
          KORVANE_CAMPO(unn_ds_fantasia, FieldName("nome")),
          KORVANE_CAMPO(unn_fl_usa_conexao_web, FieldName("usa_conexao_korvane_web")),
          KORVANE_CAMPO(unn_ds_versao_pdv, FieldName("versao_korvanepdv")),
          KORVANE_CAMPO(unn_ds_logradouro, FieldName("endereco")),
          KORVANE_CAMPO(unn_ds_bairro, FieldName("bairro")),
          KORVANE_CAMPO(cid_ds_cidade, FieldName("cidade")),
          KORVANE_CAMPO(unn_ds_uf, FieldName("estado")),
          KORVANE_CAMPO(unn_ds_cep, FieldName("cep")),
          KORVANE_CAMPO(unn_ds_proprietario, FieldName("proprietario")),
          KORVANE_CAMPO(cid_cd_cidade, FieldName("cod_cidade")),
          KORVANE_CAMPO(unn_cd_numero, FieldName("numero")),
          KORVANE_CAMPO(unn_ds_nfe_certificado, FieldName("unn_ds_nfe_certificado")),
          KORVANE_CAMPO(unn_ds_nfe_pin, FieldName("unn_ds_nfe_pin")),
          KORVANE_CAMPO(unn_ds_versao_ibpt, FieldName("unn_ds_versao_ibpt")),
          KORVANE_CAMPO(unn_ds_telefone, FieldName("fone")),
          KORVANE_CAMPO(rep_ds_nome, FieldName("rep_ds_nome")),
          KORVANE_CAMPO(rep_ds_telefone, FieldName("rep_ds_telefone")),
          CampoComEscritor("red_cd_servidor_perfil", &Self::red_cd_servidor_perfil,
                           &Self::SetRed_cd_servidor_perfil, {FieldName("red_cd_servidor_perfil")}),
          KORVANE_CAMPO(plano_conta_despesa_uso_consumo, FieldName("plano_conta_despesa_uso_consumo")),
          KORVANE_CAMPO(unn_ds_mfe_estabelecimento, FieldName("unn_ds_mfe_estabelecimento")),
          KORVANE_CAMPO(unn_cd_prefixo_vale, FieldName("unn_cd_prefixo_vale")),
          KORVANE_CAMPO(unn_cd_csrt, FieldName("unn_cd_csrt")),
          KORVANE_CAMPO(unn_ds_hash_csrt, FieldName("unn_ds_hash_csrt")),
          KORVANE_CAMPO(unn_fl_placa_sem_mascara, FieldName("unn_fl_placa_sem_mascara")),
          KORVANE_CAMPO(unn_fl_imposto, FieldName("supersimples")),
          KORVANE_CAMPO(rep_ds_contato_suporte, FieldName("rep_ds_contato_suporte")),
          KORVANE_CAMPO(unn_fl_data_base_bom_para, FieldName("unn_fl_data_base_bom_para")),
          KORVANE_CAMPO(unn_cd_tabela_preco_cortesia, FieldName("unn_cd_tabela_preco_cortesia")),
          KORVANE_CAMPO(tlo_ds_usuario, FieldName("tlo_ds_usuario")),
          KORVANE_CAMPO(tlo_ds_senha, FieldName("tlo_ds_senha")),
          KORVANE_CAMPO(tlo_fl_preco_ticketlog, FieldName("tlo_fl_preco_ticketlog")),
          KORVANE_CAMPO(unn_ds_tef_cnpj, FieldName("unn_ds_tef_cnpj")),
          KORVANE_CAMPO(unn_ds_pagpix_cnpj, FieldName("unn_ds_pagpix_cnpj")),
          KORVANE_CAMPO(scn_cd_id_empresa, FieldName("scn_cd_id_empresa")),
          KORVANE_CAMPO(scn_cd_id_filial, FieldName("scn_cd_id_filial")),
          KORVANE_CAMPO(scn_js_promocoes, FieldName("scn_js_promocoes")),
          CampoComEscritor("act_fl_ativo", &Self::act_fl_ativo, &Self::SetAct_fl_ativo,
                           {FieldName("act_fl_ativo")}),
          KORVANE_CAMPO(sel_ds_ibm, FieldName("sel_ds_ibm")),
          KORVANE_CAMPO(unn_bl_desc_icms_base_piscofins, FieldName("unn_bl_desc_icms_base_piscofins")),
          KORVANE_CAMPO(rep_ds_link_suporte, FieldName("rep_ds_link_suporte")),
          KORVANE_CAMPO(ipp_js_component, FieldName("ipp_js_component")),
          KORVANE_CAMPO(unn_ds_token_fidelidade, FieldName("unn_ds_token_fidelidade")),
          KORVANE_CAMPO(unn_ds_client_id_fidelidade, FieldName("unn_ds_client_id_fidelidade")),
          KORVANE_CAMPO(unn_ds_client_secret_fidelidade, FieldName("unn_ds_client_secret_fidelidade")),
          KORVANE_CAMPO(unn_ds_premmia, FieldName("unn_ds_premmia")),
          KORVANE_CAMPO(pfi_bl_cod_externo_nfce_sat, FieldName("unn_bl_cod_externo_nfce_sat")),
          KORVANE_CAMPO(pfi_bl_cod_externo_nfe, FieldName("unn_bl_cod_externo_nfe")),
          KORVANE_CAMPO(scn_ts_ultimo_envio, FieldName("scn_ts_ultimo_envio")),
          KORVANE_CAMPO(scn_tm_hora_envio, FieldName("scn_tm_hora_envio")),
          KORVANE_CAMPO(unn_cd_prazo_dinheiro_premmia, FieldName("unn_cd_prazo_dinheiro_premmia")),
          KORVANE_CAMPO(unn_fl_ativo, FieldName("unn_fl_ativo")),
          KORVANE_CAMPO(gfu_ds_idaplicativo, FieldName("gfu_ds_idaplicativo")),
          KORVANE_CAMPO(gfu_ds_identificador, FieldName("gfu_ds_identificador")),
          KORVANE_CAMPO(unn_bl_juros_cheque_ao_mes),
          KORVANE_CAMPO(unn_vl_pr_juros_cheque),
          KORVANE_CAMPO(unn_ds_cibus_token, FieldName("unn_ds_cibus_token")),
          KORVANE_CAMPO(unn_tx_certificado, FieldName("unn_tx_certificado")),
          KORVANE_CAMPO(unn_bl_integra_por_pdv, FieldName("unn_bl_integra_por_pdv")),
          KORVANE_CAMPO(unn_bl_enviar_venda_premmia, FieldName("unn_bl_enviar_venda_premmia")),
          KORVANE_CAMPO(unn_bl_enviar_abastecimento_fidelidade, FieldName("unn_bl_enviar_abastecimento_fidelidade")),
          KORVANE_CAMPO(unn_ts_bloqueio_consumo_indevido, FieldName("unn_ts_bloqueio_consumo_indevido")),
          KORVANE_CAMPO(mpr_ds_url, FieldName("mpr_ds_url")),
          KORVANE_CAMPO(mpr_ds_company_id, FieldName("mpr_ds_company_id")),
          KORVANE_CAMPO(cha_ds_email, FieldName("cha_ds_email")),
          KORVANE_CAMPO(cha_ds_senha, FieldName("cha_ds_senha")),
          KORVANE_CAMPO(brc_ds_zbrm, FieldName("brc_ds_zbrm")),
          KORVANE_CAMPO(unn_tx_certificado_instalado, FieldName("unn_tx_certificado_instalado")),
          KORVANE_CAMPO(pcx_bl_abastecimento_mesa, FieldName("pcx_bl_abastecimento_mesa")),
          KORVANE_CAMPO(zap_bl_envia_resgate_brinde, FieldName("zap_bl_envia_resgate_brinde")),
          KORVANE_CAMPO(pfi_cd_tipo_contato_filial, FieldName("pfi_cd_tipo_contato_filial")),
          KORVANE_CAMPO(unn_ds_celular, FieldName("unn_ds_celular")),
          KORVANE_CAMPO(pcx_bl_bloq_bico_qtd_aberto, FieldName("pcx_bl_bloq_bico_qtd_aberto")),
          KORVANE_CAMPO(itk_ds_token_rti_gotas, FieldName("itk_ds_token_rti_gotas")),
          KORVANE_CAMPO(unn_fl_premiacao_cliente, FieldName("unn_fl_premiacao_cliente")),
          KORVANE_CAMPO(pfi_cd_crt, FieldName("pfi_cd_crt")),
          KORVANE_CAMPO(pcx_bl_pontua_resgate, FieldName("pcx_bl_pontua_resgate")),
          KORVANE_CAMPO(pfi_cd_prazo_rod, FieldName("pfi_cd_prazo_rod")),
          KORVANE_CAMPO(pfi_cd_cliente_rod, FieldName("pfi_cd_cliente_rod")),
          KORVANE_CAMPO(pfi_vl_por_litro_rod, FieldName("pfi_vl_por_litro_rod")),
          KORVANE_CAMPO(unn_ts_token_premmia, FieldName("unn_ts_token_premmia")),
          KORVANE_CAMPO(unn_ds_token_premmia, FieldName("unn_ds_token_premmia")),
          KORVANE_CAMPO(AcordoTefAtivo),
          KORVANE_CAMPO(ReceberAtualizacaoImediata),
          KORVANE_CAMPO(NomeRede),
          KORVANE_CAMPO(BandeiraConecta),
      });
  // The static lives until the program ends, so callers may keep this reference.
  return mapa;
}

}  // namespace korvane
