#include "drivers/companytec/cbc06.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_comando.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/companytec/registro_abastecimento.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// "&V" answers at most this many groups of nozzle code and value.
constexpr std::size_t kMaximoGruposValor = 20;
constexpr std::size_t kTamanhoGrupoValor = 8;

// The groups of each closed frame of an "&V" reply, in either form; what is
// outside a frame, a frame left open and a piece shorter than a group are
// not read.
std::vector<std::vector<std::string>> QuadrosValor(std::string_view resposta) {
  std::vector<std::vector<std::string>> quadros;
  std::size_t grupos = 0;
  for (std::size_t inicio = 0, fecha = resposta.find(')');
       fecha != std::string_view::npos && grupos < kMaximoGruposValor;
       inicio = fecha + 1, fecha = resposta.find(')', inicio)) {
    const std::size_t abre = resposta.rfind('(', fecha);
    if (abre == std::string_view::npos || abre < inicio) continue;
    const std::string_view conteudo = resposta.substr(abre + 1, fecha - abre - 1);
    auto& quadro = quadros.emplace_back();
    for (std::size_t i = 0; i + kTamanhoGrupoValor <= conteudo.size() && grupos < kMaximoGruposValor;
         i += kTamanhoGrupoValor, ++grupos)
      quadro.emplace_back(conteudo.substr(i, kTamanhoGrupoValor));
  }
  return quadros;
}

// "&V" in the form of one frame per delivering nozzle has no end mark: the
// reply is whole once it holds a group for every nozzle that the status read
// just before shows delivering. Any other reply ends with its first frame.
bool RespostaCompleta(std::string_view resposta, const std::optional<std::size_t>& gruposValor) {
  if (resposta.find(')') == std::string_view::npos) return false;
  if (!gruposValor) return true;
  const auto quadros = QuadrosValor(resposta);
  // "(0)", a frame with several groups (all in one frame) or garbage: nothing more comes.
  if (quadros.empty() || quadros.front().size() != 1) return true;
  std::size_t grupos = 0;
  for (const auto& quadro : quadros) grupos += quadro.size();
  return grupos >= std::min(*gruposValor, kMaximoGruposValor);
}

CanalCompanytec::Configuracao ConfiguracaoCBC06(std::shared_ptr<std::optional<std::size_t>> gruposValor) {
  CanalCompanytec::Configuracao configuracao;
  configuracao.maximoSerial = 130;
  configuracao.leituraStatus = "&S";
  configuracao.respostaCompleta = [gruposValor = std::move(gruposValor)](std::string_view resposta) {
    return RespostaCompleta(resposta, *gruposValor);
  };
  return configuracao;
}

// Nozzles delivering by the status letters ("(S" + 48 letters); none when
// the status was not read.
std::optional<std::size_t> BicosAbastecendo(const std::string& status) {
  constexpr std::size_t kLetras = 48;
  if (status.rfind("(S", 0) != 0 || status.size() < 2 + kLetras) return std::nullopt;
  return static_cast<std::size_t>(std::count(status.begin() + 2, status.begin() + 2 + kLetras, 'A'));
}

}  // namespace

TCBC06::TCBC06(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico)
    : TCBC06(std::move(pBicos), pLerStatusBico, std::make_shared<std::optional<std::size_t>>()) {}

TCBC06::TCBC06(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico,
               std::shared_ptr<std::optional<std::size_t>> gruposValor)
    : EquipamentoCompanytec(std::move(pBicos), pLerStatusBico, ConfiguracaoCBC06(gruposValor),
                            {.nome = "cbc06", .esperaModo = 1000, .leitoresProprios = true, .precoSeisDigitos = true}),
      gruposValor_(std::move(gruposValor)) {}

bool TCBC06::Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo,
                      TTipoStringFull pTipoStringFull, const std::string& Porta, const std::string& IP) {
  vModeloEquipamento = pModelo;
  vTipoStringFull = pTipoStringFull;
  return ConectarCanal("CBC06 Conectar", pTipoProtocolo, Porta, IP);
}

std::unique_ptr<TAbastecimento> TCBC06::LerAbastecimento(int) {
  switch (vTipoStringFull) {
    case TTipoStringFull::UMCARTAO:
      return PedeAbastecimento(MontaChecksum("&A", false), LayoutAbastecimento::UmCartao);
    case TTipoStringFull::DOISCARTOES:
      return PedeAbastecimento(MontaChecksum("&A2", false), LayoutAbastecimento::DoisCartoes);
    case TTipoStringFull::SEMIDENTIFICACAO:
      break;
  }
  return nullptr;
}

std::string TCBC06::LerStatus() {
  const std::string status = LeLetrasStatus();
  for (auto& bico : GetBicos())
    if (bico) bico->bic_vl_valor_andamento = 0;

  std::string resposta;
  {
    *gruposValor_ = BicosAbastecendo(status);
    struct Fim {
      std::optional<std::size_t>& grupos;
      ~Fim() { grupos.reset(); }
    } fim{*gruposValor_};
    resposta = EnviarComando("&V", 300);
  }
  for (const auto& quadro : QuadrosValor(resposta)) {
    for (const std::string& grupo : quadro) {
      const double valor = static_cast<double>(NumeroOuZero(grupo.substr(2, 6))) / 100.0;
      if (TBico* bico = BicoPorCodigo(grupo.substr(0, 2))) {
        // A fueling that has just started shows 0; 1000 marks it as running.
        bico->bic_vl_valor_andamento = valor == 0 ? 1000 : valor;
        bico->bic_fl_status = "A";
      }
    }
  }
  return status;
}

bool TCBC06::PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                const std::string& pIdPreset, TIdentificadorPreset pIdentificadorPreset,
                                TTipoPreset pTipoPreset, bool pAutorizaBomba) {
  if (!IdPresetValido(pIdPreset, pBicCdCodigoConcentrador)) return false;
  const auto valor = ValorPreset(pPreco, "PresetIdentificado", pBicCdCodigoConcentrador);
  if (!valor) return false;
  const std::string comando = "?F" + pBicCdCodigoConcentrador + "P" + pIdPreset +
                              (pIdentificadorPreset == TIdentificadorPreset::Cliente ? "1" : "0") +
                              (pAutorizaBomba ? "S" : "N") + *valor + "99" +
                              (pTipoPreset == TTipoPreset::Dinheiro ? "$" : "V") + "00000";
  const std::string resposta = EnviarComando(MontaChecksum(comando, false), 1000);
  return resposta == "(F" + pBicCdCodigoConcentrador + ")";
}

}  // namespace korvane
