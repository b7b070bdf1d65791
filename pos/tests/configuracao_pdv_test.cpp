// The POS configuration record: its key table, the rules that derive the
// companions, the defaults of create() and the loading of packets.
#include "pos/configuracao_pdv.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

using Pares = std::vector<std::pair<std::string, nlohmann::json>>;

// {"CAM":[names],"DAD":[values]} in the given order.
std::string Pacote(const Pares& pares) {
  nlohmann::json cam = nlohmann::json::array();
  nlohmann::json dad = nlohmann::json::array();
  for (const auto& [nome, valor] : pares) {
    cam.push_back(nome);
    dad.push_back(valor);
  }
  // The library reads a list of pairs that each begin with a string as an object, so this gives
  // the members CAM and DAD. dump() escapes quotes and backslashes in the values.
  return nlohmann::json{{"CAM", cam}, {"DAD", dad}}.dump();
}

// Sets the customer-code mode of the application record for one test.
class ModoCodigoCliente {
 public:
  // Takes the global record away for the lifetime of this object and puts a fresh one in its
  // place, so other settings of the application do not leak into the test.
  explicit ModoCodigoCliente(bool novo) : anterior_(std::move(Aplicacao)) {
    Aplicacao = std::make_unique<TAplicacao>();
    Aplicacao->UsaCodigoClienteNovo = novo;
  }
  // Runs on an early return from a failed assertion too. The assignment deletes the temporary
  // record and brings back the earlier one, or null if there was none.
  ~ModoCodigoCliente() { Aplicacao = std::move(anterior_); }

 private:
  std::unique_ptr<TAplicacao> anterior_;
};

TEST(ConfiguracaoPdv, KeyTableHasTheRecordsShape) {
  int textos = 0, inteiros = 0, reais = 0;
  std::set<std::string> nomes;
  for (const DefinicaoChave& chave : ChavesConfigPista()) {
    // The names are compared with their own upper-case form, so one lower-case letter in the table
    // fails here.
    EXPECT_EQ(MaiusculasAscii(chave.nome), chave.nome) << "keys arrive in upper case: " << chave.nome;
    nomes.insert(MaiusculasAscii(chave.nome));
    // A comparison adds 1 or 0, so each key is counted under its one type.
    textos += chave.tipo == TipoValorConfig::Texto;
    inteiros += chave.tipo == TipoValorConfig::Inteiro;
    reais += chave.tipo == TipoValorConfig::Real;
  }
  EXPECT_EQ(textos, 427);
  EXPECT_EQ(inteiros, 13);
  EXPECT_EQ(reais, 1);
  // 427 + 13 + 1 = 441. As many different names as keys means that none occurs twice; a new key
  // changes this sum and its type's count.
  EXPECT_EQ(nomes.size(), 441u);

  // Companions follow the keys in the mapping; none is a column.
  const auto& propriedades = TConfigPistaPDV::MapaClasse().Propriedades();
  // The 177 companions are 155 flags, 15 integers, 2 reals and 5 texts, as counted below. This
  // check stops the test, since the loop relies on the split at 441.
  ASSERT_EQ(propriedades.size(), 441u + 177u);
  int booleanos = 0, inteirosC = 0, reaisC = 0, textosC = 0;
  for (std::size_t i = 0; i < propriedades.size(); ++i) {
    EXPECT_FALSE(propriedades[i].Mapeada()) << propriedades[i].Nome();
    // The first 441 names are already in the set, so their insertion fails and is excused by the
    // index. A companion has to be new, even when upper and lower case are ignored, or a lookup by
    // name would be ambiguous.
    EXPECT_TRUE(nomes.insert(MaiusculasAscii(propriedades[i].Nome())).second || i < 441) << propriedades[i].Nome();
    if (i < 441) continue;
    booleanos += propriedades[i].Tipo() == TipoDeclarado::Boolean;
    inteirosC += propriedades[i].Tipo() == TipoDeclarado::Integer;
    reaisC += propriedades[i].Tipo() == TipoDeclarado::Real;
    textosC += propriedades[i].Tipo() == TipoDeclarado::String;
  }
  EXPECT_EQ(booleanos, 155);
  EXPECT_EQ(inteirosC, 15);
  EXPECT_EQ(reaisC, 2);
  EXPECT_EQ(textosC, 5);
}

// A flag is on for the text SIM in capitals. For most keys here blanks, tabs and line ends around
// it are removed first; PDV_TOUCH and VERIFICA_PRAZO_CARTAO_PRECO are compared as stored.
TEST(ConfiguracaoPdv, FlagRuleTrimsExceptTheExactKeys) {
  struct Caso {
    std::string chave, valor, companheiro;
    bool esperado;
  };
  const std::vector<Caso> casos = {
      {"PDV_CAIXA_AS_CEGAS", "SIM", "CaixaAsCegas", true},
      {"PDV_CAIXA_AS_CEGAS", " SIM ", "CaixaAsCegas", true},
      {"PDV_CAIXA_AS_CEGAS", "\tSIM\r\n", "CaixaAsCegas", true},
      {"PDV_CAIXA_AS_CEGAS", "sim", "CaixaAsCegas", false},
      {"PDV_CAIXA_AS_CEGAS", "NÃO", "CaixaAsCegas", false},
      {"PDV_CAIXA_AS_CEGAS", "N", "CaixaAsCegas", false},
      {"PDV_CAIXA_AS_CEGAS", "null", "CaixaAsCegas", false},
      {"PDV_BLOQUEIA_CTRL_T", " SIM", "BloqueiaCOnsultaOperadorCTRLT", true},
      {"PDV_TOUCH", "SIM", "ModoTouch", true},
      {"PDV_TOUCH", " SIM ", "ModoTouch", false},
      {"PDV_TOUCH", "Sim", "ModoTouch", false},
      {"VERIFICA_PRAZO_CARTAO_PRECO", "SIM ", "VerificaPrazoAbastecimentoCartaoPreco", false},
      {"NFCE_USA_NFCE", "SIM", "UsaNFCe", true},
  };
  for (const Caso& caso : casos) {
    // A new record for each case, so a flag set by one value cannot carry over to the next.
    auto config = TConfigPistaPDV::create(Pacote({{caso.chave, caso.valor}}));
    // Trimming serves the flag alone; the key keeps its text with the blanks.
    EXPECT_EQ(config->Texto(caso.chave), caso.valor) << caso.chave;
    EXPECT_EQ(config->Sim(caso.companheiro), caso.esperado) << caso.chave << " [" << caso.valor << "]";
    EXPECT_EQ(config->Sim(caso.chave), caso.esperado) << "a flag key reads as its companion";
  }
}

TEST(ConfiguracaoPdv, CreateSetsItsDefaultsAndThePlainRecordHasNone) {
  // The constructor sets no defaults; they come from create(). Code that builds a record directly
  // gets a POS that may sell for neither cash nor card.
  const TConfigPistaPDV vazio;
  EXPECT_FALSE(vazio.Sim("PermiteVenderCartao"));
  EXPECT_FALSE(vazio.Sim("PermiteVenderDinheiro"));
  EXPECT_FALSE(vazio.Sim("DestacaAcrescimoPrecoEspecial"));
  EXPECT_FALSE(vazio.Sim("DestacaDescontoPrecoEspecial"));
  EXPECT_EQ(vazio.Texto("PAY_PERMITE_PAGAMENTO_PARCIAL"), "");

  // The packet names a key that has nothing to do with the defaults, so what is checked next comes
  // from create() alone.
  const auto padrao = TConfigPistaPDV::create(Pacote({{"PDV", "3"}}));
  EXPECT_TRUE(padrao->Sim("PermiteVenderCartao"));
  EXPECT_TRUE(padrao->Sim("PermiteVenderDinheiro"));
  EXPECT_TRUE(padrao->Sim("DestacaAcrescimoPrecoEspecial"));
  EXPECT_TRUE(padrao->Sim("DestacaDescontoPrecoEspecial"));
  EXPECT_EQ(padrao->Texto("PAY_PERMITE_PAGAMENTO_PARCIAL"), "SIM");
  // A key the packet lacks keeps its empty value; its companion too.
  EXPECT_EQ(padrao->Inteiro("CasasDecmaisImpressaoCupom"), 0);
  EXPECT_EQ(padrao->Inteiro("PDV"), 3);

  // Loaded values replace the defaults; empty ones leave them.
  const auto carregado = TConfigPistaPDV::create(Pacote({{"PDV_TIPO_FORMAS_PGTO_PERMITIDAS", "DINHEIRO"},
                                                         {"PDV_DESTACA_DESC_PRECO_ESPECIAL", "NAO"},
                                                         {"PAY_PERMITE_PAGAMENTO_PARCIAL", ""},
                                                         {"PDV_DESTACA_ACRE_PRECO_ESPECIAL", ""}}));
  // One key drives two flags: naming DINHEIRO keeps cash on and, since no card is named, turns off
  // the card flag that create() had set.
  EXPECT_TRUE(carregado->Sim("PermiteVenderDinheiro"));
  EXPECT_FALSE(carregado->Sim("PermiteVenderCartao"));
  EXPECT_FALSE(carregado->Sim("DestacaDescontoPrecoEspecial"));
  // An empty value in the packet is skipped, so the default stays on; it is not read as a flag
  // that is off.
  EXPECT_TRUE(carregado->Sim("DestacaAcrescimoPrecoEspecial"));
  EXPECT_EQ(carregado->Texto("PAY_PERMITE_PAGAMENTO_PARCIAL"), "SIM");
}

// Codes have five digits in the old mode and six in the new one. Shorter ones get zeros on the
// left and longer ones lose their leading digits: 9876543 becomes 76543 or 876543.
TEST(ConfiguracaoPdv, CustomerCodesFollowTheCodeWidthOfTheCustomerTable) {
  struct Caso {
    bool novo;
    std::string valor, altV, padrao, clienteDaVenda;
  };
  // Blank texts separate the keys: the first two turn into customer 1, while PDV_CLIENTE_PADRAO
  // becomes all zeros and only its companion ClientePadraoDaVenda falls back to customer 1.
  const std::vector<Caso> casos = {
      {false, "123", "00123", "00123", "00123"},
      {false, "9876543", "76543", "76543", "76543"},
      {false, "  ", "00001", "00000", "00001"},
      {true, "123", "000123", "000123", "000123"},
      {true, " 9876543 ", "876543", "876543", "876543"},
      {true, " ", "000001", "000000", "000001"},
  };
  for (const Caso& caso : casos) {
    // Needs a name, since an unnamed object would be destroyed at once and the mode restored
    // before the values are assigned.
    const ModoCodigoCliente modo(caso.novo);
    TConfigPistaPDV config;
    config.Atribui("PDV_CLIENTE_ALT_V", caso.valor);
    // The name has a digit zero in AUT0MATICA and must be written that way, because Atribui throws
    // on a name it does not know.
    config.Atribui("PDV_CLIENTE_BAIXA_AUT0MATICA", caso.valor);
    config.Atribui("PDV_CLIENTE_PADRAO", caso.valor);
    EXPECT_EQ(config.Texto("PDV_CLIENTE_ALT_V"), caso.altV) << caso.valor << " novo=" << caso.novo;
    EXPECT_EQ(config.Texto("PDV_CLIENTE_BAIXA_AUT0MATICA"), caso.altV) << caso.valor;
    EXPECT_EQ(config.Texto("PDV_CLIENTE_PADRAO"), caso.padrao) << caso.valor;
    EXPECT_EQ(config.Texto("ClientePadraoDaVenda"), caso.clienteDaVenda) << caso.valor;
  }
}

TEST(ConfiguracaoPdv, NumericCompanionsAndTheirFallbacks) {
  struct Caso {
    std::string chave;
    // Keys stored as text get a string here and integer keys an int32, so both kinds go through
    // the same loop.
    Variante valor;
    std::string companheiro;
    std::int32_t esperado;
  };
  // The decimal places stay within 2 and 3, and a text that is no number gives 3. Other integer
  // texts that cannot be read, such as 4,5 or a number beyond 32 bits, give 0. A time loses its
  // fraction toward zero: 2,9 gives 2 and -1,5 gives -1. The send interval is multiplied by 60000:
  // 5 gives 300000, while 100000 would give 6000000000 and is held at the largest int32.
  const std::vector<Caso> casos = {
      {"PDV_CASAS_DECIMAIS_IMP_CUPOM", "0", "CasasDecmaisImpressaoCupom", 2},
      {"PDV_CASAS_DECIMAIS_IMP_CUPOM", "1", "CasasDecmaisImpressaoCupom", 2},
      {"PDV_CASAS_DECIMAIS_IMP_CUPOM", "-7", "CasasDecmaisImpressaoCupom", 2},
      {"PDV_CASAS_DECIMAIS_IMP_CUPOM", "3", "CasasDecmaisImpressaoCupom", 3},
      {"PDV_CASAS_DECIMAIS_IMP_CUPOM", "4", "CasasDecmaisImpressaoCupom", 3},
      {"PDV_CASAS_DECIMAIS_IMP_CUPOM", "duas", "CasasDecmaisImpressaoCupom", 3},
      {"PDV_QUANTIDADE_VIA_SANGRIA", "-2", "QuantidadeViasSangria", 0},
      {"PDV_QUANTIDADE_VIA_SANGRIA", "3", "QuantidadeViasSangria", 3},
      {"QTDE_TURNO", " 4 ", "QuantidadeDeTurnos", 4},
      {"QTDE_TURNO", "4,5", "QuantidadeDeTurnos", 0},
      {"MAXIMO_TROCO_CHEQUE", "99999999999", "ValorMaximoTrocoCheque", 0},
      {"DUCHA_TEMPO_ACIONAMENTO", "null", "DuchaTempoAcionamento", 0},
      {"TEMPO_ABASTECIMENTO_AUTOMATICO", "2,9", "TempoCupomAutomatico", 2},
      {"TEMPO_ABASTECIMENTO_AUTOMATICO", "-1,5", "TempoCupomAutomatico", -1},
      {"TEMPO_ABASTECIMENTO_AUTOMATICO", "2.9", "TempoCupomAutomatico", 0},
      {"TEMPO_ABASTECIMENTO_AUTOMATICO", "1e30", "TempoCupomAutomatico", 0},
      {"PDV_QTDE_ABAST_CUPOM", std::int32_t{0}, "NumeroAbastCupom", 9999},
      {"PDV_QTDE_ABAST_CUPOM", std::int32_t{-1}, "NumeroAbastCupom", -1},
      {"PDV_CODIGO_FILIAL", std::int32_t{7}, "CodigoFilial", 7},
      {"TEMPO_ENVIO_AUTOMATICO_NFCE", std::int32_t{5}, "TEMPO_ENVIO_AUTOMATICO_NFCE", 300000},
      {"TEMPO_ENVIO_AUTOMATICO_NFCE", std::int32_t{100000}, "TEMPO_ENVIO_AUTOMATICO_NFCE", 2147483647},
  };
  for (const Caso& caso : casos) {
    TConfigPistaPDV config;
    // Assigning the key computes the companion at once; no load has to finish for the check that
    // follows.
    config.Atribui(caso.chave, caso.valor);
    EXPECT_EQ(config.Inteiro(caso.companheiro), caso.esperado) << caso.chave << " [" << caso.valor.Texto() << "]";
  }

  // Decimal texts follow the separator in force when the record is loaded.
  TConfigPistaPDV virgula(kFormatoSistema);
  TConfigPistaPDV ponto(kFormatoPonto);
  // Both records receive the same three texts, so any difference below comes from the format given
  // to the constructor.
  for (TConfigPistaPDV* config : {&virgula, &ponto}) {
    config->Atribui("TEMPO_ABASTECIMENTO_AUTOMATICO", "2,9");
    config->Atribui("PDV_LIMITE_VENDAS_DINHEIRO", "1500,75");
    config->Atribui("VALOR_MAXIMO_SANGRIA_DINHEIRO", "250.5");
  }
  EXPECT_EQ(virgula.Inteiro("TempoCupomAutomatico"), 2);
  EXPECT_DOUBLE_EQ(virgula.Real("LimiteVendasDinheiro"), 1500.75);
  // With a comma as separator 250.5 is not a number, and the companion becomes 0 rather than 2505
  // or an error.
  EXPECT_DOUBLE_EQ(virgula.Real("ValorMaximoSangriaDinheiro"), 0);
  // The reverse case: with a point as separator 2,9 cannot be read, and the time is 0.
  EXPECT_EQ(ponto.Inteiro("TempoCupomAutomatico"), 0);
  EXPECT_DOUBLE_EQ(ponto.Real("LimiteVendasDinheiro"), 0);
  EXPECT_DOUBLE_EQ(ponto.Real("ValorMaximoSangriaDinheiro"), 250.5);
}

TEST(ConfiguracaoPdv, TextRulesOfTheirOwn) {
  TConfigPistaPDV config;
  config.Atribui("PDV_TIPO_FORMAS_PGTO_PERMITIDAS", "DINHEIRO;TEF");
  // TEF permits cards just as the word CARTÃO does further down.
  EXPECT_TRUE(config.Sim("PermiteVenderDinheiro"));
  EXPECT_TRUE(config.Sim("PermiteVenderCartao"));
  // The search respects case: lower-case dinheiro is not found. Both flags are computed anew at
  // each assignment, so cash goes off although it was on before.
  config.Atribui("PDV_TIPO_FORMAS_PGTO_PERMITIDAS", "dinheiro CARTÃO");
  EXPECT_FALSE(config.Sim("PermiteVenderDinheiro"));
  EXPECT_TRUE(config.Sim("PermiteVenderCartao"));
  config.Atribui("PDV_TIPO_FORMAS_PGTO_PERMITIDAS", "CHEQUE");
  EXPECT_FALSE(config.Sim("PermiteVenderDinheiro"));
  EXPECT_FALSE(config.Sim("PermiteVenderCartao"));

  config.Atribui("CFG_TELA_EFEITO_ABERTURA", "  ");
  // This flag works the other way round: a blank value switches the effect on.
  EXPECT_TRUE(config.Sim("EfeitoAberturaDeTela"));
  config.Atribui("CFG_TELA_EFEITO_ABERTURA", "NÃO");
  EXPECT_FALSE(config.Sim("EfeitoAberturaDeTela"));

  config.Atribui("UTILIZA_FIDELIDADE_99_POP", "sim ção");
  // Only ASCII letters are raised. The bytes of ç and ã stay as they are, while the o after them
  // becomes O.
  EXPECT_EQ(config.Texto("UTILIZA_FIDELIDADE_99_POP"), "SIM çãO");

  config.Atribui("CENTRO_CUSTO", " 12 ");
  EXPECT_EQ(config.Texto("CentroDeCusto"), " 12 ");

  config.Atribui("CODIGO_PARCEIRO_PREMMIA", "42");
  // The code is filled with zeros to ten digits; a minus sign, as in the next case, comes in front
  // and is not one of the ten.
  EXPECT_EQ(config.Texto("CODIGO_PARCEIRO_PREMMIA"), "0000000042");
  EXPECT_TRUE(config.Sim("PremmiaAtiva"));
  config.Atribui("CODIGO_PARCEIRO_PREMMIA", "-5");
  EXPECT_EQ(config.Texto("CODIGO_PARCEIRO_PREMMIA"), "-0000000005");
  // A code that is not a number is refused and the previous one stays.
  EXPECT_THROW(config.Atribui("CODIGO_PARCEIRO_PREMMIA", "12A"), ErroConversao);
  EXPECT_EQ(config.Texto("CODIGO_PARCEIRO_PREMMIA"), "-0000000005");
  EXPECT_TRUE(config.Sim("PremmiaAtiva"));
  // Assigned directly, an empty text does clear the code and its flag. The loader behaves
  // differently: it skips empty values and keeps what was there.
  config.Atribui("CODIGO_PARCEIRO_PREMMIA", "");
  EXPECT_EQ(config.Texto("CODIGO_PARCEIRO_PREMMIA"), "");
  EXPECT_FALSE(config.Sim("PremmiaAtiva"));
}

TEST(ConfiguracaoPdv, LoyaltyBlockDoesNotDependOnTheOrderOfTheKeys) {
  struct Caso {
    Pares pares;
    bool esperado;
  };
  // The companion is on when PERMITE_FIDELIDADES_DIFERENTES is SIM and the other key is not. The
  // third case shows why it cannot be settled at the first key: at that moment the other is still
  // empty, and the block could be turned on too early.
  const std::vector<Caso> casos = {
      {{{"PERMITE_FIDELIDADES_PRECO_ESPECIAL", "NAO"}, {"PERMITE_FIDELIDADES_DIFERENTES", "SIM"}}, true},
      {{{"PERMITE_FIDELIDADES_DIFERENTES", "SIM"}, {"PERMITE_FIDELIDADES_PRECO_ESPECIAL", "NAO"}}, true},
      {{{"PERMITE_FIDELIDADES_DIFERENTES", "SIM"}, {"PERMITE_FIDELIDADES_PRECO_ESPECIAL", " SIM "}}, false},
      {{{"PERMITE_FIDELIDADES_DIFERENTES", "NAO"}}, false},
      // Without the key that derives it the companion stays off.
      {{{"PERMITE_FIDELIDADES_PRECO_ESPECIAL", "NAO"}}, false},
  };
  for (const Caso& caso : casos) {
    const auto config = TConfigPistaPDV::create(Pacote(caso.pares));
    EXPECT_EQ(config->Sim("BloquearFidelidadesQuandoTiverPrecoEspecial"), caso.esperado)
        << Pacote(caso.pares);
  }
}

TEST(ConfiguracaoPdv, LoaderFindsKeysWithoutRegardToCaseAndSkipsTheRest) {
  // A name without a property is passed over, so a station may hold keys this record does not
  // know. Atribui called directly throws for the same name.
  const auto config = TConfigPistaPDV::create(Pacote({{"slave_do_pdv", "002"},
                                                      {"CHAVE_QUE_NAO_EXISTE", "x"},
                                                      {"Pdv", "12"},
                                                      {"NFCE_VALOR_MAX_CLIENTE_NAO_IDENT", "1.234,56"},
                                                      {"BLOQUEAR_ABAST_TEMPO", ""},
                                                      {"TIMEOUT_SUPER_TROCO", nullptr},
                                                      {"DUCHA_IP", nullptr},
                                                      {"ECF_CERTIFICADO_CAMINHO", "C:\\Cert\\\"a\".pfx"}}));
  EXPECT_EQ(config->SLAVE_DO_PDV(), "002");
  EXPECT_EQ(config->Inteiro("PDV"), 12);
  // The point groups thousands and the comma marks the decimals, so the text becomes 1234.56.
  EXPECT_DOUBLE_EQ(config->Real("NFCE_VALOR_MAX_CLIENTE_NAO_IDENT"), 1234.56);
  // Blank or null values are no values: numbers stay 0, texts empty.
  EXPECT_EQ(config->Inteiro("BLOQUEAR_ABAST_TEMPO"), 0);
  EXPECT_EQ(config->Inteiro("TIMEOUT_SUPER_TROCO"), 0);
  EXPECT_EQ(config->Texto("DUCHA_IP"), "");
  EXPECT_EQ(config->Texto("ECF_CERTIFICADO_CAMINHO"), "C:\\Cert\\\"a\".pfx");

  // Later pairs replace earlier ones, empty ones do not.
  const auto repetido = TConfigPistaPDV::create(
      Pacote({{"SLAVE_DO_PDV", "002"}, {"SLAVE_DO_PDV", "003"}, {"SLAVE_DO_PDV", ""}}));
  // The second value replaces the first, and the empty third one leaves 003 in place.
  EXPECT_EQ(repetido->SLAVE_DO_PDV(), "003");
}

TEST(ConfiguracaoPdv, ValuesTheirKeysCannotTakeStopTheLoad) {
  // Written with try and catch because the whole message is compared, which EXPECT_THROW cannot
  // do.
  try {
    TConfigPistaPDV::create(Pacote({{"PDV", "1"}, {"PDV_QTDE_PRODUTOS_CUPOM", "dez"}}));
    FAIL() << "sem erro";
  } catch (const std::runtime_error& erro) {
    // The layers of the loader put their texts together without a separator. The message names the
    // key and its value, so support can find the row; a plain carriage return stands before the
    // value.
    EXPECT_EQ(std::string(erro.what()),
              "Erro ao carregar JSON Não foi possivel carregar o objeto TConfigPistaPDVErro ao preencher atributo "
              "\"PDV_QTDE_PRODUTOS_CUPOM\".\rValor: dez");
  }
  // Atribui reports such a code with ErroConversao; callers of create() can rely on catching
  // std::runtime_error.
  EXPECT_THROW(TConfigPistaPDV::create(Pacote({{"CODIGO_PARCEIRO_PREMMIA", "x1"}})), std::runtime_error);
  // One name with two values: the arrays must be of equal length, since position alone ties a
  // value to its name.
  EXPECT_THROW(TConfigPistaPDV::create(R"({"CAM":["PDV"],"DAD":["1","2"]})"), std::runtime_error);
}

TEST(ConfiguracaoPdv, TypedReadsRefuseUnknownNamesAndWrongTypes) {
  TConfigPistaPDV config;
  // Atribui finds the key in lower case as well, just as the loader does.
  config.Atribui("pdv", std::int32_t{4});
  EXPECT_EQ(config.Inteiro("PDV"), 4);
  EXPECT_THROW(config.Texto("SLAVE_DO_PDVX"), std::invalid_argument);
  // The key exists but holds an integer. A read of the wrong type throws instead of converting,
  // and so do the next two lines.
  EXPECT_THROW(config.Texto("PDV"), std::invalid_argument);
  EXPECT_THROW(config.Inteiro("SLAVE_DO_PDV"), std::invalid_argument);
  EXPECT_THROW(config.Sim("SLAVE_DO_PDV"), std::invalid_argument);
  // Two companions: the key alone does not say which.
  EXPECT_THROW(config.Sim("PDV_TIPO_FORMAS_PGTO_PERMITIDAS"), std::invalid_argument);
  EXPECT_THROW(config.Atribui("NADA", "x"), std::invalid_argument);
  EXPECT_THROW(config.Atribui("PDV", "quatro"), ErroConversao);
  // A failed assignment leaves the earlier value untouched.
  EXPECT_EQ(config.Inteiro("PDV"), 4);
}

TEST(ConfiguracaoPdv, HelpersForCallersThatTestTextsAndPrices) {
  for (const auto& [texto, esperado] : std::vector<std::pair<std::string, bool>>{
           {"SIM", true}, {"  SIM\t", true}, {"sim", false}, {"", false}, {"SIMM", false}}) {
    // The blanks around the text are removed and the rest must be exactly SIM: SIMM is refused, so
    // this is no search for a prefix.
    EXPECT_EQ(TConfigPistaPDV::ChaveHabilitada(texto), esperado) << texto;
  }

  // An empty packet is accepted and leaves the defaults of create(), in which both the discount
  // and the surcharge are shown.
  const auto ambos = TConfigPistaPDV::create("");
  // A second price below the first is a discount, one above it a surcharge; each is governed by
  // its own flag.
  EXPECT_TRUE(ambos->DestacarDescontoAcrescimo(5.00, 4.50));
  EXPECT_TRUE(ambos->DestacarDescontoAcrescimo(4.50, 5.00));
  // Equal prices leave nothing to show, even with both flags on.
  EXPECT_FALSE(ambos->DestacarDescontoAcrescimo(5.00, 5.00));

  // Built without create(), so the surcharge flag stays off and only the discount is switched on
  // by its key.
  TConfigPistaPDV soDesconto;
  soDesconto.Atribui("PDV_DESTACA_DESC_PRECO_ESPECIAL", "SIM");
  EXPECT_TRUE(soDesconto.DestacarDescontoAcrescimo(5.00, 4.50));
  EXPECT_FALSE(soDesconto.DestacarDescontoAcrescimo(4.50, 5.00));
}

}  // namespace
}  // namespace korvane
