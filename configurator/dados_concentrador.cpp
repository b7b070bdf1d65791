#include "configurator/dados_concentrador.hpp"

#include <charconv>

#include "core/numeros.hpp"

namespace korvane {
namespace {

constexpr std::string_view kIdentfid = "IDENTFID2";
constexpr std::string_view kCompanytec = "CBCPROTOCOLO";
constexpr std::string_view kEztech = "EZTECH";
constexpr std::string_view kModeloSemTroca = "CBC04";

}  // namespace

std::int32_t TextoParaInteiro(const std::string& texto) {
  size_t inicio = 0;
  while (inicio < texto.size() && (texto[inicio] == ' ' || texto[inicio] == '\t')) ++inicio;
  if (inicio < texto.size() && texto[inicio] == '+') ++inicio;
  std::int32_t valor = 0;
  const char* fim = texto.data() + texto.size();
  const auto [parou, erro] = std::from_chars(texto.data() + inicio, fim, valor);
  if (inicio == texto.size() || erro != std::errc() || parou != fim) {
    throw ErroConversao("'" + texto + "' não é um valor inteiro válido");
  }
  return valor;
}

void DadosConcentrador::Carrega(const TConcentrador& linha) {
  const bool identfid = linha.con_ds_protocolo == kIdentfid;
  if (identfid) {
    tipo.SelecionaValor(kCompanytec);
  } else {
    tipo.SelecionaValor(linha.con_ds_protocolo);
  }
  possuiIdentifid.SelecionaSimNao(identfid);
  ip = linha.con_ds_ip;
  const bool rede = linha.con_fl_usa_rede == "S";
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
  paineis_.modelo = trocaPrecoIdf.ValorIgual(kSim) && paineis_.trocaPrecoIdf;
}

void DadosConcentrador::RegraConexao() {
  paineis_.ip = tipoConexao.ValorIgual(kSim);
  paineis_.rotuloPorta = paineis_.ip ? "Porta TCP do concentrador:" : "Porta Serial do concentrador:";
}

std::unique_ptr<TConcentrador> DadosConcentrador::Monta(const TConcentrador& linha) const {
  auto c = std::make_unique<TConcentrador>();
  c->con_cd_concentrador = linha.con_cd_concentrador;
  c->con_ds_protocolo = possuiIdentifid.ValorIgual(kSim) ? std::string(kIdentfid) : tipo.Valor(true, "");
  c->con_ds_ip = ip;
  c->con_fl_usa_rede = tipoConexao.Valor(true, "").substr(0, 1);
  const std::int32_t numeroPorta = TextoParaInteiro(porta);
  c->con_cd_porta_tcp = c->con_fl_usa_rede == "S" ? numeroPorta : 0;
  c->con_cd_porta_serial = c->con_fl_usa_rede == "S" ? 0 : numeroPorta;
  c->con_bl_usa_cartao_preco = trocaPrecoIdf.ValorIgual(kSim);
  c->con_cd_tempo_retorno = TextoParaInteiro(tempoRetorno);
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
