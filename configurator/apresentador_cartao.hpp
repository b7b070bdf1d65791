#pragma once
// What the identification-card dialog shows and does, without widgets: the
// controller it registers in, the employees that have a card, the card types,
// the record sent to the driver and the message for its answer.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notificador.hpp"
#include "drivers/concentrador.hpp"
#include "drivers/equipamento.hpp"
#include "platform/pg_connection.hpp"

namespace korvane {

// One row of the employee grid, cut to the grid's widths.
struct FuncionarioCartao {
  std::string Codigo;     // MATR, 5 characters
  std::string Nome;       // NOME, 20 characters
  std::string Cod_Ident;  // CARTAOIDENTFID, 16 characters
  bool operator==(const FuncionarioCartao&) const = default;
};

struct MensagemCartao {
  std::string texto;
  IconeMensagem icone = IconeMensagem::Informacao;
};

class ApresentadorCartao {
 public:
  static constexpr std::string_view kTipoInicial = "7 - Funcionário Nivel 1";
  // The rows of the card type list, in order.
  static const std::vector<std::string>& TiposCartao();
  // The message for the driver's answer; none for an answer it does not know.
  static std::optional<MensagemCartao> MensagemRetorno(TRetornoCadastroCartao retorno);

  // Reads the controller (database errors raise). The connection stays the
  // caller's and must outlive the presenter.
  ApresentadorCartao(pg::Connection& conexao, int concentrador);

  // "Controle" and the card type list are shown for the Horustech and
  // Companytec models only.
  bool MostraTipo() const;
  TConcentrador& Concentrador() { return *concentrador_; }

  // Active employees with a card code, by registration. False (and the list
  // as it was) when none qualifies.
  bool CarregaFuncionarios();
  const std::vector<FuncionarioCartao>& Funcionarios() const { return funcionarios_; }
  std::optional<std::size_t> Atual() const { return atual_; }
  // Makes the row current; its card code, trimmed.
  std::string SelecionaFuncionario(std::size_t linha);

  // The record for the typed card and the card type text: the current
  // employee (empty before the list was loaded), the type's first character.
  CadastroCartaoFuncionario MontaCadastro(std::string_view cartao, std::string_view tipo) const;
  // Loads the nozzles, connects the driver and registers the card; a failed
  // connection raises "Erro ao conectar no Equipamento: ...".
  TRetornoCadastroCartao Gravar(std::string_view cartao, std::string_view tipo);

 private:
  pg::Connection& conexao_;
  std::unique_ptr<TConcentrador> concentrador_;
  std::vector<FuncionarioCartao> funcionarios_;
  std::optional<std::size_t> atual_;
};

}  // namespace korvane
