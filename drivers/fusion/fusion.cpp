#include "drivers/fusion/fusion.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "drivers/biblioteca/plugin_fornecedor.hpp"
#include "drivers/fusion/venda_fusion.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/paths.hpp"

namespace korvane {

namespace {

constexpr const char* kCaminhoPlugin = "C:\\KORVANE\\INTERFACE\\FusionPlugin.so";

std::int32_t NivelFusion(TNivelPreco nivel) {
  switch (nivel) {
    case TNivelPreco::PRECO_A:
      return 1;
    case TNivelPreco::PRECO_B:
      return 2;
    case TNivelPreco::PRECO_C:
      return 3;
  }
  return 1;
}

}  // namespace

TFusion::TFusion(std::shared_ptr<ListaBicos> pBicos) : EquipamentoBase(std::move(pBicos)) { linkAtivo_ = false; }

IFusionInterop* TFusion::Servidor(const char* operacao) {
  if (!servidor_) EscreveLog(std::string(operacao) + ": servidor Fusion não conectado");
  return servidor_.get();
}

bool TFusion::Ligado() {
  linkAtivo_ = VerificaRetornoFusion(servidor_->getConnectionStatus());
  return linkAtivo_;
}

bool TFusion::Conectar(TModeloEquipamento, TEquipamentoProtocolo, TTipoStringFull, const std::string&,
                       const std::string& IP) {
  if (!servidor_) {
    try {
      servidor_ = CarregaPlugin<IFusionInterop>(platform::MapWindowsPath(kCaminhoPlugin));
    } catch (const std::exception& erro) {
      EscreveLogErro(std::string("Servidor Fusion indisponível: ") + erro.what());
      linkAtivo_ = false;
      return false;
    }
  }
  vendas_.Abre(IP);
  conferido_ = false;
  servidor_->connect(IP);
  linkAtivo_ = servidor_->getConnectionStatus() == 1;
  if (linkAtivo_) EscreveLog("Conectado");
  return linkAtivo_;
}

std::int32_t TFusion::PedeVenda(std::int64_t numero, std::int32_t& devolvido, VendaFusion& venda) {
  if (numero < 0 || numero > std::numeric_limits<std::int32_t>::max()) return kFusionDesconhecida;
  devolvido = static_cast<std::int32_t>(numero);
  return servidor_->getSale(devolvido, venda);
}

bool TFusion::VendaExiste(std::int64_t numero, std::int32_t& devolvido, VendaFusion& venda) {
  return PedeVenda(numero, devolvido, venda) == kFusionSucesso;
}

std::optional<std::int64_t> TFusion::MaisNovaConhecida(std::int64_t conhecida) {
  // Doubling steps up to the first number the server does not know, then
  // halving between the two.
  std::int64_t desconhecida = 0;
  for (std::int64_t passo = std::max<std::int64_t>(kVendasSondadas, 1);; passo *= 2) {
    const std::int64_t numero = conhecida + passo;
    std::int32_t devolvido = 0;
    VendaFusion venda;
    if (numero > std::numeric_limits<std::int32_t>::max()) {
      desconhecida = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
      break;
    }
    if (PedeVenda(numero, devolvido, venda) == kFusionDesconhecida) {
      desconhecida = numero;
      break;
    }
    conhecida = numero;
  }
  while (desconhecida - conhecida > 1) {
    const std::int64_t meio = conhecida + (desconhecida - conhecida) / 2;
    std::int32_t devolvido = 0;
    VendaFusion venda;
    if (PedeVenda(meio, devolvido, venda) == kFusionDesconhecida)
      desconhecida = meio;
    else
      conhecida = meio;
  }
  return conhecida;
}

std::optional<std::int32_t> TFusion::InicioDaSequencia(std::int64_t vazia, std::int64_t existe,
                                                       std::int32_t& devolvido, VendaFusion& venda) {
  // Where the run of sales that holds existe begins.
  while (existe - vazia > 1) {
    const std::int64_t meio = vazia + (existe - vazia) / 2;
    std::int32_t numeroMeio = 0;
    VendaFusion vendaMeio;
    if (VendaExiste(meio, numeroMeio, vendaMeio)) {
      existe = meio;
      devolvido = numeroMeio;
      venda = std::move(vendaMeio);
    } else {
      vazia = meio;
    }
  }
  return static_cast<std::int32_t>(existe);
}

std::optional<std::int32_t> TFusion::ProcuraDepoisDoSalto(std::int32_t pedida, std::int32_t codigoPedida,
                                                          std::int32_t& devolvido, VendaFusion& venda) {
  const bool pedidaConhecida = codigoPedida != kFusionDesconhecida;
  // A sale found above a number the server said does not exist: it says so
  // also for numbers it gave (sales still running), so that answer cannot
  // bound the search for its newest sale any more.
  bool respondeuInexistente = !pedidaConhecida;
  const auto achada = [&](std::int64_t numero) {
    if (respondeuInexistente) vendas_.MarcaAmbigua();
    return static_cast<std::int32_t>(numero);
  };
  bool todasConhecidas = pedidaConhecida;
  for (std::int64_t k = 1; k <= kVendasSondadas; ++k) {
    const std::int32_t codigo = PedeVenda(pedida + k, devolvido, venda);
    if (codigo == kFusionSucesso) return achada(pedida + k);
    if (codigo == kFusionDesconhecida) {
      todasConhecidas = false;
      respondeuInexistente = true;
    }
  }
  if (todasConhecidas) {
    // The server gave every number probed: its newest sale lies further on,
    // however wide the gap.
    const auto maisNova = MaisNovaConhecida(pedida + kVendasSondadas);
    if (maisNova && *maisNova > pedida + kVendasSondadas && VendaExiste(*maisNova, devolvido, venda))
      return InicioDaSequencia(pedida + kVendasSondadas, *maisNova, devolvido, venda);
  }
  if (vendas_.Ambigua())
    if (const auto varrida = Varredura(pedida, devolvido, venda)) return *varrida;
  // Otherwise the server is searched now and then, so an idle server costs
  // few calls: a window that marches on from search to search (a gap of any
  // width is crossed in time), and points at doubling distances (a gap
  // followed by a growing run of sales is crossed sooner).
  if (++leiturasSemVenda_ % kLeiturasEntreSondasLongas != 0) return std::nullopt;
  // Only a server whose "does not exist" is sure tells that its numbering
  // went back.
  if (!pedidaConhecida && !vendas_.Ambigua() && NumeracaoVoltou(pedida - 1)) return std::nullopt;
  if (pedidaSondada_ != pedida) {
    pedidaSondada_ = pedida;
    marcha_ = kVendasSondadas;
  }
  for (std::int64_t k = 1; k <= kJanelaMarcha; ++k) {
    const std::int64_t numero = pedida + marcha_ + k;
    if (VendaExiste(numero, devolvido, venda)) return achada(numero);
  }
  marcha_ += kJanelaMarcha;
  if (pedida + marcha_ > std::numeric_limits<std::int32_t>::max()) marcha_ = kVendasSondadas;
  std::int64_t vazia = 0;
  for (std::int64_t passo = 2 * kVendasSondadas; pedida + passo <= std::numeric_limits<std::int32_t>::max();
       passo *= 2) {
    const std::int64_t existe = pedida + passo;
    if (!VendaExiste(existe, devolvido, venda)) {
      vazia = existe;
      continue;
    }
    if (vazia == 0) vazia = pedida + kVendasSondadas;
    const auto inicio = InicioDaSequencia(vazia, existe, devolvido, venda);
    if (inicio) return achada(*inicio);
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int32_t> TFusion::Varredura(std::int32_t pedida, std::int32_t& devolvido, VendaFusion& venda) {
  // Only a sale read says anything: the numbers after the probe are asked
  // one by one, a stretch at each reading, starting again near the last sale
  // once far enough (a sale there may have finished since).
  if (pedidaVarrida_ != pedida) {
    pedidaVarrida_ = pedida;
    varredura_ = 0;
  }
  const std::int64_t inicio = pedida + kVendasSondadas + varredura_;
  varredura_ += kVarreduraPorLeitura;
  if (varredura_ >= kAlcanceVarredura) varredura_ = 0;
  for (std::int64_t numero = inicio + 1; numero <= inicio + kVarreduraPorLeitura; ++numero) {
    if (numero > std::numeric_limits<std::int32_t>::max()) {
      varredura_ = 0;
      break;
    }
    if (VendaExiste(numero, devolvido, venda)) return static_cast<std::int32_t>(numero);
  }
  return std::nullopt;
}

bool TFusion::NumeracaoVoltou(std::int32_t ultima) {
  if (ultima <= 0) return false;
  std::int32_t devolvido = 0;
  VendaFusion venda;
  if (PedeVenda(ultima, devolvido, venda) != kFusionDesconhecida) return false;
  // The server no longer knows the highest sale stored: its newest sale
  // tells whether its numbering started again.
  const auto maisNova = MaisNovaConhecida(0);
  if (!maisNova || *maisNova >= ultima) return false;
  EscreveLogErro("Numeração de vendas do Fusion voltou: venda mais nova do servidor " + std::to_string(*maisNova) +
                 ", abaixo da maior gravada " + std::to_string(ultima) +
                 "; a leitura segue a numeração do servidor");
  vendas_.Recomeca(ultima);
  ReiniciaProcura();
  return true;
}

void TFusion::ReiniciaProcura() {
  leiturasSemVenda_ = 0;
  pedidaSondada_ = 0;
  marcha_ = kVendasSondadas;
  pedidaVarrida_ = 0;
  varredura_ = 0;
}

std::unique_ptr<TAbastecimento> TFusion::LePendente() {
  const auto pendentes = vendas_.Pendentes();
  const std::size_t perguntas = std::min<std::size_t>(pendentes.size(), kPendentesPorLeitura);
  for (std::size_t k = 0; k < perguntas; ++k) {
    const std::int32_t pendente = pendentes[rodizioPendentes_++ % pendentes.size()];
    std::int32_t numero = 0;
    VendaFusion venda;
    if (!VendaExiste(pendente, numero, venda)) continue;
    if (numero != pendente) {
      // Its answer is another sale, read on its own number: waiting on would
      // read that one again every cycle.
      EscreveLogErro("Venda " + std::to_string(pendente) + " do Fusion, antes pulada, respondida como venda " +
                     std::to_string(numero) + ": não será pedida de novo");
      vendas_.Retira(pendente);
      continue;
    }
    EscreveLog("Venda " + std::to_string(pendente) + " do Fusion, antes pulada, lida agora");
    return AbastecimentoDaVenda(numero, venda);
  }
  return nullptr;
}

std::unique_ptr<TAbastecimento> TFusion::LeNova(int pConCdUltimoReg) {
  // A sale read out of order leaves the stored register below the highest
  // sale stored; after the server's numbering went back, the register from
  // before no longer counts.
  std::int64_t ultima = vendas_.Antigo() ? 0 : pConCdUltimoReg;
  if (vendas_.Maior() && *vendas_.Maior() > ultima) ultima = *vendas_.Maior();
  if (ultima >= std::numeric_limits<std::int32_t>::max()) {
    // guess: no number follows the last one of 32 bits, so the server
    // numbers its next sale from 1 again.
    EscreveLogErro("Venda " + std::to_string(ultima) +
                   " do Fusion é o último número de 32 bits: a leitura segue a numeração do servidor desde a venda 1");
    vendas_.Recomeca(std::numeric_limits<std::int32_t>::max());
    ReiniciaProcura();
    ultima = 0;
  }
  const auto pedida = static_cast<std::int32_t>(ultima + 1);
  std::int32_t numero = pedida;
  VendaFusion venda;
  const std::int32_t codigo = servidor_->getSale(numero, venda);
  if (VerificaRetornoFusion(codigo)) {
    if (numero > pedida) {
      // Answered under a higher number: the ones in between (a sale still
      // running among them) are awaited as any number jumped over.
      EscreveLog("Venda " + std::to_string(pedida) + " respondida pelo Fusion como venda " + std::to_string(numero));
      vendas_.Salto(pedida, numero);
    }
    return AbastecimentoDaVenda(numero, venda);
  }
  const auto achada = ProcuraDepoisDoSalto(pedida, codigo, numero, venda);
  if (!achada) return nullptr;
  EscreveLog("Venda " + std::to_string(pedida) + " não encontrada no Fusion; lida a venda " +
             std::to_string(*achada));
  vendas_.Salto(pedida, std::max(*achada, numero));
  return AbastecimentoDaVenda(numero, venda);
}

bool TFusion::ConfereVendas() {
  if (conferido_) {
    vendas_.Confere();
    return true;
  }
  std::vector<std::int32_t> gravados;
  if (consulta_) {
    try {
      gravados = consulta_(static_cast<std::int32_t>(AcompanhamentoVendasFusion::kMaximoPendentes) + 1);
    } catch (const std::exception& erro) {
      // Nothing is read before the check: tried again at the next reading.
      EscreveLogErro(std::string("Vendas gravadas do Fusion não consultadas: ") + erro.what());
      return false;
    }
  }
  conferido_ = true;
  std::optional<std::int32_t> maiorGravada;
  if (!gravados.empty()) maiorGravada = gravados.front();
  if (!vendas_.PrecisaReconstruir()) {
    if (consulta_) vendas_.CorrigeMaior(maiorGravada.value_or(0));
    return true;
  }
  // The numbers below the highest sale stored that no stored fueling holds
  // were jumped over, unless the server answers them as another sale.
  std::vector<std::int32_t> aguardadas;
  if (maiorGravada && consulta_) {
    const std::int64_t desde = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(*maiorGravada) - static_cast<std::int64_t>(AcompanhamentoVendasFusion::kMaximoPendentes));
    for (std::int64_t n = desde; n < *maiorGravada; ++n) {
      const auto numero = static_cast<std::int32_t>(n);
      if (std::find(gravados.begin(), gravados.end(), numero) != gravados.end()) continue;
      std::int32_t devolvido = numero;
      VendaFusion venda;
      if (PedeVenda(numero, devolvido, venda) == kFusionSucesso && devolvido != numero) continue;
      aguardadas.push_back(numero);
    }
  }
  vendas_.Reconstroi(maiorGravada, aguardadas);
  return true;
}

std::unique_ptr<TAbastecimento> TFusion::LerAbastecimento(int pConCdUltimoReg) {
  if (Servidor("LerAbastecimento") == nullptr || !Ligado()) return nullptr;
  if (!ConfereVendas()) return nullptr;
  // Numbers skipped over while their sale was still running, and new sales,
  // take turns first, so neither keeps the other waiting.
  const bool pendenteAntes = !ultimaFoiPendente_;
  std::unique_ptr<TAbastecimento> lido;
  bool pendente = false;
  if (pendenteAntes) {
    lido = LePendente();
    pendente = lido != nullptr;
  }
  if (!lido) lido = LeNova(pConCdUltimoReg);
  if (!lido && !pendenteAntes) {
    lido = LePendente();
    pendente = lido != nullptr;
  }
  ultimaFoiPendente_ = pendente;
  if (lido) ReiniciaProcura();
  return lido;
}

std::unique_ptr<TAbastecimento> TFusion::AbastecimentoDaVenda(std::int32_t numero, const VendaFusion& venda) {
  const std::string codigo = getCodigoBicoFusion(venda.bomba, venda.mangueira);
  auto abastecimento = MontaAbastecimentoFusion(numero, venda, codigo);
  if (codigo.empty()) {
    // Kept by the cycle as a rejected fueling with this reason; the sale
    // number goes with it so that reading moves on.
    throw ErroRegistroAbastecimento("Bico não encontrado.  IdBomba:" + std::to_string(venda.bomba) +
                                        " IdBico:" + std::to_string(venda.mangueira),
                                    abastecimento->abt_ds_string_full, numero);
  }
  return abastecimento;
}

bool TFusion::IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) {
  // Nothing to send: the server keeps no read pointer.
  vendas_.Gravada(pAbastecimento.abt_cd_reg_automacao);
  return true;
}

std::string TFusion::LerStatus() {
  std::string letras;
  if (Servidor("LerStatus") == nullptr || !Ligado()) return letras;
  for (auto& bico : GetBicos()) {
    if (!bico) continue;
    const retornoPumpHose local = LocalizaBicoFusion(bico->bic_ds_concentrador);
    std::string estado, segundo;
    std::string letra = "F";
    if (VerificaRetornoFusion(servidor_->getPumpStatus(local.pump, estado, segundo)))
      letra = LetraEstadoFusion(estado);
    else
      // One pump out of reach is that nozzle's failure, not the station's.
      EscreveLog("Estado da bomba " + std::to_string(local.pump) + " do bico " + bico->bic_ds_concentrador +
                 " não lido: bico em falha");
    bico->bic_fl_status = letra;
    letras += letra;
  }
  return letras;
}

bool TFusion::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  if (Servidor("Preset") == nullptr) return false;
  const retornoPumpHose local = LocalizaBicoFusion(pBicCdCodigoConcentrador);
  const std::string valor = TextoNumeroFusion(pPreco);
  const std::int32_t requisicao = std::uniform_int_distribution<std::int32_t>(0, 999)(sorteio_);
  EscreveLog("Preset Fusion Bomba:" + std::to_string(local.pump) + " Bico:" + std::to_string(local.hose) +
             " Valor:" + valor + " Requisicao:" + std::to_string(requisicao));
  const bool aceito =
      VerificaRetornoFusion(servidor_->presetPump(local.pump, "MONEY", valor, local.hose, requisicao, "PRESET"));
  if (aceito)
    presetRecusado_.reset();
  else
    presetRecusado_ = local.pump;
  return aceito;
}

bool TFusion::PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string&,
                                 TIdentificadorPreset, TTipoPreset pTipoPreset, bool) {
  const retornoPumpHose local = LocalizaBicoFusion(pBicCdCodigoConcentrador);
  const auto recusado = std::exchange(presetRecusado_, std::nullopt);
  if (recusado && *recusado == local.pump) {
    // The same amount to the same pump right after the server refused it
    // would be a second request the attendant did not make.
    EscreveLog("Preset da bomba " + std::to_string(local.pump) + " recusado pelo Fusion; não reenviado");
    return false;
  }
  if (pTipoPreset == TTipoPreset::Volume) {
    // The server's preset is in money: litres sent as money would be wrong.
    EscreveLog("Preset por volume não suportado pelo Fusion (bico " + pBicCdCodigoConcentrador + ")");
    return false;
  }
  return Preset(pBicCdCodigoConcentrador, pPreco);
}

bool TFusion::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  if (pModo == TEquipamentoModoBomba::DesabilitarSensor || pModo == TEquipamentoModoBomba::HabilitarSensor)
    return false;
  if (Servidor("AlteraEstadoBico") == nullptr) return false;
  const std::int32_t bomba = LocalizaBicoFusion(pBicCdCodigoConcentrador).pump;
  std::int32_t resultado = 0;
  switch (pModo) {
    case TEquipamentoModoBomba::Libera:
      resultado = servidor_->unblockPump(bomba);
      break;
    case TEquipamentoModoBomba::Bloqueia:
      resultado = servidor_->blockPump(bomba);
      break;
    case TEquipamentoModoBomba::ParaAbastecimento:
      resultado = servidor_->stopPump(bomba);
      break;
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      resultado = servidor_->authorizePump(bomba);
      break;
    default:
      return false;
  }
  return VerificaRetornoFusion(resultado);
}

retornoTotaisBico TFusion::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  retornoTotaisBico totais;
  totais.BicDsCodigoConcentrador = pBicCdCodigoConcentrador.substr(0, 2);
  if (Servidor("LeituraTotaisBico") == nullptr) return totais;
  const retornoPumpHose local = LocalizaBicoFusion(pBicCdCodigoConcentrador);
  std::string volume, segundo;
  if (VerificaRetornoFusion(servidor_->getTotals(local.pump, local.hose, volume, segundo)))
    totais.Encerrante = NumeroFusion(volume);
  try {
    std::string preco;
    if (servidor_->getPrice(local.pump, local.hose, preco) == kFusionSucesso) totais.Preco = NumeroFusion(preco);
  } catch (const std::exception& erro) {
    EscreveLog("Erro no getPrice(" + std::to_string(local.pump) + "," + std::to_string(local.hose) + ")" +
               erro.what());
    totais.Preco = 0;
  }
  return totais;
}

retornoTrocaPreco TFusion::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                       TNivelPreco pNivel) {
  retornoTrocaPreco retorno;
  if (Servidor("AlteraPreco") == nullptr) return retorno;
  const std::string preco = TextoNumeroFusion(pPreco);
  const std::int32_t grade = LocalizaBicoFusion(pBicCdCodigoConcentrador).grade;
  std::int32_t nivel = NivelFusion(pNivel);
  EscreveLog("Envia Troca Preco Fusion Produto:" + std::to_string(grade) + " Preco:" + preco);
  std::string saida;
  retorno.sucesso = VerificaRetornoFusion(servidor_->changePrice(grade, 1, preco, saida, nivel), true);
  retorno.precoFormatado = NumeroFusion(preco);
  return retorno;
}

ListaCartoesNaoCadastrados TFusion::LerCartaoNaoCadastrado() { return {}; }

TRetornoCadastroCartao TFusion::CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario&) {
  NaoImplementado("Funcionalidade não implementada");
  return TRetornoCadastroCartao::NaoCadastrado;
}

bool TFusion::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para Fusion");
  return false;
}

bool TFusion::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("ExcluirCartaoIdentificacao não implementado para esse equipamento");
  return false;
}

ListaCartoesIdentificacao TFusion::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("ConsultarListaCartoesIdentificacao não implementado para esse equipamento");
  return {};
}

retornoPumpHose TFusion::LocalizaBicoFusion(const std::string& codigo) {
  if (const TBico* bico = BicoPorCodigo(codigo))
    return {bico->bic_cd_fusion_bomba, bico->bic_cd_fusion_bico, bico->bic_cd_fusion_produto};
  return {};
}

std::string TFusion::getCodigoBicoFusion(std::int32_t pump, std::int32_t hose) {
  for (const auto& bico : GetBicos()) {
    if (bico && bico->bic_cd_fusion_bomba == pump && bico->bic_cd_fusion_bico == hose) {
      if (bico->bic_ds_concentrador.empty()) break;
      return bico->bic_ds_concentrador;
    }
  }
  EscreveLog("Bico não encontrado.  IdBomba:" + std::to_string(pump) + " IdBico:" + std::to_string(hose));
  return {};
}

}  // namespace korvane
