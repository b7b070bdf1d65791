/*
 * Turns a stored fueling into ticket lines and sends them to a printer. A request first resolves
 * its printer's device; the fueling is then read together with the names its references point to,
 * laid out at the device's column count, and passed to the non-fiscal printing, whose result goes
 * back to the caller unchanged. Reading, layout and printing are separate steps, so the lines can
 * be built without a printer. The device must be asked for its width before its ownership moves
 * on. Nothing here writes to the database, so a printed request stays as it was.
 */
#include "pos/ticket_abastecimento.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/textos.hpp"
#include "data/generic_dao.hpp"
#include "pos/abastecimento_impressora.hpp"
#include "pos/impressora_disparo_dao.hpp"
#include "pos/ini_pista.hpp"
#include "pos/nao_fiscal_business.hpp"
#include "pricing/funcionario_dao.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {
namespace {

class TAbastecimentoTicketDao : public TGenericDAO<TAbastecimentoTicket> {
 public:
  using TGenericDAO::TGenericDAO;
};

}  // namespace

const Mapeamento& TAbastecimentoTicket::Mapear() {
  using Self = TAbastecimentoTicket;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const Mapeamento mapa = Mapeia<Self>(
      "TAbastecimentoTicket", {TableName("ABASTECIMENTOS"), KeyField("CONTROLE")},
      {
          KORVANE_CAMPO(abt_cd_abastecimento, FieldName("CONTROLE")),
          KORVANE_CAMPO(abt_dt_abastecimento, FieldName("DATA")),
          KORVANE_CAMPO(abt_tm_abastecimento, FieldName("HORA")),
          KORVANE_CAMPO(abt_vl_preco_unitario, FieldName("PU")),
          KORVANE_CAMPO(abt_cd_bico, FieldName("BOMBA")),
          KORVANE_CAMPO(pro_ds_referencia, FieldName("CODPRO")),
          KORVANE_CAMPO(abt_cd_funcionario, FieldName("IDFRENTISTA")),
          KORVANE_CAMPO(abt_vl_volume_abastecido, FieldName("LITROS")),
          KORVANE_CAMPO(abt_vl_abastecimento, FieldName("TOTAL")),
          KORVANE_CAMPO(abt_cd_reg_automacao, FieldName("REGCBC")),
      });
  return mapa;
}

std::string FormataNumeroMascara(double valor, int casas, const FormatoNumero& formato) {
  // Must come first: the text of an infinite or undefined value has no digits at the fixed
  // positions read below.
  if (!std::isfinite(valor)) return valor != valor ? "NAN" : (valor < 0 ? "-INF" : "INF");
  // 15 significant digits, as the value is shown anywhere else: d.dddddddddddddde±x
  char texto[40];
  // The fixed layout makes slicing by position possible: 5.8995 gives 5.89950000000000e+00, with
  // the first digit at 0, fourteen more from 2 and the signed exponent from 17. The sign of the
  // value is put back at the end.
  std::snprintf(texto, sizeof texto, "%.14e", std::fabs(valor));
  std::string digitos = std::string(1, texto[0]) + std::string(texto + 2, 14);
  int inteiros = std::atoi(texto + 17) + 1;  // digits before the decimal point
  // Values below 1 get leading zeros so that one digit stands before the decimal point. 0.0005 has
  // exponent -4, so inteiros is -3 and four zeros go in front, giving 00005 and so on.
  if (inteiros < 1) {
    digitos.insert(0, static_cast<size_t>(1 - inteiros), '0');
    inteiros = 1;
  }
  const size_t mantidos = static_cast<size_t>(inteiros + casas);
  // Guarantees that the first dropped digit exists, also for large values whose kept digits go
  // beyond the 15 available.
  if (digitos.size() < mantidos + 1) digitos.append(mantidos + 1 - digitos.size(), '0');
  // The first dropped digit alone decides. As the digits carry no sign, a half moves away from
  // zero on both sides.
  const bool sobe = digitos[mantidos] >= '5';
  digitos.resize(mantidos);
  if (sobe) {
    // Carries through trailing nines. For 999.9996 with 3 decimals, all of 999999 turns to zeros,
    // a 1 goes in front and the integer part grows to four digits: 1.000,000.
    size_t i = digitos.size();
    while (i > 0 && digitos[i - 1] == '9') digitos[--i] = '0';
    if (i == 0) {
      digitos.insert(digitos.begin(), '1');
      ++inteiros;
    } else {
      ++digitos[i - 1];
    }
  }
  std::string parteInteira = digitos.substr(0, static_cast<size_t>(inteiros));
  const std::string fracao = digitos.substr(static_cast<size_t>(inteiros));
  const auto primeiro = parteInteira.find_first_not_of('0');
  parteInteira = primeiro == std::string::npos ? "0" : parteInteira.substr(primeiro);

  std::string resultado;
  for (size_t i = 0; i < parteInteira.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: 1234567 gets
    // one before the 2 and one before the 5.
    if (i > 0 && (parteInteira.size() - i) % 3 == 0) resultado += formato.separadorMilhar;
    resultado += parteInteira[i];
  }
  if (casas > 0) resultado += formato.separadorDecimal + fracao;
  // Judged after rounding, so -0.0004 with 3 decimals gives 0,000 without a minus sign.
  const bool zero = digitos.find_first_not_of('0') == std::string::npos;
  return (valor < 0 && !zero) ? "-" + resultado : resultado;
}

std::vector<std::string> LinhasTicketAbastecimento(const DadosTicketAbastecimento& dados, int W,
                                                   const std::string& site, const FormatoNumero& formato) {
  const std::string tracos = ReplicaTexto("-", W);
  const std::string branca = ReplicaTexto(" ", W);
  const std::string registro = std::to_string(dados.registroAutomacao);

  std::vector<std::string> linhas{
      tracos,
      CentralizaTexto("COMANDA DE ABASTECIMENTO", W),
      tracos,
      "Data Abastecimento: " + dados.data.TextoData() + " " + dados.hora.DataHora().TextoHora(),
  };
  // The only optional line; without it, the index of each later line drops by one.
  if (!dados.nomeFuncionario.empty()) linhas.push_back("Funcionario: " + dados.nomeFuncionario);
  // The volume part is padded to 20 columns and the total to the remaining W - 20. The barcode is
  // still a tag in the text, which the printer component turns into its command. It holds Q and
  // the register padded to twelve digits: 7 becomes Q000000000007.
  linhas.insert(linhas.end(), {
                                  "Valor Unit: R$:" + FormataNumeroMascara(dados.precoUnitario, 3, formato),
                                  branca,
                                  branca,
                                  "Bico: " + dados.bico + " - " + dados.nomeProduto,
                                  branca,
                                  branca,
                                  // Neither part is cut: a long volume pushes the line past W.
                                  CompletaDireita("Volume:" + FormataNumeroMascara(dados.volume, 3, formato), " ",
                                                  20) +
                                      CompletaDireita("Valor Total: R$:" + FormataNumeroMascara(dados.total, 2, formato),
                                                      " ", W - 20),
                                  branca,
                                  branca,
                                  "Placa:__________________",
                                  branca,
                                  "KM:_____________________",
                                  branca,
                                  TagCode128("Q" + PreencheEsquerda(registro, "0", 12)),
                                  CentralizaTexto(registro, W),
                                  branca,
                                  CentralizaTexto("lumaDockPDV - " + site, W),
                              });
  return linhas;
}

DadosTicketAbastecimento LeDadosTicketAbastecimento(Conexao& pConexao, std::int32_t pAbastecimento) {
  // Read first, because the product and attendant lookups below use the references found in this
  // row.
  const auto abastecimento = TAbastecimentoTicketDao(pConexao, false).Read(Variante(pAbastecimento));
  DadosTicketAbastecimento dados;
  dados.data = abastecimento->abt_dt_abastecimento;
  dados.hora = abastecimento->abt_tm_abastecimento;
  dados.precoUnitario = abastecimento->abt_vl_preco_unitario;
  dados.bico = abastecimento->abt_cd_bico;
  dados.volume = abastecimento->abt_vl_volume_abastecido;
  dados.total = abastecimento->abt_vl_abastecimento;
  dados.registroAutomacao = abastecimento->abt_cd_reg_automacao;
  dados.nomeProduto = TProdutoDao(pConexao, false).ReadReferencia(abastecimento->pro_ds_referencia)->pro_ds_produto;
  dados.nomeFuncionario =
      TFuncionarioDao(pConexao, false).ReadReferencia(abastecimento->abt_cd_funcionario)->fun_ds_funcionario;
  return dados;
}

std::vector<std::string> LeTicketAbastecimento(Conexao& pConexao, std::int32_t pAbastecimento, int W) {
  return LinhasTicketAbastecimento(LeDadosTicketAbastecimento(pConexao, pAbastecimento), W, SitePdv());
}

bool ImprimeTicketAbastecimento(Conexao& pConexao, std::int32_t pAbastecimento,
                                std::unique_ptr<ImpressoraEscPos> pImpressora) {
  // The lines are built before the move below, since pImpressora is empty once the printing object
  // owns it.
  const std::vector<std::string> linhas = LeTicketAbastecimento(pConexao, pAbastecimento, pImpressora->Colunas());
  TNaoFiscalBusiness impressao(pConexao, std::move(pImpressora));
  // One copy, with the header. The last argument only permits the date line, which also needs its
  // configuration key.
  return impressao.ImprimeTexto(linhas, false, true, true);
}

bool TAbastecimentoImpressora::imprimir(Conexao& pConexao) const {
  const auto impressora = TImpressoraDisparoDao(pConexao, false).Read(Variante(abi_cd_impressora));
  return ImprimeTicketAbastecimento(pConexao, abi_cd_abastecimento, impressora->getDevice());
}

}  // namespace korvane
