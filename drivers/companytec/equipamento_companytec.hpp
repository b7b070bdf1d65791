#pragma once
// What the two Companytec drivers (TCBC06, TCBC04) do the same way: the link,
// the pointer advance, the preset, the totalizer and price read-back, the
// state letters of the status answer, the mode letters and the sending of a
// unit price, each model giving what it does differently (Modelo).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drivers/companytec/registro_abastecimento.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/transporte/canal_quadros.hpp"

namespace korvane {

class EquipamentoCompanytec : public EquipamentoBase {
 public:
  // When on, the controller clock is set at every connection.
  bool ler_status_concentrador() const { return lerStatusConcentrador_; }

  // "&I", which the controller takes without answering: true when the frame
  // was handed to the link (CanalCompanytec::EnviarSemResposta). With the
  // fixed waits, true when something came back within its wait of 500.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  // "&P" + code + the amount in six digits ("0000.00" without separator);
  // true on "(P" + code + ")". An amount that does not fit is refused.
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  // "&T" + code + "l" (totalizer) and "&T" + code + "U" (unit price, by the
  // nozzle's own decimal code). Preco stays 0 unless the price reply is a
  // whole "(TU" + code + ... frame with its checksum.
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // The link is up (the cycle connects again when it is not): false after a
  // port failure or a controller that stopped answering.
  bool LinkAtivo() const override { return canal_.Conectado(); }
  std::optional<std::uint64_t> RespostasRecebidas() const override { return canal_.RespostasRecebidas(); }
  // Until the settling time after "&I" has passed.
  std::chrono::steady_clock::time_point LivreEm() const override { return canal_.LivreEm(); }
  // "&M" with the letter of the mode (LetraModo), waiting the model's time.
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  // EnviaPrecoNoNivel: level C only where the model has the six-digit form.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;

 protected:
  // Where the two models answer the same commands differently.
  struct Modelo {
    // As the log lines of what the model does not do name it.
    const char* nome;
    // The wait of "&M".
    int esperaModo;
    // Reader modes have letters of their own ("I", "H"); else they act as
    // block and release.
    bool leitoresProprios;
    // Level C of the price in the six-digit form.
    bool precoSeisDigitos;
  };

  EquipamentoCompanytec(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico,
                        CanalCompanytec::Configuracao configuracao, Modelo modelo);

  // Logs textoLog, opens the link, then sets the clock when the flag is on
  // (whether the link opened or not).
  bool ConectarCanal(const std::string& textoLog, TEquipamentoProtocolo pTipoProtocolo, const std::string& Porta,
                     const std::string& IP);
  std::string EnviarComando(const std::string& comando, int espera, bool envolver = true);
  // The fueling request (comando as sent, wait 300), its reply read until
  // the record of layout is whole and then interpreted
  // (InterpretaRespostaAbastecimento, which may throw).
  std::unique_ptr<TAbastecimento> PedeAbastecimento(const std::string& comando, LayoutAbastecimento layout);
  // bic_ds_cod_virgula of the first nozzle with that code, or empty.
  std::string getCodVirgulaBico(const std::string& codigo);
  // "&S": the answer's first 51 characters + ";"; every nozzle gets the
  // letter of its status position (empty when the answer is too short).
  std::string LeLetrasStatus();
  // "&M" + code + letter with checksum; true only on "(M" + code + ")".
  bool EnviaModo(const std::string& codigo, char letra, int espera);
  // The "&M" letter of a mode: L, B, S, A; the reader modes as "I" and "H"
  // when the model has readers of its own, else as block and release.
  static char LetraModo(TEquipamentoModoBomba pModo, bool leitoresProprios);
  // "&U" + code + campoNivel + the price in `largura` digits (4, or 6 in the
  // CBC06's wide form), by the nozzle's decimal code; sucesso on "(U" + code
  // + ")", any other reply logged. Refused, with nothing sent, for a nozzle
  // without decimal code or a price that does not fit.
  retornoTrocaPreco EnviaPreco(const std::string& codigo, double preco, const std::string& campoNivel,
                               int largura = 4);

  // Levels A and B as levels 0 and 1 of the four-digit form; level C as
  // level 2 of the six-digit form when seisDigitos, else refused (logged,
  // nothing sent): the CBC04 holds the cash price and level 1 only.
  retornoTrocaPreco EnviaPrecoNoNivel(const std::string& codigo, double preco, TNivelPreco nivel, bool seisDigitos);

  CanalCompanytec canal_;

 private:
  bool lerStatusConcentrador_;
  Modelo modelo_;
};

}  // namespace korvane
