#pragma once
// The data page of one controller without its widgets: the lists, texts and
// ticks it holds, which of its panels are shown, how a controller row loads
// into it and how the controller to save is built from it.
#include <cstdint>
#include <memory>
#include <string>

#include "configurator/lista_valores.hpp"
#include "drivers/concentrador.hpp"

namespace korvane {

// The widths of the page's text fields, so that a value always fits its
// column: con_ds_ip is varchar(15); a port and a time in minutes take five
// digits.
constexpr int kTamanhoIp = 15;
constexpr int kTamanhoPorta = 5;
constexpr int kTamanhoTempoRetorno = 5;
constexpr std::int32_t kNumeroMaximoCampo = 99999;  // five digits: a serial port, a time
constexpr std::int32_t kPortaTcpMinima = 1;
constexpr std::int32_t kPortaTcpMaxima = 65535;
// COM1 is the first serial port: there is no port 0.
constexpr std::int32_t kPortaSerialMinima = 1;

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
  // page does not edit keeps its empty value. The texts are checked first:
  // a port or time that is no whole number or is out of its range, or an IP
  // that is neither an address nor a host name of at most kTamanhoIp
  // characters, throws ErroConversao naming the field before anything is
  // written.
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

// The text of the field named campo as a whole number (TextoParaInteiro)
// from minimo to maximo; else ErroConversao naming the field.
std::int32_t CampoInteiro(const std::string& campo, const std::string& texto, std::int32_t minimo,
                          std::int32_t maximo);

// An IPv4 address or a host name of at most kTamanhoIp characters.
bool IpOuNomeValido(const std::string& texto);

}  // namespace korvane
