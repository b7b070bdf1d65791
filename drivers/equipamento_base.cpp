/*
 * Keeps a driver's nozzle list and answers for the operations a driver does not carry out. List
 * access goes through GetBicos, so updateBicos and BicoPorCodigo also work when the driver was
 * built with a null list. The operations from IncrementarPonteiroAbastecimento on ignore their
 * arguments, log one line through NaoImplementado and return a negative or empty result.
 */
#include "drivers/equipamento.hpp"

#include "core/log.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

// Null is accepted here; GetBicos makes the list on first use.
EquipamentoBase::EquipamentoBase(std::shared_ptr<ListaBicos> lista) : bicos_(std::move(lista)) {}

ListaBicos& EquipamentoBase::GetBicos() {
  // A driver created before the nozzles were loaded starts with an empty list.
  if (!bicos_) bicos_ = std::make_shared<ListaBicos>();
  return *bicos_;
}

// Moves the new nozzles into the existing list object rather than swapping the pointer, so whoever
// shares that list sees them too.
void EquipamentoBase::updateBicos(ListaBicos vBicos) { GetBicos() = std::move(vBicos); }

bool EquipamentoBase::Conectar(TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                               const std::string& Porta, const std::string& IP) {
  return Conectar(TModeloEquipamento::SEMMODELO, pTipoProtocolo, pTipoStringFull, Porta, IP);
}

// The pointer belongs to the list entry; do not keep it across updateBicos, which may destroy the
// nozzle.
TBico* EquipamentoBase::BicoPorCodigo(const std::string& codigo) {
  for (auto& bico : GetBicos()) {
    // Empty entries are skipped, the first match wins, and the text must match exactly: "4" does
    // not find "04".
    if (bico && bico->bic_ds_concentrador == codigo) return bico.get();
  }
  return nullptr;
}

void EquipamentoBase::NaoImplementado(const std::string& linha) { EscreveLog(linha); }

bool EquipamentoBase::IncrementarPonteiroAbastecimento(const TAbastecimento&) {
  NaoImplementado("IncrementarPonteiroAbastecimento não implementado para esse equipamento");
  return false;
}

bool EquipamentoBase::Preset(const std::string&, double) {
  NaoImplementado("Preset não implementado para esse equipamento");
  return false;
}

bool EquipamentoBase::PresetIdentificado(const std::string&, double, const std::string&, TIdentificadorPreset,
                                         TTipoPreset, bool) {
  NaoImplementado("PresetIdentificado não implementado para esse equipamento");
  return false;
}

bool EquipamentoBase::AlteraEstadoBico(const std::string&, TEquipamentoModoBomba) {
  NaoImplementado("AlteraEstadoBico não implementado para esse equipamento");
  return false;
}

retornoTotaisBico EquipamentoBase::LeituraTotaisBico(const std::string&) {
  NaoImplementado("LeituraTotaisBico não implementado para esse equipamento");
  return {};
}

ListaCartoesNaoCadastrados EquipamentoBase::LerCartaoNaoCadastrado() {
  NaoImplementado("LerCartaoNaoCadastrado não implementado para esse equipamento");
  return {};
}

retornoTrocaPreco EquipamentoBase::AlteraPreco(const std::string&, double, TNivelPreco) {
  NaoImplementado("AlteraPreco não implementado para esse equipamento");
  return {};
}

// Logs the same text as ExcluirCartaoIdentificacao and ConsultarListaCartoesIdentificacao, so the
// line alone does not tell which was called.
TRetornoCadastroCartao EquipamentoBase::CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario&) {
  NaoImplementado("Funcionalidade não habilitada para esse modelo");
  return TRetornoCadastroCartao::NaoCadastrado;
}

bool EquipamentoBase::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo&) {
  NaoImplementado("CadastrarCartaoVeiculo não implementado para esse equipamento");
  return false;
}

bool EquipamentoBase::ExcluirCartaoIdentificacao(const TCartaoIdenficacao&) {
  NaoImplementado("Funcionalidade não habilitada para esse modelo");
  return false;
}

ListaCartoesIdentificacao EquipamentoBase::ConsultarListaCartoesIdentificacao() {
  NaoImplementado("Funcionalidade não habilitada para esse modelo");
  return {};
}

}  // namespace korvane
