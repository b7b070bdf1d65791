// Totalizer jump check of an accepted fueling: a wrap of the controller's
// counter, an overflow, a gap that some unreported delivery filled (stored as
// a gap fueling) or a board change (two discontinuities). Everything runs on
// the caller's connection inside the caller's transaction.
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/descontinuidade.hpp"
#include "forecourt/descontinuidade_dao.hpp"

namespace korvane {

namespace {

constexpr double kVoltaContador = 1000000.0;

// Two decimals the way a fixed "%18.2f" text rounds them, read back; the text
// is built without any locale.
double ArredondaDuasCasasTexto(double valor) {
  if (!std::isfinite(valor)) return valor;
  char texto[400];
  const auto escrito = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::fixed, 2);
  if (escrito.ec != std::errc()) return valor;
  double lido = valor;
  std::from_chars(texto, escrito.ptr, lido, std::chars_format::fixed);
  return lido;
}

// The current time of day, to the second.
TTime HoraAtual() {
  const PartesDataHora agora = TDateTime::Agora().Partes();
  return TTime(TDateTime::De(1899, 12, 30, agora.hora, agora.minuto, agora.segundo));
}

bool ConcentradorUsaEncerranteFiscal(pg::Connection& conexao, std::int32_t concentrador) {
  const pg::Result r = conexao.Execute(
      "SELECT con_bl_encerrante_fiscal FROM concentrador WHERE con_cd_concentrador = $1", {concentrador});
  return r.Rows() > 0 && !r.IsNull(0, 0) && r.Text(0, 0) == "t";
}

}  // namespace

void TAbastecimento::VerificaSaltoEncerrantes(pg::Connection& pConexao, double pEncAnterior,
                                              std::int32_t con_cd_limite_descontinuidade) {
  const double tolerancia = abt_fl_tipo_combustivel == "N" ? 0.6 : 0.05;
  const double litros = abt_vl_volume_abastecido;
  const double salto = ArredondaDuasCasasTexto(abt_vl_encerrante_automacao - litros - pEncAnterior);
  QuantidadeSaltoEncerrante = salto;
  const double limite = con_cd_limite_descontinuidade;

  // A discontinuity record of the two branches that write a complete one.
  const auto registroCompleto = [&](const std::string& motivo, const std::string& justificativa) {
    TDescontinuidade d;
    d.des_cd_bomba = ZerosEsquerda(abt_cd_bomba, 3);
    d.des_cd_bico = BicoDaEstacao();
    d.des_dt_data = TDate(abt_dt_abastecimento);
    d.des_tm_hora = HoraAtual();
    d.des_ds_motivo = motivo;
    d.des_ds_justificatica = justificativa;
    d.des_ds_medidas_adotadas = "Reinincio de encerrante";
    d.des_vl_encerrante_inicial = pEncAnterior + (litros - abt_vl_encerrante_automacao - 0.001);
    d.des_vl_encerrante_final = 0;
    d.des_fl_situacao = "F";
    return d;
  };

  if (FBico && FBico->bic_bl_gera_multiplicador() &&
      litros - (abt_vl_encerrante_automacao - FBico->bic_cd_multiplicador * kVoltaContador) > 0.01) {
    // The nozzle row reaches the database when the fueling is stored.
    FBico->bic_cd_multiplicador += 1;
    FBico->bic_fl_multiplicador_atualizado = "S";
    abt_vl_encerrante_automacao += kVoltaContador;
  } else if (litros - abt_vl_encerrante_automacao > 0.01) {
    TDescontinuidade d =
        registroCompleto("Estouro de encerrante", "Encerrante estrapalou o limite de casas");
    abt_cd_descontinuidade = d.DescontinuidadeEstouroEncerrante(pConexao);
  } else if (salto > tolerancia && salto <= limite) {
    tipoInconsistencia = TInconsistencias::_tiSaltoDeEncerrante;
    GravaAbastecimentoSaldo(pConexao, abt_ds_codigo_cbc, abt_vl_preco_unitario, abt_vl_encerrante_automacao - litros,
                            salto);
    EscreveLog("[Falha de Abastecimento] Bomba:" + BicoDaEstacao() + "Litros:" + Texto15Digitos(salto));
  } else if (salto > limite || salto < -tolerancia) {
    // Both records are written, but the till's row is split once, by the
    // "I" record, at the previous totalizer and the new one: a split at the
    // "F" record's totalizer would put litres never sold in the till.
    TDescontinuidade d = registroCompleto("Encerrante voltou - troca de placa", "Troca de placa da automação");
    TDescontinuidadeDao(pConexao).incluir(d);
    abt_cd_descontinuidade = d.des_cd_descontinuidade;
    tipoInconsistencia = TInconsistencias::_tiDescontinuidadeDeEncerrante;
    abt_cd_descontinuidade = DescontinuidadeEncerrante(pConexao, pEncAnterior);
    const std::string nota = "[SALTO DE ENCERRANTE " + std::to_string(con_cd_limite_descontinuidade) + "]";
    EscreveLog(nota + abt_ds_string_full);
    AcrescentaNota(nota);
  }
}

void TAbastecimento::GravaAbastecimentoSaldo(pg::Connection& pConexao, const std::string& pCodCb,
                                             double pPrecoUnitario, double pEncerrante, double pDiferenca) {
  auto saldo = std::make_unique<TAbastecimento>();
  saldo->pro_ds_referencia_original = pro_ds_referencia_original;
  saldo->pro_ds_referencia = pro_ds_referencia;
  saldo->abt_cd_pdv = abt_cd_pdv;
  saldo->abt_cd_bico = abt_cd_bico;
  saldo->abt_cd_bomba = abt_cd_bomba;
  saldo->tan_ds_referencia = tan_ds_referencia;
  saldo->abt_tm_abastecimento = abt_tm_abastecimento;
  saldo->abt_dt_abastecimento = abt_dt_abastecimento;
  saldo->abt_cd_concentrador = abt_cd_concentrador;

  saldo->abt_vl_abastecimento = TruncaCasas(pDiferenca * pPrecoUnitario, 2);
  saldo->abt_vl_quantidade_cbc = 0;
  saldo->abt_vl_preco_unitario = pPrecoUnitario;
  saldo->abt_tm_duracao = "00:00:00";
  saldo->abt_ds_codigo_cbc = pCodCb;
  saldo->abt_ds_string_full = "(Gerado pelo Sistema - " + TDateTime::Agora().TextoDataHora() + ")";
  saldo->abt_cd_reg_automacao = 0;
  saldo->abt_cd_funcionario.clear();
  saldo->abt_cd_cliente.clear();
  saldo->abt_ds_erro = "[SALTO ENCERRANTE]";
  saldo->abt_vl_encerrante_automacao = pEncerrante;
  saldo->abt_vl_encerrante_final = pEncerrante;

  if (ConcentradorUsaEncerranteFiscal(pConexao, abt_cd_concentrador)) {
    const double fiscal =
        CalculaLitros(saldo->abt_vl_abastecimento, saldo->abt_vl_preco_unitario) + abt_vl_encerrante_final;
    if (FBico) FBico->bic_vl_encerrante_fiscal = fiscal;
    abt_vl_encerrante_final = fiscal;
  } else {
    abt_vl_encerrante_final = abt_vl_encerrante_automacao;
  }

  saldo->PreencheAbastecimento(pConexao, false);
  TAbastecimentoDao(pConexao).incluir(*saldo, false, "");
}

std::int32_t TAbastecimento::DescontinuidadeEncerrante(pg::Connection& pConexao, double pEncerranteAnterior) {
  TDescontinuidade d;
  d.des_cd_bomba = PrimeirosCaracteres(abt_cd_bomba, 3);
  d.des_cd_bico = BicoDaEstacao();
  d.des_dt_data = TDate(abt_dt_abastecimento);
  d.des_tm_hora = HoraAtual();
  d.des_vl_encerrante_inicial = pEncerranteAnterior;
  d.des_vl_encerrante_final = abt_vl_encerrante_automacao - abt_vl_volume_abastecido;
  d.des_fl_situacao = "I";

  abt_vl_encerrante_final = abt_vl_encerrante_automacao;

  TDescontinuidadeDao(pConexao).incluir(d, false, "");
  d.AlteraEncerrante(pConexao);
  return d.des_cd_descontinuidade;
}

}  // namespace korvane
