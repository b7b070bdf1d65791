/*
 * Turns one controller row into a working connection: the columns pick the driver and supply its
 * connection arguments, and the driver is created on first use. The nozzle list is shared state.
 * When lerBicos runs first, the driver is built around the list this record holds; when the driver
 * came first, the nozzles are put into the driver's list. Conectar translates the text columns
 * into enums and hands them on with the port and address. A later change of protocol does not swap
 * a driver that already exists.
 */
#include "drivers/concentrador.hpp"

#include <stdexcept>

#include "core/log.hpp"
#include "drivers/fabrica_equipamento.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

const Mapeamento& TConcentrador::Mapear() {
  using Self = TConcentrador;
  // Built once, on the first call, and used by every record after that. Conectado has no FieldName
  // because it has no column, and con_bl_leitura_abast_bloq is ReadOnly because the point of sale
  // writes it.
  static const Mapeamento mapa = Mapeia<Self>(
      "TConcentrador",
      {TableName("concentrador"), KeyField("con_cd_concentrador"),
       GeneratedQry("select nextval('public.concentrador_con_cd_concentrador_seq' )")},
      {Campo<Self>("Equipamento", &Self::FEquipamento),
       KORVANE_CAMPO(con_cd_concentrador, FieldName("con_cd_concentrador")),
       KORVANE_CAMPO(con_ds_stringstatus, FieldName("con_ds_stringstatus")),
       KORVANE_CAMPO(con_ds_ip, FieldName("con_ds_ip")),
       KORVANE_CAMPO(con_cd_porta_tcp, FieldName("con_cd_porta_tcp")),
       KORVANE_CAMPO(con_cd_porta_tcp_aux, FieldName("con_cd_porta_tcp_aux")),
       KORVANE_CAMPO(con_cd_porta_serial, FieldName("con_cd_porta_serial")),
       KORVANE_CAMPO(con_fl_usa_rede, FieldName("con_fl_usa_rede")),
       KORVANE_CAMPO(con_ds_modelo, FieldName("con_ds_modelo")),
       KORVANE_CAMPO(con_ds_protocolo, FieldName("con_ds_protocolo")),
       KORVANE_CAMPO(con_ts_ultimaleitura, FieldName("con_ts_ultimaleitura")),
       KORVANE_CAMPO(con_cd_tempo_retorno, FieldName("con_cd_tempo_retorno")),
       KORVANE_CAMPO(con_bl_usa_cartao_preco, FieldName("con_bl_usa_cartao_preco")),
       KORVANE_CAMPO(con_bl_encerrante_fiscal, FieldName("con_bl_encerrante_fiscal")),
       KORVANE_CAMPO(con_bl_abst_valor_zerado, FieldName("con_bl_abst_valor_zerado")),
       KORVANE_CAMPO(con_ds_mac, FieldName("con_ds_mac")),
       KORVANE_CAMPO(con_cd_ultimo_reg, FieldName("con_cd_ultimo_reg")),
       KORVANE_CAMPO(con_bl_dupla_identificacao, FieldName("con_bl_dupla_identificacao")),
       KORVANE_CAMPO(con_bl_leitura_abast_bloq, ReadOnly(), FieldName("con_bl_leitura_abast_bloq")),
       KORVANE_CAMPO(con_bl_descartar_abast_bico, FieldName("con_bl_descartar_abast_bico")),
       KORVANE_CAMPO(con_bl_ler_status, FieldName("con_bl_ler_status")),
       KORVANE_CAMPO(con_bl_verificar_data_caixa, FieldName("con_bl_verificar_data_caixa")),
       KORVANE_CAMPO(con_bl_leitura_abast_bloq_caixa, FieldName("con_bl_leitura_abast_bloq_caixa")),
       KORVANE_CAMPO(con_cd_limite_descontinuidade, FieldName("con_cd_limite_descontinuidade")),
       KORVANE_CAMPO(con_bl_sincronizar_idf, FieldName("con_bl_sincronizar_idf")),
       KORVANE_CAMPO(con_fl_integracaoweb, FieldName("con_fl_integracaoweb")),
       KORVANE_CAMPO(con_bl_atualizar_horario, FieldName("con_bl_atualizar_horario")),
       KORVANE_CAMPO(Conectado)});
  return mapa;
}

IEquipamento* TConcentrador::Equipamento() {
  // A failed creation leaves the record without a driver, so a later call tries again.
  if (!FEquipamento) FEquipamento = CriaEquipamento(con_ds_protocolo, FBicos, con_bl_atualizar_horario);
  // The record keeps ownership: the pointer is good only until SetEquipamento replaces the driver
  // or the record is destroyed.
  return FEquipamento.get();
}

void TConcentrador::SetEquipamento(std::unique_ptr<IEquipamento> pEquipamento) {
  // The previous driver is destroyed here. Passing null makes the next Equipamento() create one
  // from the current protocol.
  FEquipamento = std::move(pEquipamento);
}

bool TConcentrador::Conectar(bool pConectarComPortaAuxiliar) {
  EscreveLog("Conectar Equipamento");
  try {
    IEquipamento* equipamento = Equipamento();
    // Thrown inside the try so that it gets the same log entry and prefix as a failure of the
    // driver itself.
    if (equipamento == nullptr) {
      throw std::runtime_error("Nenhum driver para o protocolo '" + con_ds_protocolo + "' do concentrador " +
                               std::to_string(con_cd_concentrador));
    }
    if (getProtocolo() == TEquipamentoProtocolo::TCP) {
      // The auxiliary port exists for TCP only; a serial connection ignores
      // pConectarComPortaAuxiliar. A false result from the driver is passed to the caller as it
      // is, and only exceptions are reworded.
      const std::int32_t porta = pConectarComPortaAuxiliar ? con_cd_porta_tcp_aux : con_cd_porta_tcp;
      return equipamento->Conectar(getModelo(), TEquipamentoProtocolo::TCP, getTipoStrinFull(), std::to_string(porta),
                                   con_ds_ip);
    }
    return equipamento->Conectar(getModelo(), TEquipamentoProtocolo::Serial, getTipoStrinFull(),
                                 std::to_string(con_cd_porta_serial), "");
  } catch (const std::exception& e) {
    const std::string texto = std::string("Erro ao conectar no Equipamento: ") + e.what();
    EscreveLog(texto);
    throw std::runtime_error(texto);
  }
}

void TConcentrador::lerBicos(Conexao& vConexao) {
  if (FBicosLidos) return;
  TBicoDao dao(vConexao);
  ListaBicos lista = dao.getListBicos("S", con_cd_concentrador, false);
  if (FEquipamento) {
    // A driver created before the nozzles were known gets them in its own
    // list, so record and driver still see one list.
    FEquipamento->updateBicos(std::move(lista));
  } else {
    FBicos = std::make_shared<ListaBicos>(std::move(lista));
  }
  // Set last, so a query that throws leaves the flag false and the next call loads again.
  FBicosLidos = true;
}

void TConcentrador::RelerBicos(Conexao& vConexao) {
  // Cleared first, or lerBicos would return at once. If the reload fails, the old list stays in
  // place and the next lerBicos tries again.
  FBicosLidos = false;
  lerBicos(vConexao);
}

bool TConcentrador::MesmaLigacao(const TConcentrador& outro) const {
  // Both the TCP and the serial settings count, whichever is in use: a new con_cd_porta_serial
  // makes two TCP records differ. Columns that only steer the reading, such as
  // con_cd_tempo_retorno, are left out.
  return con_ds_protocolo == outro.con_ds_protocolo && con_ds_modelo == outro.con_ds_modelo &&
         con_fl_usa_rede == outro.con_fl_usa_rede && con_ds_ip == outro.con_ds_ip &&
         con_cd_porta_tcp == outro.con_cd_porta_tcp && con_cd_porta_tcp_aux == outro.con_cd_porta_tcp_aux &&
         con_cd_porta_serial == outro.con_cd_porta_serial &&
         con_bl_dupla_identificacao == outro.con_bl_dupla_identificacao &&
         con_bl_atualizar_horario == outro.con_bl_atualizar_horario;
}

ListaBicos* TConcentrador::Bicos() {
  if (FBicos) return FBicos.get();
  // Reached when the driver was created before the nozzles were loaded, so the record holds no
  // list of its own.
  if (FEquipamento) return &FEquipamento->GetBicos();
  return nullptr;
}

TModeloEquipamento TConcentrador::getModelo() const {
  // The comparison is exact, letter case included: "CBC04" and "CBC06" give the same model, while
  // "cbc06" falls through to SEMMODELO.
  if (con_ds_modelo == "CBC06" || con_ds_modelo == "CBC04") return TModeloEquipamento::CBC;
  if (con_ds_modelo == "HORUSTECH") return TModeloEquipamento::HORUSTECH;
  if (con_ds_modelo == "EZTECH") return TModeloEquipamento::EZTECH;
  if (con_ds_modelo == "WAYNEFUSION") return TModeloEquipamento::WAYNEFUSION;
  return TModeloEquipamento::SEMMODELO;
}

TEquipamentoProtocolo TConcentrador::getProtocolo() const {
  return con_fl_usa_rede == "S" ? TEquipamentoProtocolo::TCP : TEquipamentoProtocolo::Serial;
}

TTipoStringFull TConcentrador::getTipoStrinFull() const {
  return con_bl_dupla_identificacao ? TTipoStringFull::DOISCARTOES : TTipoStringFull::UMCARTAO;
}

bool TConcentrador::gravaComando(const std::string& /*pString*/) { return true; }

}  // namespace korvane
