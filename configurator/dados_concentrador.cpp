/*
 * Converts between a controller row and the choices of its data page. Carrega turns the row into
 * list selections, texts and ticks, then runs the visibility rules; the Escolhe methods store a
 * user's pick and rerun the rules that depend on it; Monta goes the other way and builds a new
 * row. The rules keep their results in paineis_, which Monta also reads, for the port label and
 * the model, so a list changed without its rule leaves Monta working from old panel states.
 */
#include "configurator/dados_concentrador.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "core/numeros.hpp"

namespace korvane {
namespace {

constexpr std::string_view kIdentfid = "IDENTFID2";
constexpr std::string_view kCompanytec = "CBCPROTOCOLO";
constexpr std::string_view kEztech = "EZTECH";
constexpr std::string_view kModeloSemTroca = "CBC04";

}  // namespace

std::int32_t TextoParaInteiro(const std::string& texto) {
  // std::from_chars accepts neither leading blanks nor a '+', so both are skipped by hand: "  +42"
  // starts the conversion at index 3 and gives 42.
  size_t inicio = 0;
  while (inicio < texto.size() && (texto[inicio] == ' ' || texto[inicio] == '\t')) ++inicio;
  if (inicio < texto.size() && texto[inicio] == '+') ++inicio;
  std::int32_t valor = 0;
  const char* fim = texto.data() + texto.size();
  const auto [parou, erro] = std::from_chars(texto.data() + inicio, fim, valor);
  // The number must reach the end of the text, so "12a" and "12 " fail although 12 was read. An
  // empty or all-blank text and a value beyond 32 bits, such as 3000000000, fail here too.
  if (inicio == texto.size() || erro != std::errc() || parou != fim) {
    throw ErroConversao("'" + texto + "' não é um valor inteiro válido");
  }
  return valor;
}

std::int32_t CampoInteiro(const std::string& campo, const std::string& texto, std::int32_t minimo,
                          std::int32_t maximo) {
  std::int32_t valor = 0;
  try {
    valor = TextoParaInteiro(texto);
  } catch (const ErroConversao& e) {
    // The conversion error quotes only the text; it is thrown again with the field's name so that
    // the user knows which one to correct.
    throw ErroConversao("Campo \"" + campo + "\": " + e.what());
  }
  if (valor < minimo || valor > maximo)
    throw ErroConversao("Campo \"" + campo + "\": informe um número de " + std::to_string(minimo) + " a " +
                        std::to_string(maximo) + " ('" + texto + "')");
  return valor;
}

bool IpOuNomeValido(const std::string& texto) {
  if (texto.empty() || texto.size() > static_cast<size_t>(kTamanhoIp)) return false;
  in_addr endereco{};
  if (texto.find_first_not_of("0123456789.") == std::string::npos) return ::inet_pton(AF_INET, texto.c_str(), &endereco) == 1;
  // A host name: labels of letters, digits and '-', not at a label's ends.
  size_t inicio = 0;
  for (;;) {
    const size_t fim = std::min(texto.find('.', inicio), texto.size());
    const std::string_view rotulo(texto.data() + inicio, fim - inicio);
    // The empty test comes first because front() and back() need at least one character. It also
    // refuses "a..b", a leading dot and a trailing dot, which leaves an empty last label.
    if (rotulo.empty() || rotulo.front() == '-' || rotulo.back() == '-') return false;
    for (const char c : rotulo)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    if (fim == texto.size()) return true;
    inicio = fim + 1;
  }
}

void DadosConcentrador::Carrega(const TConcentrador& linha) {
  // One column holds two answers of the page: IDENTFID2 is shown as type CBCPROTOCOLO with
  // Identifid set to yes, and any other protocol as itself with Identifid set to no. Monta joins
  // them again.
  const bool identfid = linha.con_ds_protocolo == kIdentfid;
  if (identfid) {
    tipo.SelecionaValor(kCompanytec);
  } else {
    tipo.SelecionaValor(linha.con_ds_protocolo);
  }
  possuiIdentifid.SelecionaSimNao(identfid);
  ip = linha.con_ds_ip;
  const bool rede = linha.con_fl_usa_rede == "S";
  // The page has one port text for two columns; the connection kind decides which of them fills
  // it.
  porta = std::to_string(rede ? linha.con_cd_porta_tcp : linha.con_cd_porta_serial);
  tempoRetorno = std::to_string(linha.con_cd_tempo_retorno);
  tipoConexao.SelecionaSimNao(rede);
  trocaPrecoIdf.SelecionaSimNao(linha.con_bl_usa_cartao_preco);
  modelo.SelecionaValor(linha.con_ds_modelo);
  encerranteFiscal = linha.con_bl_encerrante_fiscal;
  duplaIdentificacao = linha.con_bl_dupla_identificacao;
  abastValorZerado = linha.con_bl_abst_valor_zerado;
  descartarAbastBico = linha.con_bl_descartar_abast_bico;
  sincronizarIdf = linha.con_bl_sincronizar_idf;
  verificarDataCaixa = linha.con_bl_verificar_data_caixa;
  // The rules run last because they read the lists filled above. Run earlier, they would set the
  // panels from the previous selections.
  RegraTipo();
  RegraTrocaPreco();
  RegraConexao();
}

void DadosConcentrador::EscolheTipo(int indice) {
  tipo.DefineIndice(indice);
  RegraTipo();
}

void DadosConcentrador::EscolhePossuiIdentifid(int indice) {
  possuiIdentifid.DefineIndice(indice);
  RegraPossuiIdentifid();
}

void DadosConcentrador::EscolheTrocaPrecoIdf(int indice) {
  trocaPrecoIdf.DefineIndice(indice);
  RegraTrocaPreco();
}

void DadosConcentrador::EscolheTipoConexao(int indice) {
  tipoConexao.DefineIndice(indice);
  RegraConexao();
}

bool DadosConcentrador::MostraTrocaPreco() const {
  return tipo.ValorIgual(kEztech) || possuiIdentifid.ValorIgual(kSim);
}

void DadosConcentrador::RegraTipo() {
  paineis_.identifid = tipo.ValorIgual(kCompanytec);
  // Only a CBCPROTOCOLO controller may keep the Identifid answer. Resetting it before
  // MostraTrocaPreco matters: a leftover yes would keep the price change panel shown and make
  // Monta save IDENTFID2 for another type.
  if (!paineis_.identifid) possuiIdentifid.SelecionaValor(kNao);
  paineis_.duplaIdentificacao = paineis_.identifid;
  paineis_.trocaPrecoIdf = MostraTrocaPreco();
  RegraTrocaPreco();
}

void DadosConcentrador::RegraPossuiIdentifid() {
  paineis_.identifid = tipo.ValorIgual(kCompanytec);
  paineis_.trocaPrecoIdf = MostraTrocaPreco();
  RegraTrocaPreco();
}

void DadosConcentrador::RegraTrocaPreco() {
  // Reads paineis_.trocaPrecoIdf, so callers that change that panel must update it before calling
  // this rule. A yes left in a hidden price change list does not show the model.
  paineis_.modelo = trocaPrecoIdf.ValorIgual(kSim) && paineis_.trocaPrecoIdf;
}

void DadosConcentrador::RegraConexao() {
  paineis_.ip = tipoConexao.ValorIgual(kSim);
  paineis_.rotuloPorta = paineis_.ip ? "Porta TCP do concentrador:" : "Porta Serial do concentrador:";
}

std::unique_ptr<TConcentrador> DadosConcentrador::Monta(const TConcentrador& linha) const {
  auto c = std::make_unique<TConcentrador>();
  c->con_cd_concentrador = linha.con_cd_concentrador;
  // Undoes the split made in Carrega: a yes to Identifid takes precedence over the selected type.
  c->con_ds_protocolo = possuiIdentifid.ValorIgual(kSim) ? std::string(kIdentfid) : tipo.Valor(true, "");
  // An empty IP is accepted, but a filled one is checked even for a serial connection, because it
  // is stored in both cases.
  if (!ip.empty() && !IpOuNomeValido(ip))
    throw ErroConversao("Campo \"IP do concentrador\": informe um endereço IP ou um nome de máquina de até " +
                        std::to_string(kTamanhoIp) + " caracteres ('" + ip + "')");
  c->con_ds_ip = ip;
  // The column takes just the first letter, which is what Carrega compares with "S".
  c->con_fl_usa_rede = tipoConexao.Valor(true, "").substr(0, 1);
  // The label names the field; the range is the one of its kind of port.
  const std::string rotuloPorta = paineis_.rotuloPorta.substr(0, paineis_.rotuloPorta.find_last_not_of(':') + 1);
  const std::int32_t numeroPorta = c->con_fl_usa_rede == "S"
                                       ? CampoInteiro(rotuloPorta, porta, kPortaTcpMinima, kPortaTcpMaxima)
                                       : CampoInteiro(rotuloPorta, porta, kPortaSerialMinima, kNumeroMaximoCampo);
  // The port goes to the column of the chosen connection and the other is zeroed: a network port
  // 2000 saves TCP 2000 and serial 0.
  c->con_cd_porta_tcp = c->con_fl_usa_rede == "S" ? numeroPorta : 0;
  c->con_cd_porta_serial = c->con_fl_usa_rede == "S" ? 0 : numeroPorta;
  c->con_bl_usa_cartao_preco = trocaPrecoIdf.ValorIgual(kSim);
  c->con_cd_tempo_retorno = CampoInteiro("Tempo para voltar preço da bomba", tempoRetorno, 0, kNumeroMaximoCampo);
  c->con_ds_modelo = modelo.Valor(paineis_.modelo, kModeloSemTroca);
  c->con_bl_encerrante_fiscal = encerranteFiscal;
  c->con_bl_dupla_identificacao = duplaIdentificacao;
  c->con_bl_abst_valor_zerado = abastValorZerado;
  c->con_bl_descartar_abast_bico = descartarAbastBico;
  c->con_bl_sincronizar_idf = sincronizarIdf;
  c->con_bl_verificar_data_caixa = verificarDataCaixa;
  c->con_cd_limite_descontinuidade = linha.con_cd_limite_descontinuidade;
  c->con_bl_ler_status = linha.con_bl_ler_status;
  c->con_fl_integracaoweb = "N";
  return c;
}

}  // namespace korvane
