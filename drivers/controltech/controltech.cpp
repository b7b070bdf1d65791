/*
 * Drives a ControlTech controller through the ControlTech32 library, which fills fixed-size
 * buffers and answers 0 for success. Conectar must come first: it claims the library's single
 * connection, opens it and reads the configured nozzles, whose count sets how many positions
 * LerStatus asks for. Nozzle codes arrive as text and pass through NumeroBico before they reach
 * the library. Prices and amounts are sent as fixed-width digits without a separator, and values
 * that do not fit are logged and refused. Card operations are not supported.
 */
#include "drivers/controltech/controltech.hpp"

#include <cmath>
#include <limits>

#include "core/log.hpp"
#include "core/textos.hpp"
#include "core/variante.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/controltech/controltech_interno.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

using controltech32::Int32;

namespace controltech {

Int32 NumeroBico(std::string_view codigo) {
  // Read as 64 bits and then checked, so a number too large for the library's 32-bit integer is
  // refused instead of wrapping round to another nozzle.
  const std::int64_t numero = Variante(Trim(codigo)).Inteiro();
  if (numero < std::numeric_limits<Int32>::min() || numero > std::numeric_limits<Int32>::max())
    throw ErroConversao("'" + TextoSeguro(codigo) + "' não é um valor inteiro válido");
  return static_cast<Int32>(numero);
}

std::optional<int> CasasCodVirgula(std::string_view codVirgula) {
  const std::string codigo = Trim(codVirgula);
  // Compared as text after trimming: " 3 " is accepted, while "03" gives none.
  if (codigo == "2") return 2;
  if (codigo == "3") return 3;
  return std::nullopt;
}

}  // namespace controltech

namespace {

// The eight two-digit places of a configuration record, from character 8
// (character 16 is skipped).
constexpr std::size_t kLugaresConfig[] = {8, 10, 12, 14, 17, 19, 21, 23};
// The configuration is read as 6 by 4 records of eight places each, so at most 192 nozzles can be
// listed.
constexpr Int32 kIndices1 = 6;
constexpr Int32 kIndices2 = 4;

// The controller's status character as the system's state letter.
char LetraStatus(char status) {
  switch (status) {
    case 'P':
      return 'L';
    case 'O':
      return 'F';
    case 'L':
      return 'C';
    case 'e':
      return 'F';
    default:
      return status;  // "A", "B" and the unknown ones stay
  }
}

// For codes taken from the nozzle list, where one unreadable code must not stop the status reading
// of the others.
Int32 InteiroOuZero(std::string_view texto) {
  try {
    return controltech::NumeroBico(texto);
  } catch (const ErroConversao&) {
    return 0;
  }
}

}  // namespace

TControlTech::TControlTech(std::shared_ptr<ListaBicos> pBicos) : EquipamentoBase(std::move(pBicos)) {}

bool TControlTech::Conectar(TModeloEquipamento, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull,
                            const std::string& Porta, const std::string& IP) {
  // Converted before the connection is claimed, so a bad port throws without taking the library.
  const Int32 porta = controltech::NumeroBico(Porta);
  if (!biblioteca_.TomaLigacao()) {
    // Both would read whichever controller the library was pointed at last.
    EscreveLogErro(
        "ControlTech: a biblioteca ControlTech32 mantém uma só ligação por processo e ela já serve outro "
        "concentrador CTECH; este concentrador não é conectado");
    linkAtivo_ = false;
    recusada_ = true;
    return false;
  }
  recusada_ = false;
  // The first argument is the serial port and the last the TCP port; the side not in use gets 0
  // and an empty address.
  const Int32 resultado = pTipoProtocolo == TEquipamentoProtocolo::Serial ? biblioteca_.InicializaCom(porta, "", 0)
                                                                          : biblioteca_.InicializaCom(0, IP, porta);
  linkAtivo_ = resultado == 0;
  if (!linkAtivo_) {
    EscreveLog("InicializaCom ControlTech retornou " + std::to_string(resultado));
    return false;
  }
  // Read on each successful connection, replacing the former list, so a change in the controller's
  // configuration is picked up by connecting again.
  BicosControlTech_ = LerConfigControlTech();
  return true;
}

std::vector<Int32> TControlTech::LerConfigControlTech() {
  std::vector<Int32> numeros;
  BufferControlTech<controltech32::kTamanhoConfig> registro;
  for (Int32 i = 1; i <= kIndices1; ++i) {
    for (Int32 j = 1; j <= kIndices2; ++j) {
      // A record that cannot be read is passed over, and the nozzles of the other records are
      // still collected.
      if (biblioteca_.GetConfig(i, j, registro) != 0) continue;
      const std::string bytes = registro.Bytes();
      for (std::size_t inicio : kLugaresConfig) {
        // The places count characters from 1 and substr from 0: place 8 takes the bytes at offsets
        // 7 and 8. "00" marks a place without a nozzle.
        const std::string lugar = bytes.substr(inicio - 1, 2);
        if (lugar == "00") continue;
        numeros.push_back(static_cast<Int32>(NumeroObrigatorio(lugar)));
      }
    }
  }
  return numeros;
}

std::string TControlTech::LerStatus() {
  std::string resultado;
  // Positions run from 1 to the number of configured nozzles; the numbers in the list are not used
  // here. Before a successful Conectar the list is empty and so is the result.
  for (std::size_t i = 1; i <= BicosControlTech_.size(); ++i) {
    const Int32 indice = static_cast<Int32>(i);
    if (biblioteca_.GetStatusBico(indice, DadosBico) != 0) continue;
    const char status = DadosBico.Bytes()[0];
    if (status == '\0') {
      EscreveLog("nula");
      continue;
    }
    // A byte that is no letter would reach the nozzle's state as garbage.
    if (status < '!' || status > '~') {
      EscreveLog("Status ControlTech inválido no índice " + std::to_string(indice) + ": " +
                 TextoSeguro(std::string(1, status)));
      continue;
    }
    const char letra = LetraStatus(status);
    // Added even when no nozzle of the list has this position. Skipped positions add nothing, so a
    // letter's place in the result is not always its position in the controller.
    resultado += letra;
    for (auto& bico : GetBicos()) {
      // An unreadable code counts as 0 and never matches, because positions start at 1. Only the
      // first nozzle with the position is updated.
      if (bico && InteiroOuZero(bico->bic_ds_concentrador) == indice) {
        bico->bic_fl_status = std::string(1, letra);
        break;
      }
    }
  }
  return resultado;
}

retornoTotaisBico TControlTech::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  const Int32 bico = controltech::NumeroBico(pBicCdCodigoConcentrador);
  if (biblioteca_.GetEncerrantes(bico, bufferEncerrantes_) != 0) return {};
  const std::string texto = bufferEncerrantes_.Texto();
  retornoTotaisBico totais;
  totais.BicDsCodigoConcentrador = pBicCdCodigoConcentrador.substr(0, 2);
  // Columns count from 1. The price is four digits of thousandths, so "5799" is 5.799; the
  // totalizer is eight digits of hundredths, so "00012345" is 123.45.
  totais.Preco = static_cast<double>(NumeroOuZero(Coluna(texto, 20, 4))) / 1000.0;
  totais.Encerrante = static_cast<double>(NumeroOuZero(Coluna(texto, 4, 8))) / 100.0;
  return totais;
}

bool TControlTech::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  const Int32 bico = controltech::NumeroBico(pBicCdCodigoConcentrador);
  // Seven digits of hundredths; an amount that does not fit is refused,
  // never cut into another amount.
  if (!std::isfinite(pPreco) || pPreco < 0 || pPreco * 100.0 >= 1e7) {
    EscreveLog("Preset bico " + pBicCdCodigoConcentrador +
               " valor fora da faixa: " + Texto15Digitos(pPreco, kFormatoSistema));
    return false;
  }
  // An amount of 50.00 goes out as "0005000".
  return biblioteca_.PresetValor(bico, FormataNumeroSemSeparador(pPreco, 7, 2)) == 0;
}

bool TControlTech::PresetIdentificado(const std::string&, double, const std::string&, TIdentificadorPreset, TTipoPreset,
                                      bool) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para ControlTech");
  return false;
}

bool TControlTech::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  switch (pModo) {
    // Both modes give the same authorization, and the two blocking modes below the same
    // cancellation. The sensor modes do nothing here, so the nozzle code is not even converted for
    // them.
    case TEquipamentoModoBomba::Libera:
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      biblioteca_.AutorizaAbastecimento(controltech::NumeroBico(pBicCdCodigoConcentrador));
      break;
    case TEquipamentoModoBomba::Bloqueia:
    case TEquipamentoModoBomba::ParaAbastecimento:
      biblioteca_.CancelaAutorizacao(controltech::NumeroBico(pBicCdCodigoConcentrador));
      break;
    case TEquipamentoModoBomba::DesabilitarSensor:
    case TEquipamentoModoBomba::HabilitarSensor:
      break;
  }
  return false;
}

std::string TControlTech::getCodVirgulaBico(const std::string& codigo) {
  // The lookup may find no nozzle. An empty text then stands both for an unknown nozzle and for
  // one without a decimal code, and AlteraPreco refuses both.
  const TBico* bico = BicoPorCodigo(codigo);
  return bico != nullptr ? bico->bic_ds_cod_virgula : std::string();
}

retornoTrocaPreco TControlTech::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco, TNivelPreco) {
  const std::string codVirgula = getCodVirgulaBico(pBicCdCodigoConcentrador);
  if (codVirgula.empty()) {
    EscreveLog("Cod Virgula  bico " + pBicCdCodigoConcentrador + " não configurado");
    return {};
  }
  // The decimal code fixes how the controller reads the four digits: 5.79 is "0579" with two
  // places, and 5.799 is "5799" with three. A wrong code would shift the price tenfold, so other
  // codes are refused.
  const auto casas = controltech::CasasCodVirgula(codVirgula);
  if (!casas) {
    EscreveLog("Cod Virgula " + TextoSeguro(codVirgula) + " do bico " + pBicCdCodigoConcentrador +
               " não suportado (aceitos 2 e 3)");
    return {};
  }
  // The controller holds four digits of unit price.
  const auto texto = DigitosFixos(pPreco, *casas, 4);
  if (!texto) {
    EscreveLog("Preço " + Texto15Digitos(pPreco, kFormatoSistema) + " fora da faixa do bico " +
               pBicCdCodigoConcentrador);
    return {};
  }
  const Int32 bico = controltech::NumeroBico(pBicCdCodigoConcentrador);
  retornoTrocaPreco retorno;
  // Worked back from the digits sent, so the caller sees the price as the controller receives it:
  // "5799" with three places gives 5.799. It is filled even when the library refuses the change,
  // so sucesso must be checked.
  retorno.precoFormatado = static_cast<double>(NumeroObrigatorio(*texto)) / std::pow(10.0, *casas);
  retorno.sucesso = biblioteca_.AlteraPreco(bico, *texto) == 0;
  return retorno;
}

// Answers false quietly, while the two card methods below go through NaoImplementado first.
bool TControlTech::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) { return false; }

bool TControlTech::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("ExcluirCartaoIdentificacao não implementado para esse equipamento");
  return false;
}

ListaCartoesIdentificacao TControlTech::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("ConsultarListaCartoesIdentificacao não implementado para esse equipamento");
  return {};
}

}  // namespace korvane
