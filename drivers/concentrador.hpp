#pragma once
// One forecourt controller (table concentrador): how it is reached, which
// driver speaks to it and the switches of the reading cycle. Besides its
// columns it owns its active nozzle list and its driver.
#include <cstdint>
#include <memory>
#include <string>

#include "core/data_hora.hpp"
#include "core/utils_db.hpp"
#include "data/entidade.hpp"
#include "drivers/equipamento.hpp"

namespace korvane {

struct TConcentrador : Entidade<TConcentrador> {
  std::int32_t con_cd_concentrador = 0;
  std::string con_ds_stringstatus;
  std::string con_ds_ip;
  std::int32_t con_cd_porta_tcp = 0;
  std::int32_t con_cd_porta_tcp_aux = 0;
  std::int32_t con_cd_porta_serial = 0;
  std::string con_fl_usa_rede;  // "S": TCP, anything else serial
  std::string con_ds_modelo;
  std::string con_ds_protocolo;  // picks the driver
  TDateTime con_ts_ultimaleitura;
  std::int32_t con_cd_tempo_retorno = 0;
  bool con_bl_usa_cartao_preco = false;
  bool con_bl_encerrante_fiscal = false;
  bool con_bl_abst_valor_zerado = false;
  std::string con_ds_mac;
  std::int32_t con_cd_ultimo_reg = 0;
  bool con_bl_dupla_identificacao = false;
  bool con_bl_leitura_abast_bloq = false;  // written by the point of sale only
  bool con_bl_descartar_abast_bico = false;
  bool con_bl_ler_status = false;
  bool con_bl_verificar_data_caixa = false;
  bool con_bl_leitura_abast_bloq_caixa = false;
  std::int32_t con_cd_limite_descontinuidade = 0;
  bool con_bl_sincronizar_idf = false;
  std::string con_fl_integracaoweb;
  bool con_bl_atualizar_horario = false;
  bool Conectado = false;  // in memory only: set by the reading cycle

  // The driver, created from con_ds_protocolo on the first call and kept;
  // null when the protocol names no driver. Throws "Função LerBicos não foi
  // chamada." for the families that need the nozzles before lerBicos.
  IEquipamento* Equipamento();
  void SetEquipamento(std::unique_ptr<IEquipamento> pEquipamento);

  // Connects the driver; any failure is logged and raised as
  // "Erro ao conectar no Equipamento: " + message.
  bool Conectar(bool pConectarComPortaAuxiliar);
  // Loads the active nozzles of this controller, once.
  void lerBicos(Conexao& vConexao);
  // Loads them again, into the driver's list when there is a driver.
  void RelerBicos(Conexao& vConexao);
  // Reached the same way as the other record: model, protocol, address,
  // ports, card mode and clock setting are equal.
  bool MesmaLigacao(const TConcentrador& outro) const;
  // The nozzle list the driver works on; null until loaded (or a driver exists).
  ListaBicos* Bicos();

  TModeloEquipamento getModelo() const;
  TEquipamentoProtocolo getProtocolo() const;
  TTipoStringFull getTipoStrinFull() const;
  bool gravaComando(const std::string& pString);

  static const Mapeamento& Mapear();

 private:
  std::unique_ptr<IEquipamento> FEquipamento;
  std::shared_ptr<ListaBicos> FBicos;
  bool FBicosLidos = false;
};

}  // namespace korvane
