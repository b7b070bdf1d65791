#include "drivers/companytec/equipamento_companytec.hpp"

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/campos_comando.hpp"
#include "drivers/companytec/campos_companytec.hpp"
#include "drivers/companytec_util.hpp"

namespace korvane {

namespace {

// The status answer is "(S" and one letter per status position.
constexpr std::size_t kTamanhoStatus = 51;

}  // namespace

EquipamentoCompanytec::EquipamentoCompanytec(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico,
                                             CanalCompanytec::Configuracao configuracao)
    : EquipamentoBase(std::move(pBicos)), canal_(std::move(configuracao)), lerStatusConcentrador_(pLerStatusBico) {}

bool EquipamentoCompanytec::ConectarCanal(const std::string& textoLog, TEquipamentoProtocolo pTipoProtocolo,
                                          const std::string& Porta, const std::string& IP) {
  EscreveLog(textoLog);
  const bool conectado = canal_.Conectar(pTipoProtocolo, Porta, IP);
  if (lerStatusConcentrador_) canal_.AtualizaHoraConcentrador();
  return conectado;
}

std::string EquipamentoCompanytec::EnviarComando(const std::string& comando, int espera, bool envolver) {
  return canal_.EnviarComando(comando, espera, envolver);
}

std::unique_ptr<TAbastecimento> EquipamentoCompanytec::PedeAbastecimento(const std::string& comando,
                                                                        LayoutAbastecimento layout) {
  const std::string resposta = canal_.EnviarComandoAte(
      comando, 300, [layout](std::string_view r) { return RespostaRegistroCompleta(r, layout); });
  return InterpretaRespostaAbastecimento(resposta, layout);
}

std::string EquipamentoCompanytec::getCodVirgulaBico(const std::string& codigo) {
  const TBico* bico = BicoPorCodigo(codigo);
  return bico ? bico->bic_ds_cod_virgula : std::string();
}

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
  retorno.BicDsCodigoConcentrador = pBicCdCodigoConcentrador.substr(0, 2);
  const std::string codigo = Trim(pBicCdCodigoConcentrador);

  const std::string totais = EnviarComando(MontaChecksum("&T" + codigo + "l", false), 300);
  // An answer of 16 characters carries an 8-digit totalizer, the others 10.
  const std::string encerrante = totais.size() == 16 ? Coluna(totais, 6, 8) : Coluna(totais, 6, 10);
  retorno.Encerrante = static_cast<double>(NumeroOuZero(encerrante)) / 100.0;

  const std::string preco = EnviarComando(MontaChecksum("&T" + codigo + "U", false), 300);
  retorno.Preco =
      static_cast<double>(NumeroOuZero(Coluna(preco, 10, 4))) / DivisorPreco(getCodVirgulaBico(pBicCdCodigoConcentrador));
  return retorno;
}

std::string EquipamentoCompanytec::LeLetrasStatus() {
  const std::string resposta = EnviarComando("&S", 300).substr(0, kTamanhoStatus);
  for (auto& bico : GetBicos()) {
    if (!bico) continue;
    const std::int32_t posicao = PosicaoBicoStatus(bico->bic_ds_concentrador);
    bico->bic_fl_status = Coluna(resposta, posicao > 0 ? static_cast<std::size_t>(posicao) + 2 : 2, 1);
  }
  return resposta + ";";
}

bool EquipamentoCompanytec::EnviaModo(const std::string& codigo, char letra, int espera) {
  const std::string resposta = EnviarComando(MontaChecksum("&M" + codigo + letra, false), espera);
  return resposta == "(M" + codigo + ")";
}

retornoTrocaPreco EquipamentoCompanytec::EnviaPreco(const std::string& codigo, double preco,
                                                    const std::string& campoNivel) {
  retornoTrocaPreco retorno;
  const std::string codVirgula = getCodVirgulaBico(codigo);
  const auto digitos = DigitosPrecoBico(preco, codigo, codVirgula, 4);
  if (!digitos) return retorno;
  retorno.precoFormatado = static_cast<double>(NumeroObrigatorio(*digitos)) / DivisorPreco(codVirgula);
  const std::string resposta = EnviarComando(MontaChecksum("&U" + codigo + campoNivel + *digitos, false), 1000);
  retorno.sucesso = resposta == "(U" + codigo + ")";
  return retorno;
}

}  // namespace korvane
