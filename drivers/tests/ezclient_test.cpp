// The binding of the EZTech client library, loaded from a temporary station
// folder: the steps it logs, the required and optional exports, the message
// of a failed load, and the calls through an empty pointer.
#include "drivers/eztech/ezclient.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/tests/eztech_teste.hpp"
#include "testsupport/notificador_gravador.hpp"

namespace korvane::testing {
namespace {

// Exercises the load that runs when a TEZClient is built, then the UTF-8 and UTF-16 helpers. In
// the load tests a FakeEZClient comes first, as it decides which library, if any, the load will
// find, and the notifier is set before the client so that a load message reaches it. The tests
// then judge the load from DllLoaded, the pointers left set or null, and the log cut at its last
// "LoadDll". The text tests at the end need no library.
constexpr const char* kCaminho1 = "Caminho 1:/EZForecourt/EZClient.so";
constexpr const char* kFalhaCaminho1 = "Nao foi possivel carregar no caminho 1";
constexpr const char* kFalhaCaminho2 = "Nao foi possivel carregar no caminho 2";
constexpr const char* kMensagem = "Erro carregando EZClient.dll";

// KORVANE_HOME must be set when this runs, since the result of getenv goes straight into a path.
// Call it only while a FakeEZClient is alive.
std::filesystem::path CopiaNaPasta() {
  return std::filesystem::path(std::getenv("KORVANE_HOME")) / "INTERFACE" / "EZClient.so";
}
std::string Caminho2() { return "Caminho 2:" + CopiaNaPasta().string(); }

// The log lines from the last load on.
std::vector<std::string> LinhasDaCarga() {
  const auto linhas = LinhasLog();
  // Searches backwards so that earlier loads in the same log are skipped. The base of a reverse
  // iterator points one past its element, so stepping back once lands on "LoadDll" itself: with it
  // at index 4, base is 5 and the slice starts at 4.
  const auto ultima = std::find(linhas.rbegin(), linhas.rend(), "LoadDll");
  if (ultima == linhas.rend()) return {};
  return {std::prev(ultima.base()), linhas.end()};
}

TEST(EZClientCarga, DaSegundaPastaRegistraCadaPassoEAVersaoEAcertaOsPonteiros) {
  FakeEZClient fake;
  GravadorInstalado gravador;
  TEZClient ez;

  ASSERT_TRUE(ez.DllLoaded);
  EXPECT_TRUE(gravador->TextosMostrados().empty());
  char16_t* versao = nullptr;
  ASSERT_EQ(ez.DllVersion(&versao), 0);
  // TomaTextoLargo also frees the buffer DllVersion handed out, so versao must not be used after
  // this.
  const std::vector<std::string> inicio = {"LoadDll",  kCaminho1,    kFalhaCaminho1,
                                           Caminho2(), "DllVersion", TomaTextoLargo(versao)};
  const auto linhas = LinhasDaCarga();
  // Six opening lines plus 187 names make 193. An export added to or removed from the binding
  // changes this number.
  ASSERT_EQ(linhas.size(), inicio.size() + 187) << "uma linha por exportação depois da versão";
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + 6), inicio);

  // The other 187 names: distinct, each an export of the library, from
  // ServerVersion to the optional GetHosePricesEx.
  const std::vector<std::string> nomes(linhas.begin() + 6, linhas.end());
  EXPECT_EQ(nomes.front(), "ServerVersion");
  EXPECT_EQ(nomes.back(), "GetHosePricesEx");
  EXPECT_EQ(std::set<std::string>(nomes.begin(), nomes.end()).size(), nomes.size());
  // Opens the library apart from the binding, so the logged names are checked against the file's
  // real exports and not against the binding's own pointers.
  const auto biblioteca = BibliotecaFornecedor::Abre(CopiaNaPasta());
  ASSERT_TRUE(biblioteca);
  for (const auto& nome : nomes) EXPECT_NE(biblioteca->Endereco(nome.c_str()), nullptr) << nome;

  // The typed pointers reach the functions of their names.
  fake.Mangueira(3, 2, 7);
  ASSERT_EQ(ez.ClientLogonEx(25, 1, u"127.0.0.1", 5123, 5124, 10000, 0, 0, 0), 0);
  ezclient::Int32 quantas = 0, numero = 0, bomba = 0, tanque = 0, fisico = 0;
  double medidores[4] = {};
  ASSERT_EQ(ez.GetHosesCount(&quantas), 0);
  EXPECT_EQ(quantas, 1);
  ASSERT_EQ(ez.GetHoseProperties(1, &numero, &bomba, &tanque, &fisico, &medidores[0], &medidores[1], &medidores[2],
                                 &medidores[3]),
            0);
  // Mangueira(3, 2, 7) was given as pump, number and physical address, while the call answers
  // number first, hence 2, 3, 7. Three different values expose swapped arguments.
  EXPECT_EQ(std::vector<int>({numero, bomba, fisico}), std::vector<int>({2, 3, 7}));
  EXPECT_NE(ez.SetHosePricesEx, nullptr);
  EXPECT_NE(ez.GetHosePricesEx, nullptr);
}

TEST(EZClientCarga, SemExportacaoObrigatoriaParaNelaEAvisa) {
  FakeEZClient fake(std::filesystem::path(EZCLIENT_FAKE_SEM_GETPORTBYNUMBER_SO));
  GravadorInstalado gravador;
  TEZClient ez;

  EXPECT_FALSE(ez.DllLoaded);
  EXPECT_EQ(gravador->TextosMostrados(), std::vector<std::string>{kMensagem});
  const auto linhas = LinhasDaCarga();
  ASSERT_FALSE(linhas.empty());
  // The name is logged even though its lookup fails, so the last line tells which export stopped
  // the load.
  EXPECT_EQ(linhas.back(), "GetPortByNumber");
  // Found before it, kept; after it, never looked up (optional ones too).
  EXPECT_NE(ez.GetPortsCount, nullptr);
  EXPECT_NE(ez.Authorise, nullptr);
  EXPECT_EQ(ez.GetPortByNumber, nullptr);
  EXPECT_EQ(ez.GetAttendantsCount, nullptr);
  EXPECT_EQ(ez.GetHosePricesEx, nullptr);

  ezclient::Int32 quantos = 0;
  // Chama takes the pointer and its name: with a null pointer it logs the name and returns
  // kSemFuncao instead of calling through it.
  EXPECT_EQ(ez.Chama(ez.GetAttendantsCount, "GetAttendantsCount", &quantos), TEZClient::kSemFuncao);
  EXPECT_EQ(LinhasLog().back(), "Funcao GetAttendantsCount nao disponivel em EZClient");
}

TEST(EZClientCarga, SemAsOpcionaisCarregaEAChamadaFaltanteFalhaComSuaLinha) {
  FakeEZClient fake(std::filesystem::path(EZCLIENT_FAKE_SEM_PRECOS_EX_SO));
  GravadorInstalado gravador;
  TEZClient ez;

  // A true DllLoaded does not promise the two optional pointers, which stay null here, so calls to
  // them must go through Chama.
  ASSERT_TRUE(ez.DllLoaded);
  EXPECT_TRUE(gravador->TextosMostrados().empty());
  EXPECT_EQ(ez.SetHosePricesEx, nullptr);
  EXPECT_EQ(ez.GetHosePricesEx, nullptr);
  EXPECT_NE(ez.GetGradePropertiesEx, nullptr);
  const auto linhas = LinhasDaCarga();
  ASSERT_GE(linhas.size(), 2u);
  // Both missing names are still logged, because each lookup is tried and the first miss does not
  // end the load.
  EXPECT_EQ(std::vector<std::string>(linhas.end() - 2, linhas.end()),
            std::vector<std::string>({"SetHosePricesEx", "GetHosePricesEx"}));

  EXPECT_EQ(
      ez.Chama(ez.SetHosePricesEx, "SetHosePricesEx", 1, ezclient::Int16{1}, ezclient::Int16{1}, 5.0, 5.0, 5.0, 5.0),
      TEZClient::kSemFuncao);
  EXPECT_EQ(LinhasLog().back(), "Funcao SetHosePricesEx nao disponivel em EZClient");

  // A pointer that is there is called with the arguments and answers its
  // result: not logged on yet.
  fake.Chamadas();
  ezclient::Int16 duracao = 0, tipo = 0;
  double preco1 = 0, preco2 = 0;
  EXPECT_EQ(ez.Chama(ez.GetHosePrices, "GetHosePrices", 1, &duracao, &tipo, &preco1, &preco2), 8);
  // Reading Chamadas empties it, so only the call made since the previous reading is listed. The
  // call reached the library although it answered 8.
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"GetHosePrices"});
}

TEST(EZClientCarga, SemBibliotecaRegistraAsCincoLinhasEAvisa) {
  FakeEZClient fake(std::nullopt);
  GravadorInstalado gravador;
  TEZClient ez;

  EXPECT_FALSE(ez.DllLoaded);
  // The whole list is compared: with no file in the folder there is no sixth line, unlike a file
  // that exists but cannot be loaded.
  EXPECT_EQ(LinhasDaCarga(),
            std::vector<std::string>({"LoadDll", kCaminho1, kFalhaCaminho1, Caminho2(), kFalhaCaminho2}));
  EXPECT_EQ(gravador->TextosMostrados(), std::vector<std::string>{kMensagem});
  EXPECT_EQ(ez.DllVersion, nullptr);
  EXPECT_EQ(ez.Chama(ez.TestConnection, "TestConnection"), TEZClient::kSemFuncao);
}

TEST(EZClientCarga, ArquivoQueNaoEBibliotecaDizPorque) {
  FakeEZClient fake(std::nullopt);
  std::filesystem::create_directories(CopiaNaPasta().parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // client tries to load it.
  std::ofstream(CopiaNaPasta()) << "isto nao e uma biblioteca\n";
  GravadorInstalado gravador;
  TEZClient ez;

  EXPECT_FALSE(ez.DllLoaded);
  const auto linhas = LinhasDaCarga();
  ASSERT_EQ(linhas.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + 5),
            std::vector<std::string>({"LoadDll", kCaminho1, kFalhaCaminho1, Caminho2(), kFalhaCaminho2}));
  EXPECT_NE(linhas[5].find("EZClient.so"), std::string::npos) << linhas[5];
}

// In the service nobody can close a box: the failed load is written to the
// log and the driver goes on.
TEST(EZClientCarga, FalhaComNotificadorDoServicoVaiParaOLogSemBloquear) {
  FakeEZClient fake(std::nullopt);
  DefineNotificador(nullptr);
  TEZClient ez;

  EXPECT_FALSE(ez.DllLoaded);
  const auto linhas = LinhasLog();
  EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(),
                          [](const std::string& l) { return l.find(kMensagem) != std::string::npos; }));
}

TEST(EZClientTextos, Utf16IdaEVolta) {
  struct Caso {
    std::string utf8;
    std::u16string largo;
  };
  // The last case, U+1F600, lies 0xF600 above 0x10000: its top ten bits give 0xD800 + 0x3D =
  // 0xD83D and its low ten 0xDC00 + 0x200 = 0xDE00.
  const Caso casos[] = {
      {"", u""},
      {"Bico 07", u"Bico 07"},
      {"Função João", u"Fun\u00e7\u00e3o Jo\u00e3o"},
      {"€ 5,49", u"\u20ac 5,49"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // outside the basic plane: a surrogate pair
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(TextoLargo(caso.utf8), caso.largo) << caso.utf8;
    EXPECT_EQ(TextoDeLargo(caso.largo.c_str()), caso.utf8) << caso.utf8;
  }
}

TEST(EZClientTextos, MalFormadosViramSubstitutoENuloViraVazio) {
  EXPECT_EQ(TextoLargo("a\xC3"), u"a\uFFFD");          // cut sequence
  // The two bytes give a single substitute, as do the three of the encoded surrogate below; the
  // character after a bad sequence survives.
  EXPECT_EQ(TextoLargo("\xC0\xAF"), u"\uFFFD");        // overlong
  EXPECT_EQ(TextoLargo("\xED\xA0\x80x"), u"\uFFFDx");  // a surrogate in UTF-8
  EXPECT_EQ(TextoLargo("\xFFz"), u"\uFFFDz");          // no lead byte
  const char16_t solto[] = {u'a', 0xD800, u'b', 0};
  // The literal is split because a "b" right after \xBD would be read as another hex digit.
  EXPECT_EQ(TextoDeLargo(solto),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(TextoDeLargo(nullptr), "");
  EXPECT_EQ(TomaTextoLargo(nullptr), "");
}

TEST(EZClientTextos, TomaTextoLargoCopiaELibera) {
  const std::u16string texto = u"Preço";
  // Room for five units and the terminator, 12 bytes. It comes from malloc because TomaTextoLargo
  // releases it, so the test must not free it.
  auto* alocado = static_cast<char16_t*>(std::malloc((texto.size() + 1) * sizeof(char16_t)));
  std::memcpy(alocado, texto.c_str(), (texto.size() + 1) * sizeof(char16_t));
  EXPECT_EQ(TomaTextoLargo(alocado), "Preço");  // the sanitizers catch a leak or a double free
}

}  // namespace
}  // namespace korvane::testing
