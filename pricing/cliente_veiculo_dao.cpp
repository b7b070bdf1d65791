#include "pricing/cliente_veiculo_dao.hpp"

#include "core/textos.hpp"
#include "core/valor_coluna_pg.hpp"

namespace korvane {

namespace {

// First-row reads in class-SQL; the key order makes "the first" repeatable.
// The key comes first as a number: a station may have widened it to bigint, a
// column type the row copy leaves untouched, and the vehicle would be lost.
constexpr const char* kSelectVeiculo =
    "SELECT agregado.clv_cd_cliente_veiculo::numeric AS clv_cd_cliente_veiculo, TClienteVeiculo.* "
    "FROM TClienteVeiculo WHERE ";
constexpr const char* kPrimeiro = " ORDER BY TClienteVeiculo.clv_cd_cliente_veiculo LIMIT 1";

std::string ConsultaVeiculo(const std::string& condicao) { return kSelectVeiculo + condicao + kPrimeiro; }

std::int32_t InteiroPrimeiraLinha(const pg::Result& r) {
  if (r.Rows() == 0) return 0;
  return static_cast<std::int32_t>(ValorColuna(r, 0, 0).Inteiro());
}

}  // namespace

std::unique_ptr<TClienteVeiculo> TClienteVeiculoDao::readPorCartao(const std::string& pCartao) {
  return ReadObject(ConsultaVeiculo("TClienteVeiculo.clv_ds_cartao = $1"), true, {pCartao});
}

std::unique_ptr<TClienteVeiculo> TClienteVeiculoDao::readPorCartaoCliente(const std::string& pCartao,
                                                                          const std::string& pCliente) {
  return ReadObject(
      ConsultaVeiculo("TClienteVeiculo.clv_ds_cartao = $1 AND TClienteVeiculo.clv_ds_referencia_cliente = $2"),
      true, {pCartao, pCliente});
}

std::unique_ptr<TClienteVeiculo> TClienteVeiculoDao::ReadPorPlaca(const std::string& pPlaca) {
  return ReadObject(ConsultaVeiculo("TClienteVeiculo.clv_ds_placa = $1"), true, {pPlaca});
}

std::unique_ptr<TClienteVeiculo> TClienteVeiculoDao::ReadPorPlacaCliente(const std::string& pPlaca,
                                                                         const std::string& pCliente) {
  return ReadObject(
      ConsultaVeiculo("TClienteVeiculo.clv_ds_placa = $1 AND TClienteVeiculo.clv_ds_referencia_cliente = $2"), true,
      {pPlaca, pCliente});
}

std::unique_ptr<TClienteVeiculo> TClienteVeiculoDao::ConsultaPorCliente(const std::string& pCliente) {
  return ReadObject(ConsultaVeiculo("TClienteVeiculo.clv_ds_referencia_cliente = $1"), true, {pCliente});
}

bool TClienteVeiculoDao::AlteraKm(const std::string& pPlaca, const std::string& pCliente, std::int32_t pKm) {
  // A refused statement must not leave the caller's transaction aborted:
  // inside one, it runs under a savepoint that is undone on failure.
  const bool emTransacao = conexao.InTransaction();
  try {
    if (emTransacao) conexao.Execute("SAVEPOINT altera_km");
    conexao.Execute("UPDATE agregado SET km = $1 WHERE codcf = $2 AND agregado = $3", {pKm, pCliente, pPlaca});
    if (emTransacao) conexao.Execute("RELEASE SAVEPOINT altera_km");
    return true;
  } catch (const std::exception&) {
    if (emTransacao) {
      try {
        conexao.Execute("ROLLBACK TO SAVEPOINT altera_km");
        conexao.Execute("RELEASE SAVEPOINT altera_km");
      } catch (const std::exception&) {
        // The transaction was already broken before this call; the caller sees false.
      }
    }
    return false;
  }
}

std::int32_t TClienteVeiculoDao::ConsultaUlitmoKMPorPlaca(const std::string& pPlaca) {
  const std::string placa = Trim(pPlaca);
  if (placa.empty()) return 0;
  // An order without a sale time is not the newest one.
  return InteiroPrimeiraLinha(executaNativa(
      "SELECT km FROM pedido WHERE placa = $1 AND situ IS NULL ORDER BY ven_ts_venda DESC NULLS LAST LIMIT 1",
      {placa}));
}

std::int32_t TClienteVeiculoDao::ConsultaUnicoMotorista(std::int32_t pCodigoVeiculo) {
  const pg::Result r = executaNativa(
      "SELECT m.cvm_cd_cliente_motorista FROM cliente_veiculo_motorista m "
      "JOIN agregado a ON a.clv_cd_cliente_veiculo = m.cvm_cd_cliente_veiculo "
      "WHERE m.cvm_cd_cliente_veiculo = $1 LIMIT 2",
      {pCodigoVeiculo});
  return r.Rows() == 1 ? InteiroPrimeiraLinha(r) : 0;
}

bool TClienteVeiculoDao::MotoristaPermitido(std::int32_t pCodigoVeiculo, std::int32_t pCodigoMotorista) {
  const pg::Result r = executaNativa(
      "SELECT count(*) AS vinculos, coalesce(bool_or(m.cvm_cd_cliente_veiculo = $1), false) AS deste_veiculo "
      "FROM cliente_veiculo_motorista m "
      "JOIN agregado a ON a.clv_cd_cliente_veiculo = m.cvm_cd_cliente_veiculo "
      "WHERE m.cvm_cd_cliente_motorista = $2",
      {pCodigoVeiculo, pCodigoMotorista});
  if (ValorColuna(r, 0, 0).Inteiro() == 0) return true;
  return ValorColuna(r, 0, 1).Booleano();
}

}  // namespace korvane
