/*
 * Exercises how the program reads its surroundings: command line, INI files, text files, machine
 * identity and external address. File tests work in a temporary Korvane home, where WriteFile puts
 * the input before the routine under test is called. The command line is shared by the whole
 * process, so a test that depends on it sets it first with DefineLinhaComando. The external
 * address test runs against a small HTTP server on its own thread, reached through a URL written
 * to the INI file.
 */
#include "core/parametros.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/paths.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::TempKorvaneHome;

// Passing true makes ModoDebug ignore the DEBUG word and report the debugger alone. Tests that
// expect debug mode to be off skip themselves when this holds.
bool SobDepurador() { return ModoDebug(true); }

TEST(ExisteParametro, ComparaCadaPalavraExatamenteIncluindoAPalavraZero) {
  struct Caso {
    std::vector<std::string> linha;
    std::string texto;
    bool esperado;
  };
  // Words match whole, with case and blanks intact, so " DEBUG" is not "DEBUG". Word zero takes
  // part with its full path, not its bare file name. Empty text is found only if an empty word was
  // really passed, and an empty command line finds nothing.
  const std::vector<Caso> casos = {
      {{"/opt/korvane/lumaDockLeituraAutomacao", "DEBUG"}, "DEBUG", true},
      {{"/opt/korvane/lumaDockLeituraAutomacao", "debug"}, "DEBUG", false},
      {{"/opt/korvane/lumaDockLeituraAutomacao", "DEBUG"}, "debug", false},
      {{"/opt/korvane/lumaDockLeituraAutomacao", "x", "y", "DEBUG"}, "DEBUG", true},
      {{"/opt/korvane/lumaDockLeituraAutomacao", "DEBUGX", " DEBUG"}, "DEBUG", false},
      {{"/opt/korvane/lumaDockLeituraAutomacao"}, "/opt/korvane/lumaDockLeituraAutomacao", true},
      {{"/opt/korvane/lumaDockLeituraAutomacao"}, "lumaDockLeituraAutomacao", false},
      {{"/opt/korvane/lumaDockLeituraAutomacao", ""}, "", true},
      {{"/opt/korvane/lumaDockLeituraAutomacao"}, "", false},
      {{}, "DEBUG", false},
  };
  for (const auto& caso : casos) {
    // Replaces the command line for the whole process, and it stays replaced after the loop.
    DefineLinhaComando(caso.linha);
    EXPECT_EQ(ExisteParametro(caso.texto), caso.esperado) << caso.texto << " / " << caso.linha.size();
  }
}

TEST(ModoDebug, PalavraDebugContaSoSemOSinalDeDepurador) {
  if (SobDepurador()) GTEST_SKIP() << "running under a debugger";
  DefineLinhaComando({"prog", "DEBUG"});
  EXPECT_TRUE(ModoDebug());
  // The same command line as above, but the word no longer counts.
  EXPECT_FALSE(ModoDebug(true));
  DefineLinhaComando({"prog", "debug"});
  EXPECT_FALSE(ModoDebug());
}

TEST(LinhaComando, ReferenciaAntigaContinuaValidaAposTroca) {
  DefineLinhaComando({"prog", "um"});
  // Held as a reference on purpose: replacing the command line must leave the earlier list alive
  // and unchanged, or this would dangle.
  const auto& antiga = LinhaComando();
  DefineLinhaComando({"prog", "dois"});
  EXPECT_EQ(antiga.at(1), "um");
  EXPECT_EQ(LinhaComando().at(1), "dois");
}

TEST(LeIni, ValoresDoArquivoPadraoEPadroesQuandoFaltam) {
  TempKorvaneHome home;
  // No file at all: every key gives its default.
  EXPECT_EQ(LeIni("CONFIGURAÇÃO", "LOGANTIGO", "N"), "N");

  // Conf/Pdv.ini is the file used when a row passes an empty file name.
  home.WriteFile("Conf/Pdv.ini", "[CONFIGURAÇÃO]\r\nLOGANTIGO=S\r\n[OUTRA]\r\nCHAVE=outra\r\n");
  // A second file with the same section and key as the absolute one below, so the value returned
  // tells which file was read.
  home.WriteFile("Conf/Outro.ini", "[SECAO]\nCHAVE=do outro\n");
  const auto absoluto = home.WriteFile("qualquer/lugar.ini", "[SECAO]\nCHAVE=absoluto\n");
  struct Caso {
    std::string secao, chave, padrao, arquivo, esperado;
  };
  // Section and key ignore case, accented letters included. A key counts only within its section:
  // LOGANTIGO is not found under OUTRA. A path starting with C:\Korvane is mapped to the temporary
  // home, an absolute path is used as given, and a missing file yields the default.
  const std::vector<Caso> casos = {
      {"CONFIGURAÇÃO", "LOGANTIGO", "N", "", "S"},
      {"configuração", "logantigo", "N", "", "S"},
      {"CONFIGURAÇÃO", "FALTA", "padrão", "", "padrão"},
      {"FALTA", "LOGANTIGO", "N", "", "N"},
      {"OUTRA", "LOGANTIGO", "N", "", "N"},
      {"SECAO", "CHAVE", "x", "C:\\Korvane\\Conf\\Outro.ini", "do outro"},
      {"SECAO", "CHAVE", "x", absoluto.string(), "absoluto"},
      {"SECAO", "CHAVE", "x", (home.Path() / "nao_existe.ini").string(), "x"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(LeIni(c.secao, c.chave, c.padrao, c.arquivo), c.esperado)
        << c.secao << "/" << c.chave << " " << c.arquivo;
  }
}

TEST(LeIniServidor, ArquivoSoValeEmDebugOuComSempre) {
  if (SobDepurador()) GTEST_SKIP() << "running under a debugger";
  TempKorvaneHome home;
  const std::string padrao = "http://localhost:8080";
  DefineLinhaComando({"prog", "DEBUG"});
  // Debug mode alone is not enough: with no file the default still wins.
  EXPECT_EQ(LeIniServidor("URL_RETARGUARDA", padrao), padrao) << "no Ip.ini yet";

  // Section and key are in lower case here and looked up in upper case below.
  home.WriteFile("Conf/Ip.ini", "[servidor]\r\nurl_retarguarda=http://retaguarda:9000\r\n");
  struct Caso {
    std::vector<std::string> linha;
    std::string chave;
    bool sempre;
    std::string esperado;
  };
  // The file is consulted with the exact word DEBUG or with sempre; lower-case "debug" leaves the
  // default. The last row does consult the file, but the key is absent from it.
  const std::vector<Caso> casos = {
      {{"prog"}, "URL_RETARGUARDA", false, padrao},
      {{"prog", "debug"}, "URL_RETARGUARDA", false, padrao},
      {{"prog", "DEBUG"}, "URL_RETARGUARDA", false, "http://retaguarda:9000"},
      {{"prog"}, "URL_RETARGUARDA", true, "http://retaguarda:9000"},
      {{"prog", "DEBUG"}, "URL_RETARGUARDA", true, "http://retaguarda:9000"},
      {{"prog"}, "EXECUTAR", true, padrao},
  };
  for (const auto& c : casos) {
    DefineLinhaComando(c.linha);
    EXPECT_EQ(LeIniServidor(c.chave, padrao, c.sempre), c.esperado) << c.linha.back() << " sempre=" << c.sempre;
  }
}

// Switches the current folder for one scope. That folder belongs to the whole process, so leaving
// it changed would affect later tests.
class PastaAtual {
 public:
  // The old folder is saved in the initializer list, before the body moves to the new one.
  explicit PastaAtual(const fs::path& nova) : anterior_(fs::current_path()) { fs::current_path(nova); }
  ~PastaAtual() { fs::current_path(anterior_); }

 private:
  fs::path anterior_;
};

TEST(LeArquivoTexto, NomeSemPastaLeAoLadoDoExecutavelENaoNaPastaAtual) {
  TempKorvaneHome home;
  // The process id keeps parallel runs apart, since the executable's folder is shared between
  // them.
  const std::string nome = "leitura_" + std::to_string(getpid()) + ".txt";
  const fs::path aoLado = platform::ExecutableFolder() / nome;
  { std::ofstream(aoLado, std::ios::binary) << "linha1\nlinha2\r\nlinha3"; }
  // A decoy with the same name: if the current folder were searched, its text would come back.
  home.WriteFile(nome, "na pasta atual\n");
  std::string lido;
  {
    // Limits the folder change to the single read.
    PastaAtual pasta(home.Path());
    lido = LeArquivoTexto(nome);
  }
  // Removed before the checks, so a failed expectation leaves no file beside the executable, and
  // the last read can show that a missing file gives empty text.
  fs::remove(aoLado);
  // LF, CRLF and a missing final break all come out as CRLF.
  EXPECT_EQ(lido, "linha1\r\nlinha2\r\nlinha3\r\n");
  EXPECT_EQ(LeArquivoTexto(nome), "");
}

TEST(LeArquivoTexto, QuebrasDeLinhaECodificacoes) {
  TempKorvaneHome home;
  // A lone CR or LF ends a line and CRLF counts once, so "a\r\rb" holds an empty line in between.
  // Byte order marks are dropped and select UTF-8 or either UTF-16 order; bytes that are not valid
  // UTF-8 are read as Latin-1. The UTF-16 inputs state their length of 10 because a plain literal
  // would end at its first NUL.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\r\rb\n\nc\r", "a\r\n\r\nb\r\n\r\nc\r\n"},
      {"\xEF\xBB\xBFOlá\n", "Olá\r\n"},
      {"Ol\xE1 a\xE7\xE3o\r\n", "Olá ação\r\n"},  // Latin-1 from a Windows machine
      {std::string("\xFF\xFE"
                   "O\0l\0\xE1\0\n\0",
                   10),
       "Olá\r\n"},
      {std::string("\xFE\xFF"
                   "\0O\0l\0\xE1\0\n",
                   10),
       "Olá\r\n"},
  };
  int n = 0;
  for (const auto& [conteudo, esperado] : casos) {
    // The counter advances here, so the number shown on a failure is one more than the one in the
    // file name.
    const auto arquivo = home.WriteFile("texto" + std::to_string(n++) + ".txt", conteudo);
    EXPECT_EQ(LeArquivoTexto(arquivo.string()), esperado) << n;
  }
  EXPECT_EQ(LeArquivoTexto((home.Path() / "nao_existe.txt").string()), "");
  home.WriteFile("Conf/Mapeado.txt", "x");
  EXPECT_EQ(LeArquivoTexto("C:\\Korvane\\Conf\\Mapeado.txt"), "x\r\n");
}

TEST(GetMachineGuid, FormataOMachineIdComoGuid) {
  TempKorvaneHome home;
  // Exactly 32 hexadecimal digits are split 8-4-4-4-12 and written in lower case, with a final
  // newline tolerated. Rows with 31 or 33 digits, with a "g", or already carrying dashes give
  // empty text.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"0123456789abcdef0123456789abcdef\n", "01234567-89ab-cdef-0123-456789abcdef"},
      {"0123456789ABCDEF0123456789ABCDEF", "01234567-89ab-cdef-0123-456789abcdef"},
      {"0123456789abcdef0123456789abcde\n", ""},
      {"0123456789abcdef0123456789abcdef0\n", ""},
      {"0123456789abcdefg123456789abcdef\n", ""},
      {"01234567-89ab-cdef-0123-456789abcdef\n", ""},
      {"", ""},
  };
  for (const auto& [conteudo, esperado] : casos) {
    const auto arquivo = home.WriteFile("machine-id", conteudo);
    EXPECT_EQ(GetMachineGuid(arquivo), esperado) << conteudo;
  }
  EXPECT_EQ(GetMachineGuid(home.Path() / "nao-existe"), "");
}

TEST(Maquina, AdaptadoresNomeEEndereco) {
  // An index without an adapter, negative or far too high, gives the five dashes.
  EXPECT_EQ(GetMacAddress(-1), "-----");
  EXPECT_EQ(GetMacAddress(100000), "-----");
  // The result depends on the machine running the test, so both the placeholder and six upper-case
  // pairs are accepted.
  const std::string mac = GetMacAddress(0);
  EXPECT_TRUE(mac == "-----" || std::regex_match(mac, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mac;

  // Zero-filled and one byte longer than the size passed on, so the name stays terminated even
  // when it fills the space.
  char nome[256] = {};
  ASSERT_EQ(gethostname(nome, sizeof nome - 1), 0);
  EXPECT_EQ(GetNomeComputador(), nome);
  const std::string ip = GetIPLocal();
  in_addr endereco{};
  // A machine without a network may give empty text; anything else must parse as IPv4.
  EXPECT_TRUE(ip.empty() || inet_pton(AF_INET, ip.c_str(), &endereco) == 1) << ip;
}

// A one-shot HTTP peer on loopback: answers each connection with a fixed
// reply, or keeps it open without answering.
class ServidorHttp {
 public:
  explicit ServidorHttp(std::string resposta, bool mudo = false) : resposta_(std::move(resposta)), mudo_(mudo) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one; getsockname reads it back for Porta().
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&endereco), tamanho) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
      throw std::runtime_error("servidor de teste");
    }
    porta_ = ntohs(endereco.sin_port);
    // Started last, because Atende uses the listening socket at once.
    thread_ = std::thread([this] { Atende(); });
  }
  // The order matters: raise the flag, wait for the thread, then close the socket, so the thread
  // never polls a closed descriptor.
  ~ServidorHttp() {
    parar_ = true;
    thread_.join();
    close(fd_);
  }
  int Porta() const { return porta_; }

 private:
  void Atende() {
    while (!parar_) {
      pollfd p{fd_, POLLIN, 0};
      // Waking every 50 ms lets the loop notice parar_ when nobody connects.
      if (poll(&p, 1, 50) <= 0) continue;
      const int cliente = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (cliente < 0) continue;
      std::string pedido;
      char buffer[1024];
      // Reads up to the blank line that ends the request headers. Closing with unread input could
      // reset the connection and lose the reply.
      while (pedido.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = read(cliente, buffer, sizeof buffer);
        if (n <= 0) break;
        pedido.append(buffer, static_cast<size_t>(n));
      }
      // The mute server holds the connection until it is destroyed, so the client has to end the
      // wait by itself.
      if (mudo_) {
        while (!parar_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        (void)!write(cliente, resposta_.data(), resposta_.size());
      }
      close(cliente);
    }
  }

  std::string resposta_;
  bool mudo_;
  int fd_ = -1;
  int porta_ = 0;
  // Atomic because the destructor sets it while the server thread reads it.
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

// The length is taken from the body, so the two always agree, and Connection: close announces that
// no second reply follows.
std::string Resposta(const std::string& status, const std::string& corpo) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(corpo.size()) +
         "\r\nConnection: close\r\n\r\n" + corpo;
}

TEST(GetIPExterno, CorpoAparadoDoServicoConfiguradoOuVazio) {
  TempKorvaneHome home;
  DefineLinhaComando({"prog"});  // service mode: the address is read anyway
  // The port changes with each server, so the file is rewritten before the lookup.
  auto configura = [&](int porta) {
    home.WriteFile("Conf/Ip.ini", "[SERVIDOR]\r\nURL_IP_EXTERNO=http://127.0.0.1:" + std::to_string(porta) + "/ip\r\n");
  };
  {
    ServidorHttp servidor(Resposta("200 OK", "  203.0.113.7\r\n"));
    configura(servidor.Porta());
    EXPECT_EQ(GetIPExterno(), "203.0.113.7");
  }
  {
    // The body is a well-formed address; the status alone must make the result empty.
    ServidorHttp servidor(Resposta("500 Internal Server Error", "203.0.113.7"));
    configura(servidor.Porta());
    EXPECT_EQ(GetIPExterno(), "");
  }
  {
    // A successful reply with a body far longer than an address is refused, not cut.
    ServidorHttp servidor(Resposta("200 OK", std::string(10000, '1')));
    configura(servidor.Porta());
    EXPECT_EQ(GetIPExterno(), "");
  }
  int portaFechada = 0;
  {
    // Lives just long enough to learn a port number; once it is destroyed, connecting there is
    // refused.
    ServidorHttp servidor("");
    portaFechada = servidor.Porta();
  }
  configura(portaFechada);
  EXPECT_EQ(GetIPExterno(), "");
  {
    // Gives up on a peer that never answers instead of hanging.
    ServidorHttp servidor("", true);
    configura(servidor.Porta());
    EXPECT_EQ(GetIPExterno(), "");
  }
  // A URL that names a local file must give empty text, not that file's contents.
  home.WriteFile("Conf/Ip.ini", "[SERVIDOR]\r\nURL_IP_EXTERNO=file:///etc/hostname\r\n");
  EXPECT_EQ(GetIPExterno(), "");
}

}  // namespace
}  // namespace korvane
