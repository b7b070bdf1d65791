// Completion of a fueling the controller reported: everything it needs from
// the database before validation. Only reads; every data-access object lives
// on the caller's connection for the one lookup and is freed on the way out,
// also when a read fails.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/descontinuidade_dao.hpp"
#include "forecourt/leitura_placa_dao.hpp"
#include "pos/caixa_dao.hpp"
#include "pos/pdv_dao.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "pricing/cliente_dao.hpp"
#include "pricing/cliente_veiculo_dao.hpp"
#include "pricing/funcionario_dao.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {
namespace {

// Minutes a camera reading stays good for a fueling without a plate.
constexpr int kMinutosLeituraPlaca = 15;

// The 16-character codes that controllers report for "no card".
constexpr std::string_view kSemCartaoF = "FFFFFFFFFFFFFFFF";
constexpr std::string_view kSemCartaoZero = "0000000000000000";

// Up to `quantidade` characters from the 1-based position `inicio`; empty
// past the end, so a short card code never fails.
std::string Copia(const std::string& texto, std::size_t inicio, std::size_t quantidade) {
  if (inicio == 0 || inicio > texto.size()) return {};
  return texto.substr(inicio - 1, quantidade);
}

bool ComecaSemCaixa(const std::string& texto, std::string_view prefixo) {
  if (texto.size() < prefixo.size()) return false;
  return std::equal(prefixo.begin(), prefixo.end(), texto.begin(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

bool CartaoAusente(const std::string& cartao) { return cartao == kSemCartaoF || cartao == kSemCartaoZero; }

// Width of the card columns of the fueling table.
constexpr std::size_t kTamanhoCartao = 20;
// Width of "MOTIVO_ERRO".
constexpr int kTamanhoMotivo = 200;

// Text a card can be: printable ASCII that fits its column. The drivers show
// a byte that is no text as "\xHH", so a backslash means the controller sent
// something no card holds.
bool CartaoLegivel(std::string_view cartao) {
  if (cartao.size() > kTamanhoCartao) return false;
  return std::all_of(cartao.begin(), cartao.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; });
}

// A card field that is no card must not cost the fueling: it is left empty
// (so it names no employee or vehicle), the record keeps it in STRING_FULL
// and MOTIVO_ERRO says so.
void DescartaCartaoIlegivel(std::string& cartao, const char* nome, std::string& motivo) {
  if (CartaoLegivel(cartao)) return;
  // Shown as printable ASCII only: some drivers hand the bytes over as they came.
  std::string visivel = cartao.substr(0, 40);
  for (char& c : visivel)
    if (c < 0x20 || c >= 0x7F) c = '?';
  EscreveLogErro(std::string("Cartão ") + nome + " inválido descartado: " + visivel);
  motivo = PrimeirosCaracteres(motivo + "[Cartão " + nome + " inválido: " + visivel + "]", kTamanhoMotivo);
  cartao.clear();
}

// A text of a station row that the fueling keeps, with the width of the
// fueling's column; wider station columns (a vehicle's plate, a till's
// shift) must never make the sale unstorable.
struct TextoDaEstacao {
  std::string TAbastecimento::*campo;
  int largura;
  const char* nome;  // for the note; none: cut without a note
  // A code that names a row: cut, it would name another one (customer
  // 0001234567 is not customer 000123), so it is left empty instead.
  bool chave;
};
constexpr TextoDaEstacao kTextosDaEstacao[] = {
    {&TAbastecimento::abt_cd_bico, 3, "Bico", true},
    {&TAbastecimento::pro_ds_referencia, 5, "Produto", true},
    {&TAbastecimento::pro_ds_referencia_original, 5, "Produto original", true},
    {&TAbastecimento::abt_cd_pdv, 3, "PDV", true},
    {&TAbastecimento::tan_ds_referencia, 3, "Tanque", true},
    {&TAbastecimento::abt_cd_funcionario, 5, "Frentista", true},
    {&TAbastecimento::abt_cd_cliente, 6, "Cliente", true},
    {&TAbastecimento::abt_ds_placa, 8, "Placa", false},
    {&TAbastecimento::abt_ds_cartao_2, static_cast<int>(kTamanhoCartao), "Cartão 2", false},
    {&TAbastecimento::abt_ds_cartao_preco, static_cast<int>(kTamanhoCartao), "Cartão preço", false},
    // The shift only names the till; the fueling's till is its own record.
    {&TAbastecimento::abt_ds_turno, 8, nullptr, false},
    {&TAbastecimento::abt_fl_tabela_preco, 1, nullptr, false},
};

// Fits one station text to its column; what could change what the text
// names (a plate, a card, a code) is noted in MOTIVO_ERRO.
void AjustaTextoDaEstacao(TAbastecimento& a, const TextoDaEstacao& texto) {
  std::string& valor = a.*texto.campo;
  if (ComprimentoTexto(valor) <= texto.largura) return;
  const std::string gravado = texto.chave ? std::string() : PrimeirosCaracteres(valor, texto.largura);
  EscreveLog("Texto do cadastro maior que a coluna do abastecimento: " + valor +
             (texto.chave ? " nao gravado (codigo)" : " gravado como " + gravado));
  // A key's note is short: several may not fit the column together.
  const std::string nota =
      texto.chave ? std::string(texto.nome) + " " + valor + " maior que a coluna (" + std::to_string(texto.largura) + ")"
                  : std::string(texto.nome != nullptr ? texto.nome : "") + " com mais de " +
                        std::to_string(texto.largura) + " caracteres: " + valor;
  if (texto.nome != nullptr) a.abt_ds_erro = PrimeirosCaracteres(a.abt_ds_erro + "[" + nota + "]", kTamanhoMotivo);
  valor = gravado;
}

void AjustaTextosDaEstacao(TAbastecimento& a) {
  for (const TextoDaEstacao& texto : kTextosDaEstacao) AjustaTextoDaEstacao(a, texto);
}

// When the delivery began: its date and time less its duration, as the
// controller gave them; zero when it gave no date.
TDateTime InicioDoAbastecimento(const TAbastecimento& a) {
  if (a.abt_dt_abastecimento.Zero()) return {};
  double inicio = std::floor(a.abt_dt_abastecimento.Dias()) + a.abt_tm_abastecimento.Dias();
  if (const auto duracao = TDateTime::Le(a.abt_tm_duracao)) inicio -= duracao->Dias() - std::floor(duracao->Dias());
  return TDateTime(inicio);
}

// The controller's fiscal-totalizer option. The controller record and its
// data access live with the drivers, which build on this library, so the
// one column is read here; an unknown controller has the option off.
bool EncerranteFiscalDoConcentrador(pg::Connection& pConexao, std::int32_t pConcentrador) {
  const pg::Result r = pConexao.Execute(
      "SELECT con_bl_encerrante_fiscal FROM concentrador WHERE con_cd_concentrador = $1", {pConcentrador});
  return r.Rows() > 0 && !r.IsNull(0, 0) && r.Text(0, 0) == "t";
}

}  // namespace

void TAbastecimento::PreencheAbastecimento(pg::Connection& pConexao, bool pbDesconsiderarConcentrador) {
  EscreveLog("PreencheAbastecimento");
  // This host's clock: the controllers and every database session keep its zone.
  abt_ts_abastecimento = TDateTime::Agora();
  DescartaCartaoIlegivel(abt_ds_cartao_1, "1", abt_ds_erro);
  DescartaCartaoIlegivel(abt_ds_cartao_2, "2", abt_ds_erro);

  const bool encerranteFiscal = EncerranteFiscalDoConcentrador(pConexao, abt_cd_concentrador);

  {
    TBicoDao bicoDao(pConexao);
    SetBico(pbDesconsiderarConcentrador ? bicoDao.Read(Variante(abt_cd_bico))
                                        : bicoDao.ReadCodCb(abt_ds_codigo_cbc, abt_cd_concentrador));
  }
  // No nozzle has that code: validation gives the verdict.
  if (Bico()->bic_ds_referencia.empty()) return;
  const TBico& bico = *Bico();

  LerDadosCartoes(pConexao, true);
  LeituraPlaca(pConexao);

  {
    TProdutoDao produtoDao(pConexao);
    const std::unique_ptr<TProduto> produto = produtoDao.ReadReferencia(bico.bic_ds_produto_referencia);
    abt_fl_tabela_preco = bico.bic_fl_tabela_preco;
    abt_vl_preco_venda_a = produto->pun_vl_preco_venda;
    abt_vl_preco_venda_b = produto->pun_vl_tabela_preco;
    abt_vl_preco_venda_c = produto->pun_vl_preco_venda_c;
    if (bico.bic_fl_tabela_preco == "C")
      abt_vl_preco_cadastro = abt_vl_preco_venda_c;
    else if (bico.bic_fl_tabela_preco == "B")
      abt_vl_preco_cadastro = abt_vl_preco_venda_b;
    else
      abt_vl_preco_cadastro = abt_vl_preco_venda_a;
    if (abt_vl_preco_unitario <= 0) abt_vl_preco_unitario = abt_vl_preco_cadastro;
    abt_fl_tipo_combustivel = produto->prl_fl_tipo;
  }

  {
    TPdvDao pdvDao(pConexao);
    const std::unique_ptr<TPdv> pdv = pdvDao.ReadReferencia(bico.pdv_ds_referencia);
    TCaixaDao caixaDao(pConexao);
    SetCaixa(caixaDao.getCaixaAberto(pdv->pdv_cd_pdv));
    // The point of sale has no open till: the forecourt's newest one takes it.
    if (Caixa()->cai_ds_turno.empty()) SetCaixa(caixaDao.getUltimoCaixaAbertoDePista());
  }

  {
    TDescontinuidadeDao descontinuidadeDao(pConexao);
    abt_cd_descontinuidade = descontinuidadeDao.GetMaxDescontinuidadeBico(bico.bic_ds_referencia);
  }

  abt_dt_fiscal = TDateTime::Agora();

  abt_vl_encerrante_automacao = bico.getEncerranteComMultiplicador(abt_vl_encerrante_automacao);
  abt_vl_encerrante_final = abt_vl_encerrante_automacao;
  abt_vl_volume_abastecido = CalculaLitros(abt_vl_abastecimento, abt_vl_preco_unitario);
  if (encerranteFiscal && bico.bic_vl_encerrante_fiscal > 0)
    abt_vl_encerrante_final = bico.bic_vl_encerrante_fiscal + abt_vl_volume_abastecido;
  abt_vl_encerrante_inicial = abt_vl_encerrante_final - abt_vl_volume_abastecido;

  // A controller that gives no time reports midnight.
  if (abt_tm_abastecimento.Zero()) abt_tm_abastecimento = TTime(TDateTime::De(1899, 12, 30, 0, 1, 0));
  AjustaTextosDaEstacao(*this);
}

bool TAbastecimento::LerDadosCartoes(pg::Connection& pConexao, bool pbForcarLeituraCartao2) {
  if (!abt_ds_cartao_1.empty()) {
    TFuncionarioDao funcionarioDao(pConexao);
    abt_cd_funcionario = funcionarioDao.ReadIdentifid(abt_ds_cartao_1)->fun_ds_referencia;
  }

  // Card 2 that found its own vehicle keeps it: a card-price card never
  // charges that sale to another fleet.
  bool veiculoDoCartao2 = false;
  const auto tomaVeiculo = [this](const TClienteVeiculo& veiculo) {
    abt_cd_cliente = veiculo.clv_ds_referencia_cliente;
    abt_ds_placa = veiculo.clv_ds_placa;
    abt_cd_veiculo = 0;
    if (veiculo.clv_cd_cliente_veiculo <= std::numeric_limits<std::int32_t>::max()) {
      abt_cd_veiculo = static_cast<std::int32_t>(veiculo.clv_cd_cliente_veiculo);
      return;
    }
    // The fueling's vehicle column holds 32 bits: the key is not stored
    // (never cut into another vehicle's), the customer and plate are.
    const std::string id = std::to_string(veiculo.clv_cd_cliente_veiculo);
    EscreveLogErro("Veiculo " + id + " (" + veiculo.clv_ds_placa + ") maior que a coluna do abastecimento: nao gravado");
    AcrescentaNota("[Veiculo " + id + " maior que a coluna]");
  };
  // Without the forced read only an absent card 2 gives way to the card-price card.
  const auto cartao2Liberado = [&] { return pbForcarLeituraCartao2 || CartaoAusente(abt_ds_cartao_2); };

  if (!Trim(abt_ds_cartao_2).empty() && cartao2Liberado()) {
    const std::string& cartao2 = abt_ds_cartao_2;
    if (ComecaSemCaixa(cartao2, "CC") || ComecaSemCaixa(cartao2, "FF00") || ComecaSemCaixa(cartao2, "AA00")) {
      EscreveLog("Dados Informados TWC:" + cartao2);
      const std::string tipo = cartao2.substr(0, 2);
      if (tipo == "CC" || tipo == "FF") {
        const std::string documento = tipo == "CC" ? Copia(cartao2, 3, 14) : Copia(cartao2, 6, 11);
        TClienteBeanDao clienteDao(pConexao);
        const std::unique_ptr<TClienteBean> cliente = clienteDao.RetornaObjClienteCgcCpf(FormataCpfCnpj(documento));
        if (cliente->cli_cd_cliente > 0) abt_cd_cliente = cliente->cli_codigo;
      } else {
        std::string placa = Copia(cartao2, 9, 8);
        placa.erase(std::remove(placa.begin(), placa.end(), '-'), placa.end());
        abt_ds_placa = placa;
        TClienteVeiculoDao veiculoDao(pConexao);
        const std::unique_ptr<TClienteVeiculo> veiculo = veiculoDao.ReadPorPlaca(placa);
        if (veiculo->clv_cd_cliente_veiculo > 0) {
          tomaVeiculo(*veiculo);
          veiculoDoCartao2 = true;
        }
      }
    }
    TClienteVeiculoDao veiculoDao(pConexao);
    const std::unique_ptr<TClienteVeiculo> veiculo = veiculoDao.readPorCartao(cartao2);
    if (veiculo->clv_cd_cliente_veiculo > 0) {
      tomaVeiculo(*veiculo);
      veiculoDoCartao2 = true;
    }
  }

  {
    TCartaoPrecoDao cartaoPrecoDao(pConexao);
    abt_ds_cartao_preco = cartaoPrecoDao.getCartaoPrecoProcessoAberto(
        abt_ds_codigo_cbc, abt_vl_preco_unitario, abt_cd_concentrador, InicioDoAbastecimento(*this));
  }

  if (!Trim(abt_ds_cartao_preco).empty() && cartao2Liberado() && !veiculoDoCartao2) {
    TClienteVeiculoDao veiculoDao(pConexao);
    const std::unique_ptr<TClienteVeiculo> veiculo = veiculoDao.readPorCartao(abt_ds_cartao_preco);
    if (veiculo->clv_cd_cliente_veiculo > 0) {
      tomaVeiculo(*veiculo);
      abt_ds_cartao_2 = abt_ds_cartao_preco;
    }
  }
  return true;
}

void TAbastecimento::LeituraPlaca(pg::Connection& pConexao) {
  if (!abt_ds_placa.empty()) return;
  TLeituraPlacaDao leituraDao(pConexao);
  const std::unique_ptr<TLeituraPlaca> leitura =
      leituraDao.consultarUltimaPlacaPorBico(abt_cd_bico, kMinutosLeituraPlaca);
  abt_cd_leitura_placa = leitura->lpl_cd_leitura_placa;
  abt_ds_placa = leitura->lpl_ds_placa;
}

void TAbastecimento::DefineFrentista(const std::string& matricula) {
  abt_cd_funcionario = matricula;
  for (const TextoDaEstacao& texto : kTextosDaEstacao)
    if (texto.campo == &TAbastecimento::abt_cd_funcionario) AjustaTextoDaEstacao(*this, texto);
}

const std::string& TAbastecimento::BicoDaEstacao() const {
  return abt_cd_bico.empty() && FBico ? FBico->bic_ds_referencia : abt_cd_bico;
}

void TAbastecimento::AcrescentaNota(const std::string& nota) {
  abt_ds_erro = PrimeirosCaracteres(abt_ds_erro + nota, kTamanhoMotivo);
}

}  // namespace korvane
