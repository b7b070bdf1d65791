// The entity filled from a form: each property from the control named after it.
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "data/entidade.hpp"
#include "data/formulario_tela.hpp"

namespace korvane {
namespace {

// Tried in this order; the first control found is the one read.
constexpr std::array<std::string_view, 4> kPrefixos{"cmp_", "edt_", "fra_", "edt"};

std::optional<ControleTela> ControleDa(const Propriedade& propriedade, const TFormulario& formulario) {
  const std::string nome = MaiusculasAscii(propriedade.Nome());
  for (const std::string_view prefixo : kPrefixos) {
    if (auto controle = formulario.Busca(std::string(prefixo) + nome)) return controle;
  }
  return std::nullopt;
}

// A typed integer; 0 when the text is not one or does not fit the property.
std::int64_t InteiroOuZero(const std::string& texto, Categoria categoria) {
  std::int64_t valor = 0;
  try {
    valor = Variante(texto).Inteiro();
  } catch (const ErroConversao&) {
    return 0;
  }
  const bool cabe = categoria == Categoria::Inteiro64 || (valor >= std::numeric_limits<std::int32_t>::min() &&
                                                          valor <= std::numeric_limits<std::int32_t>::max());
  return cabe ? valor : 0;
}

// A typed number with the system's decimal separator; 0 when unreadable.
double NumeroOuZero(const std::string& texto) {
  try {
    return Variante(texto).Numero(kFormatoSistema);
  } catch (const ErroConversao&) {
    return 0;
  }
}

// The value the control gives a property of this type; none leaves the
// property as it was.
std::optional<Variante> ValorDoControle(const Propriedade& propriedade, const ControleTela& c) {
  switch (propriedade.Tipo()) {
    case TipoDeclarado::DateTime:
    case TipoDeclarado::Date:
    case TipoDeclarado::Time:
      if (c.tipo == TipoControle::EdicaoData) return Variante(c.data);
      // An unreadable date fails, as typing it would.
      if (c.tipo == TipoControle::EdicaoTexto) return Variante(Variante(c.texto).DataHora());
      return std::nullopt;
    case TipoDeclarado::Boolean:
      return std::nullopt;
    default:
      break;
  }
  switch (propriedade.Kind()) {
    case Categoria::Inteiro:
    case Categoria::Inteiro64:
      switch (c.tipo) {
        case TipoControle::EdicaoMoeda: return Variante(c.valor);
        case TipoControle::EdicaoGiratoria: return Variante(c.valorInteiro);
        case TipoControle::GrupoOpcoes: return Variante(InteiroOuZero(c.valorEdicao.Texto(), propriedade.Kind()));
        case TipoControle::EdicaoTexto: return Variante(InteiroOuZero(c.texto, propriedade.Kind()));
        default: return std::nullopt;
      }
    case Categoria::Texto:
      switch (c.tipo) {
        case TipoControle::EdicaoTexto:
        case TipoControle::EdicaoMascara: return Variante(c.texto);
        case TipoControle::ListaBusca: return Variante(c.valorEdicao.IsNull() ? std::string() : c.texto);
        case TipoControle::EdicaoMoeda:
          if (c.casasDecimais == 0) return Variante(std::to_string(std::llround(c.valor)));
          return std::nullopt;
        default: return std::nullopt;
      }
    case Categoria::PontoFlutuante:
      if (c.tipo == TipoControle::EdicaoMoeda) return Variante(c.valor);
      if (c.tipo == TipoControle::EdicaoTexto) return Variante(NumeroOuZero(c.texto));
      return std::nullopt;
    case Categoria::Objeto:
      return std::nullopt;
    case Categoria::Enumeracao:
    case Categoria::Bytes:
      break;
  }
  throw std::runtime_error("Tipo não suportado");
}

}  // namespace

void TGenericEntity::CarregarConteudoDaTela(const TFormulario& pForm) {
  for (const Propriedade& p : Mapa().Propriedades()) getValueDaTela(p, pForm);
}

void TGenericEntity::getValueDaTela(const Propriedade& pProp, const TFormulario& pForm) {
  const auto controle = ControleDa(pProp, pForm);
  if (!controle) return;
  if (auto valor = ValorDoControle(pProp, *controle)) pProp.Escrever(*this, *valor);
}

}  // namespace korvane
