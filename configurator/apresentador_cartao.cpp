/*
 * Registers an identification card for an employee through the driver of one controller.
 * CarregaFuncionarios fills the list and makes its first row current, SelecionaFuncionario moves
 * that choice, and MontaCadastro reads it when Gravar builds the record to send. Gravar works on
 * the controller read in the constructor, and MensagemRetorno turns such an answer into text and
 * icon. The current index is set only by a load that found rows or by a range-checked selection,
 * so it can index the list directly.
 */
#include "configurator/apresentador_cartao.hpp"

#include <stdexcept>

#include "core/textos.hpp"
#include "drivers/concentrador_dao.hpp"

namespace korvane {
namespace {

// An employee with INATIVO null is left out too, as it always was.
constexpr const char* kSqlFuncionarios =
    "SELECT DISTINCT MATR, NOME,CARTAOIDENTFID FROM FUNCIONARIOS WHERE INATIVO <> 'S' AND "
    "(COALESCE(CARTAOIDENTFID,'')<>'') ORDER BY 1 ";

// Null becomes an empty string, so the rows hold plain text and a missing NOME needs no special
// case later.
std::string Coluna(const pg::Result& r, int linha, int coluna, int largura) {
  return r.IsNull(linha, coluna) ? std::string() : PrimeirosCaracteres(r.Text(linha, coluna), largura);
}

}  // namespace

const std::vector<std::string>& ApresentadorCartao::TiposCartao() {
  // The first character of each text is the code MontaCadastro puts in Controle, so rewording an
  // entry must keep it: "A - Funcionário Nivel 4" yields "A".
  static const std::vector<std::string> tipos = {
      "1 - TAG Veículo",         "2 - TAG Máquina de lavar", "3 - Reservado",
      "4 - Cliente Nivel 1",     "5 - Cliente Nivel 2",      "6 - Cliente Nivel 3",
      "7 - Funcionário Nivel 1", "8 - Funcionário Nivel 2",  "9 - Funcionário Nivel 3",
      "A - Funcionário Nivel 4", "B - Funcionário Nivel 5",  "C - Funcionário Nivel 6",
      "D - Gerente Nivel 1",     "E - Gerente Nivel 3",      "F - Controle Total",
  };
  return tipos;
}

std::optional<MensagemCartao> ApresentadorCartao::MensagemRetorno(TRetornoCadastroCartao retorno) {
  switch (retorno) {
    case TRetornoCadastroCartao::Cadastrado:
      return MensagemCartao{"Cartão Cadastrado com Sucesso", IconeMensagem::Informacao};
    case TRetornoCadastroCartao::NaoCadastrado:
      return MensagemCartao{"Não foi possivel cadastrar o cartão", IconeMensagem::Erro};
    case TRetornoCadastroCartao::CartaoJaExistente:
      return MensagemCartao{"Cartão Já Cadastrado", IconeMensagem::Advertencia};
  }
  return std::nullopt;
}

ApresentadorCartao::ApresentadorCartao(pg::Connection& conexao, int concentrador) : conexao_(conexao) {
  // The DAO serves this single read; concentrador_ owns the controller afterwards.
  TConcentradorDao dao(conexao_, false);
  concentrador_ = dao.Read(Variante(concentrador));
}

bool ApresentadorCartao::MostraTipo() const {
  const TModeloEquipamento modelo = concentrador_->getModelo();
  return modelo == TModeloEquipamento::HORUSTECH || modelo == TModeloEquipamento::CBC;
}

bool ApresentadorCartao::CarregaFuncionarios() {
  const pg::Result r = conexao_.Execute(kSqlFuncionarios);
  // Tested before clear(), so an empty result leaves atual_ as well as the rows untouched, and the
  // index 0 set below has a row behind it.
  if (r.Rows() == 0) return false;
  funcionarios_.clear();
  for (int linha = 0; linha < r.Rows(); ++linha) {
    funcionarios_.push_back({Coluna(r, linha, 0, 5), Coluna(r, linha, 1, 20), Coluna(r, linha, 2, 16)});
  }
  atual_ = 0;
  return true;
}

std::string ApresentadorCartao::SelecionaFuncionario(std::size_t linha) {
  if (linha >= funcionarios_.size()) throw std::out_of_range("Funcionário fora da lista");
  // Stored only after the range check, because MontaCadastro uses it without another one.
  atual_ = linha;
  return Trim(funcionarios_[linha].Cod_Ident);
}

CadastroCartaoFuncionario ApresentadorCartao::MontaCadastro(std::string_view cartao, std::string_view tipo) const {
  CadastroCartaoFuncionario dados;
  if (atual_) {
    dados.Nome = funcionarios_[*atual_].Nome;
    dados.Codigo = funcionarios_[*atual_].Codigo;
  }
  dados.Cartao = std::string(cartao);
  dados.Controle = PrimeirosCaracteres(tipo, 1);
  dados.Permissao = "2";
  dados.TurnoInicio = TTime();
  dados.TurnoFim = TTime();
  dados.VerificarStatus = true;
  return dados;
}

TRetornoCadastroCartao ApresentadorCartao::Gravar(std::string_view cartao, std::string_view tipo) {
  const CadastroCartaoFuncionario dados = MontaCadastro(cartao, tipo);
  concentrador_->lerBicos(conexao_);
  // Its answer is not looked at: a driver that did not connect answers the
  // registration with its own failure.
  concentrador_->Conectar(false);
  // Asked for after Conectar. A missing driver has no answer to give, so it raises instead of
  // returning a TRetornoCadastroCartao.
  IEquipamento* equipamento = concentrador_->Equipamento();
  if (equipamento == nullptr) throw std::runtime_error("Erro ao conectar no Equipamento: sem driver");
  return equipamento->CadastrarCartaoIdentificacao(dados);
}

}  // namespace korvane
