#pragma once
// A drop-down list of the configurator: one text shown per row, a value
// carried per row, and the row chosen (or none). The values are what is
// loaded and saved, never the texts.
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct OpcaoLista {
  std::string texto;
  std::string valor;
};

class ListaValores {
 public:
  explicit ListaValores(std::vector<OpcaoLista> opcoes) : opcoes_(std::move(opcoes)) {}

  const std::vector<OpcaoLista>& Opcoes() const { return opcoes_; }
  // -1 when no row is chosen.
  int Indice() const { return indice_; }
  // An index outside the rows chooses none.
  void DefineIndice(int indice);
  // The chosen row's text; empty when none.
  std::string TextoEscolhido() const;

  // The default when the list is not shown; empty when no row is chosen;
  // else the chosen row's value, trimmed.
  std::string Valor(bool exibida, std::string_view padrao) const;
  // The chosen row's trimmed value equals the text; false when none is chosen.
  bool ValorIgual(std::string_view texto) const;
  // The first row whose trimmed value equals the text; -1 when no row does.
  int IndiceDoValor(std::string_view texto) const;
  // Chooses that row; none when no row has the value.
  void SelecionaValor(std::string_view texto) { indice_ = IndiceDoValor(texto); }
  // SelecionaValor with "SIM" or "NÃO".
  void SelecionaSimNao(bool sim);

 private:
  std::vector<OpcaoLista> opcoes_;
  int indice_ = -1;
};

inline constexpr std::string_view kSim = "SIM";
inline constexpr std::string_view kNao = "NÃO";

// The lists of the controller's data page, rows in the order shown.
ListaValores ListaTipoConcentrador();
ListaValores ListaModeloConcentrador();
// "Sim"/"Não" with the values "SIM"/"NÃO".
ListaValores ListaSimNao();
// "Rede"/"Serial" with the values "SIM"/"NÃO".
ListaValores ListaTipoConexao();

}  // namespace korvane
