#include "drivers/companytec/cbc06.hpp"

#include <stdexcept>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/companytec/campos_companytec.hpp"
#include "drivers/companytec/registro_abastecimento.hpp"
#include "drivers/companytec_util.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

CanalCompanytec::Configuracao ConfiguracaoCBC06() {
  CanalCompanytec::Configuracao configuracao;
  configuracao.maximoSerial = 130;
  return configuracao;
}

// "&V" answers at most this many groups of nozzle code and value.
constexpr int kMaximoGruposValor = 20;

}  // namespace

TCBC06::TCBC06(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico)
    : EquipamentoCompanytec(std::move(pBicos), pLerStatusBico, ConfiguracaoCBC06()) {}

bool TCBC06::Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo,
                      TTipoStringFull pTipoStringFull, const std::string& Porta, const std::string& IP) {
  vModeloEquipamento = pModelo;
  vTipoStringFull = pTipoStringFull;
  return ConectarCanal("CBC06 Conectar", pTipoProtocolo, Porta, IP);
}

std::unique_ptr<TAbastecimento> TCBC06::LerAbastecimento(int) {
  switch (vTipoStringFull) {
    case TTipoStringFull::UMCARTAO:
      return InterpretaRespostaAbastecimento(EnviarComando(MontaChecksum("&A", false), 300),
                                             LayoutAbastecimento::UmCartao);
    case TTipoStringFull::DOISCARTOES:
      return InterpretaRespostaAbastecimento(EnviarComando(MontaChecksum("&A2", false), 300),
                                             LayoutAbastecimento::DoisCartoes);
    case TTipoStringFull::SEMIDENTIFICACAO:
      break;
  }
  return nullptr;
}

std::string TCBC06::LerStatus() {
  const std::string status = LeLetrasStatus();
  for (auto& bico : GetBicos())
    if (bico) bico->bic_vl_valor_andamento = 0;

  std::string resposta = EnviarComando("&V", 300);
  const std::string aparada = Trim(resposta);
  if (aparada.empty() || aparada == "(0)") return status;
  for (int i = 0; i < kMaximoGruposValor && resposta != "()"; ++i) {
    const std::string grupo = Coluna(resposta, 2, 8);
    // What is left is no whole group (the closing ")" or a cut answer).
    if (grupo.size() < 8 || grupo.find(')') != std::string::npos) break;
    const double valor = static_cast<double>(NumeroOuZero(grupo.substr(2, 6))) / 100.0;
    if (TBico* bico = BicoPorCodigo(grupo.substr(0, 2))) {
      // A fueling that has just started shows 0; 1000 marks it as running.
      bico->bic_vl_valor_andamento = valor == 0 ? 1000 : valor;
      bico->bic_fl_status = "A";
    }
    resposta = SubstituiTexto(resposta, grupo, "");
  }
  return status;
}

bool TCBC06::PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                const std::string& pIdPreset, TIdentificadorPreset pIdentificadorPreset,
                                TTipoPreset pTipoPreset, bool pAutorizaBomba) {
  if (pIdPreset.size() != 16) {
    EscreveLog("IDF funcionário possúi mais de 16 caracteres.");
    throw std::runtime_error("IdPreset fora do padrao.");
  }
  if (!TextoDeQuadro(pIdPreset)) {
    EscreveLogErro("PresetIdentificado do bico " + pBicCdCodigoConcentrador +
                   " recusado: identificação com caracteres que não cabem no quadro");
    return false;
  }
  const auto valor = DigitosFixos(pPreco, 2, 6);
  if (!valor) {
    EscreveLogErro("PresetIdentificado do bico " + pBicCdCodigoConcentrador + " recusado: valor " +
                   Texto15Digitos(pPreco) + " não cabe em 6 dígitos");
    return false;
  }
  const std::string comando = "?F" + pBicCdCodigoConcentrador + "P" + pIdPreset +
                              (pIdentificadorPreset == TIdentificadorPreset::Cliente ? "1" : "0") +
                              (pAutorizaBomba ? "S" : "N") + *valor + "99" +
                              (pTipoPreset == TTipoPreset::Dinheiro ? "$" : "V") + "00000";
  const std::string resposta = EnviarComando(MontaChecksum(comando, false), 1000);
  return resposta == "(F" + pBicCdCodigoConcentrador + ")";
}

bool TCBC06::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  char letra = 'L';
  switch (pModo) {
    case TEquipamentoModoBomba::Libera:
      letra = 'L';
      break;
    case TEquipamentoModoBomba::Bloqueia:
      letra = 'B';
      break;
    case TEquipamentoModoBomba::ParaAbastecimento:
      letra = 'S';
      break;
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      letra = 'A';
      break;
    case TEquipamentoModoBomba::DesabilitarSensor:
      letra = 'I';
      break;
    case TEquipamentoModoBomba::HabilitarSensor:
      letra = 'H';
      break;
  }
  return EnviaModo(pBicCdCodigoConcentrador, letra, 1000);
}

retornoTrocaPreco TCBC06::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                      TNivelPreco pNivel) {
  const char* nivel = pNivel == TNivelPreco::PRECO_A ? "0" : pNivel == TNivelPreco::PRECO_B ? "1" : "2";
  return EnviaPreco(pBicCdCodigoConcentrador, pPreco, std::string(nivel) + "0");
}

bool TCBC06::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para cbc06");
  return false;
}

}  // namespace korvane
