/*
 * Carries out pump operations as calls of the vendor's library and turns the Int32 code of each
 * answer into a bool or a result struct. The codes pass through Verifica, which logs a failure and
 * clears linkAtivo_ when the library says its port is not open; Conectar sets that flag again from
 * the code of the next opening. LerStatus also writes each letter into the shared nozzle list. The
 * card operations make no library call and give a neutral answer.
 */
#include "drivers/ionics/ionics.hpp"

#include <limits>

#include "core/log.hpp"
#include "core/variante.hpp"
#include "drivers/ionics/resultados_ionics.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

namespace {

// The library's answer when its port is not open.
constexpr ionics::Int32 kComunicacaoInativa = 100;
constexpr ionics::Int32 kLibera = 1;
constexpr ionics::Int32 kTrava = 0;
constexpr ionics::Byte kPresetDinheiro = 0;

ionics::Int32 NumeroPorta(const std::string& porta) {
  const std::int64_t numero = Variante(porta).Inteiro();
  // The range is checked on the 64-bit value, before the cast: "5000000000" is a whole number but
  // exceeds 2147483647, and the cast alone would turn it into some other port.
  if (numero < std::numeric_limits<ionics::Int32>::min() || numero > std::numeric_limits<ionics::Int32>::max())
    throw ErroConversao("'" + porta + "' não é um valor inteiro válido");
  return static_cast<ionics::Int32>(numero);
}

}  // namespace

TIONICS::TIONICS(std::shared_ptr<ListaBicos> pBicos) : EquipamentoBase(std::move(pBicos)) {}

bool TIONICS::Verifica(ionics::Int32 codigo) {
  // Only code 100 touches the link. Code 23, for a nozzle not configured, gives false and leaves
  // linkAtivo_ as it was.
  if (codigo == kComunicacaoInativa) linkAtivo_ = false;
  return VerificaRetornoIonics(codigo);
}

bool TIONICS::Conectar(TModeloEquipamento, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull,
                       const std::string& Porta, const std::string&) {
  if (pTipoProtocolo == TEquipamentoProtocolo::TCP) {
    EscreveLog("Protocolo em rede não habilitada para esse modelo");
    return false;
  }
  linkAtivo_ = Verifica(biblioteca_.IniciaComunicacaoAPE3(NumeroPorta(Porta)));
  return linkAtivo_;
}

bool TIONICS::IncrementarPonteiroAbastecimento(const TAbastecimento&) {
  return Verifica(biblioteca_.IncrementaPonteiro());
}

std::string TIONICS::LerStatus() {
  std::string status;
  for (auto& bico : GetBicos()) {
    // A null entry adds no letter, so the text counts the nozzles present, not the list's slots.
    if (!bico) continue;
    ionics::Byte estado = 0;
    const bool lido = Verifica(biblioteca_.StatusBico(bico->bic_ds_concentrador.c_str(), &estado));
    // estado starts at 0, which is also a real state ('L'), so a failed read is told by lido and
    // not by the value.
    const char letra = lido ? LetraEstadoIonics(estado) : 'F';
    bico->bic_fl_status = std::string(1, letra);
    status += letra;
  }
  return status;
}

bool TIONICS::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  return Verifica(biblioteca_.PresetBico(pBicCdCodigoConcentrador.c_str(), kPresetDinheiro, pPreco));
}

bool TIONICS::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  ionics::Int32 valor = kTrava;
  switch (pModo) {
    case TEquipamentoModoBomba::Libera:
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      valor = kLibera;
      break;
    case TEquipamentoModoBomba::Bloqueia:
    case TEquipamentoModoBomba::ParaAbastecimento:
      valor = kTrava;
      break;
    case TEquipamentoModoBomba::DesabilitarSensor:
    case TEquipamentoModoBomba::HabilitarSensor:
      // Leaves before the library call; going on would send the initial kTrava and lock the
      // nozzle.
      return false;
  }
  return Verifica(biblioteca_.TravaLiberaBico(pBicCdCodigoConcentrador.c_str(), valor));
}

retornoTotaisBico TIONICS::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  double encerrante = 0, preco = 0;
  if (!Verifica(biblioteca_.ObterEncerrantePPLBico(pBicCdCodigoConcentrador.c_str(), &encerrante, &preco))) return {};
  retornoTotaisBico totais;
  // Keeps at most two characters: "04B" gives "04", and a shorter or empty code passes whole.
  totais.BicDsCodigoConcentrador = pBicCdCodigoConcentrador.substr(0, 2);
  totais.Preco = preco;
  totais.Encerrante = encerrante;
  return totais;
}

retornoTrocaPreco TIONICS::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco, TNivelPreco) {
  retornoTrocaPreco retorno;
  // The price below is filled in even when this is false, so callers must look at sucesso first.
  retorno.sucesso = Verifica(biblioteca_.AlteraPPL(pBicCdCodigoConcentrador.c_str(), pPreco));
  // The library takes the price as it is, so the price sent is the one the
  // nozzle's read-back must show.
  retorno.precoFormatado = pPreco;
  return retorno;
}

bool TIONICS::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para IONICS");
  return false;
}

bool TIONICS::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("ExcluirCartaoIdentificacao não implementado para esse equipamento");
  return false;
}

ListaCartoesIdentificacao TIONICS::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("ConsultarListaCartoesIdentificacao não implementado para esse equipamento");
  return {};
}

}  // namespace korvane
