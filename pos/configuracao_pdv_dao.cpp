/*
 * Gathers the configuration of one POS in a single query and hands it to the record as one CAM/DAD
 * packet. Read takes the numeric id; readReferencia first turns a POS code into that id through
 * TPdvDao and then follows the same path. The group list is both the filter of the query and its
 * sort order, so a row of an unlisted group is not loaded.
 */
#include "pos/configuracao_pdv_dao.hpp"

#include "core/textos.hpp"
#include "pos/pdv_dao.hpp"

namespace korvane {
namespace {

// The position in this list is a precedence. A key present in both PDV and TEF arrives twice, the
// TEF pair later, so a non-empty TEF value is assigned over the PDV one. Reordering the list can
// change the loaded values.
constexpr std::string_view kGrupos[] = {
    "PDV",         "TEF",          "ECF",        "PAY",      "MARKA",         "DUCHA",       "CONFIG",
    "SAT",         "NFCE",         "RESTAURANTE", "PIX",     "XULIZ",         "SHELLBOX",    "INFORLUB",
    "PICPAY",      "MERCADOPAGO",  "AME",        "COFRE",    "BALANCA",       "PRO_FROTAS",  "PONTUAX",
    "CLUB_PETRO",  "CUPOM_SORTEIO", "MEUPOSTOAPP", "PONTOCASH", "CANCELA",     "NOVENOVEPOP", "DELIVERY",
    "PREMMIA",     "SUPER_TROCO",  "POSHCASH",   "CHARRUA",
};

// An aggregate over no rows still returns one row, with null in both arrays. The text is compared
// byte for byte, so it must match the spelling of row_to_json, which puts no spaces here.
constexpr std::string_view kPacoteVazio = R"({"CAM":null,"DAD":null})";

// The groups as one array parameter: {PDV,TEF,...}.
std::string ArrayGrupos() {
  // Names are joined unquoted, so a group name must not hold commas, braces, quotes or blanks.
  std::string texto = "{";
  for (const std::string_view grupo : kGrupos) {
    if (texto.size() > 1) texto += ',';
    texto += grupo;
  }
  return texto + "}";
}

// Names and values are numbered once and both arrays follow that numbering,
// so they pair row by row; a key found in two groups comes in group order.
constexpr std::string_view kSqlPacote = R"(
select row_to_json(cfg)::text
  from (select array_agg(linhas.chave order by linhas.n) as "CAM",
               array_agg(linhas.valor order by linhas.n) as "DAD"
          from (select upper(c.chave_configuracao) as chave,
                       case when c.valor_configuracao is null or trim(c.valor_configuracao) = ''
                            then c.valor_padrao
                            else c.valor_configuracao
                       end as valor,
                       row_number() over (order by g.ordem, c.chave_configuracao) as n
                  from configpista c
                  join pdv p on p.codpdv = c.codpdv
                  join unnest($2::text[]) with ordinality as g(grupo, ordem) on g.grupo = c.grupo
                 where p.idq = $1) linhas) cfg)";

}  // namespace

std::span<const std::string_view> TConfigPistaPDVDao::GruposConfiguracao() { return kGrupos; }

std::unique_ptr<TConfigPistaPDV> TConfigPistaPDVDao::Read(const Variante& pValue) {
  const pg::Result resultado =
      executaNativa(kSqlPacote, {static_cast<long long>(pValue.Inteiro()), ArrayGrupos()});
  const std::string pacote = resultado.Rows() > 0 ? std::string(resultado.Text(0, 0)) : std::string();
  if (pacote.empty() || pacote == kPacoteVazio) return std::make_unique<TConfigPistaPDV>();
  return TConfigPistaPDV::create(pacote);
}

std::unique_ptr<TConfigPistaPDV> TConfigPistaPDVDao::readReferencia(std::string_view pValue) {
  const auto pdv = TPdvDao(conexao).ReadReference(Variante(pValue));
  return Read(pdv->pdv_cd_pdv);
}

std::string TConfigPistaPDVDao::BuscaCodigoPdvBaixaAutomatica() {
  // A null value fails the <> test, so its row is skipped.
  const pg::Result resultado = executaNativa(
      "select codpdv from configpista where chave_configuracao = $1 and valor_configuracao <> $2 "
      "order by codpdv limit 1",
      {std::string("TEMPO_ABASTECIMENTO_AUTOMATICO"), std::string("0")});
  // codpdv is char(3): the blanks that pad it are not part of the reference.
  return resultado.Rows() > 0 ? Trim(resultado.Text(0, 0)) : std::string();
}

}  // namespace korvane
