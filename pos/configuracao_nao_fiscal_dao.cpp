/*
 * Fetches a POS's printer keys with one query that returns them as a single JSON packet, and
 * builds the record from it. The local and by-id reads only work out the POS reference and pass it
 * to the by-reference read.
 */
#include "pos/configuracao_nao_fiscal_dao.hpp"

#include <string>

#include "pos/ini_pista.hpp"
#include "pos/pdv_dao.hpp"

namespace korvane {
namespace {

// An aggregate without "group by" returns one row even when no key matches, with both arrays null;
// row_to_json writes no blanks, so the text can be compared whole.
constexpr std::string_view kPacoteVazio = R"({"CAM":null,"DAD":null})";

// Both arrays are aggregated over the same rows in one pass, so names and
// values pair by position. Key names travel as stored.
constexpr std::string_view kSqlPacote = R"(
select row_to_json(cfg)::text
  from (select array_agg(c.chave_configuracao) as "CAM",
               array_agg(case when c.valor_configuracao is null or trim(c.valor_configuracao) = ''
                              then c.valor_padrao
                              else c.valor_configuracao
                         end) as "DAD"
          from configpista c
         where c.codpdv = $1
           and c.grupo in ('NAO_FISCAL', 'ECF')) cfg)";

}  // namespace

std::unique_ptr<TConfigPistaNaoFiscal> TConfigPistaNaoFiscalDao::Read() { return Read(ReferenciaPdvLocal()); }

std::unique_ptr<TConfigPistaNaoFiscal> TConfigPistaNaoFiscalDao::Read(std::int32_t pdv_cd_pdv) {
  const auto pdv = TPdvDao(conexao).Read(Variante(pdv_cd_pdv));
  // The view points into pdv, which stays alive until the inner Read returns.
  return Read(std::string_view(pdv->pdv_ds_referencia));
}

std::unique_ptr<TConfigPistaNaoFiscal> TConfigPistaNaoFiscalDao::Read(std::string_view pdv_ds_referencia) {
  const pg::Result resultado = executaSql(kSqlPacote, false, {std::string(pdv_ds_referencia)});
  const std::string pacote = resultado.Rows() > 0 ? std::string(resultado.Text(0, 0)) : std::string();
  if (pacote.empty() || pacote == kPacoteVazio) return std::make_unique<TConfigPistaNaoFiscal>();
  return TConfigPistaNaoFiscal::create(pacote);
}

}  // namespace korvane
