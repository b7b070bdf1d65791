#pragma once
// The reading cycle: walks the station's forecourt controllers once per pass,
// talks to each through its driver and keeps the database in step with it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/utils_db.hpp"
#include "data/empresa.hpp"
#include "drivers/concentrador.hpp"
#include "drivers/concentrador_dao.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {
struct TPreset;

class TAutomacao {
 public:
  // Opens its own connection ("getConexao1"), resets the forecourt keys,
  // reads the company row and loads the controllers with their active
  // nozzles. A database that cannot be reached ends the process for a
  // restart; nozzles without a controller while there is not exactly one
  // controller request a restart.
  TAutomacao();
  virtual ~TAutomacao();
  TAutomacao(const TAutomacao&) = delete;
  TAutomacao& operator=(const TAutomacao&) = delete;

  // (Re)loads the controller list.
  void AtualizaListaConcentrador();
  // Loads again what the creation loaded, in place of a restart of the
  // process: the forecourt keys, the controller list and each controller's
  // nozzles. A controller still reached the same way keeps its driver and
  // its link, so its next cycle runs its steps; one added or reached
  // otherwise connects in its next cycle.
  void Renova();
  // One walk over all controllers.
  void ProcessoLeitura();

  Conexao& vConexao() { return *vConexao_; }
  const std::vector<std::unique_ptr<TConcentrador>>& Concentradores() const { return vListaConcentrador_; }

 private:
  void AjustarConfiguracaoPista();
  void AtualizarConcentradorBicos();
  bool ValidarMacConcentrador(TConcentrador& concentrador);
  bool ValidarLimiteDescontinuidade(const TConcentrador& concentrador);
  // One reader per controller: a PostgreSQL advisory lock on the cycle's
  // connection, taken at the first turn and held until the connection ends.
  // False (with a log line) while another process holds it.
  bool ReservaConcentrador(const TConcentrador& concentrador);
  // Writes the columns the cycle owns, never a whole row read earlier, and
  // only when one of them differs from what the database holds. respondeu:
  // the controller answered in this turn, so the reading's time stamp moves
  // (at most every few seconds: it alone does not call for a commit a pass).
  void GravaLeitura(TConcentrador& concentrador, bool respondeu);
  // Stamps the reading when due; true when the row then differs from what
  // the database holds.
  bool LeituraAlterada(TConcentrador& concentrador, bool respondeu);

  // Fueling step: takes over at most one finished fueling per turn. The
  // controller's pointer and con_cd_ultimo_reg move only after the fueling's
  // transaction committed; the restart cases throw PedidoReinicio with the
  // transaction rolled back.
  void lerAbastecimentos(TConcentrador& concentrador);

  // Nozzle steps: states and live values, the camera plate, stopping a
  // fueling the vehicle may not take, blocks by pending count, presets.
  void lerStatus(TConcentrador& concentrador);
  void lerValidarCombustivel(TConcentrador& concentrador);
  void VerificarCombustivelValidos(TConcentrador& concentrador);
  void ControlarBloqueioBicos(TConcentrador& concentrador);
  void enviarPreset(TConcentrador& concentrador);
  // Sends the preset; false when the pump did not take it.
  bool EnviaPresetAoBico(IEquipamento& equipamento, const TPreset& preset, const TBico& bico, TTipoPreset tipo,
                         const std::string& identificacao);
  // The normal price back on the nozzles that kept a failed preset's special price.
  void DevolvePrecosNormais(IEquipamento& equipamento, std::int32_t concentrador);
  // Plates of fuelings that ended are taken off their nozzles.
  void LimpaPlacasDeAbastecimentosEncerrados(const ListaBicos& bicos);
  // Frees the nozzles stopped for the wrong fuel whose fueling ended.
  void LiberaBicosParados(IEquipamento& equipamento, std::int32_t concentrador);
  // Identification cards: the first does nothing; the second makes the
  // controller's card list match the employees (con_bl_sincronizar_idf).
  void AtualizarCartaoCliente(TConcentrador& concentrador);
  void sincronizarCartoesIdentificacao(TConcentrador& concentrador);

  // Price steps: read back prices missing in BOMBAS, send the scheduled
  // changes, keep levels B and C equal to the products'.
  void AtualizarPrecoAutomacaoBicos(TConcentrador& concentrador);
  void trocarPreco(TConcentrador& concentrador);
  void trocarPrecoNiveisBC(TConcentrador& concentrador);
  // Card-price steps (con_bl_usa_cartao_preco): return nozzles whose card
  // price timed out, then apply the prices of the cards read.
  void finalizaProcessoCartaoPrecoInterrompido(TConcentrador& concentrador);
  void lerCartaoTrocaPreco(TConcentrador& concentrador);
  // True when the point of sale blocks the reading (directly, or by a
  // forecourt till that is not of today while that check is on).
  bool LeituraBloqueada(TConcentrador& concentrador);
  // Sends the nozzles of the fueling's reader back to their normal price.
  void voltarPrecoNormalCartao(TConcentrador& concentrador, const std::string& pCodigoConcentrador,
                               const std::string& pCodigoCliente);

  // The newest fueling stored for a controller: a record read again after a
  // lost acknowledgement equals it, and the next record follows its register.
  struct UltimoGravado {
    bool existe = false;
    std::optional<std::int32_t> registro;
    std::string stringFull;
  };
  UltimoGravado& UltimoDoConcentrador(std::int32_t concentrador);
  void LembraGravado(std::int32_t concentrador, std::optional<std::int32_t> registro, const std::string& stringFull);
  // The record read is the one stored last: the pointer moves only when a
  // fresh read in this turn gives the same record again.
  void ConfirmaJaGravado(IEquipamento& equipamento, TConcentrador& concentrador, const TAbastecimento& lido);
  // Validation, storing and commit of one fueling; true when committed.
  bool GravaAbastecimento(TConcentrador& concentrador, IEquipamento& equipamento, TAbastecimento& abastecimento);
  // A record that could not be converted or stored: counted, and after the
  // third read in a row of the same record kept as a rejected fueling and
  // acknowledged, so the controller's memory drains.
  void FalhaDeRegistro(TConcentrador& concentrador, IEquipamento& equipamento, const std::string& bruto,
                       std::optional<std::int32_t> registro, const std::string& motivo);
  void GuardaRegistroIlegivel(TConcentrador& concentrador, IEquipamento& equipamento, const std::string& bruto,
                              std::optional<std::int32_t> registro, const std::string& motivo);

  std::unique_ptr<Conexao> vConexao_;
  std::unique_ptr<TBicoDao> vBicoDao_;
  std::unique_ptr<TEmpresa> vEmpresa_;
  // The company row as this pass found it: read at its first use in a pass.
  const TEmpresa& EmpresaDoPasso();
  std::unique_ptr<TEmpresa> empresaDoPasso_;
  std::unique_ptr<TConcentradorDao> vConcentradorDao_;
  std::vector<std::unique_ptr<TConcentrador>> vListaConcentrador_;

  struct FalhaRegistro {
    std::string bruto;
    int leituras = 0;
  };
  // The columns GravaLeitura writes, as the database holds them: read at the
  // start of each turn, then as last written.
  struct LinhaLeitura {
    TDateTime ultimaLeitura;
    std::int32_t ultimoReg = 0;
    std::string mac;
    bool bloqueioCaixa = false;
    std::string stringStatus;
    bool operator==(const LinhaLeitura&) const = default;
  };
  static LinhaLeitura LinhaDe(const TConcentrador& concentrador);
  std::map<std::int32_t, LinhaLeitura> linhasGravadas_;

  std::map<std::int32_t, UltimoGravado> ultimos_;
  std::map<std::int32_t, FalhaRegistro> falhas_;
  std::set<std::int32_t> reservados_;
  // Presets refused for good in this run (bad data, or a preset the family
  // cannot carry out): logged once, never sent.
  std::set<std::int32_t> presetsRecusados_;
  // Nozzles (CODBOM) left with a preset's special price after the preset
  // failed: the normal price goes back before anything else.
  std::set<std::string> precosEspeciaisNaBomba_;
  // The camera plate of a nozzle belongs to one fueling: when it was read,
  // and whether that fueling was seen running.
  struct PlacaDoBico {
    TDateTime leitura;
    bool abastecendo = false;
  };
  std::map<std::string, PlacaDoBico> placas_;
  // Nozzles (CODBOM) stopped for the wrong fuel by a family whose stop
  // blocks them, with the time of the stop: freed once that fueling ended.
  std::map<std::string, TDateTime> bicosParados_;
  // Which steps after the status read have anything to do in this turn,
  // asked in one statement from the steps' own queries. An answer holds only
  // while nothing was written on the connection since it was asked: after a
  // write the steps query for themselves, as without it.
  struct TrabalhoDoTurno {
    bool placas = true;          // lerValidarCombustivel
    bool combustivel = true;     // VerificarCombustivelValidos
    bool precoAutomacao = true;  // AtualizarPrecoAutomacaoBicos
    bool trocas = true;          // trocarPreco
    bool niveisBC = true;        // trocarPrecoNiveisBC
    bool bloqueios = true;       // ControlarBloqueioBicos
    bool preset = true;          // enviarPreset
    std::uint64_t escritas = 0;  // rows written on the connection when asked
  };
  void PerguntaTrabalho(const TConcentrador& concentrador);
  // The step has something to do, or the answer no longer holds.
  bool TemTrabalho(bool TrabalhoDoTurno::*passo) const;
  TrabalhoDoTurno trabalho_;
  // The seal key was valid at the start of this cycle; read every cycle, so
  // a key written while the program runs is taken without a restart.
  bool chaveIntegridade_ = false;
};

}  // namespace korvane
