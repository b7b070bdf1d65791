// Self-update against the station database and an HTTPS file server on
// loopback, with a publisher key made by the test.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "core/pedido_reinicio.hpp"
#include "service/assinatura_atualizacao.hpp"
#include "service/baixar_atualizacao.hpp"
#include "service/manifesto_atualizacao.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"
#include "service/versao_programa_comparacao.hpp"
#include "testsupport/autoridade_teste.hpp"
#include "testsupport/retaguarda_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AutoridadeTeste;
using testing::RespostaRoteirizada;
using testing::RetaguardaTeste;
using testing::gerenciamento::Instante;
using testing::gerenciamento::SistemaGerenciamentoTest;

// Exercises the self-update from the offered row to the replaced executable, and its building
// blocks on their own. The fixture lays out a program, an older backup and a public key in a
// temporary folder, offers a version in sistema_versao and serves program, manifest and signature
// from a local HTTPS server. A case then spoils one thing, runs a check through Verifica and looks
// at the files, the log and the server's request counts. Prepara must come before each case of a
// table, since cases change files, rows and routes. The last tests cover the manifest's form, its
// signature and version comparison without a database.
struct LiberaChave {
  void operator()(EVP_PKEY* chave) const { EVP_PKEY_free(chave); }
};
struct LiberaBio {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct LiberaContexto {
  void operator()(EVP_MD_CTX* contexto) const { EVP_MD_CTX_free(contexto); }
};

// A key pair of its own, as a publisher would make it.
class ChaveTeste {
 public:
  // The EC generator takes a curve name as a further argument, so it needs its own call. The
  // std::string makes the test compare text and not pointers. The EC key exists to be refused as
  // not Ed25519.
  explicit ChaveTeste(const char* tipo = "ED25519")
      : chave_(std::string(tipo) == "EC" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
                                         : EVP_PKEY_Q_keygen(nullptr, nullptr, tipo)) {
    if (!chave_) throw std::runtime_error("chave de teste não gerada");
  }

  std::string PublicaPem() const {
    const std::unique_ptr<BIO, LiberaBio> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), chave_.get()) != 1) throw std::runtime_error("PEM não gravado");
    char* dados = nullptr;
    // The pointer leads into the BIO's own memory and the text has no terminator, so it is copied
    // by length before the BIO is freed on return.
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return std::string(dados, static_cast<std::size_t>(tamanho));
  }

  // The raw signature, as "openssl pkeyutl -sign -rawin" writes it.
  std::string Assina(const std::string& conteudo) const {
    const std::unique_ptr<EVP_MD_CTX, LiberaContexto> contexto(EVP_MD_CTX_new());
    // An Ed25519 signature is exactly 64 bytes. A P-256 signature in DER form can be longer, so
    // this method serves the default key type only; the EC key is used just for its public half.
    std::string assinatura(64, '\0');
    std::size_t tamanho = assinatura.size();
    // Ed25519 takes no separate digest, hence the null digest argument, and signs in a single call
    // over the whole message instead of in update steps.
    if (!contexto || EVP_DigestSignInit(contexto.get(), nullptr, nullptr, nullptr, chave_.get()) != 1 ||
        EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char*>(conteudo.data()), conteudo.size()) != 1) {
      throw std::runtime_error("assinatura não gerada");
    }
    // The call sets tamanho to the length it wrote, and the string is trimmed to it.
    assinatura.resize(tamanho);
    return assinatura;
  }
  // A manifest's signature as the README has the publisher make it: the
  // context line, then the manifest.
  std::string AssinaManifesto(const std::string& manifesto) const {
    return Assina(MensagemAssinadaManifesto(manifesto));
  }

 private:
  std::unique_ptr<EVP_PKEY, LiberaChave> chave_;
};

// A file that is missing or cannot be opened reads as empty text, so a comparison with the
// expected bytes fails as a normal test failure and throws nothing.
std::string Conteudo(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Grava(const fs::path& arquivo, const std::string& conteudo, fs::perms modo) {
  fs::create_directories(arquivo.parent_path());
  // The temporary stream is closed at the end of this statement, so the content is on file before
  // the mode changes. Setting the mode afterwards with replace makes it exact, whatever the umask
  // was.
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << conteudo;
  fs::permissions(arquivo, modo, fs::perm_options::replace);
}

fs::perms Modo(const fs::path& arquivo) { return fs::status(arquivo).permissions(); }

// Any status can be given, so the same helper serves releases, missing files (404) and redirects
// (302).
RespostaRoteirizada Arquivo(int status, std::string corpo) {
  RespostaRoteirizada resposta;
  resposta.status = status;
  resposta.corpo = std::move(corpo);
  resposta.tipoConteudo = "application/octet-stream";
  return resposta;
}

constexpr const char* kPrograma = "lumaDockLeituraAutomacao";
// The literal is split after \x7f because a hex escape takes every hex digit that follows: written
// together, the E of ELF would become part of the number.
const std::string kVelho = "\x7f" "ELF programa em uso";
// The 34 characters of text are followed by 3000 bytes of 0x90, so the content is not plain text
// and a byte such as number 100 can be changed without touching the readable part.
const std::string kNovo = "\x7f" "ELF programa publicado 26.04.10.1" + std::string(3000, '\x90');
// Differs from kVelho, so a test can tell an untouched backup from one made by the update.
const std::string kBackupAntigo = "backup de uma versao anterior";

// The running program is a file of the test's folder; the publisher's key
// sits where the service looks for it, and the release is served over HTTPS
// by a server whose authority only the download trusts.
class AtualizacaoTest : public SistemaGerenciamentoTest {
 protected:
  void SetUp() override {
    SistemaGerenciamentoTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it must be asked for here
    // before the schema is loaded.
    if (IsSkipped()) return;
    CarregaEsquema();
    // Made once per test and kept outside Pasta(), which Prepara deletes; the servers of all cases
    // share its certificate.
    autoridade_ = std::make_unique<AutoridadeTeste>(home_.Path() / "autoridade");
    Prepara();
  }

  void TearDown() override {
    // The limit is set through a free function and outlives the fixture, so it is put back for the
    // tests that follow. This also runs after a skipped SetUp, where the server pointers are still
    // null and reset does nothing.
    DefineTamanhoMaximoAtualizacaoParaTestes(0);
    retaguarda_.reset();
    semTls_.reset();
    SistemaGerenciamentoTest::TearDown();
  }

  // Back to the start of a case: the old program and backup, the key in
  // place, nothing offered, nothing published, no Ip.ini.
  void Prepara() {
    // Takes TMP/ along with it, so a later look for TMP/ or a .part file tells only about the
    // present case. A TMP that is a symbolic link is removed as a link; its target stays.
    fs::remove_all(Pasta());
    // Mode 0700 differs from the 0755 of an installed release, so the mode alone shows whether the
    // file was replaced.
    Grava(Executavel(), kVelho, fs::perms::owner_all);
    Grava(Backup(), kBackupAntigo, fs::perms::owner_read | fs::perms::owner_write);
    // An earlier case may have left a symbolic link or another user's file under this name.
    // Writing without removing it first would go through the link or keep the foreign owner.
    fs::remove(ArquivoChave());
    Grava(ArquivoChave(), chave_.PublicaPem(), ModoChave());
    fs::remove(home_.Path() / "Conf" / "Ip.ini");
    // Oferece only inserts, so a row left from the case before would stay beside the new one.
    Consulta("delete from sistema_versao");
    DefineTamanhoMaximoAtualizacaoParaTestes(0);
    // A new server: no routes, no counts.
    retaguarda_.reset();
    // A null semTls_ also tells the refusal test that the present case used no plain HTTP server.
    semTls_.reset();
    retaguarda_ =
        std::make_unique<RetaguardaTeste>(autoridade_->ArquivoCertificadoServidor(), autoridade_->ArquivoChaveServidor());
  }

  static fs::perms ModoChave() {
    return fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  }

  fs::path Pasta() const { return home_.Path() / "programa"; }
  fs::path Executavel() const { return Pasta() / kPrograma; }
  fs::path Backup() const { return Pasta() / (std::string(kPrograma) + "_BKP"); }
  fs::path ArquivoChave() const { return home_.Path() / "Conf" / "atualizacao_manifesto_publica.pem"; }
  // The server's Url() already ends in a slash, so the name follows directly; the paths below are
  // what the server sees and begin with their own slash.
  std::string UrlPrograma() const { return retaguarda_->Url() + kPrograma; }
  std::string Caminho() const { return std::string("/") + kPrograma; }
  std::string CaminhoManifesto() const { return Caminho() + ".manifesto"; }
  std::string CaminhoAssinatura() const { return Caminho() + ".manifesto.sig"; }

  // An obligatory version.
  void Oferece(const std::string& versao, const std::string& link) {
    Consulta(
        "insert into sistema_versao (siv_ds_referencia, siv_ds_versao, siv_ds_link, siv_bl_obrigatoria) "
        "values ($1, $2, $3, true)",
        {kPrograma, versao, link});
  }

  static std::string Manifesto(const std::string& conteudo, const std::string& versao = "26.04.10.1",
                               const std::string& programa = kPrograma) {
    // The exact form LeManifestoAtualizacao accepts: three lines, each ended by a single line
    // feed, with the digest taken from the content given. Passing another version or program makes
    // a well-formed manifest that does not match the offer.
    return "programa=" + programa + "\nversao=" + versao + "\nsha256=" + Sha256Hex(conteudo) + "\n";
  }

  // The program, its manifest and the manifest's signature.
  void Publica(const std::string& conteudo, const std::string& manifesto, const std::string& assinatura) {
    // Cases first publish a good release and then call this, or RespondeSempre, again for the same
    // path; they count on the later answer being the one served.
    retaguarda_->RespondeSempre("GET", Caminho(), Arquivo(200, conteudo));
    retaguarda_->RespondeSempre("GET", CaminhoManifesto(), Arquivo(200, manifesto));
    retaguarda_->RespondeSempre("GET", CaminhoAssinatura(), Arquivo(200, assinatura));
  }
  // A release as the publisher makes it: its manifest signed with the key.
  void Publica(const std::string& conteudo, const std::string& versao = "26.04.10.1") {
    const std::string manifesto = Manifesto(conteudo, versao);
    Publica(conteudo, manifesto, chave_.AssinaManifesto(manifesto));
  }

  // The same signed release on a plain HTTP server; gives its base URL.
  std::string PublicaSemTls() {
    // Made without a certificate, so it speaks plain HTTP. Everything it serves is valid, which
    // leaves the scheme of the address as the only ground for refusing it.
    semTls_ = std::make_unique<RetaguardaTeste>();
    const std::string manifesto = Manifesto(kNovo);
    semTls_->RespondeSempre("GET", Caminho(), Arquivo(200, kNovo));
    semTls_->RespondeSempre("GET", CaminhoManifesto(), Arquivo(200, manifesto));
    semTls_->RespondeSempre("GET", CaminhoAssinatura(), Arquivo(200, chave_.AssinaManifesto(manifesto)));
    return semTls_->Url();
  }

  void DefineUrlAtualizacao(const std::string& url) {
    home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\r\nURL_ATUALIZACAO=" + url + "\r\n");
  }

  std::unique_ptr<TSistemaGerenciamento> Gerenciador() {
    auto gerenciador = Novo();
    // Without this the update would replace the executable of the running process, which here is
    // the test program itself.
    gerenciador->DefineExecutavel(Executavel());
    // The server's certificate comes from the test's own authority, which the system does not
    // know; without this the HTTPS download would fail before any of the checks under test.
    gerenciador->DefineAutoridadesDownload(autoridade_->ArquivoCA());
    return gerenciador;
  }

  // True when the check ended in the update's restart request.
  static bool Verifica(TSistemaGerenciamento& gerenciador) {
    try {
      EXPECT_TRUE(gerenciador.ServicoVerificaAtualizacao());
      // The check only starts the fetch on its thread. Waiting here makes the outcome certain by
      // the time the caller looks at files and counts; the restart request of a good release
      // leaves from this point.
      gerenciador.ConcluiAtualizacaoPendente(true);
      return false;
    } catch (const PedidoReinicio& pedido) {
      // Checks where the request came from, so a restart asked for by another part, such as a lost
      // connection, does not pass for an update.
      EXPECT_EQ(pedido.origem, "TSistemaGerenciamento.BaixarAtualizacao");
      return true;
    }
  }

  std::vector<std::string> LogDesde(std::size_t inicio) {
    std::vector<std::string> linhas = Log();
    // The min keeps the range valid when the log has fewer lines than inicio; the result is then
    // empty.
    linhas.erase(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(std::min(inicio, linhas.size())));
    return linhas;
  }

  ChaveTeste chave_;
  std::unique_ptr<AutoridadeTeste> autoridade_;
  std::unique_ptr<RetaguardaTeste> retaguarda_;
  std::unique_ptr<RetaguardaTeste> semTls_;
};

bool WaitUntil(const std::function<bool()>& condicao) {
  // Waits up to 300 times 100 ms, about 30 seconds, and looks once more after the last sleep.
  for (int i = 0; i < 300; ++i) {
    if (condicao()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condicao();
}

bool Contem(const std::vector<std::string>& linhas, const std::string& inicio, const std::string& trecho) {
  for (const auto& l : linhas) {
    // Both parts must be in the same line: inicio at its very start, trecho anywhere. An empty
    // inicio accepts any line, and an empty trecho asks for the start alone.
    if (l.rfind(inicio, 0) == 0 && l.find(trecho) != std::string::npos) return true;
  }
  return false;
}

TEST_F(AtualizacaoTest, SignedNewerObligatoryReleaseReplacesTheProgramKeepsABackupAndRestarts) {
  struct Caso {
    std::string descricao;
    bool linkNoBanco;
    std::string urlIni;  // Ip.ini's URL_ATUALIZACAO, used when the row has no link
  };
  const std::vector<Caso> casos = {
      {"link of the row", true, ""},
      {"base URL of Ip.ini", false, "<url>"},
      {"base URL without its final slash", false, "<url-sem-barra>"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    Prepara();
    // An empty link in the row is what sends the manager to URL_ATUALIZACAO.
    Oferece("26.04.10.1", caso.linkNoBanco ? UrlPrograma() : "");
    std::string base = retaguarda_->Url();
    // The base then lacks its final slash, yet the log line expected below must still show the
    // same full address as in the other cases.
    if (caso.urlIni == "<url-sem-barra>") base.pop_back();
    if (!caso.urlIni.empty()) DefineUrlAtualizacao(base);
    Publica(kNovo);
    const std::size_t inicio = Log().size();

    // A new manager for each case has no earlier check behind it, so the 600 second interval does
    // not hold this one back.
    EXPECT_TRUE(Verifica(*Gerenciador()));

    EXPECT_EQ(Conteudo(Executavel()), kNovo);
    EXPECT_EQ(Modo(Executavel()), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    // The backup holds the program that was running; the older backup is gone.
    EXPECT_EQ(Conteudo(Backup()), kVelho);
    EXPECT_FALSE(fs::exists(Pasta() / "TMP" / (std::string(kPrograma) + ".part")));
    EXPECT_FALSE(fs::exists(Pasta() / "TMP" / (std::string(kPrograma) + "_BKP.part")));
    // One request for the program is enough: the bytes that were verified are the ones installed.
    EXPECT_EQ(retaguarda_->Contagem(Caminho()), 1u);

    const std::vector<std::string> esperadas = {
        "SistemaGerenciamento - ServicoVerificaAtualizacao - Atualizar Versao -> Atual: 26.04.5.1 atualizando para: "
        "26.04.10.1",
        "SistemaGerenciamento - BaixarAtualizacao: " + UrlPrograma(),
        "SistemaGerenciamento - BaixarAtualizacao - Concluida",
        "SistemaGerenciamento - SubstituirExecutavel - Inicio",
        Backup().string(),
        Executavel().string(),
        "SistemaGerenciamento - SubstituirExecutavel - Concluido",
    };
    const std::vector<std::string> linhas = LogDesde(inicio);
    // Looks for the lines as an ordered subsequence: each search begins where the last one
    // matched, so other lines may stand between them, but a line out of order is reported as
    // missing.
    auto proxima = linhas.begin();
    for (const std::string& esperada : esperadas) {
      proxima = std::find(proxima, linhas.end(), esperada);
      ASSERT_NE(proxima, linhas.end()) << "missing, or out of order: " << esperada;
    }
  }
}

TEST_F(AtualizacaoTest, RefusedOrNotOfferedReleaseLeavesTheProgramAndItsBackupAlone) {
  const std::string recusada = "SistemaGerenciamento - BaixarAtualizacao - Recusada: ";
  const std::string naoObrigatoria =
      "SistemaGerenciamento - ServicoVerificaAtualizacao - Atualizacao nao obrigatoria para 26.04.5.1 < ";
  // prepara spoils an otherwise good release; the log must then hold a line that begins with
  // inicioLinha and contains trecho, so a refusal for a different reason fails the case.
  struct Caso {
    std::string descricao;
    std::function<void()> prepara;
    std::string inicioLinha;
    std::string trecho;
    bool baixaPrograma;  // the executable itself is asked for before the refusal
  };
  // A valid Ed25519 key that is not the installed one: what it signs is well formed but must not
  // match.
  const ChaveTeste outraChave;
  const std::string manifesto = Manifesto(kNovo);
  const std::vector<Caso> casos = {
      {"bytes changed after signing",
       [&] {
         std::string alterado = kNovo;
         // Byte 100 lies in the padding and goes from 0x90 to 0x91. The size stays the same and
         // manifest and signature are still valid, so only the digest of the downloaded program
         // can reveal the change.
         alterado[100] ^= 1;
         Publica(alterado, manifesto, chave_.AssinaManifesto(manifesto));
       },
       recusada, "nao confere com o manifesto", true},
      {"manifest signed by another key", [&] { Publica(kNovo, manifesto, outraChave.AssinaManifesto(manifesto)); },
       recusada, "a assinatura nao confere com o manifesto", false},
      {"manifest changed after signing",
       [&] { Publica(kNovo, Manifesto(kNovo, "26.04.11.1"), chave_.AssinaManifesto(manifesto)); }, recusada,
       "a assinatura nao confere com o manifesto", false},
      {"an older release signed with the same key offered as newer", [this] { Publica(kNovo, "26.04.4.1"); },
       recusada, "o manifesto e da versao 26.04.4.1, oferecida 26.04.10.1", false},
      {"a row newer than the version of the file", [this] { Publica(kNovo, "26.04.5.1"); }, recusada,
       "o manifesto e da versao 26.04.5.1, oferecida 26.04.10.1", false},
      {"the running program's own bytes", [this] { Publica(kVelho); }, recusada,
       "e o proprio programa em uso", true},
      {"manifest of another program",
       [&] {
         // Signed with the right key, so the signature passes and the program name alone leads to
         // the refusal.
         const std::string outro = Manifesto(kNovo, "26.04.10.1", "outroPrograma");
         Publica(kNovo, outro, chave_.AssinaManifesto(outro));
       },
       recusada, "manifesto de outro programa: outroPrograma", false},
      {"manifest signed the old way, over its bytes alone",
       [&] { Publica(kNovo, manifesto, chave_.Assina(manifesto)); }, recusada,
       "a assinatura nao confere com o manifesto", false},
      {"manifest not in its form",
       [&] {
         // The version appears twice. Because the signature is made over this longer text it is
         // valid, and the refusal must come from reading the form.
         const std::string torto = manifesto + "versao=26.04.11.1\n";
         Publica(kNovo, torto, chave_.AssinaManifesto(torto));
       },
       recusada, "manifesto invalido", false},
      {"manifest missing",
       [this] { retaguarda_->RespondeSempre("GET", CaminhoManifesto(), Arquivo(404, "")); },
       recusada, "resposta HTTP 404", false},
      {"signature missing",
       [this] { retaguarda_->RespondeSempre("GET", CaminhoAssinatura(), Arquivo(404, "")); },
       recusada, "resposta HTTP 404", false},
      {"signature cut short", [&] { Publica(kNovo, manifesto, chave_.AssinaManifesto(manifesto).substr(0, 63)); },
       recusada, "assinatura com 63 bytes", false},
      {"signature with a line break after it",
       [&] { Publica(kNovo, manifesto, chave_.AssinaManifesto(manifesto) + "\n"); }, recusada,
       "assinatura com 65 bytes", false},
      {"program missing",
       [this] { retaguarda_->RespondeSempre("GET", Caminho(), Arquivo(404, "")); }, recusada,
       "resposta HTTP 404", true},
      {"program behind a redirect",
       [this] {
         RespostaRoteirizada desvio = Arquivo(302, "");
         desvio.cabecalhos = {{"Location", retaguarda_->Url() + "outro"}};
         retaguarda_->RespondeSempre("GET", Caminho(), desvio);
         // The target serves the good program, so a download that followed the redirect would
         // install it and fail this case.
         retaguarda_->RespondeSempre("GET", "/outro", Arquivo(200, kNovo));
       },
       recusada, "resposta HTTP 302", true},
      {"program over the size limit",
       [] { DefineTamanhoMaximoAtualizacaoParaTestes(kNovo.size() - 1); },
       recusada, "excede o limite de " + std::to_string(kNovo.size() - 1) + " bytes", true},
      {"empty program", [this] { Publica(""); }, recusada, "arquivo vazio", true},
      {"no public key", [this] { fs::remove(ArquivoChave()); }, recusada, "nao encontrada", false},
      {"public key writable by others",
       [this] {
         fs::permissions(ArquivoChave(), fs::perms::others_write, fs::perm_options::add);
       },
       recusada, "pode ser alterada pelo grupo ou por outros", false},
      {"public key writable by its group",
       [this] { fs::permissions(ArquivoChave(), fs::perms::group_write, fs::perm_options::add); },
       recusada, "pode ser alterada pelo grupo ou por outros", false},
      {"public key through a symbolic link",
       [this] {
         const fs::path real = home_.Path() / "Conf" / "chave_real.pem";
         // The key behind the link is the right one with the right mode; the link itself is the
         // reason to refuse.
         fs::rename(ArquivoChave(), real);
         fs::create_symlink(real, ArquivoChave());
       },
       recusada, "link simbolico", false},
      {"public key not Ed25519",
       [this] { Grava(ArquivoChave(), ChaveTeste("EC").PublicaPem(), ModoChave()); }, recusada,
       "nao e uma chave Ed25519", false},
      {"public key file without a key",
       [this] { Grava(ArquivoChave(), "nada aqui\n", ModoChave()); }, recusada,
       "nao contem uma chave publica PEM", false},
      {"http:// link",
       [this] { Consulta("update sistema_versao set siv_ds_link = $1", {PublicaSemTls() + kPrograma}); }, recusada,
       "o endereco nao e HTTPS: http://127.0.0.1:", false},
      {"no link and no URL_ATUALIZACAO",
       [this] { Consulta("update sistema_versao set siv_ds_link = ''"); }, recusada,
       "sem link em sistema_versao e sem URL_ATUALIZACAO", false},
      {"no link and an http:// URL_ATUALIZACAO",
       [this] {
         // A null link must lead to URL_ATUALIZACAO just as an empty one does.
         Consulta("update sistema_versao set siv_ds_link = null");
         DefineUrlAtualizacao(PublicaSemTls());
       },
       recusada, "o endereco nao e HTTPS: http://127.0.0.1:", false},
      {"same version",
       [this] { Consulta("update sistema_versao set siv_ds_versao = '26.04.5.1'"); },
       naoObrigatoria, "26.04.5.1", false},
      {"older version",
       [this] { Consulta("update sistema_versao set siv_ds_versao = '26.04.4.9'"); },
       naoObrigatoria, "26.04.4.9", false},
      {"older version that sorts after as text",
       [this] { Consulta("update sistema_versao set siv_ds_versao = '3.0.0.0'"); },
       naoObrigatoria, "3.0.0.0", false},
      {"same version written differently",
       [this] { Consulta("update sistema_versao set siv_ds_versao = '26.4.5.1'"); },
       naoObrigatoria, "26.4.5.1", false},
      {"not a version",
       [this] { Consulta("update sistema_versao set siv_ds_versao = 'nova'"); }, naoObrigatoria,
       "nova", false},
      {"newer but not obligatory",
       [this] { Consulta("update sistema_versao set siv_bl_obrigatoria = false"); },
       naoObrigatoria, "26.04.10.1", false},
  };
  std::vector<Caso> todos = casos;
  if (::geteuid() == 0) {
    // Only root may give the file away to test it.
    todos.push_back({"public key of another user",
                     [this] { ASSERT_EQ(::chown(ArquivoChave().c_str(), 12345, 0), 0); }, recusada,
                     "pertence ao usuario 12345", false});
  }
  // The order below matters: the good offer and release come first so that prepara can override a
  // part of them, and the log position is taken last so that only lines of the check count.
  for (const Caso& caso : todos) {
    SCOPED_TRACE(caso.descricao);
    Prepara();
    Oferece("26.04.10.1", UrlPrograma());
    Publica(kNovo);
    caso.prepara();
    const std::size_t inicio = Log().size();

    EXPECT_FALSE(Verifica(*Gerenciador()));

    EXPECT_EQ(Conteudo(Executavel()), kVelho);
    EXPECT_EQ(Modo(Executavel()), fs::perms::owner_all);
    EXPECT_EQ(Conteudo(Backup()), kBackupAntigo);
    // The replacement creates TMP/ before anything else, so its absence shows that the replacement
    // was not even begun.
    EXPECT_FALSE(fs::exists(Pasta() / "TMP"));
    // Manifest and signature are judged before the program is asked for. A case they already
    // refuse costs no download, while one that turns on the program's own answer or bytes costs
    // exactly one.
    EXPECT_EQ(retaguarda_->Contagem(Caminho()), caso.baixaPrograma ? 1u : 0u);
    if (semTls_) {
      // The plain HTTP address must be refused before a single request goes out, not after looking
      // at the answer.
      EXPECT_TRUE(semTls_->Requisicoes().empty());
    }
    const std::vector<std::string> linhas = LogDesde(inicio);
    EXPECT_TRUE(Contem(linhas, caso.inicioLinha, caso.trecho)) << caso.inicioLinha << "..." << caso.trecho;
    EXPECT_FALSE(Contem(linhas, "SistemaGerenciamento - SubstituirExecutavel", ""));
  }
}

// The release passes every check here and the failure lies in the file system. The running program
// and the older backup must survive it, and no restart may be asked for.
TEST_F(AtualizacaoTest, ReplacementThatFailsKeepsTheRunningProgramAndDoesNotRestart) {
  struct Caso {
    std::string descricao;
    std::function<void()> bloqueia;
  };
  const Caso casos[] = {
      {"TMP is a file", [this] { Grava(Pasta() / "TMP", "x", fs::perms::owner_all); }},
      {"the part file's name is a folder with something in it",
       [this] {
         // The leftover of an earlier attempt is removed with unlink, which cannot remove a
         // folder, so the replacement stops before it writes anything.
         Grava(Pasta() / "TMP" / (std::string(kPrograma) + ".part") / "dentro", "x", fs::perms::owner_all);
       }},
  };
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  // TMP on another file system: everything up to the final rename works,
  // the rename itself fails (EXDEV) and must leave the older backup alone.
  std::error_code semShm;
  fs::path outroSistema;
  struct stat dadosShm {}, dadosHome {};
  // Different device numbers mean that a rename between the two places fails. Where /dev/shm is
  // absent or on the same device, this case is left out.
  if (::stat("/dev/shm", &dadosShm) == 0 && ::stat(home_.Path().c_str(), &dadosHome) == 0 &&
      dadosShm.st_dev != dadosHome.st_dev) {
    std::string modelo = "/dev/shm/korvane-tmp-XXXXXX";
    // mkdtemp writes the chosen name over the X characters in place, which is why the modifiable
    // buffer is passed and then kept as the path.
    if (::mkdtemp(modelo.data()) != nullptr) outroSistema = modelo;
  }
  // With TMP/ linked to the other device the hard link for the backup fails as well, so the copy
  // is used; the rename of the new program is then the first step that cannot succeed.
  if (!outroSistema.empty()) {
    todos.push_back({"the final rename fails", [&] {
                       fs::create_directories(Pasta());
                       fs::create_directory_symlink(outroSistema, Pasta() / "TMP");
                     }});
  }
  for (const Caso& caso : todos) {
    SCOPED_TRACE(caso.descricao);
    Prepara();
    Oferece("26.04.10.1", UrlPrograma());
    Publica(kNovo);
    caso.bloqueia();
    const std::size_t inicio = Log().size();

    EXPECT_FALSE(Verifica(*Gerenciador()));

    EXPECT_EQ(Conteudo(Executavel()), kVelho);
    EXPECT_EQ(Conteudo(Backup()), kBackupAntigo);
    const std::vector<std::string> linhas = LogDesde(inicio);
    // Without this line the test could pass because of an earlier refusal; it shows that the
    // release was accepted and the replacement begun.
    EXPECT_TRUE(testing::gerenciamento::TemLinha(linhas, "SistemaGerenciamento - SubstituirExecutavel - Inicio"));
    EXPECT_FALSE(testing::gerenciamento::TemLinha(linhas, "SistemaGerenciamento - SubstituirExecutavel - Concluido"));
    EXPECT_TRUE(Contem(linhas, "", "Erro: ")) << "no logged reason";
  }
  // The folder is outside the temporary home and must be removed by hand; the error code keeps a
  // failed removal from throwing.
  if (!outroSistema.empty()) fs::remove_all(outroSistema, semShm);
}

TEST_F(AtualizacaoTest, ReleaseRefusedForWhatItIsIsNotFetchedAgainUntilItsRowChanges) {
  // The row says 26.04.10.1, the signed manifest of the file says 26.04.5.1.
  Oferece("26.04.10.1", UrlPrograma());
  Publica(kNovo, "26.04.5.1");
  // One manager serves all the checks, because the memory of a refused row belongs to the
  // instance.
  auto gerenciador = Gerenciador();
  const std::string recusa = "SistemaGerenciamento - BaixarAtualizacao - Recusada: ";
  for (int verificacao = 0; verificacao < 3; ++verificacao) {
    // Steps of 600 seconds (0, 600, 1200) are just enough for each check to run, so a single fetch
    // is due to the remembered refusal and not to the interval.
    Relogio(Instante(7, 8, 9) + std::chrono::seconds(600 * verificacao));
    EXPECT_FALSE(Verifica(*gerenciador));
  }
  EXPECT_EQ(retaguarda_->Contagem(CaminhoManifesto()), 1u);
  // The wrong version is already clear from the manifest, so the program is not downloaded at all.
  EXPECT_EQ(retaguarda_->Contagem(Caminho()), 0u);
  EXPECT_EQ(testing::gerenciamento::ComecandoCom(Log(), recusa), 1);
  EXPECT_EQ(Conteudo(Executavel()), kVelho);

  // A new row: fetched again, and this one is good.
  Consulta("update sistema_versao set siv_ds_versao = '26.04.11.1'");
  Publica(kNovo, "26.04.11.1");
  // 600 seconds after the last check at 1200, so this one runs too.
  Relogio(Instante(7, 8, 9) + std::chrono::seconds(1800));
  EXPECT_TRUE(Verifica(*gerenciador));
  EXPECT_EQ(Conteudo(Executavel()), kNovo);
  EXPECT_EQ(Conteudo(Backup()), kVelho);
}

// The release is fetched on a thread of its own: a slow server never holds
// the pass (and with it the reading cycle); the pass after the fetch ended
// installs it, and a manager that goes away cancels a fetch still running.
TEST_F(AtualizacaoTest, SlowReleaseIsFetchedBesideThePassesAndInstalledBetweenThem) {
  using Relogio = std::chrono::steady_clock;
  Oferece("26.04.10.1", UrlPrograma());
  Publica(kNovo);
  RespostaRoteirizada lenta = Arquivo(200, kNovo);
  // Twice the 3 seconds allowed to a check below: a check that waited for the program could not
  // return in time.
  lenta.atraso = std::chrono::seconds(6);
  retaguarda_->RespondeSempre("GET", Caminho(), lenta);
  auto gerenciador = Gerenciador();

  const auto inicio = Relogio::now();
  EXPECT_TRUE(gerenciador->ServicoVerificaAtualizacao());
  EXPECT_LT(Relogio::now() - inicio, std::chrono::seconds(3));
  EXPECT_TRUE(gerenciador->AtualizacaoEmAndamento());
  EXPECT_EQ(Conteudo(Executavel()), kVelho);
  // The next passes while it runs: nothing new is started, nothing waits.
  const auto passo = Relogio::now();
  EXPECT_TRUE(gerenciador->ServicoVerificaAtualizacao());
  EXPECT_LT(Relogio::now() - passo, std::chrono::seconds(3));
  // At most one, not exactly one: the thread may not have reached the server yet.
  EXPECT_LE(retaguarda_->Contagem(CaminhoManifesto()), 1u);

  // Once the program has been asked for, manifest and signature were accepted and the fetch is
  // inside the slow answer.
  ASSERT_TRUE(WaitUntil([&] { return retaguarda_->Contagem(Caminho()) == 1; }));
  bool reiniciou = false;
  for (int i = 0; i < 200 && !reiniciou; ++i) {
    try {
      // Calls the check directly because Verifica would wait for the fetch; the point is that a
      // later pass finds the ended fetch and installs it. The 200 rounds allow at least 20 seconds
      // against the delay of 6.
      gerenciador->ServicoVerificaAtualizacao();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const PedidoReinicio&) {
      reiniciou = true;
    }
  }
  EXPECT_TRUE(reiniciou);
  EXPECT_EQ(Conteudo(Executavel()), kNovo);

  // A fetch still running when the manager goes: cancelled, nothing installed.
  Prepara();
  Oferece("26.04.10.1", UrlPrograma());
  Publica(kNovo);
  lenta.atraso = std::chrono::seconds(60);
  retaguarda_->RespondeSempre("GET", Caminho(), lenta);
  auto outro = Gerenciador();
  EXPECT_TRUE(outro->ServicoVerificaAtualizacao());
  // Makes sure the manager is destroyed in the middle of the download and not before it began.
  ASSERT_TRUE(WaitUntil([&] { return retaguarda_->Contagem(Caminho()) == 1; }));
  const auto fim = Relogio::now();
  outro.reset();
  // A destructor that waited for the full answer would take about 60 seconds; less than 10 shows
  // that the fetch was cancelled.
  EXPECT_LT(Relogio::now() - fim, std::chrono::seconds(10));
  EXPECT_EQ(Conteudo(Executavel()), kVelho);
}

TEST_F(AtualizacaoTest, CheckRunsAtMostEvery600Seconds) {
  // Offered and obligatory, but its manifest cannot be fetched: every check
  // that runs asks the server once.
  Oferece("26.04.10.1", UrlPrograma());
  retaguarda_->RespondeSempre("GET", Caminho(), Arquivo(200, kNovo));
  const std::string versaoAtual = "SistemaGerenciamento - ServicoVerificaAtualizacao - Versao Atual: 26.04.5.1";
  auto gerenciador = Gerenciador();

  // consultas is the total since the start of the test, not the number for this step.
  struct Passo {
    std::chrono::seconds depois;
    std::size_t consultas;
  };
  // The limit counts from the last check that ran: 599 seconds after the first is too early and
  // 600 is enough; 1199 is again 599 after the second, and 1200 runs the third.
  const Passo passos[] = {{0s, 1}, {1s, 1}, {599s, 1}, {600s, 2}, {1199s, 2}, {1200s, 3}};
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.depois.count());
    Relogio(Instante(7, 8, 9) + passo.depois);
    EXPECT_FALSE(Verifica(*gerenciador));
    EXPECT_EQ(testing::gerenciamento::ComecandoCom(Log(), versaoAtual), static_cast<int>(passo.consultas));
    // A manifest that could not be fetched is not remembered as a refused release, so each check
    // that runs asks for it again.
    EXPECT_EQ(retaguarda_->Contagem(CaminhoManifesto()), passo.consultas);
  }
  EXPECT_EQ(gerenciador->HoraAtualizacao(), TDateTime::DeInstante(Instante(7, 8, 9) + 1200s));
  // The line of the first check: 07:08:09 plus 600 seconds is 07:18:09.
  EXPECT_TRUE(testing::gerenciamento::TemLinha(
      Log(), "SistemaGerenciamento - ServicoVerificaAtualizacao (lumaDockLeituraAutomacao) Proxima: 05/03/2024 07:18:09"));
}

TEST_F(AtualizacaoTest, VersionRowIsReadByBoundNameAndADatabaseErrorGivesTheStartingValue) {
  // The apostrophe in the first name would end a quoted literal if the name were pasted into the
  // statement, so finding its row shows that it is bound. The second row leaves link, obligatory
  // flag and notification null.
  Consulta(
      "insert into sistema_versao (siv_ds_referencia, siv_ds_versao, siv_ds_link, siv_bl_obrigatoria, "
      "siv_ds_notificacao) values ($1, $2, $3, $4, $5), ($6, $7, null, null, null)",
      {"d'Ávila", "26.05.1.1", "https://arquivos.example/p", true, "nova versao", kPrograma, "26.04.6.1"});
  auto gerenciador = Gerenciador();
  // esperado also fixes the kind of value: Boolean for srvObrigatoria and text for the others,
  // even when there is no row or the column is null.
  struct Caso {
    std::string programa;
    TTipoVersao tipo;
    Variante esperado;
  };
  const Caso casos[] = {
      {"d'Ávila", TTipoVersao::Versao, Variante("26.05.1.1")},
      {"d'Ávila", TTipoVersao::Link, Variante("https://arquivos.example/p")},
      {"d'Ávila", TTipoVersao::srvObrigatoria, Variante(true)},
      {"d'Ávila", TTipoVersao::srvNotificacao, Variante("nova versao")},
      {kPrograma, TTipoVersao::Versao, Variante("26.04.6.1")},
      {kPrograma, TTipoVersao::Link, Variante("")},
      {kPrograma, TTipoVersao::srvObrigatoria, Variante(false)},
      {"ausente", TTipoVersao::Versao, Variante("")},
      {"ausente", TTipoVersao::srvObrigatoria, Variante(false)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.programa + " " + std::to_string(static_cast<int>(caso.tipo)));
    EXPECT_EQ(gerenciador->SistemaVersaoBuscaDado(caso.programa, caso.tipo), caso.esperado);
  }

  // Makes the next reads fail with a real database error instead of finding no row.
  Consulta("drop table sistema_versao");
  EXPECT_EQ(gerenciador->SistemaVersaoBuscaDado(kPrograma, TTipoVersao::Versao), Variante(""));
  EXPECT_EQ(gerenciador->SistemaVersaoBuscaDado(kPrograma, TTipoVersao::srvObrigatoria), Variante(false));
  // One line for each of the two failed reads. It is counted before Verifica, whose own read of
  // the missing table could add more.
  EXPECT_EQ(testing::gerenciamento::ComecandoCom(Log(), "Exception SistemaVersaoBuscaDado: "), 2);
  // An unreadable row is no update.
  EXPECT_FALSE(Verifica(*gerenciador));
  EXPECT_EQ(Conteudo(Executavel()), kVelho);
}

TEST(ManifestoAtualizacao, OnlyItsExactFormIsRead) {
  const std::string sha(64, 'a');
  // The refused texts below are this one with something changed, added or left out; the one with
  // its names in another order is still accepted.
  const std::string valido = "programa=p\nversao=26.04.6.1\nsha256=" + sha + "\n";
  struct Caso {
    std::string descricao;
    std::string texto;
    bool lido;
  };
  const Caso casos[] = {
      {"as written", valido, true},
      {"names in another order", "sha256=" + sha + "\nprograma=p\nversao=26.04.6.1\n", true},
      {"CR LF line ends", "programa=p\r\nversao=26.04.6.1\r\nsha256=" + sha + "\r\n", false},
      {"a stray CR after a value", "programa=p\nversao=26.04.6.1\r\nsha256=" + sha + "\n", false},
      {"a blank line", "programa=p\n\nversao=26.04.6.1\nsha256=" + sha + "\n", false},
      {"a blank line at the end", valido + "\n", false},
      {"no line end after the last line", valido.substr(0, valido.size() - 1), false},
      {"a blank after a value", "programa=p \nversao=26.04.6.1\nsha256=" + sha + "\n", false},
      {"a blank before a value", "programa=p\nversao= 26.04.6.1\nsha256=" + sha + "\n", false},
      {"a tab after the digest", "programa=p\nversao=26.04.6.1\nsha256=" + sha + "\t\n", false},
      {"a blank around the name", "programa =p\nversao=26.04.6.1\nsha256=" + sha + "\n", false},
      {"leading zeros in the version", "programa=p\nversao=026.04.6.1\nsha256=" + sha + "\n", false},
      {"leading zeros in a part", "programa=p\nversao=26.04.006.1\nsha256=" + sha + "\n", false},
      {"upper-case digest", "programa=p\nversao=26.04.6.1\nsha256=" + std::string(64, 'A') + "\n", false},
      {"mixed-case digest", "programa=p\nversao=26.04.6.1\nsha256=" + std::string(63, 'a') + "B\n", false},
      {"a name missing", "programa=p\nversao=26.04.6.1\n", false},
      {"a name twice", valido + "programa=q\n", false},
      {"an unknown name", valido + "assinante=x\n", false},
      {"a line without =", valido + "lixo\n", false},
      {"an empty value", "programa=\nversao=26.04.6.1\nsha256=" + sha + "\n", false},
      {"a version that is not one", "programa=p\nversao=nova\nsha256=" + sha + "\n", false},
      {"a short digest", "programa=p\nversao=26.04.6.1\nsha256=" + sha.substr(1) + "\n", false},
      {"a digest that is not hexadecimal", "programa=p\nversao=26.04.6.1\nsha256=" + std::string(64, 'g') + "\n",
       false},
      {"too long", valido + std::string(kTamanhoMaximoManifesto, '\n'), false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    const auto manifesto = LeManifestoAtualizacao(caso.texto);
    // Stops the test on a wrong verdict, so the values are compared only for a text that was
    // rightly read.
    ASSERT_EQ(manifesto.has_value(), caso.lido);
    if (manifesto) {
      EXPECT_EQ(manifesto->programa, "p");
      EXPECT_EQ(manifesto->versao, "26.04.6.1");
      EXPECT_EQ(manifesto->sha256, sha);
    }
  }
  // The known SHA-256 of empty input. The other tests use Sha256Hex to make their manifests, so an
  // error in it could go unseen there; this value ties it to the standard.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ManifestoAtualizacao, ItsSignatureIsNeverAPlainSignatureOfAnyFilesBytes) {
  // The publisher's two keys as the README has them made, and the station's
  // copies of their public halves.
  testing::TempKorvaneHome home;
  const ChaveTeste executaveis;
  const ChaveTeste manifestos;
  const fs::path chaveExecutaveis = home.Path() / "atualizacao_publica.pem";
  const fs::path chaveManifestos = home.Path() / "atualizacao_manifesto_publica.pem";
  // Mode 0644: a key file that the group or others may write would be refused.
  const auto modo = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  Grava(chaveExecutaveis, executaveis.PublicaPem(), modo);
  Grava(chaveManifestos, manifestos.PublicaPem(), modo);
  const auto velha = ChavePublicaAtualizacao::Carrega(chaveExecutaveis);
  const auto nova = ChavePublicaAtualizacao::Carrega(chaveManifestos);

  const std::string manifesto = "programa=lumaDockLeituraAutomacao\nversao=26.04.6.1\nsha256=" + Sha256Hex(kNovo) + "\n";
  const std::string assinatura = manifestos.AssinaManifesto(manifesto);
  // The one combination that must pass: right key, context line and manifest. It shows that the
  // refusals below do not come from a broken key or signature.
  EXPECT_TRUE(nova.Confere(MensagemAssinadaManifesto(manifesto), assinatura));
  // An older program checks a plain Ed25519 signature of the file it got:
  // served the manifest (or what was signed) with this signature, it refuses.
  for (const auto* chave : {&velha, &nova}) {
    // Checked against the manifest's bare bytes the signature fails even with the key that made
    // it, because the context line was signed too.
    EXPECT_FALSE(chave->Confere(manifesto, assinatura));
  }
  // With the context line in place the other key must still refuse, so the two keys cannot stand
  // in for each other.
  EXPECT_FALSE(velha.Confere(MensagemAssinadaManifesto(manifesto), assinatura));
  // And the other way: a signature of an executable never passes for a manifest's.
  EXPECT_FALSE(nova.Confere(MensagemAssinadaManifesto(manifesto), executaveis.Assina(manifesto)));
  // Signing the full message with the executables' key does not help either: here the form is
  // right and only the key is wrong.
  EXPECT_FALSE(nova.Confere(MensagemAssinadaManifesto(manifesto),
                            executaveis.Assina(MensagemAssinadaManifesto(manifesto))));
}

TEST(VersaoMaisNova, ComparesDottedNumbersPartByPart) {
  struct Caso {
    const char* oferecida;
    const char* atual;
    bool maisNova;
  };
  const Caso casos[] = {
      {"26.04.10.1", "26.04.5.1", true},   // text order would say older
      {"26.04.5.1", "26.04.10.1", false},  // text order would say newer
      {"26.04.5.1", "26.04.5.1", false},
      {"26.04.5.2", "26.04.5.1", true},
      {"26.05", "26.04.5.1", true},
      {"27", "26.04.5.1", true},
      {"3.0.0.0", "26.04.5.1", false},  // text order would say newer
      {"26.4.5.1", "26.04.5.1", false},
      {"26.04.5", "26.04.5.0", false},
      {"26.04.5.0.1", "26.04.5", true},
      {" 26.04.6.1\r\n", "26.04.5.1", true},
      {"", "26.04.5.1", false},
      {"26.04.x", "26.04.5.1", false},
      {"v26.05", "26.04.5.1", false},
      {"26..5", "26.04.5.1", false},
      {"26.05.", "26.04.5.1", false},
      {".27", "26.04.5.1", false},
      {"-27", "26.04.5.1", false},
      {"26.04.5.1 beta", "26.04.5.1", false},
      {"9999999999.0", "26.04.5.1", false},  // a part too long is no version
      {"27.0", "versao", false},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(VersaoMaisNova(caso.oferecida, caso.atual), caso.maisNova)
        << '"' << caso.oferecida << "\" vs \"" << caso.atual << '"';
  }
}

}  // namespace
}  // namespace korvane
