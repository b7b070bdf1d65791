#pragma once
// The HIRO communication server as the driver sees it: the calls it makes and
// the result objects it reads. A plug-in (HiroPlugin.so) implements it and
// bridges to the vendor's server. Only standard types cross the boundary; a
// result object the server does not give is an empty optional, and a failed
// call of the server is an exception.
//
// The factory KorvaneCriaPlugin is an unmangled C symbol (extern "C"). The
// program owns the object it answers and deletes it through the interface's
// virtual destructor, so the plug-in must be built with the same C++ compiler
// and standard library as the program; the library is never unloaded, so the
// object and anything it left behind may live until the process ends.
#include <cstdint>
#include <optional>
#include <string>

namespace korvane::hiro {

struct CartaoHiro {
  std::string Codigo;
  std::string Endereco;  // the card's address in the controller
};

struct BicoHiro {
  std::int32_t Numero = 0;
  std::string EncerranteLitro;  // the volume totalizer as the server writes it
  double ValorPorLitro = 0;
  std::int32_t Status = 0;  // a character code
};

struct AbastecimentoHiro {
  std::string Endereco;  // the fueling's address in the controller's memory
  std::optional<BicoHiro> Bico;
  double ValorAbastecido = 0;
  double LitrosAbastecidos = 0;
  double ValorPorLitro = 0;
  double DataHora = 0;  // days since 30 December 1899, the time as the fraction
  std::optional<CartaoHiro> CartaoFuncionario, CartaoCliente, CartaoVeiculo, CartaoMotorista;
};

// The controller answers the communication test.
inline constexpr std::int32_t kComunicacaoOk = 2;

class IComunicacaoHiro {
 public:
  static constexpr int kVersao = 1;
  virtual ~IComunicacaoHiro() = default;

  virtual std::int32_t TestarComunicacao() = 0;
  // The next fueling not yet confirmed; none when there is none.
  virtual std::optional<AbastecimentoHiro> GetLeituraDeAbastecimento() = 0;
  virtual std::optional<AbastecimentoHiro> GetMemoriaDeAbastecimentos(const std::string& enderecoAbastecimento) = 0;
  virtual std::optional<AbastecimentoHiro> SetConfirmacaoLeituraAbastecimento(
      const AbastecimentoHiro& Abastecimento) = 0;
  virtual std::optional<BicoHiro> GetStatusBico(std::int32_t numeroBico) = 0;
  virtual std::optional<BicoHiro> GetEncerrantesBico(std::int32_t numeroBico) = 0;
  virtual std::optional<BicoHiro> GetPrecoDoBico(std::int32_t numeroBico) = 0;
  // Commands answer one character: "s" done, "p" bad parameter, "r" failed.
  virtual std::string SetPrecoBico(std::int32_t numeroBico, const std::string& valorBico) = 0;
  virtual std::string DesbloquearBico(std::int32_t numeroBico) = 0;
  virtual std::string BloquearBico(std::int32_t numeroBico) = 0;
  virtual std::string SetValorAbastecimento(std::int32_t numeroBico, const std::string& valorAbastecimento) = 0;
};

}  // namespace korvane::hiro
