/*
 * Checks amounts, identifications, cards and prices before they go into a command, and logs what
 * it refuses.
 */
#include "drivers/campos/campos_comando.hpp"

#include <stdexcept>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/casas_decimais.hpp"

namespace korvane {

std::optional<std::string> ValorPreset(double valor, const std::string& operacao, const std::string& codigo) {
  // Two decimals in six digits: 50.00 becomes "005000", and 9999.99 is the largest amount that
  // fits.
  auto digitos = DigitosFixos(valor, 2, 6);
  if (!digitos)
    EscreveLogErro(operacao + " do bico " + codigo + " recusado: valor " + Texto15Digitos(valor) +
                   " não cabe em 6 dígitos");
  return digitos;
}

bool IdPresetValido(const std::string& id, const std::string& codigo) {
  if (id.size() != 16) {
    EscreveLog("IDF funcionário possúi mais de 16 caracteres.");
    throw std::runtime_error("IdPreset fora do padrao.");
  }
  // A wrong length throws but bad characters return false, so callers have to handle both.
  if (TextoDeQuadro(id)) return true;
  EscreveLogErro("PresetIdentificado do bico " + codigo +
                 " recusado: identificação com caracteres que não cabem no quadro");
  return false;
}

bool CartaoValido(const std::string& cartao, const std::string& operacao) {
  // TextoDeQuadro accepts an empty text, so it is the length test that refuses an empty card.
  if (cartao.size() == 16 && TextoDeQuadro(cartao)) return true;
  EscreveLogErro(operacao + " recusado: o cartão " + TextoParaLog(cartao) +
                 " não tem 16 caracteres imprimíveis sem parênteses");
  return false;
}

std::optional<std::string> DigitosPrecoBico(double preco, const std::string& codigo, const std::string& codVirgula,
                                            int largura) {
  // CasasPreco would throw on an empty code; this makes it a logged refusal.
  if (codVirgula.empty()) {
    EscreveLog("Cod Virgula  bico " + codigo + " não configurado");
    return std::nullopt;
  }
  // Code "20" has 2 in bits 4-5, so 5.89 in four digits becomes "0589".
  auto digitos = DigitosFixos(preco, CasasPreco(codVirgula), largura);
  if (!digitos)
    EscreveLogErro("Troca de preço do bico " + codigo + " recusada: preço " + Texto15Digitos(preco) +
                   " não cabe em " + std::to_string(largura) + " dígitos com o código de vírgula " + codVirgula);
  return digitos;
}

}  // namespace korvane
