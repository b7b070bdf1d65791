/*
 * Drives HIRO nozzles through a plug-in object loaded by Conectar. Each server call goes through
 * Chama, which counts the answers and marks the link lost when a call throws or no plug-in is
 * loaded; Conectar is what marks it active again. Fuelings are read and confirmed in two steps:
 * LerAbastecimento remembers the record and its address, and IncrementarPonteiroAbastecimento uses
 * them to confirm that same fueling. Nozzle codes are converted to server numbers before a nozzle
 * command is sent, and a code that is no number throws instead of giving false.
 */
#include "drivers/hiro/hiro.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/biblioteca/plugin_fornecedor.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/paths.hpp"

namespace korvane {

using hiro::IComunicacaoHiro;

THIRO::THIRO(std::shared_ptr<ListaBicos> pBicos) : EquipamentoBase(std::move(pBicos)) {}

THIRO::~THIRO() = default;

std::filesystem::path THIRO::CaminhoPlugin() {
  return platform::MapWindowsPath("C:\\KORVANE\\INTERFACE\\HiroPlugin.so");
}

template <class F>
auto THIRO::Chama(F&& chamada) -> decltype(chamada(std::declval<IComunicacaoHiro&>())) {
  // Without a plug-in this throws rather than giving an empty answer, so a caller cannot mistake a
  // missing server for "no fueling".
  if (!comunicacao_) {
    linkAtivo_ = false;
    throw std::runtime_error("Servidor de comunicação HIRO não conectado");
  }
  try {
    // The answer is held in a local so that respostas_ grows only once the call has returned. A
    // refusal such as "p" or an empty optional still counts as an answer.
    auto resposta = chamada(*comunicacao_);
    ++respostas_;
    return resposta;
  } catch (...) {
    linkAtivo_ = false;
    throw;
  }
}

bool THIRO::Conectar(TModeloEquipamento, TEquipamentoProtocolo, TTipoStringFull, const std::string&,
                     const std::string&) {
  // A plug-in that failed to load leaves comunicacao_ null, so the next call tries again; once
  // loaded it is kept and only the test is repeated.
  if (!comunicacao_) {
    try {
      comunicacao_ = CarregaPlugin<IComunicacaoHiro>(CaminhoPlugin());
    } catch (const std::exception& e) {
      EscreveLogErro(std::string("Servidor de comunicação HIRO indisponível: ") + e.what());
      linkAtivo_ = false;
      return false;
    }
  }
  // An exception from the test is not caught here: it reaches the caller with linkAtivo_ already
  // false. An answer other than 2 only gives false and a log line.
  statusComunicacao_ = Chama([](IComunicacaoHiro& c) { return c.TestarComunicacao(); });
  linkAtivo_ = statusComunicacao_ == hiro::kComunicacaoOk;
  if (!linkAtivo_) EscreveLog("TestarComunicacao HIRO: " + std::to_string(statusComunicacao_));
  return linkAtivo_;
}

bool THIRO::VerificaRetornoHiro(const std::string& resultado) {
  // The comparison is exact, so an empty or unexpected answer ends in the generic message and
  // false.
  if (resultado == "s") return true;
  if (resultado == "p")
    EscreveLog("Erro de Paramentro");
  else if (resultado == "r")
    EscreveLog("Erro no Processamento");
  else
    EscreveLog("ERRO GENERICO.");
  return false;
}

std::optional<hiro::NumeroComandoHiro> THIRO::NumeroComando(double valor, const char* operacao,
                                                            const std::string& codigo) {
  auto numero = hiro::FormataNumeroHiro(valor);
  if (!numero)
    EscreveLogErro(std::string(operacao) + " do bico " + codigo + " recusado: valor " + Texto15Digitos(valor) +
                   " inválido");
  return numero;
}

std::unique_ptr<TAbastecimento> THIRO::LerAbastecimento(int) {
  const auto lido = Chama([](IComunicacaoHiro& c) { return c.GetLeituraDeAbastecimento(); });
  if (!lido) return nullptr;
  // Remembered before converting: a record that never converts is still
  // confirmed at its own address once the cycle keeps it as rejected.
  registroLido_ = hiro::RegistroAbastecimentoHiro(*lido);
  enderecoLido_ = lido->Endereco;
  return hiro::ConverteAbastecimentoHiro(*lido);
}

bool THIRO::IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) {
  // The address as read, never its number: an address that is no number
  // would otherwise confirm another fueling, or none.
  const std::string endereco = pAbastecimento.abt_ds_string_full == registroLido_
                                   ? enderecoLido_
                                   : hiro::EnderecoDoRegistro(pAbastecimento.abt_ds_string_full);
  // The confirmation takes a whole fueling object, not an address, so the fueling is fetched again
  // from the controller's memory. If none is there, nothing is confirmed and the result is false.
  const auto memoria = Chama([&](IComunicacaoHiro& c) { return c.GetMemoriaDeAbastecimentos(endereco); });
  if (!memoria) return false;
  const auto confirmado = Chama([&](IComunicacaoHiro& c) { return c.SetConfirmacaoLeituraAbastecimento(*memoria); });
  return confirmado.has_value();
}

std::string THIRO::LerStatus() {
  std::string letras;
  for (auto& bico : GetBicos()) {
    // Empty entries add no letter, so positions in the returned text need not match positions in
    // the nozzle list.
    if (!bico) continue;
    const std::int32_t numero = hiro::NumeroBicoHiro(bico->bic_ds_concentrador);
    // An empty answer gives "F" for this nozzle and the loop goes on, while an exception ends the
    // reading with the earlier nozzles already updated.
    bico->bic_fl_status = hiro::LetraStatusHiro(Chama([&](IComunicacaoHiro& c) { return c.GetStatusBico(numero); }));
    letras += bico->bic_fl_status;
  }
  return letras;
}

bool THIRO::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  const std::int32_t bico = hiro::NumeroBicoHiro(pBicCdCodigoConcentrador);
  const auto valor = NumeroComando(pPreco, "Preset", pBicCdCodigoConcentrador);
  if (!valor) return false;
  // The amount travels as thousandths without a separator: 50.5 goes out as "50500".
  return VerificaRetornoHiro(Chama([&](IComunicacaoHiro& c) { return c.SetValorAbastecimento(bico, valor->texto); }));
}

bool THIRO::AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) {
  bool bloqueia = false;
  switch (pModo) {
    case TEquipamentoModoBomba::Libera:
    case TEquipamentoModoBomba::AutorizaUnicoAbastecimento:
      bloqueia = false;
      break;
    case TEquipamentoModoBomba::Bloqueia:
    case TEquipamentoModoBomba::ParaAbastecimento:
      bloqueia = true;
      break;
    case TEquipamentoModoBomba::DesabilitarSensor:
    case TEquipamentoModoBomba::HabilitarSensor:
      // Decided before the nozzle code is converted, so for these modes even a code that is no
      // number gives false rather than an exception.
      return false;
  }
  const std::int32_t bico = hiro::NumeroBicoHiro(pBicCdCodigoConcentrador);
  return VerificaRetornoHiro(
      Chama([&](IComunicacaoHiro& c) { return bloqueia ? c.BloquearBico(bico) : c.DesbloquearBico(bico); }));
}

retornoTotaisBico THIRO::LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) {
  retornoTotaisBico retorno;
  retorno.BicDsCodigoConcentrador = PrimeirosCaracteres(pBicCdCodigoConcentrador, 2);
  const std::int32_t bico = hiro::NumeroBicoHiro(pBicCdCodigoConcentrador);
  const auto encerrantes = Chama([&](IComunicacaoHiro& c) { return c.GetEncerrantesBico(bico); });
  // Without totals the result goes back with only the nozzle code filled in, and the price is not
  // asked for.
  if (!encerrantes) {
    EscreveLog("Impossível localizar o encerrante.");
    return retorno;
  }
  // A totalizer that is no number becomes 0 here, unlike in a fueling, where it raises an error.
  retorno.Encerrante = hiro::EncerranteHiro(encerrantes->EncerranteLitro).value_or(0);
  const auto preco = Chama([&](IComunicacaoHiro& c) { return c.GetPrecoDoBico(bico); });
  if (!preco)
    EscreveLog("Impossível localizar o preço.");
  else
    retorno.Preco = preco->ValorPorLitro;
  return retorno;
}

retornoTrocaPreco THIRO::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco, TNivelPreco) {
  retornoTrocaPreco retorno;
  const std::int32_t bico = hiro::NumeroBicoHiro(pBicCdCodigoConcentrador);
  const auto preco = NumeroComando(pPreco, "AlteraPreco", pBicCdCodigoConcentrador);
  if (!preco) return retorno;
  // Set before the command is sent, so it holds the rounded price even when the server refuses it:
  // 5.8995 gives 5.9, sent as "5900".
  retorno.precoFormatado = preco->valor;
  retorno.sucesso = VerificaRetornoHiro(Chama([&](IComunicacaoHiro& c) { return c.SetPrecoBico(bico, preco->texto); }));
  return retorno;
}

bool THIRO::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastroCartaoVeiculo não implementado para Hiro");
  return false;
}

bool THIRO::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("ExcluirCartaoIdentificacao não implementado para esse equipamento");
  return false;
}

ListaCartoesIdentificacao THIRO::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("ConsultarListaCartoesIdentificacao não implementado para esse equipamento");
  return {};
}

}  // namespace korvane
