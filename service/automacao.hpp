#pragma once
// The reading cycle: walks the station's forecourt controllers once per pass,
// talks to each through its driver and keeps the database in step with it.
#include <chrono>
#include <cstdint>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/utils_db.hpp"
#include "platform/clock.hpp"
#include "data/empresa.hpp"
#include "drivers/concentrador.hpp"
#include "drivers/concentrador_dao.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/estado_temporario_bico.hpp"
#include "platform/clock.hpp"
#include "pricing/funcionario.hpp"
#include "service/cartoes_adiados.hpp"

namespace korvane {
struct TLeituraPlaca;
struct TPreset;

// All plate lookups of one cycle together: the pumps wait while they run.
inline constexpr std::chrono::milliseconds kTempoConsultaPlacas{3000};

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
  // The normal price is owed to the nozzle from now on (kept in its
  // temporary-state row) and goes once, when its pace allows; concluiCartao:
  // the card-price processes of its reader end when it is taken. True when
  // the pump took it.
  bool VoltaPrecoNormal(IEquipamento& equipamento, const std::string& bico, const std::string& codigo,
                        std::int32_t concentrador, bool concluiCartao);
  // Plates of fuelings that ended are taken off their nozzles.
  void LimpaPlacasDeAbastecimentosEncerrados(const ListaBicos& bicos);

  // Ways back (automacao_retornos.cpp). First of each turn: what the
  // controller's nozzles' temporary-state rows still owe their pumps (a
  // normal price, a reader, a release after a wrong-fuel stop), with what
  // ended since (a preset sold or cancelled, a card read past its time-out).
  void CumpreRetornos(TConcentrador& concentrador);
  // The nozzle's row, or a new one.
  TEstadoTemporarioBico EstadoDoBico(const std::string& bico, const std::string& codigo, std::int32_t concentrador);
  void GravaEstado(const TEstadoTemporarioBico& estado);
  // The command (kind) may go to the nozzle now: its pace allows it and it
  // was not tried in this turn; marks it tried.
  bool TentaAgora(const TEstadoTemporarioBico& estado, const std::string& comando);
  // The pump did not take the command: counted and paced in the row (which
  // is written), the refusal logged once and then at most once an hour.
  void TentativaRecusada(TEstadoTemporarioBico& estado, const std::string& comando, const std::string& texto);
  // The pump took it: the pace starts over, the row is written.
  void TentativaAceita(TEstadoTemporarioBico& estado, const std::string& comando);
  // One attempt at the owed normal price; the row is written either way.
  bool CumprePrecoNormal(IEquipamento& equipamento, TEstadoTemporarioBico& estado);
  // Commands tried in this controller's turn (nozzle and kind): each goes at
  // most once a turn. Cleared at the start of every turn.
  std::set<std::string> tentadosNoTurno_;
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
  // Sends the nozzles of the fueling's reader back to their normal price;
  // true when the fueling's own nozzle was among them.
  bool voltarPrecoNormalCartao(TConcentrador& concentrador, const std::string& pCodigoConcentrador,
                               const std::string& pCodigoCliente);
  // One attempt at the card price the nozzle's row holds; true when it is
  // settled (taken and recorded, or given up with the normal price owed).
  bool TentaPrecoCartao(IEquipamento& equipamento, TEstadoTemporarioBico& estado);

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
  // Validation, storing and commit of one fueling; true when committed. A
  // refusal of the station's database rolls it back and leaves it in the
  // controller (logged once, then once a minute): no restart.
  bool GravaAbastecimento(TConcentrador& concentrador, IEquipamento& equipamento, TAbastecimento& abastecimento);
  // A record the driver could not convert: counted, and after the
  // third read in a row of the same record kept as a rejected fueling and
  // acknowledged, so the controller's memory drains.
  void FalhaDeRegistro(TConcentrador& concentrador, IEquipamento& equipamento, const std::string& bruto,
                       std::optional<std::int32_t> registro, const std::string& motivo);
  void GuardaRegistroIlegivel(TConcentrador& concentrador, IEquipamento& equipamento, const std::string& bruto,
                              std::optional<std::int32_t> registro, const std::string& motivo);
  // Stores the raw record as a rejected fueling ("X", no nozzle, tank or
  // ticket effect) with erro as its reason, and acknowledges it.
  void GuardaRegistroRejeitado(TConcentrador& concentrador, IEquipamento& equipamento, const std::string& bruto,
                               std::optional<std::int32_t> registro, const std::string& erro);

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
  // Controllers whose connection the driver refused for good, with when:
  // not tried again (nor logged) before kEsperaLigacaoRecusada has passed.
  static constexpr std::chrono::hours kEsperaLigacaoRecusada{1};
  std::map<std::int32_t, platform::SystemTime> ligacoesRecusadas_;
  bool LigacaoRecusadaRecente(const TConcentrador& concentrador);
  // The camera plate of a nozzle belongs to one fueling: when it was read,
  // and whether that fueling was seen running.
  struct PlacaDoBico {
    TDateTime leitura;
    bool abastecendo = false;
  };
  std::map<std::string, PlacaDoBico> placas_;
  // The plate lookups of one cycle share one budget; a reading whose lookup
  // failed (key of the reading, its time) is not asked for again by any
  // nozzle of its zone. Kept while the reading can still be attached.
  std::chrono::milliseconds orcamentoPlacas_{0};
  std::map<std::int32_t, TDateTime> leiturasFalhas_;
  void LembraLeituraFalha(const TLeituraPlaca& leitura);
  // When the card synchronisation tries an employee's card, or a card list
  // that broke off, at a controller again.
  CartoesAdiados cartoesAdiados_;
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
    // The nozzles the status read found as last written, for the gate to
    // check against their rows.
    std::vector<const TBico*> statusAConferir;
  };
  // The nozzles' values differ from those last written for the controller.
  bool StatusMudou(std::int32_t concentrador, const std::vector<const TBico*>& bicos) const;
  // Writes the nozzles' rows (those that differ) and notes what was written.
  void GravaStatus(std::int32_t concentrador, const std::vector<const TBico*>& bicos);
  std::map<std::int32_t, pg::Params> statusGravado_;
  void PerguntaTrabalho(const TConcentrador& concentrador);
  // The step has something to do, or the answer no longer holds.
  bool TemTrabalho(bool TrabalhoDoTurno::*passo) const;
  TrabalhoDoTurno trabalho_;
  // A controller's turn after its fueling step, held back while its link
  // settles after the acknowledgement ("&I"): the walk serves the next
  // controllers meanwhile.
  struct TurnoAdiado {
    TConcentrador* concentrador = nullptr;
    std::optional<std::uint64_t> respostasAntes;  // the driver's answers when the turn began
  };
  // The steps from the status read on, and the controller's row.
  void TerminaTurno(const TurnoAdiado& turno);
  // The held-back turns whose link is free again (all, waiting for them,
  // with todos), in the order they were held back.
  void RetomaTurnos(std::vector<TurnoAdiado>& adiados, bool todos);
  // The seal key was valid at the start of this cycle; read every cycle, so
  // a key written while the program runs is taken without a restart.
  bool chaveIntegridade_ = false;
};

}  // namespace korvane
