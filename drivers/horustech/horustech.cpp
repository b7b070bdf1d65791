/*
 * Runs a HORUSTECH controller by exchanging text frames over canal_. Envia builds and sends each
 * frame; nozzle and price commands pass through ComandoAceito, which accepts only a valid reply
 * with status "00", while the fueling and status readings judge the reply themselves.
 * LerAbastecimento reads the fueling at the controller's pointer and
 * IncrementarPonteiroAbastecimento moves that pointer on, so a fueling not acknowledged comes
 * again. Conectar comes first: it opens the channel and stores the identification type that later
 * decides whether a nozzle's reader is used.
 */
#include "drivers/horustech/horustech.hpp"

#include <chrono>
#include <cstdio>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_comando.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/casas_decimais.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/campos/quadro_horustech.hpp"
#include "drivers/horustech/registro_horustech.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// The longest reply is the fueling record (126 characters).
constexpr std::size_t kMaximoSerial = 512;
// The header of index 02 followed directly by the checksum, with no record between them: no
// fueling is waiting.
const std::string kSemAbastecimento = ">!00020245";
// ">!000E06" + next register (6) + newest register (6) + checksum.
constexpr std::size_t kTamanhoIncremento = 22;
// ">!001E05" + the nozzle and type asked + litres (10) + money (10) + price
// (4) + checksum.
constexpr std::size_t kTamanhoTotais = 38;
const std::string kTipoTotais = "04";
constexpr int kRegistrosNoCiclo = 10000;

CanalCompanytec::Configuracao ConfiguracaoHorustech() {
  CanalCompanytec::Configuracao configuracao;
  configuracao.maximoSerial = kMaximoSerial;
  // Replies differ in length by command, so besides the size limit the channel is given a test
  // that recognises a whole frame.
  configuracao.respostaCompleta = RespostaHorustechCompleta;
  return configuracao;
}

// Weekday of the clock frame: 1 Sunday to 7 Saturday.
unsigned DiaDaSemana(const PartesDataHora& p) {
  using namespace std::chrono;
  const year_month_day data{year{p.ano}, month{static_cast<unsigned>(p.mes)}, day{static_cast<unsigned>(p.dia)}};
  // c_encoding counts from 0 for Sunday, so one is added: Saturday, 6, becomes 7.
  return weekday{sys_days{data}}.c_encoding() + 1;
}

// A nozzle number (decimal text) as two digits: "5" and "05" give "05".
std::optional<std::string> DoisDigitos(std::string_view texto) {
  const auto numero = DigitosDecimais(Trim(texto));
  // Frames hold two digits for the nozzle, so 100 is refused rather than cut down to another
  // nozzle's number.
  if (!numero || *numero > 99) return std::nullopt;
  return InteiroFixo(*numero, 2);
}

std::string LetraStatus(char letra) {
  switch (letra) {
    case '#':
      return "B";
    case '!':
      return "F";
    // Other letters pass unchanged, so a letter not known here reaches the nozzle's status just as
    // the controller sent it.
    default:
      return std::string(1, letra);
  }
}

const char* CodigoModo(TEquipamentoModoBomba modo) {
  switch (modo) {
    case TEquipamentoModoBomba::Libera:
      return "01";
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      return "02";
    case TEquipamentoModoBomba::Bloqueia:
      return "03";
    case TEquipamentoModoBomba::ParaAbastecimento:
      return "04";
    case TEquipamentoModoBomba::HabilitarSensor:
      return "06";
    case TEquipamentoModoBomba::DesabilitarSensor:
      // Leaves the switch for the "07" below.
      break;
  }
  return "07";
}

}  // namespace

THORUSTECH::THORUSTECH(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico)
    : EquipamentoBase(std::move(pBicos)), canal_(ConfiguracaoHorustech()), lerStatusConcentrador_(pLerStatusBico) {}

bool THORUSTECH::Conectar(TModeloEquipamento, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                          const std::string& Porta, const std::string& IP) {
  // Stored whether or not the link opens; UsaLeitor reads it later to decide if a nozzle's card
  // reader is switched on again.
  vTipoStringFull = pTipoStringFull;
  EscreveLog("HORUSTECH Conectar");
  const bool conectado = canal_.Conectar(pTipoProtocolo, Porta, IP);
  // Over a link that did not open the frame could only fail.
  if (conectado && lerStatusConcentrador_) AtualizaHoraConcentrador();
  return conectado;
}

void THORUSTECH::AtualizaHoraConcentrador() {
  const PartesDataHora p = TDateTime::Agora().Partes();
  char parametros[32];
  // Fourteen digits, two each for year, month, day, weekday, hour, minute and second, so Sunday
  // goes out as "01". The remainders by 100 keep each field to two digits and the text well inside
  // the buffer.
  std::snprintf(parametros, sizeof parametros, "%02d%02d%02d%02u%02d%02d%02d", p.ano % 100, p.mes % 100, p.dia % 100,
                DiaDaSemana(p), p.hora % 100, p.minuto % 100, p.segundo % 100);
  // The reply is only logged, so a clock setting that the controller refuses or leaves unanswered
  // does not make Conectar give false.
  const std::string resposta = Envia("0A", parametros, 300);
  EscreveLog("AtualizaHoraConcentrador -> " + TextoParaLog(resposta));
}

std::string THORUSTECH::Envia(std::string_view indice, std::string_view parametros, int espera) {
  return canal_.EnviarComando(QuadroHorustech(indice, parametros), espera, false);
}

std::optional<std::string> THORUSTECH::Troca(std::string_view indice, std::string_view parametros, int espera,
                                             const std::string& operacao) {
  std::string resposta = Envia(indice, parametros, espera);
  // Stays false when there is no reply or a bad one. A valid reply sets it to true even if it
  // carries a refusal, because ComandoAceito looks at the status only afterwards.
  respostaInteira_ = false;
  if (resposta.empty()) {
    EscreveLogErro("Sem resposta do concentrador para " + operacao);
    return std::nullopt;
  }
  const std::string motivo = MotivoRespostaInvalida(resposta, indice);
  if (!motivo.empty()) {
    EscreveLogErro("Resposta recusada para " + operacao + " (" + motivo + "): " + TextoParaLog(resposta));
    return std::nullopt;
  }
  respostaInteira_ = true;
  return resposta;
}

bool THORUSTECH::ComandoAceito(std::string_view indice, const std::string& parametros, int espera,
                               const std::string& operacao) {
  const auto resposta = Troca(indice, parametros, espera, operacao);
  if (!resposta) return false;
  // The status is optional: a valid reply without one is unequal to "00" and is logged in full
  // below instead of as an error number.
  const auto status = StatusResposta(*resposta);
  if (status == "00") return true;
  EscreveLogErro("Concentrador recusou " + operacao + ": " +
                 (status ? "erro " + TextoParaLog(*status) : "resposta " + TextoParaLog(*resposta)));
  return false;
}

std::optional<std::string> THORUSTECH::CampoBico(const std::string& codigo, const std::string& operacao) {
  // The callers return as soon as this gives none, so no frame goes out for a code such as "100",
  // while "5" becomes "05".
  auto bico = DoisDigitos(codigo);
  if (!bico)
    EscreveLogErro("Recusado " + operacao + ": código de bico '" + TextoParaLog(codigo) +
                   "' não é um número de 0 a 99");
  return bico;
}

std::string THORUSTECH::getCodVirgulaBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  // An unknown nozzle gives the same empty text as one without a code, and LeituraTotaisBico
  // reports both as not configured.
  return bico ? bico->bic_ds_cod_virgula : std::string();
}

std::unique_ptr<TAbastecimento> THORUSTECH::LerAbastecimento(int) {
  // Troca would log an empty reply as an error, but here it only means that there is nothing to
  // read, so the reply is judged below instead.
  const std::string resposta = Envia("02", "A1", 300);
  // These answers have to be sorted out before the record check, which would otherwise report an
  // idle controller as a refused fueling.
  if (Trim(resposta).empty() || resposta == "(0)" || resposta == kSemAbastecimento) return nullptr;
  const std::string motivo = MotivoRegistroHorustechInvalido(resposta);
  if (!motivo.empty()) {
    // Whole by its length yet not a record (its checksum, its size): the
    // controller gives it so every time, and the cycle keeps it as rejected
    // after three reads instead of stalling on it.
    if (QuadroDoIndice(resposta, "02"))
      throw ErroRegistroAbastecimento("Abastecimento recusado (" + motivo + ")", TextoSeguro(resposta));
    // Cut or mixed by the link: not used nor acknowledged; it comes again.
    EscreveLogErro("Abastecimento recusado (" + motivo + "), será lido novamente: " + TextoParaLog(resposta));
    return nullptr;
  }
  return LeRegistroHorustech(resposta);
}

bool THORUSTECH::IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) {
  // The command carries no register number: the controller moves its own pointer, and the fueling
  // passed in serves only to check where it ended up.
  const auto resposta = Troca("06", "", 300, "o incremento do ponteiro de abastecimentos");
  if (!resposta) return false;
  // Column 9 is the first after the eight header characters, so these six digits are the next
  // register. A reply of another size is not cut at all, as its columns could hold something else.
  const auto proximo = resposta->size() == kTamanhoIncremento ? DigitosDecimais(Coluna(*resposta, 9, 6)) : std::nullopt;
  if (!proximo) {
    EscreveLogErro("Resposta ao incremento do ponteiro sem o próximo registro: " + TextoParaLog(*resposta));
    return false;
  }
  // Registers run from 0 to 9999: after 41 comes 42, and after 9999 comes 0. The sum is made in 64
  // bits, so adding one cannot overflow.
  const std::int64_t esperado =
      (static_cast<std::int64_t>(pAbastecimento.abt_cd_reg_automacao) + 1) % kRegistrosNoCiclo;
  if (*proximo == esperado) return true;
  // The pointer has been answered for, but at another register than the one after this fueling, so
  // the step is logged and not reported as confirmed.
  EscreveLog("Ponteiro de abastecimentos no registro " + std::to_string(*proximo) + ", esperado " +
             std::to_string(esperado) + " após o registro " + std::to_string(pAbastecimento.abt_cd_reg_automacao));
  return false;
}

std::string THORUSTECH::LerStatus() {
  const std::string resposta = Envia("01", "", 300);
  const std::string aparada = TextoParaLog(Trim(resposta));
  const std::string motivo = MotivoRespostaInvalida(resposta, "01");
  // A refused reply leaves the nozzles' letters as they were, and its text is still returned. An
  // empty one is not logged.
  if (!motivo.empty()) {
    if (!aparada.empty()) EscreveLogErro("Status recusado (" + motivo + "): " + aparada);
    return aparada;
  }
  // One letter per nozzle number, from whole-reply position 9 to the checksum.
  const std::string letras = resposta.substr(8, resposta.size() - 10);
  for (auto& bico : GetBicos()) {
    if (!bico) continue;
    const auto numero = DigitosDecimais(Trim(bico->bic_ds_concentrador));
    // Nozzle 3 reads letras[2]. A code that is no number, a 0 or a number beyond the letters gives
    // a blank, so no nozzle keeps an old letter or takes another's.
    bico->bic_fl_status = numero && *numero >= 1 && static_cast<std::size_t>(*numero) <= letras.size()
                              ? LetraStatus(letras[static_cast<std::size_t>(*numero) - 1])
                              : " ";
  }
  return aparada;
}

bool THORUSTECH::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  const std::string operacao = "o preset do bico " + pBicCdCodigoConcentrador;
  const auto bico = CampoBico(pBicCdCodigoConcentrador, operacao);
  if (!bico) return false;
  const auto valor = ValorPreset(pPreco, "Preset", pBicCdCodigoConcentrador);
  if (!valor) return false;
  // The pieces are joined without a separator, so the nozzle must already have its two digits for
  // the amount to start at the right place.
  return ComandoAceito("09", *bico + *valor, 1000, operacao);
}

bool THORUSTECH::PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                    const std::string& pIdPreset, TIdentificadorPreset pIdentificadorPreset,
                                    TTipoPreset pTipoPreset, bool pAutorizaBomba) {
  // The id goes into the frame between other fields with nothing to mark its end, so it is checked
  // first; a wrong length would shift all that follows.
  if (!IdPresetValido(pIdPreset, pBicCdCodigoConcentrador)) return false;
  const std::string operacao = "o preset identificado do bico " + pBicCdCodigoConcentrador;
  const auto bico = CampoBico(pBicCdCodigoConcentrador, operacao);
  if (!bico) return false;
  const auto valor = ValorPreset(pPreco, "PresetIdentificado", pBicCdCodigoConcentrador);
  if (!valor) return false;
  // After the nozzle and the id come "1" for a customer or "0" otherwise, "S" or "N" for whether
  // the pump is authorized, the amount, and "$" for a money preset or "V" otherwise. The order and
  // widths must stay as they are.
  const std::string parametros =
      *bico + pIdPreset + (pIdentificadorPreset == TIdentificadorPreset::Cliente ? "1" : "0") +
      (pAutorizaBomba ? "S" : "N") + *valor + "99" + (pTipoPreset == TTipoPreset::Dinheiro ? "$" : "V") + "00000";
  return ComandoAceito("26", parametros, 1000, operacao);
}

bool THORUSTECH::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  const std::string operacao = "a mudança de modo do bico " + pBicCdCodigoConcentrador;
  const auto bico = CampoBico(pBicCdCodigoConcentrador, operacao);
  if (!bico) return false;
  // The other modes take one command; switching the reader on takes up to two.
  if (pModo != TEquipamentoModoBomba::HabilitarSensor)
    return ComandoAceito("13", *bico + CodigoModo(pModo), 300, operacao);
  // The reader on ("06") only makes the nozzle wait for a card: a nozzle
  // blocked with "07" + "03" is freed ("01") first, and its reader goes on
  // again only where the nozzle uses one.
  if (!ComandoAceito("13", *bico + CodigoModo(TEquipamentoModoBomba::Libera), 300, operacao)) return false;
  // Without a reader the release is the whole job. With one, a refused second command gives false
  // although the nozzle has already been released.
  if (!UsaLeitor(pBicCdCodigoConcentrador)) return true;
  return ComandoAceito("13", *bico + CodigoModo(pModo), 300, operacao);
}

bool THORUSTECH::ReligaLeitor(const std::string& pBicCdCodigoConcentrador) {
  // A nozzle without a reader has nothing to switch on, which counts as done. Where there is one,
  // only "06" is sent, without the release that AlteraEstadoBico puts before it.
  if (!UsaLeitor(pBicCdCodigoConcentrador)) return true;
  const std::string operacao = "a religação do leitor do bico " + pBicCdCodigoConcentrador;
  const auto bico = CampoBico(pBicCdCodigoConcentrador, operacao);
  if (!bico) return false;
  return ComandoAceito("13", *bico + CodigoModo(TEquipamentoModoBomba::HabilitarSensor), 300, operacao);
}

bool THORUSTECH::UsaLeitor(const std::string& codigo) {
  if (vTipoStringFull == TTipoStringFull::SEMIDENTIFICACAO) return false;
  const TBico* bico = BicoPorCodigo(codigo);
  // Both conditions are needed: identification in use for the connection, and a sensor code on the
  // nozzle that is more than blanks. An unknown nozzle counts as having no reader.
  return bico != nullptr && !Trim(bico->bic_ds_sensor_idf).empty();
}

retornoTotaisBico THORUSTECH::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  const std::string operacao = "a leitura de totais do bico " + pBicCdCodigoConcentrador;
  const auto bico = CampoBico(pBicCdCodigoConcentrador, operacao);
  if (!bico) return {};
  const std::string codVirgula = getCodVirgulaBico(pBicCdCodigoConcentrador);
  // Settled before anything is sent, because without this code the price digits of the reply could
  // not be scaled.
  if (codVirgula.empty()) {
    EscreveLog("Cod Virgula  bico " + pBicCdCodigoConcentrador + " não configurado");
    return {};
  }
  const std::int32_t divisor = DivisorPreco(codVirgula);
  const auto resposta = Troca("05", *bico + kTipoTotais, 300, operacao);
  if (!resposta) return {};
  // Another nozzle's totals would put its price on this one.
  const bool inteira = resposta->size() == kTamanhoTotais && Coluna(*resposta, 9, 4) == *bico + kTipoTotais;
  // After the echoed nozzle and type in columns 9 to 12 come the litres in 13 to 22, the money in
  // 23 to 32, which is not used, and the price in 33 to 36.
  const auto litros = inteira ? DigitosDecimais(Coluna(*resposta, 13, 10)) : std::nullopt;
  const auto preco = inteira ? DigitosDecimais(Coluna(*resposta, 33, 4)) : std::nullopt;
  if (!litros || !preco) {
    EscreveLogErro("Resposta de totais do bico " + pBicCdCodigoConcentrador +
                   " fora do formato: " + TextoParaLog(*resposta));
    return {};
  }
  retornoTotaisBico retorno;
  retorno.BicDsCodigoConcentrador = pBicCdCodigoConcentrador.substr(0, 2);
  // Litres carry two implied decimals: "0001234567" is 12345.67. The price decimals depend on the
  // nozzle, so "5899" is 5.899 with a divisor of 1000.
  retorno.Encerrante = static_cast<double>(*litros) / 100.0;
  retorno.Preco = static_cast<double>(*preco) / divisor;
  return retorno;
}

retornoTrocaPreco THORUSTECH::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                          TNivelPreco pNivel) {
  retornoTrocaPreco retorno;
  const std::string codVirgula = getCodVirgulaBico(pBicCdCodigoConcentrador);
  const auto digitos = DigitosPrecoBico(pPreco, pBicCdCodigoConcentrador, codVirgula, 6);
  if (!digitos) return retorno;
  // The nozzle's number at the controller, as every other command names it;
  // the station's own numbering would change another nozzle's price.
  const auto campoBico = CampoBico(pBicCdCodigoConcentrador, "a troca de preço");
  if (!campoBico) return retorno;
  // Levels other than A and B share the code "2".
  const char* nivel = pNivel == TNivelPreco::PRECO_A ? "0" : pNivel == TNivelPreco::PRECO_B ? "1" : "2";
  // Worked back from the digits that are sent, so the caller sees the price as the controller gets
  // it: "005899" with a divisor of 1000 is 5.899. It is filled in even when the command is then
  // refused, so sucesso has to be checked as well.
  retorno.precoFormatado = static_cast<double>(NumeroObrigatorio(*digitos)) / DivisorPreco(codVirgula);
  retorno.sucesso =
      ComandoAceito("32", *campoBico + nivel + *digitos, 300, "a troca de preço do bico " + pBicCdCodigoConcentrador);
  return retorno;
}

}  // namespace korvane
