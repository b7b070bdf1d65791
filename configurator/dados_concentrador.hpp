#pragma once
// The data page of one controller without its widgets: the lists, texts and
// ticks it holds, which of its panels are shown, how a controller row loads
// into it and how the controller to save is built from it.
#include <memory>
#include <string>

#include "configurator/lista_valores.hpp"
#include "drivers/concentrador.hpp"

namespace korvane {

// What the visibility rules show.
struct PaineisDados {
  bool identifid = false;           // "Possui Identifid?"
  bool duplaIdentificacao = false;  // the box "Dupla Identificação (Cartão de Cliente)"
  bool trocaPrecoIdf = false;       // "Utiliza troca de preço via cartão IDF?"
  bool modelo = false;              // model and return time
  bool ip = false;                  // IP label and text
  std::string rotuloPorta = "Porta Serial do concentrador:";

  bool operator==(const PaineisDados&) const = default;
};

class DadosConcentrador {
 public:
  ListaValores tipo = ListaTipoConcentrador();
  ListaValores possuiIdentifid = ListaSimNao();
  ListaValores tipoConexao = ListaTipoConexao();
  ListaValores trocaPrecoIdf = ListaSimNao();
  ListaValores modelo = ListaModeloConcentrador();
  std::string porta;
  std::string ip;
  std::string tempoRetorno;
  bool encerranteFiscal = false;
  bool duplaIdentificacao = false;
  bool abastValorZerado = false;
  bool descartarAbastBico = false;
  bool sincronizarIdf = false;
  bool verificarDataCaixa = false;

  const PaineisDados& Paineis() const { return paineis_; }

  // Fills every control from the row, then runs the visibility rules.
  void Carrega(const TConcentrador& linha);

  // A row of a list was picked by the user (-1: none).
  void EscolheTipo(int indice);
  void EscolhePossuiIdentifid(int indice);
  void EscolheTrocaPrecoIdf(int indice);
  void EscolheTipoConexao(int indice);

  // The controller to write: the key, discontinuity limit and status flag
  // from the row being edited, the rest from the controls; every column the
  // page does not edit keeps its empty value. The port and time texts are
  // converted first, so a text that is no whole number throws ErroConversao
  // before anything is written.
  std::unique_ptr<TConcentrador> Monta(const TConcentrador& linha) const;

 private:
  void RegraTipo();
  void RegraPossuiIdentifid();
  void RegraTrocaPreco();
  void RegraConexao();
  bool MostraTrocaPreco() const;

  PaineisDados paineis_;
};

// The text as a whole number, as the page's port and time fields take it:
// blanks before it allowed, a sign, digits, 32 bits; else ErroConversao
// "'texto' não é um valor inteiro válido".
std::int32_t TextoParaInteiro(const std::string& texto);

}  // namespace korvane
