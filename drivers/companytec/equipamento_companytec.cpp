/*
 * Turns pump operations into short text commands, sends them through canal_ and judges the
 * replies. The preset, mode and price commands succeed only when the reply is exactly the command
 * letter and the nozzle code in parentheses, so an answer for another nozzle counts as a failure.
 * Readings cut fixed columns out of the reply instead. The nozzle list is shared state: it
 * supplies the decimal code that scales a price, and the status reading writes its letters back
 * into it. modelo_ selects the wait, letters and price form that differ between controllers.
 */
#include "drivers/companytec/equipamento_companytec.hpp"

#include <algorithm>
#include <string_view>

#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_comando.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/casas_decimais.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/companytec/quadro_companytec.hpp"

namespace korvane {

namespace {

// The status answer is "(S" and one letter per status position.
constexpr std::size_t kTamanhoStatus = 51;

// The read-back of a nozzle's prices: "(TU" + code + two prices of four
// digits + checksum + ")".
constexpr std::size_t kTamanhoLeituraPreco = 16;

// Accepts a price reply only when frame, command letters, nozzle code and all eight digits fit.
// ConfereRegistro must run first: it fixes the length at 16, which keeps the later substr calls
// within the text.
bool PrecoLido(std::string_view resposta, std::string_view codigo) {
  if (!ConfereRegistro(resposta, kTamanhoLeituraPreco)) return false;
  if (resposta.substr(1, 2) != "TU" || !IguaisSemCaixaAscii(resposta.substr(3, 2), codigo)) return false;
  const std::string_view digitos = resposta.substr(5, 8);
  return std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// pLerStatusBico becomes the flag that makes ConectarCanal set the controller clock; in this class
// it does not decide whether LeLetrasStatus runs.
EquipamentoCompanytec::EquipamentoCompanytec(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico,
                                             CanalCompanytec::Configuracao configuracao, Modelo modelo)
    : EquipamentoBase(std::move(pBicos)),
      canal_(std::move(configuracao)),
      lerStatusConcentrador_(pLerStatusBico),
      modelo_(modelo) {}

bool EquipamentoCompanytec::ConectarCanal(const std::string& textoLog, TEquipamentoProtocolo pTipoProtocolo,
                                          const std::string& Porta, const std::string& IP) {
  EscreveLog(textoLog);
  const bool conectado = canal_.Conectar(pTipoProtocolo, Porta, IP);
  // The clock command does not affect the result, which reports only whether the link opened.
  if (lerStatusConcentrador_) canal_.AtualizaHoraConcentrador();
  return conectado;
}

std::string EquipamentoCompanytec::EnviarComando(const std::string& comando, int espera, bool envolver) {
  return canal_.EnviarComando(comando, espera, envolver);
}

std::unique_ptr<TAbastecimento> EquipamentoCompanytec::PedeAbastecimento(const std::string& comando,
                                                                        LayoutAbastecimento layout) {
  // The reply is read until the predicate finds a whole record of this layout or a short closed
  // frame such as "(0)", so an idle controller need not use up the whole wait. A null result means
  // there is no fueling to process.
  const std::string resposta = canal_.EnviarComandoAte(
      comando, 300, [layout](std::string_view r) { return RespostaRegistroCompleta(r, layout); });
  return InterpretaRespostaAbastecimento(resposta, layout);
}

std::string EquipamentoCompanytec::getCodVirgulaBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  return bico ? bico->bic_ds_cod_virgula : std::string();
}

// The fueling passed in is not used: the command names no record, so it moves the controller on
// from whatever record its pointer is at.
bool EquipamentoCompanytec::IncrementarPonteiroAbastecimento(const TAbastecimento&) {
  // The controller never answers "&I"; the fixed waits of before still
  // waited for it, and are kept so for comparisons.
  if (CanalCompanytec::EsperasFixas()) return !EnviarComando("&I", 500).empty();
  return canal_.EnviarSemResposta("&I", true);
}

bool EquipamentoCompanytec::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  const auto valor = ValorPreset(pPreco, "Preset", pBicCdCodigoConcentrador);
  if (!valor) return false;
  const std::string resposta = EnviarComando(MontaChecksum("&P" + pBicCdCodigoConcentrador + *valor, false), 1000);
  return resposta == "(P" + pBicCdCodigoConcentrador + ")";
}

retornoTotaisBico EquipamentoCompanytec::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  retornoTotaisBico retorno;
  // The result carries at most the first two characters of the code as given, while the commands
  // use the trimmed code.
  retorno.BicDsCodigoConcentrador = pBicCdCodigoConcentrador.substr(0, 2);
  const std::string codigo = Trim(pBicCdCodigoConcentrador);

  const std::string totais = EnviarComando(MontaChecksum("&T" + codigo + "l", false), 300);
  // An answer of 16 characters carries an 8-digit totalizer, the others 10.
  const std::string encerrante = totais.size() == 16 ? Coluna(totais, 6, 8) : Coluna(totais, 6, 10);
  // The totalizer comes in hundredths: digits 0000012345 give 123.45. It is stored before the
  // price is asked for, so a failed price reading still returns it.
  retorno.Encerrante = static_cast<double>(NumeroOuZero(encerrante)) / 100.0;

  const std::string preco = EnviarComando(MontaChecksum("&T" + codigo + "U", false), 300);
  // "(TU" + code + level 1 + level 0 + checksum + ")": only a whole reply
  // for this nozzle gives a price; anything else leaves it 0 (not read).
  if (!PrecoLido(preco, codigo)) {
    EscreveLogErro("LeituraTotaisBico - bico " + codigo + ": preço não lido (resposta " + TextoParaLog(preco) + ")");
    return retorno;
  }
  // Column 10 is where level 0 starts: "(TU" fills columns 1 to 3, the code 4 and 5, level 1
  // columns 6 to 9. With a divisor of 1000, "5899" there gives 5.899.
  retorno.Preco =
      static_cast<double>(NumeroOuZero(Coluna(preco, 10, 4))) / DivisorPreco(getCodVirgulaBico(pBicCdCodigoConcentrador));
  return retorno;
}

std::string EquipamentoCompanytec::LeLetrasStatus() {
  const std::string resposta = EnviarComando("&S", 300).substr(0, kTamanhoStatus);
  for (auto& bico : GetBicos()) {
    // The list may hold null entries, which are skipped.
    if (!bico) continue;
    const std::int32_t posicao = PosicaoBicoStatus(bico->bic_ds_concentrador);
    // "(S" takes columns 1 and 2, so position n is read at column n + 2. Code "46" is position 3
    // and takes its letter from column 5.
    bico->bic_fl_status = Coluna(resposta, posicao > 0 ? static_cast<std::size_t>(posicao) + 2 : 2, 1);
  }
  return resposta + ";";
}

bool EquipamentoCompanytec::EnviaModo(const std::string& codigo, char letra, int espera) {
  const std::string resposta = EnviarComando(MontaChecksum("&M" + codigo + letra, false), espera);
  return resposta == "(M" + codigo + ")";
}

bool EquipamentoCompanytec::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador,
                                             TEquipamentoModoBomba pModo) {
  return EnviaModo(pBicCdCodigoConcentrador, LetraModo(pModo, modelo_.leitoresProprios), modelo_.esperaModo);
}

retornoTrocaPreco EquipamentoCompanytec::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                                     TNivelPreco pNivel) {
  return EnviaPrecoNoNivel(pBicCdCodigoConcentrador, pPreco, pNivel, modelo_.precoSeisDigitos);
}

bool EquipamentoCompanytec::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  // nome is a plain C string, so the literal is made a std::string first; two character pointers
  // cannot be added.
  NaoImplementado(std::string("CadastroCartaoVeiculo não implementado para ") + modelo_.nome);
  return false;
}

// A mode outside the listed cases gets the release letter.
char EquipamentoCompanytec::LetraModo(TEquipamentoModoBomba pModo, bool leitoresProprios) {
  switch (pModo) {
    case TEquipamentoModoBomba::Libera:
      return 'L';
    case TEquipamentoModoBomba::Bloqueia:
      return 'B';
    case TEquipamentoModoBomba::ParaAbastecimento:
      return 'S';
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      return 'A';
    case TEquipamentoModoBomba::DesabilitarSensor:
      // Without readers of its own, a model blocks the nozzle when the sensor is disabled and
      // releases it when enabled.
      return leitoresProprios ? 'I' : 'B';
    case TEquipamentoModoBomba::HabilitarSensor:
      return leitoresProprios ? 'H' : 'L';
  }
  return 'L';
}

retornoTrocaPreco EquipamentoCompanytec::EnviaPreco(const std::string& codigo, double preco,
                                                    const std::string& campoNivel, int largura) {
  retornoTrocaPreco retorno;
  const std::string codVirgula = getCodVirgulaBico(codigo);
  const auto digitos = DigitosPrecoBico(preco, codigo, codVirgula, largura);
  if (!digitos) return retorno;
  // The price is computed back from the digits to be sent, so the caller sees the value as the
  // pump would hold it. It is filled in before sending and stays set when the controller rejects
  // the change; sucesso alone tells whether it was accepted.
  retorno.precoFormatado = static_cast<double>(NumeroObrigatorio(*digitos)) / DivisorPreco(codVirgula);
  const std::string resposta = EnviarComando(MontaChecksum("&U" + codigo + campoNivel + *digitos, false), 1000);
  retorno.sucesso = resposta == "(U" + codigo + ")";
  // "(U?t)": the pump did not take it; "(U?b)": no such nozzle.
  if (!retorno.sucesso)
    EscreveLogErro("AlteraPreco - bico " + codigo + ": troca não aceita (resposta " + TextoParaLog(resposta) + ")");
  return retorno;
}

retornoTrocaPreco EquipamentoCompanytec::EnviaPrecoNoNivel(const std::string& codigo, double preco, TNivelPreco nivel,
                                                           bool seisDigitos) {
  switch (nivel) {
    case TNivelPreco::PRECO_A:
      return EnviaPreco(codigo, preco, "00");
    case TNivelPreco::PRECO_B:
      return EnviaPreco(codigo, preco, "10");
    case TNivelPreco::PRECO_C:
      break;
  }
  // Level 2 exists only in the six-digit form; in four digits a controller
  // may not answer at all, and sent as another level it would overwrite a
  // price in force.
  if (seisDigitos) return EnviaPreco(codigo, preco, "20", 6);
  // Asked again every cycle while the product has a C price: said once, then once an hour.
  EscreveLogErroRepetido("AlteraPreco nivel C CBC04 " + codigo, "AlteraPreco nível C não disponível no CBC04 - bico " + codigo);
  return {};
}

}  // namespace korvane
