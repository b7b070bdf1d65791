/*
 * Checks how an entity takes its values from the controls of a form. FormularioFalso plays the
 * form: it keeps named controls in a list and returns the first whose name the caller's predicate
 * accepts, and small factories build a control of each kind. The tests load an entity from such a
 * form, often starting from Preenchida, whose values reveal a property that was left alone. They
 * cover conversion by declared type, the search by name, several controls at once and the
 * failures.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/numeros.hpp"
#include "data/entidade.hpp"
#include "data/formulario_tela.hpp"

namespace korvane::teste {
namespace {

enum class TSituacaoTela { Livre, Ocupada };

// One property of each declared type the form rules tell apart.
struct TBombaTela : Entidade<TBombaTela> {
  std::int32_t bom_cd_bomba = 0;
  std::int64_t bom_qt_total = 0;
  std::string bom_ds_nome;
  double bom_vl_preco = 0;
  bool bom_bl_ativa = false;
  TDateTime bom_ts_leitura;
  TDate bom_dt_instalacao;
  TTime bom_tm_abertura;
  // This type and Bytes have no form rule: a control found for either raises an error, so the
  // tests that expect values leave both out.
  TSituacaoTela bom_fl_situacao = TSituacaoTela::Livre;
  Bytes bom_by_foto;
  std::unique_ptr<TBombaTela> reserva;

  static const Mapeamento& Mapear() {
    using Self = TBombaTela;
    // The form is read in the order of this list. The last test depends on bom_cd_bomba coming
    // before bom_ts_leitura, as it expects the first to be filled when the second fails.
    static const Mapeamento mapa = Mapeia<Self>(
        "TBombaTela", {TableName("bomba_tela")},
        {
            KORVANE_CAMPO(bom_cd_bomba, FieldName("bom_cd_bomba")),
            KORVANE_CAMPO(bom_qt_total, FieldName("bom_qt_total")),
            KORVANE_CAMPO(bom_ds_nome, FieldName("bom_ds_nome")),
            KORVANE_CAMPO(bom_vl_preco, FieldName("bom_vl_preco")),
            KORVANE_CAMPO(bom_bl_ativa, FieldName("bom_bl_ativa")),
            KORVANE_CAMPO(bom_ts_leitura, FieldName("bom_ts_leitura")),
            KORVANE_CAMPO(bom_dt_instalacao, FieldName("bom_dt_instalacao")),
            KORVANE_CAMPO(bom_tm_abertura, FieldName("bom_tm_abertura")),
            KORVANE_CAMPO(bom_fl_situacao),
            KORVANE_CAMPO(bom_by_foto),
            KORVANE_CAMPO(reserva),
        });
    return mapa;
  }

  // Values no control of the cases gives, so an untouched property shows.
  static TBombaTela Preenchida() {
    TBombaTela bomba;
    bomba.bom_cd_bomba = 99;
    bomba.bom_qt_total = 99;
    bomba.bom_ds_nome = "ANTES";
    bomba.bom_vl_preco = 9.5;
    bomba.bom_bl_ativa = true;
    bomba.bom_ts_leitura = TDateTime::De(2001, 1, 1, 1, 1, 1);
    bomba.bom_dt_instalacao = TDate(TDateTime::De(2001, 1, 1));
    bomba.bom_tm_abertura = TTime(TDateTime::De(1899, 12, 30, 1, 1, 1));
    // The unique_ptr member makes the entity impossible to copy, so it leaves here by move or is
    // built in place in the caller.
    return bomba;
  }
};

// The controls of a form in their order, by name.
class FormularioFalso : public TFormulario {
 public:
  // Not explicit, so the case tables can write a form as a bare braced list of names and controls.
  FormularioFalso(std::initializer_list<std::pair<std::string, ControleTela>> controles) : controles_(controles) {}

 protected:
  // Knows nothing of prefixes or letter case; both are up to the predicate it is given. List order
  // decides between several matches, and nullopt means that the form has no such control.
  std::optional<ControleTela> Primeiro(const std::function<bool(std::string_view)>& casa) const override {
    for (const auto& [nome, controle] : controles_) {
      if (casa(nome)) return controle;
    }
    return std::nullopt;
  }

 private:
  std::vector<std::pair<std::string, ControleTela>> controles_;
};

// The factories name just the members their kind uses and leave the others at their defaults.
// Designated initialisers must follow the order in which ControleTela declares its members.
ControleTela Data(TDateTime data) { return {.tipo = TipoControle::EdicaoData, .data = data}; }
ControleTela Texto(std::string texto) { return {.tipo = TipoControle::EdicaoTexto, .texto = std::move(texto)}; }
ControleTela Mascara(std::string texto) { return {.tipo = TipoControle::EdicaoMascara, .texto = std::move(texto)}; }
// The number of decimals matters for text properties: they take a currency edit only when casas is
// 0.
ControleTela Moeda(double valor, int casas = 2) {
  return {.tipo = TipoControle::EdicaoMoeda, .valor = valor, .casasDecimais = casas};
}
ControleTela Giratoria(std::int64_t valor) { return {.tipo = TipoControle::EdicaoGiratoria, .valorInteiro = valor}; }
ControleTela Opcoes(Variante valor) { return {.tipo = TipoControle::GrupoOpcoes, .valorEdicao = std::move(valor)}; }
// Text and value are given apart because the value tells whether something is chosen: with an
// empty Variante the property becomes "" whatever the text says.
ControleTela Lista(std::string texto, Variante valor) {
  return {.tipo = TipoControle::ListaBusca, .texto = std::move(texto), .valorEdicao = std::move(valor)};
}
// Carries usable content in three members, so a rule that read them without looking at the kind
// would change the property and be caught.
ControleTela Outro() { return {.tipo = TipoControle::Outro, .texto = "1", .valor = 1, .valorInteiro = 1}; }

// nome must be a mapped property, since the result of Busca is dereferenced at once.
Variante ValorDe(const TGenericEntity& entidade, std::string_view nome) {
  return entidade.Mapa().Busca(nome)->Ler(entidade);
}

TEST(EntidadeTela, EachDeclaredTypeReadsOnlyItsControls) {
  struct Caso {
    const char* propriedade;
    ControleTela controle;
    std::optional<Variante> esperado;  // none: the property keeps its value
  };
  const TDateTime quando = TDateTime::De(2024, 3, 25, 14, 5, 9);
  // A date edit hands over its whole moment, so even TDate and TTime are expected to hold both
  // date and time. Currency edits round for integers, 12.6 to 13. Unreadable text gives 0 and not
  // a partial number: "12a" is 0, not 12. "3000000000" is 0 for a 32-bit property, which cannot
  // hold it, but is kept by the 64-bit one. As text, 41.5 with no decimals becomes "42".
  const Caso casos[] = {
      {"bom_ts_leitura", Data(quando), Variante(quando)},
      {"bom_dt_instalacao", Data(quando), Variante(quando)},
      {"bom_tm_abertura", Data(quando), Variante(quando)},
      {"bom_ts_leitura", Texto("25/03/2024 14:05"), Variante(TDateTime::De(2024, 3, 25, 14, 5))},
      {"bom_tm_abertura", Texto("14:05:09"), Variante(TDateTime::De(1899, 12, 30, 14, 5, 9))},
      // Dates are floating point, yet only date and plain edits fill them.
      {"bom_ts_leitura", Moeda(5), std::nullopt},
      {"bom_dt_instalacao", Mascara("25/03/2024"), std::nullopt},
      {"bom_bl_ativa", Texto("False"), std::nullopt},
      {"bom_bl_ativa", Giratoria(0), std::nullopt},

      {"bom_cd_bomba", Moeda(12.6), Variante(std::int32_t{13})},
      {"bom_cd_bomba", Giratoria(42), Variante(std::int32_t{42})},
      {"bom_cd_bomba", Opcoes(Variante("7")), Variante(std::int32_t{7})},
      {"bom_cd_bomba", Opcoes(Variante(std::int32_t{3})), Variante(std::int32_t{3})},
      {"bom_cd_bomba", Opcoes(Variante("A")), Variante(std::int32_t{0})},
      {"bom_cd_bomba", Opcoes(Variante()), Variante(std::int32_t{0})},
      {"bom_cd_bomba", Texto("123"), Variante(std::int32_t{123})},
      {"bom_cd_bomba", Texto("12a"), Variante(std::int32_t{0})},
      {"bom_cd_bomba", Texto(""), Variante(std::int32_t{0})},
      {"bom_cd_bomba", Texto("3000000000"), Variante(std::int32_t{0})},
      {"bom_cd_bomba", Mascara("123"), std::nullopt},
      {"bom_cd_bomba", Lista("5", Variante(std::int32_t{5})), std::nullopt},
      {"bom_qt_total", Texto("3000000000"), Variante(std::int64_t{3000000000})},
      {"bom_qt_total", Giratoria(7), Variante(std::int64_t{7})},
      {"bom_qt_total", Opcoes(Variante("x")), Variante(std::int64_t{0})},

      {"bom_ds_nome", Texto("Bico 1"), Variante("Bico 1")},
      {"bom_ds_nome", Texto(""), Variante("")},
      {"bom_ds_nome", Mascara("12.345-678"), Variante("12.345-678")},
      {"bom_ds_nome", Lista("Diesel", Variante(std::int32_t{5})), Variante("Diesel")},
      {"bom_ds_nome", Lista("Diesel", Variante()), Variante("")},
      {"bom_ds_nome", Moeda(41.5, 0), Variante("42")},
      {"bom_ds_nome", Moeda(41.5, 2), std::nullopt},
      {"bom_ds_nome", Giratoria(3), std::nullopt},
      {"bom_ds_nome", Opcoes(Variante("3")), std::nullopt},

      {"bom_vl_preco", Moeda(5.49), Variante(5.49)},
      {"bom_vl_preco", Texto("1234,5"), Variante(1234.5)},
      // The system's settings only: no thousands separator, unlike a JSON text.
      {"bom_vl_preco", Texto("1.234,5"), Variante(0.0)},
      {"bom_vl_preco", Texto("abc"), Variante(0.0)},
      {"bom_vl_preco", Giratoria(3), std::nullopt},
      {"bom_vl_preco", Mascara("3"), std::nullopt},

      {"reserva", Texto("x"), std::nullopt},
  };
  for (const Caso& caso : casos) {
    // The kind is added as a number because many rows share a property and have no text to tell
    // them apart.
    SCOPED_TRACE(std::string(caso.propriedade) + " <- " + caso.controle.texto + "/" +
                 std::to_string(static_cast<int>(caso.controle.tipo)));
    TBombaTela bomba = TBombaTela::Preenchida();
    // Gives names such as edt_BOM_TS_LEITURA for bom_ts_leitura, so each row also relies on the
    // search ignoring letter case.
    bomba.CarregarConteudoDaTela(FormularioFalso{{"edt_" + MaiusculasAscii(caso.propriedade), caso.controle}});
    // A row with no expected value falls back to what Preenchida gives: "ANTES" for bom_ds_nome,
    // for example.
    const Variante esperado = caso.esperado.value_or(ValorDe(TBombaTela::Preenchida(), caso.propriedade));
    EXPECT_EQ(ValorDe(bomba, caso.propriedade), esperado);
    EXPECT_EQ(bomba.reserva, nullptr);
  }
}

TEST(EntidadeTela, ControlsOfOtherKindsLeaveEveryValue) {
  const TBombaTela antes = TBombaTela::Preenchida();
  TBombaTela bomba = TBombaTela::Preenchida();
  // Walks the mapping instead of a fixed list, so a property added to the entity is tested without
  // a change here.
  for (const auto& p : TBombaTela::MapaClasse().Propriedades()) {
    // These two throw for a control of any kind, which would end the test; their failure has its
    // own test below.
    if (p.Kind() == Categoria::Bytes || p.Tipo() == TipoDeclarado::Enumeracao) continue;
    SCOPED_TRACE(p.Nome());
    // Asks for one property directly, so a failure points at that property and not at the whole
    // load.
    bomba.getValueDaTela(p, FormularioFalso{{"cmp_" + p.Nome(), Outro()}});
    EXPECT_EQ(p.Ler(bomba), p.Ler(antes));
  }
}

TEST(EntidadeTela, FindsTheControlByPrefixInOrderIgnoringCase) {
  struct Caso {
    const char* nome;
    FormularioFalso formulario;
    const char* esperado;
  };
  // The rank of the prefix, cmp_, edt_, fra_ and then edt, comes before the position in the form;
  // position only settles equal names. In the first row edt_ stands earlier, yet the result is
  // "cmp_". Each control's text tells which one was chosen, and "ANTES" means that none gave a
  // value. The whole name must match, so BOM_DS_NOME2 is not taken for BOM_DS_NOME.
  const Caso casos[] = {
      {"cmp_ wins over an earlier edt_", {{"edt_BOM_DS_NOME", Texto("edt_")}, {"cmp_BOM_DS_NOME", Texto("cmp_")}}, "cmp_"},
      {"edt_ wins over fra_", {{"fra_BOM_DS_NOME", Texto("fra_")}, {"edt_BOM_DS_NOME", Texto("edt_")}}, "edt_"},
      {"fra_ wins over edt", {{"edtBOM_DS_NOME", Texto("edt")}, {"fra_BOM_DS_NOME", Texto("fra_")}}, "fra_"},
      {"edt without the underscore", {{"edtBOM_DS_NOME", Texto("edt")}}, "edt"},
      {"letter case ignored", {{"EdT_bom_Ds_NoMe", Texto("caixa")}}, "caixa"},
      {"the first of two equal names", {{"edt_bom_ds_nome", Texto("1")}, {"EDT_BOM_DS_NOME", Texto("2")}}, "1"},
      // The chosen control decides, even when it gives nothing.
      {"a found control of another kind ends the search",
       {{"edt_BOM_DS_NOME", Texto("edt_")}, {"cmp_BOM_DS_NOME", Outro()}}, "ANTES"},
      {"no prefix, other prefix, longer name",
       {{"BOM_DS_NOME", Texto("a")}, {"lbl_BOM_DS_NOME", Texto("b")}, {"edt_BOM_DS_NOME2", Texto("c")}}, "ANTES"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TBombaTela bomba = TBombaTela::Preenchida();
    bomba.CarregarConteudoDaTela(caso.formulario);
    EXPECT_EQ(bomba.bom_ds_nome, caso.esperado);
  }
}

TEST(EntidadeTela, FillsEveryPropertyThatHasAControl) {
  TBombaTela bomba = TBombaTela::Preenchida();
  // Uses all four prefixes and four kinds of control in one load, to show that the properties are
  // searched for independently.
  bomba.CarregarConteudoDaTela(FormularioFalso{
      {"edt_bom_cd_bomba", Giratoria(4)},
      {"cmp_bom_ds_nome", Lista("Gasolina", Variante(std::int32_t{2}))},
      {"fra_BOM_VL_PRECO", Moeda(6.19)},
      {"edtBOM_DT_INSTALACAO", Data(TDateTime::De(2024, 3, 26))},
  });
  EXPECT_EQ(bomba.bom_cd_bomba, 4);
  EXPECT_EQ(bomba.bom_ds_nome, "Gasolina");
  EXPECT_DOUBLE_EQ(bomba.bom_vl_preco, 6.19);
  EXPECT_EQ(bomba.bom_dt_instalacao.DataHora(), TDateTime::De(2024, 3, 26));
  // Neither this property nor the next has a control in the form, so both must keep their starting
  // values.
  EXPECT_EQ(bomba.bom_qt_total, 99);
  EXPECT_EQ(bomba.bom_ts_leitura, TDateTime::De(2001, 1, 1, 1, 1, 1));
}

TEST(EntidadeTela, UnsupportedKindsAndUnreadableDatesFail) {
  for (const char* propriedade : {"bom_fl_situacao", "bom_by_foto"}) {
    SCOPED_TRACE(propriedade);
    // Outro fails as well as a plain edit, so the declared type is refused before the kind of
    // control counts.
    for (const ControleTela& controle : {Texto("1"), Outro()}) {
      TBombaTela bomba;
      try {
        bomba.CarregarConteudoDaTela(FormularioFalso{{"edt_" + MaiusculasAscii(propriedade), controle}});
        // Without this line a load that does not throw would let the test pass.
        ADD_FAILURE() << "sem exceção";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tipo não suportado");
      }
    }
  }
  // Without a control the kind is never looked at.
  TBombaTela semControle;
  EXPECT_NO_THROW(semControle.CarregarConteudoDaTela(FormularioFalso{}));

  // Properties before the failing one keep what the form gave them.
  TBombaTela bomba = TBombaTela::Preenchida();
  // bom_cd_bomba comes first in the mapping and takes 5; then "ontem" cannot be read as a date and
  // throws. Nothing is rolled back, so a caller that catches the error holds a half-filled entity.
  EXPECT_THROW(bomba.CarregarConteudoDaTela(
                   FormularioFalso{{"edt_BOM_CD_BOMBA", Texto("5")}, {"edt_BOM_TS_LEITURA", Texto("ontem")}}),
               ErroConversao);
  EXPECT_EQ(bomba.bom_cd_bomba, 5);
  // Empty text is an error for a date, although it gives 0 for an integer and clears a date in a
  // JSON packet.
  EXPECT_THROW(bomba.CarregarConteudoDaTela(FormularioFalso{{"edt_BOM_DT_INSTALACAO", Texto("")}}), ErroConversao);
}

}  // namespace
}  // namespace korvane::teste
