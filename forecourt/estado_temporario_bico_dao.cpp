/*
 * Keeps one row per nozzle in estado_temporario_bico and turns it into a TEstadoTemporarioBico and
 * back. Reads go through DaLinha, which picks columns by position, and Grava binds its parameters
 * in that same order. Absent values are NULL in the table and empty strings, empty optionals or
 * zeros in memory, so the small readers and the Opcional overloads mirror each other. Grava also
 * decides whether the row exists at all, by asking the state's Vazio.
 */
#include "forecourt/estado_temporario_bico_dao.hpp"

#include "core/numeros.hpp"

namespace korvane {
namespace {

// The order here is a contract: a column at position n, counted from 0, is read as n in DaLinha
// and bound as $n+1 in Grava. For example, etb_ts_parada is read at 18 and written as $19. A new
// column goes at the end, with the reader, the VALUES list, the update list and the bound values
// extended together.
constexpr const char* kColunas =
    "etb_cd_bico, etb_cd_concentrador, etb_ds_codigo_concentrador, etb_fl_preco, etb_vl_preco, etb_ds_motivo, "
    "etb_ts_preco, etb_bl_preco_confirmado, etb_bl_volta_preco, etb_bl_conclui_cartao, etb_ds_cartao, "
    "etb_ds_sensor, etb_fl_nivel_preco, etb_cd_tentativas_preco, etb_cd_preset, etb_vl_encerrante_preset, "
    "etb_cd_preset_recusado, etb_bl_leitor_desligado, etb_ts_parada, etb_cd_tentativas, etb_ts_proxima_tentativa, etb_bl_preset_aceito";

std::string Texto(const pg::Result& r, int linha, int coluna) {
  return r.IsNull(linha, coluna) ? std::string() : std::string(r.Text(linha, coluna));
}
std::optional<TDateTime> Momento(const pg::Result& r, int linha, int coluna) {
  if (r.IsNull(linha, coluna)) return std::nullopt;
  return TDateTime::Le(r.Text(linha, coluna));
}
// NULL stays distinct from 0, which matters for preset numbers; the counters and the controller
// number drop that difference with value_or(0). Text that is not a number makes stol throw.
std::optional<std::int32_t> Inteiro(const pg::Result& r, int linha, int coluna) {
  if (r.IsNull(linha, coluna)) return std::nullopt;
  return static_cast<std::int32_t>(std::stol(std::string(r.Text(linha, coluna))));
}
std::optional<double> Numero(const pg::Result& r, int linha, int coluna) {
  if (r.IsNull(linha, coluna)) return std::nullopt;
  return NumeroComPonto(r.Text(linha, coluna));
}
// PostgreSQL sends a boolean as "t" or "f" in text form; NULL becomes an empty string and so reads
// as false.
bool Verdade(const pg::Result& r, int linha, int coluna) { return Texto(r, linha, coluna) == "t"; }

TEstadoTemporarioBico DaLinha(const pg::Result& r, int i) {
  TEstadoTemporarioBico e;
  e.bico = Texto(r, i, 0);
  e.concentrador = Inteiro(r, i, 1).value_or(0);
  e.codigo = Texto(r, i, 2);
  e.tipoPreco = Texto(r, i, 3);
  e.preco = Numero(r, i, 4).value_or(0);
  e.motivo = Texto(r, i, 5);
  e.desde = Momento(r, i, 6);
  e.precoConfirmado = Verdade(r, i, 7);
  e.voltaPreco = Verdade(r, i, 8);
  e.concluiCartao = Verdade(r, i, 9);
  e.cartao = Texto(r, i, 10);
  e.sensor = Texto(r, i, 11);
  e.nivel = Texto(r, i, 12);
  e.tentativasPreco = Inteiro(r, i, 13).value_or(0);
  e.preset = Inteiro(r, i, 14);
  e.encerrantePreset = Numero(r, i, 15);
  e.presetRecusado = Inteiro(r, i, 16);
  e.leitorDesligado = Verdade(r, i, 17);
  e.parada = Momento(r, i, 18);
  e.tentativas = Inteiro(r, i, 19).value_or(0);
  e.proximaTentativa = Momento(r, i, 20);
  e.presetAceito = Verdade(r, i, 21);
  return e;
}

// The way back of the readers above: an empty text is stored as absent, not as '', and Texto
// returns it as empty again. The argument's type picks the overload.
pg::Value Opcional(const std::string& texto) { return texto.empty() ? pg::Value() : pg::Value(texto); }
pg::Value Opcional(const std::optional<TDateTime>& momento) {
  return momento ? pg::Value(momento->TextoIso(true)) : pg::Value();
}
pg::Value Opcional(const std::optional<std::int32_t>& numero) { return numero ? pg::Value(*numero) : pg::Value(); }
pg::Value Opcional(const std::optional<double>& numero) { return numero ? pg::Value(*numero) : pg::Value(); }

}  // namespace

std::optional<TEstadoTemporarioBico> TEstadoTemporarioBicoDao::Le(const std::string& bico) {
  const pg::Result r = conexao_.Execute(
      std::string("SELECT ") + kColunas + " FROM estado_temporario_bico WHERE etb_cd_bico = $1", {bico});
  if (r.Rows() == 0) return std::nullopt;
  return DaLinha(r, 0);
}

// A controller without kept states gives an empty vector.
std::vector<TEstadoTemporarioBico> TEstadoTemporarioBicoDao::DoConcentrador(std::int32_t concentrador) {
  const pg::Result r = conexao_.Execute(std::string("SELECT ") + kColunas +
                                            " FROM estado_temporario_bico WHERE etb_cd_concentrador = $1 "
                                            "ORDER BY etb_cd_bico",
                                        {concentrador});
  std::vector<TEstadoTemporarioBico> estados;
  for (int i = 0; i < r.Rows(); ++i) estados.push_back(DaLinha(r, i));
  return estados;
}

// Replaces the whole row, so the caller must pass a complete state, usually one from Le with its
// changes made; a field left at its default overwrites the stored value.
void TEstadoTemporarioBicoDao::Grava(const TEstadoTemporarioBico& e) {
  // Vazio decides alone, and it does not look at every field: a state with only tentativasPreco or
  // encerrantePreset set is removed too. A new field that must keep the row alive has to be tested
  // there.
  if (e.Vazio()) {
    conexao_.Execute("DELETE FROM estado_temporario_bico WHERE etb_cd_bico = $1", {e.bico});
    return;
  }
  // One statement serves both the first write and later ones. ON CONFLICT needs a unique key on
  // etb_cd_bico, and $1 is missing from the update list because it is that key. The price is bound
  // only when tipoPreco is set; otherwise it is stored as absent and read back as 0.
  conexao_.Execute(
      std::string("INSERT INTO estado_temporario_bico (") + kColunas +
          ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22) "
          "ON CONFLICT (etb_cd_bico) DO UPDATE SET etb_cd_concentrador = $2, etb_ds_codigo_concentrador = $3, "
          "etb_fl_preco = $4, etb_vl_preco = $5, etb_ds_motivo = $6, etb_ts_preco = $7, "
          "etb_bl_preco_confirmado = $8, etb_bl_volta_preco = $9, etb_bl_conclui_cartao = $10, etb_ds_cartao = $11, "
          "etb_ds_sensor = $12, etb_fl_nivel_preco = $13, etb_cd_tentativas_preco = $14, etb_cd_preset = $15, "
          "etb_vl_encerrante_preset = $16, etb_cd_preset_recusado = $17, etb_bl_leitor_desligado = $18, "
          "etb_ts_parada = $19, etb_cd_tentativas = $20, etb_ts_proxima_tentativa = $21, etb_bl_preset_aceito = $22",
      {e.bico, e.concentrador, e.codigo, Opcional(e.tipoPreco), e.tipoPreco.empty() ? pg::Value() : pg::Value(e.preco),
       Opcional(e.motivo.substr(0, 80)), Opcional(e.desde), e.precoConfirmado, e.voltaPreco, e.concluiCartao,
       Opcional(e.cartao), Opcional(e.sensor), Opcional(e.nivel), e.tentativasPreco, Opcional(e.preset),
       Opcional(e.encerrantePreset), Opcional(e.presetRecusado), e.leitorDesligado, Opcional(e.parada), e.tentativas,
       Opcional(e.proximaTentativa), e.presetAceito});
}

}  // namespace korvane
