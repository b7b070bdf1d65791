#pragma once
// Data access of the presets. The rows belong to the point-of-sale terminals
// as much as to this service, so every state change writes only its own
// columns and only while the row is still in the state it leaves: a change a
// terminal made since the row was read is never overwritten.
#include <memory>
#include <optional>
#include <string>

#include "core/data_hora.hpp"
#include "data/consulta_sql.hpp"
#include "data/generic_dao.hpp"
#include "forecourt/preset.hpp"

namespace korvane {

class TPresetDao : public TGenericDAO<TPreset> {
 public:
  using TGenericDAO::TGenericDAO;

  // A fueling's nozzle (CODBOM) and its starting totalizer.
  struct InicioAbastecimento {
    std::string bico;
    double encerrante = 0;
  };

  // -------------------------------------------------------------- lookups
  // Each returns a new preset: the newest match by datapreset, or an empty
  // one (idpreset 0).

  // Pending ("P" or "N") on any nozzle of the controller.
  std::unique_ptr<TPreset> getUltimoPreset(int pConcentrador);
  // fimAbastecimento: only a preset made before that fueling ended (the
  // controller gives the end to the minute, so a minute's slack), so a
  // fueling that was in the controller's memory before the preset existed
  // never finishes it. inicio (the fueling's nozzle and starting totalizer):
  // where the nozzle's temporary-state row kept the totalizer from before
  // the pump took the preset, that decides instead of the time.

  static ConsultaSql ConsultaUltimoPreset(int pConcentrador);
  // Running ("E") on the nozzle (its CODBOM).
  std::unique_ptr<TPreset> getPresetExecutandoPorBico(const std::string& codbico,
                                                      std::optional<TDateTime> fimAbastecimento = std::nullopt,
                                                      std::optional<InicioAbastecimento> inicio = std::nullopt);
  // Running ("E") on a nozzle of the identification sensor in that
  // controller: sensor codes repeat across controllers.
  std::unique_ptr<TPreset> getPresetExecutandoPorSensor(const std::string& codSensor, int pConcentrador,
                                                        std::optional<TDateTime> fimAbastecimento = std::nullopt,
                                                        std::optional<InicioAbastecimento> inicio = std::nullopt);
  // The row's state and when the terminal made it; none when the row is gone.
  struct Situacao {
    std::string situacao;
    TDateTime datapreset;
  };
  std::optional<Situacao> LeSituacao(int pIdPreset);
  // Next value of preset_codi_seq, the reference numbers the terminals hand out.
  int getProximoReferencia();

  // -------------------------------------------------------- state changes
  // Each reports whether the row changed.

  // "P"/"N" to "N": the nozzle was not available.
  bool MarcaNaoEnviado(int pIdPreset);
  // "P"/"N" to "E": the controller accepted the preset.
  bool MarcaEmExecucao(int pIdPreset);
  // "E" to "R", linked to the fueling, only while the row is still running
  // and not linked yet; false leaves the row untouched.
  bool FinalizaPresetEmExecucao(int pIdPreset, int pCodAbastecimento, double pValorRealizado);

 private:
  bool AlteraSituacao(int pIdPreset, const std::string& pSituacao);
  bool ExecutaAlteracao(const std::string& sql, const pg::Params& params);
};

}  // namespace korvane
