#pragma once
// The fueling record (table ABASTECIMENTOS): one delivery through one nozzle
// as the controller recorded it. Drivers create and fill it without a
// database; completion, validation and storage take it from there.
#include <cstdint>
#include <memory>
#include <string>

#include "data/entidade.hpp"
#include "forecourt/bico.hpp"
#include "pos/caixa.hpp"
#include "platform/pg_connection.hpp"

namespace korvane {

// The kind of inconsistency found in a fueling; the value is the position.
enum class TInconsistencias {
  _tiNomal,
  _tiDuplicadao,
  _tiSaltoDeEncerrante,
  _tiDescontinuidadeDeEncerrante,
  _tiPrecoDiferentedoCadastro,
  _tiQuantidadeSuperiorAPermitida,
  _tiSemIntegridade,
  _tiCodCbNaoConfigurado,
  _tiCodVirgulaAlterado
};

class TAbastecimento : public Entidade<TAbastecimento> {
 public:
  std::int32_t abt_cd_abastecimento = 0;  // key (CONTROLE), from the sequence on insert
  double abt_vl_abastecimento = 0;        // money value, stored truncated to 2 places
  double abt_vl_quantidade_cbc = 0;
  double abt_vl_preco_unitario = 0;
  std::string abt_tm_duracao;
  std::string abt_cd_bico;  // the nozzle's reference (BOMBA)
  std::string pro_ds_referencia;
  std::string pro_ds_referencia_original;
  std::string abt_cd_pdv;
  TDateTime abt_dt_abastecimento;
  TDateTime abt_dt_fiscal;
  TTime abt_tm_abastecimento;
  std::string abt_ds_string_full;  // the controller's raw record
  std::int32_t abt_cd_reg_automacao = 0;
  double abt_vl_encerrante_automacao = 0;
  std::string abt_ds_md5;
  std::string abt_cd_funcionario;
  std::string abt_cd_cliente;
  double abt_vl_encerrante_inicial = 0;
  double abt_vl_volume_abastecido = 0;
  std::string abt_ds_codigo_cbc;  // the nozzle's code as the controller reported it
  std::int32_t abt_cd_descontinuidade = 0;
  std::string abt_fl_imprimiu;  // empty: pending at the point of sale; "X": rejected
  std::string abt_ds_erro;
  std::string abt_fl_tipo;  // point of sale that reserved the fueling
  std::string ven_ds_referencia;
  std::string abt_ds_cartao_1;
  std::string abt_ds_cartao_2;
  std::int32_t abt_cd_veiculo = 0;
  std::string tan_ds_referencia;
  std::string abt_ds_turno;
  std::string abt_ds_cartao_preco;
  double abt_vl_encerrante_final = 0;
  std::int32_t abt_cd_concentrador = 0;
  std::string abt_fl_classifica;
  std::string abt_ds_tempo;
  std::string abt_ds_cod_virgula;
  std::string abt_ds_cod_virgula_valor_total;
  std::string abt_ds_cod_virgula_valor_unitario;
  TDateTime abt_ts_abastecimento;
  double abt_vl_preco_cadastro = 0;
  double abt_vl_preco_venda_a = 0;
  double abt_vl_preco_venda_b = 0;
  double abt_vl_preco_venda_c = 0;
  std::string abt_fl_tabela_preco;
  std::int32_t abt_cd_filial = 0;
  std::string abt_ds_referencia;
  std::string abt_ds_uuid;
  std::int32_t abt_cd_mesa = 0;
  // In memory only from here to abt_ds_placa.
  std::string abt_ds_cod_virgula_bico;  // the nozzle's decimal code at completion
  std::string bic_ds_referencia;
  std::string abt_ds_bico;
  std::int32_t abt_cd_referencia = 0;
  std::int32_t abt_cd_dtype_eztech = 0;
  std::int32_t abt_cd_state_eztech = 0;

  // The fueling's nozzle (owned).
  TBico* Bico() { return FBico.get(); }
  const TBico* Bico() const { return FBico.get(); }
  // Takes the nozzle (freeing one held before) and copies its product, point
  // of sale, reference, pump, tank and decimal code into the fueling.
  void SetBico(std::unique_ptr<TBico> pBico);

  double QuantidadeSaltoEncerrante = 0;
  std::string abt_cd_bomba;  // the nozzle's pump number as decimal text
  std::string abt_fl_tipo_combustivel;
  std::string abt_ds_placa;  // without hyphen
  bool abt_bl_sou_tag = false;
  bool Integridade = false;  // the driver's verdict on the record's integrity
  TInconsistencias tipoInconsistencia = TInconsistencias::_tiNomal;
  std::int32_t abt_cd_leitura_placa = 0;
  std::int32_t abt_cd_km = 0;
  std::string abt_ds_observacao;

  // A 7-character plate as "AAA-9999"; any other plate unchanged.
  std::string abt_ds_placa_formatada() const;

  // The till that receives the fueling (owned). Setting it copies its shift
  // into abt_ds_turno.
  TCaixa* Caixa() { return FCaixa.get(); }
  const TCaixa* Caixa() const { return FCaixa.get(); }
  void SetCaixa(std::unique_ptr<TCaixa> pCaixa);

  // Links the running preset of the nozzle to this stored fueling and takes its attendant when it has none.
  void FinalizaPreset(pg::Connection& pConexao);

  // ------------------------------------------------------------ completion
  // Completes a fueling the controller reported (nozzle, attendant, customer,
  // vehicle, plate, prices, till, discontinuity, totalizers, litres). Reads
  // only.
  void PreencheAbastecimento(pg::Connection& pConexao, bool pbDesconsiderarConcentrador = false);
  bool LerDadosCartoes(pg::Connection& pConexao, bool pbForcarLeituraCartao2 = true);
  void LeituraPlaca(pg::Connection& pConexao);

  // ------------------------------------------------------------ validation
  // True: store it (accepted, or rejected with IMPRIMIU "X"). False: do not
  // store it; tipoInconsistencia tells why. Runs inside the caller's
  // transaction; a missing open till requests a restart (PedidoReinicio).
  bool Valida(pg::Connection& pConexao, bool pEncerranteFiscal, bool pAceitaAbastecimentoValorZerado,
              std::int32_t con_cd_limite_descontinuidade);

  // Sets the attendant as completion does: a code wider than its column is
  // never cut into another attendant's code, it is left empty with a note.
  void DefineFrentista(const std::string& matricula);
  // The nozzle's own key: the stored one, or the station row's when the
  // fueling keeps none because it did not fit its column.
  const std::string& BicoDaEstacao() const;

  // Adds nota after the notes already in abt_ds_erro (a card's, the
  // driver's), the whole fitted to its column.
  void AcrescentaNota(const std::string& nota);

  // ------------------------------------------------------ totalizer jumps
  void VerificaSaltoEncerrantes(pg::Connection& pConexao, double pEncAnterior,
                                std::int32_t con_cd_limite_descontinuidade);
  void GravaAbastecimentoSaldo(pg::Connection& pConexao, const std::string& pCodCb, double pPrecoUnitario,
                               double pEncerrante, double pDiferenca);
  std::int32_t DescontinuidadeEncerrante(pg::Connection& pConexao, double pEncerranteAnterior);

  static const Mapeamento& Mapear();

 private:
  std::unique_ptr<TBico> FBico;
  std::unique_ptr<TCaixa> FCaixa;
};

}  // namespace korvane
