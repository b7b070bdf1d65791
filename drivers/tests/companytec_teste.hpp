#pragma once
// What the Companytec driver tests share: a simulated controller reached over
// real TCP or a real pseudo-terminal, a clock that does not wait, the frames
// the controller received, and the log lines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/tests/ambiente_simulador.hpp"
#include "drivers/transporte/canal_quadros.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane::testing {

using ModoLigacao = SimuladorCompanytecTeste::Modo;

// The frame a driver sends for a command with checksum.
inline std::string QuadroComChecksum(const std::string& corpo) { return "(" + MontaChecksum(corpo, false) + ")"; }

inline std::string NomeLigacao(const ::testing::TestParamInfo<ModoLigacao>& info) {
  return info.param == ModoLigacao::Tcp ? "Tcp" : "Pty";
}

// The log's messages, time stamps cut off.
inline std::vector<std::string> LinhasLog() {
  std::ifstream in(CaminhoArquivoLog(), std::ios::binary);
  std::vector<std::string> linhas;
  for (std::string linha; std::getline(in, linha);) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha.size() > 24 ? linha.substr(24) : linha);
  }
  return linhas;
}

inline bool LogContem(const std::string& trecho) {
  for (const auto& linha : LinhasLog())
    if (linha.find(trecho) != std::string::npos) return true;
  return false;
}

// The rest of the settle after an "&I", waited before the link's next frame:
// at most kAssentamento, 0 when the time passed meanwhile. Every other wait
// of the drivers is longer.
inline bool EsperaDeAssentamento(std::chrono::milliseconds d) { return d <= CanalCompanytec::kAssentamento; }

// The driver's waits in a test: recorded in esperas (when given; a settle as
// kAssentamento, whatever was left of it), not waited, but for the settle
// after an "&I": it waits for the controller to have taken the frame, as the
// real pause lets it. Otherwise the flush before the next command would race
// with the frame.
inline void EsperasDeTeste(simulador::SimuladorCompanytec& controlador,
                           std::vector<std::chrono::milliseconds>* esperas = nullptr) {
  auto incrementos = std::make_shared<std::uint64_t>(0);
  platform::SetSleeperForTests([&controlador, esperas, incrementos](std::chrono::milliseconds d) {
    const bool assentamento = EsperaDeAssentamento(d);
    if (esperas != nullptr) esperas->push_back(assentamento ? CanalCompanytec::kAssentamento : d);
    if (assentamento) controlador.EsperaQuadros("(&I)", ++*incrementos, std::chrono::seconds(10));
  });
}

inline std::unique_ptr<TBico> NovoBico(const std::string& codigo, const std::string& codVirgula = "3E") {
  auto bico = std::make_unique<TBico>();
  bico->bic_ds_referencia = "B" + codigo;
  bico->bic_ds_concentrador = codigo;
  bico->bic_ds_cod_virgula = codVirgula;
  return bico;
}

// The Companytec controller with the waits of its tests.
class AmbienteCompanytec : public AmbienteSimulador<SimuladorCompanytecTeste> {
 public:
  AmbienteCompanytec(ModoLigacao modo, simulador::Modelo modelo) : AmbienteSimulador(modo, modelo) {
    EsperasDeTeste(Controlador());
  }

  bool Conecta(IEquipamento& equipamento, TTipoStringFull tipo = TTipoStringFull::UMCARTAO,
               TModeloEquipamento modelo = TModeloEquipamento::CBC) {
    return ConectaComo(equipamento, modelo, tipo);
  }

  // Pins the clock (local civil time).
  static void FixaRelogio(int ano, int mes, int dia, int hora, int minuto) {
    const auto instante = TDateTime::De(ano, mes, dia, hora, minuto).Instante();
    platform::SetNowForTests([instante] { return instante; });
  }

  TBico& AdicionaBico(const std::string& codigo, const std::string& codVirgula = "3E") {
    Bicos()->push_back(NovoBico(codigo, codVirgula));
    return *Bicos()->back();
  }
};

}  // namespace korvane::testing
