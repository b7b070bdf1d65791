// Fuelings still pending at the point of sale (IMPRIMIU null), their
// reservation by a point of sale (TIPO) and their prepaid payments.
#include <charconv>

#include "core/textos.hpp"
#include "forecourt/abastecimento_dao.hpp"

namespace korvane {

namespace {

// Has no blanks at its ends, so what follows it must start with one.
constexpr const char* kPendenteLivre = "a.imprimiu IS NULL AND a.tipo IS NULL";

}  // namespace

std::unique_ptr<TAbastecimento> TAbastecimentoDao::ConsultaAbastecimentoPorCartao2(const std::string& pCartao) {
  auto abastecimento = ReadObject(std::string("SELECT a.* FROM abastecimentos a WHERE ") + kPendenteLivre +
                                      " AND trim(a.abt_ds_cartao_2) = trim($1) ORDER BY a.controle LIMIT 1",
                                  false, {pCartao});
  // Key 0 means that nothing matched, and callers get nullptr. The lookups by regcbc and by uuid
  // below skip this step and hand back what ReadObject gives.
  if (abastecimento->abt_cd_abastecimento == 0) return nullptr;
  return abastecimento;
}

std::unique_ptr<TAbastecimento> TAbastecimentoDao::ConsultaAbastecimentoPorRegCBC(std::int32_t pRegCbc) {
  // Where several pending fuelings share the record number, the lowest controle is taken.
  return ReadObject(std::string("SELECT a.* FROM abastecimentos a WHERE ") + kPendenteLivre +
                        " AND a.regcbc = $1 ORDER BY a.controle LIMIT 1",
                    false, {pRegCbc});
}

ListaAbastecimentos TAbastecimentoDao::ConsultarAbastecimentosAbertosComCartaoPreco() {
  // Does not test tipo, so fuelings reserved by a point of sale are listed too.
  return readList(
      "SELECT a.* FROM abastecimentos a WHERE a.imprimiu IS NULL AND a.abt_ds_cartao_preco IS NOT NULL "
      "ORDER BY a.controle",
      false);
}

ListaAbastecimentos TAbastecimentoDao::ConsultarAbastecimentosSouTag() {
  // Lists fuelings whose flag is false and that have no prepaid payment. A null flag leaves the
  // fueling out, because NOT null is null and not true.
  return readList(
      "SELECT a.* FROM abastecimentos a WHERE a.imprimiu IS NULL AND NOT a.abt_bl_sou_tag "
      "AND NOT EXISTS (SELECT 1 FROM abastecimento_pre_pago p WHERE p.abp_cd_abastecimento = a.controle) "
      "ORDER BY a.controle DESC",
      false);
}

std::unique_ptr<TAbastecimento> TAbastecimentoDao::ConsultarAbastecimentoPendentePrePagoPorUuid(
    const std::string& uuid) {
  // Having any prepaid row rules the fueling out, so once a payment is stored the same uuid no
  // longer finds it here.
  return ReadObject(std::string("SELECT a.* FROM abastecimentos a WHERE ") + kPendenteLivre +
                        " AND a.abt_ds_uuid = $1 AND NOT EXISTS (SELECT 1 FROM abastecimento_pre_pago p "
                        "WHERE p.abp_cd_abastecimento = a.controle) ORDER BY a.controle LIMIT 1",
                    false, {uuid});
}

bool TAbastecimentoDao::ReservarAbastecimento(std::int32_t pAbt_cd_abastecimento, std::int32_t pRefPdv) {
  // The point of sale's number is stored as text. LimparAbastecimentosReservados compares against
  // the same conversion, so both must change together or reservations would not be released. An
  // unknown controle changes no row and RETURNING gives none.
  return AlteraSelando("UPDATE abastecimentos SET tipo = $2 WHERE controle = $1 RETURNING controle",
                       {pAbt_cd_abastecimento, std::to_string(pRefPdv)});
}

bool TAbastecimentoDao::LimparAbastecimentosReservados(std::int32_t pAbt_cd_abastecimento, std::int32_t pRefPdv) {
  // A fueling reserved for a table stays with it.
  std::string sql = "UPDATE abastecimentos SET tipo = NULL WHERE tipo = $1 AND COALESCE(abt_cd_mesa, 0) = 0";
  pg::Params params{std::to_string(pRefPdv)};
  // Without a positive key, every reservation of this point of sale is released, except those of
  // tables. The key is $2 because the point of sale is already $1. A null table and table 0 both
  // count as no table.
  if (pAbt_cd_abastecimento > 0) {
    params.emplace_back(pAbt_cd_abastecimento);
    sql += " AND controle = $2";
  }
  return AlteraSelando(sql + " RETURNING controle", params);
}

std::unique_ptr<TAbastecimento> TAbastecimentoDao::ConsultarStatusAbastecimento(const std::string& pCDAbastecimento) {
  const std::string texto = Trim(pCDAbastecimento);
  std::int32_t controle = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), controle);
  // The whole text must be a number, so "12a" is not read as fueling 12. Empty, malformed or too
  // large text gives a new instance without querying.
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return CreateInstance();
  // No pending filter here: issued and reserved fuelings are found as well.
  return ReadObject("SELECT a.* FROM abastecimentos a WHERE a.controle = $1", false, {controle});
}

std::int32_t TAbastecimentoDao::GetQuantidadeAbastecimentosPendentes() {
  // Counts reserved fuelings too, so it can exceed the number of rows in lists that also require a
  // null tipo.
  return static_cast<std::int32_t>(
      getConteudoCampo("SELECT count(*) AS quantidade FROM abastecimentos a WHERE a.imprimiu IS NULL").Inteiro());
}

}  // namespace korvane
