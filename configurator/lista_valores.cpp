/*
 * Keeps the chosen row of a drop-down list and builds the lists with their fixed rows.
 * DefineIndice and SelecionaValor leave indice_ at -1 or on an existing row, and the rows do not
 * change after construction, so the readers only test for a negative index. Values are trimmed
 * when they are read or compared, not when they are stored.
 */
#include "configurator/lista_valores.hpp"

#include "core/textos.hpp"

namespace korvane {

void ListaValores::DefineIndice(int indice) {
  // With nine rows, 8 is kept, while 9 and -3 both become -1.
  indice_ = indice >= 0 && indice < static_cast<int>(opcoes_.size()) ? indice : -1;
}

std::string ListaValores::TextoEscolhido() const {
  return indice_ < 0 ? std::string() : opcoes_[static_cast<size_t>(indice_)].texto;
}

std::string ListaValores::Valor(bool exibida, std::string_view padrao) const {
  if (!exibida) return std::string(padrao);
  if (indice_ < 0) return {};
  return Trim(opcoes_[static_cast<size_t>(indice_)].valor);
}

bool ListaValores::ValorIgual(std::string_view texto) const {
  return indice_ >= 0 && Trim(opcoes_[static_cast<size_t>(indice_)].valor) == texto;
}

int ListaValores::IndiceDoValor(std::string_view texto) const {
  for (size_t i = 0; i < opcoes_.size(); ++i) {
    // Only the row's side is trimmed: the text must come without blanks and in the same case. Of
    // two rows with equal values, the first wins.
    if (Trim(opcoes_[i].valor) == texto) return static_cast<int>(i);
  }
  return -1;
}

void ListaValores::SelecionaSimNao(bool sim) { SelecionaValor(sim ? kSim : kNao); }

ListaValores ListaTipoConcentrador() {
  return ListaValores({{"EZTECH", "EZTECH"},
                       {"COMPANYTEC", "CBCPROTOCOLO"},
                       {"VWTECH", "CTECH"},
                       {"SEM AUTOMAÇÃO", "KORVANE"},
                       {"IONICS", "IONICS"},
                       {"HIRO", "HIRO"},
                       {"FUSION", "FUSION"},
                       {"VLTECH", "VLTECH"},
                       {"HORUSTECH", "HORUSTECH"}});
}

ListaValores ListaModeloConcentrador() {
  return ListaValores({{"CBC06", "CBC06"},
                       {"HIRO", "HIRO"},
                       {"HORUSTECH", "HORUSTECH"},
                       {"CBC04 (Não funciona)", "CBC04"},
                       {"EZTECH", "EZTECH"},
                       {"IONICS(Não funciona)", "IONICS"},
                       {"Wayne Fusion", "WAYNEFUSION"}});
}

ListaValores ListaSimNao() { return ListaValores({{"Sim", std::string(kSim)}, {"Não", std::string(kNao)}}); }

ListaValores ListaTipoConexao() { return ListaValores({{"Rede", std::string(kSim)}, {"Serial", std::string(kNao)}}); }

}  // namespace korvane
