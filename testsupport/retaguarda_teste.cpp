/*
 * Runs an HTTP or HTTPS server on loopback in its own thread, answering from scripted replies and
 * recording what clients send. Each accepted connection goes from process_and_close_socket to
 * Conversa, which has httplib parse one request at a time through a FluxoGravado; the handler,
 * Atende, rebuilds the request from the captured bytes with Monta, picks a reply and hands it to
 * Escreve. The test's thread and the workers share routes, requests and open connections under one
 * mutex. Teardown has to go in order: Para, then stop(), then the join.
 */
#include "testsupport/retaguarda_teste.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/ascii.hpp"
#include "platform/descritor.hpp"

namespace korvane::testing {
namespace {

using platform::EqualsIgnoringCaseAscii;

// These deleters let unique_ptr free the OpenSSL objects on each early return or throw.
struct LiberaContexto {
  void operator()(SSL_CTX* contexto) const { SSL_CTX_free(contexto); }
};
struct LiberaSessao {
  void operator()(SSL* sessao) const { SSL_free(sessao); }
};
using ContextoTls = std::unique_ptr<SSL_CTX, LiberaContexto>;
using SessaoTls = std::unique_ptr<SSL, LiberaSessao>;

// An idle kept-alive connection is closed after this, so a client that holds
// connections open cannot take every worker of the server.
constexpr int kOciosoMs = 5000;

// True also when the peer hung up or the socket failed, since poll reports those as events too;
// the read that follows finds out which. A time-out and a poll error both give false. A signal
// restarts the wait with the full time.
bool AguardaLeitura(int fd, int milissegundos) {
  pollfd alvo{fd, POLLIN, 0};
  int pronto;
  do {
    pronto = ::poll(&alvo, 1, milissegundos);
  } while (pronto < 0 && errno == EINTR);
  return pronto > 0;
}

// Leaves ip and porta untouched when the socket call fails. A sockaddr_in is enough because the
// server is bound to an IPv4 address.
void Endereco(int fd, bool remoto, std::string& ip, int& porta) {
  sockaddr_in endereco{};
  socklen_t tamanho = sizeof endereco;
  const int resultado = remoto ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho)
                               : ::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  if (resultado != 0) return;
  char texto[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &endereco.sin_addr, texto, sizeof texto);
  ip = texto;
  porta = ntohs(endereco.sin_port);
}

// One connection, plain or TLS. httplib parses the requests read through it,
// while the bytes it handed out are kept: httplib's own parsing drops headers
// with empty values and percent-decodes header values, and the test must see
// what the client really sent.
class FluxoGravado final : public httplib::Stream {
 public:
  // Borrows both: the descriptor and the session must outlive the stream, which closes neither. A
  // null tls means plain HTTP.
  FluxoGravado(int fd, SSL* tls) : fd_(fd), tls_(tls) {}

  // Pendente comes first because bytes already in lidos_, or decrypted inside OpenSSL, no longer
  // make the socket readable; poll alone would wait for data that is already here.
  bool is_readable() const override { return Pendente() || AguardaLeitura(fd_, kOciosoMs); }
  bool is_writable() const override {
    pollfd alvo{fd_, POLLOUT, 0};
    return ::poll(&alvo, 1, kOciosoMs) > 0;
  }

  // Receives a new block only once the last one is used up, and captures just what it hands over,
  // so the start of a following request stays out of this one's capture. With 300 bytes held, 100
  // of them delivered and 4096 asked for, it gives 200; the next call receives again. Zero means
  // the client ended the connection, a negative value an error.
  ssize_t read(char* destino, size_t tamanho) override {
    if (inicio_ == lidos_.size()) {
      const ssize_t recebidos = Recebe();
      if (recebidos <= 0) return recebidos;
    }
    const size_t entregues = std::min(tamanho, lidos_.size() - inicio_);
    std::memcpy(destino, lidos_.data() + inicio_, entregues);
    captura_.append(destino, entregues);
    inicio_ += entregues;
    return static_cast<ssize_t>(entregues);
  }

  // Loops over partial sends, so the result is either the full size or -1.
  ssize_t write(const char* origem, size_t tamanho) override {
    size_t enviados = 0;
    while (enviados < tamanho) {
      const size_t resta = tamanho - enviados;
      ssize_t n;
      if (tls_ != nullptr) {
        // SSL_write takes an int length, hence the cap on one call; the loop sends the rest.
        n = SSL_write(tls_, origem + enviados, static_cast<int>(std::min<size_t>(resta, 1 << 30)));
        if (n <= 0) {
          // OpenSSL's error queue belongs to the thread. What is left in it would mislead
          // SSL_get_error on the next connection this worker serves.
          ERR_clear_error();
          return -1;
        }
      } else {
        // MSG_NOSIGNAL turns a write to a departed client into an error return instead of SIGPIPE.
        // SSL_write has no such flag, so the TLS side depends on the signal mask set in Inicia.
        n = ::send(fd_, origem + enviados, resta, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
      }
      enviados += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(tamanho);
  }

  void get_remote_ip_and_port(std::string& ip, int& porta) const override { Endereco(fd_, true, ip, porta); }
  void get_local_ip_and_port(std::string& ip, int& porta) const override { Endereco(fd_, false, ip, porta); }
  socket_t socket() const override { return fd_; }

  // Bytes already received that no request has taken yet.
  bool Pendente() const { return inicio_ < lidos_.size() || (tls_ != nullptr && SSL_pending(tls_) > 0); }
  const std::string& Captura() const { return captura_; }
  void Recomeca() { captura_.clear(); }

 private:
  // Overwrites lidos_, so it may run only when everything in it has been delivered, as read()
  // checks.
  ssize_t Recebe() {
    char bloco[16384];
    ssize_t n;
    if (tls_ != nullptr) {
      n = SSL_read(tls_, bloco, sizeof bloco);
      if (n <= 0) {
        // SSL_get_error looks at the thread's error queue, so it has to run before the queue is
        // cleared. Only an orderly TLS close counts as end of data; other failures give -1.
        const int erro = SSL_get_error(tls_, static_cast<int>(n));
        ERR_clear_error();
        return erro == SSL_ERROR_ZERO_RETURN ? 0 : -1;
      }
    } else {
      do {
        n = ::recv(fd_, bloco, sizeof bloco, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
    }
    lidos_.assign(bloco, static_cast<size_t>(n));
    inicio_ = 0;
    return n;
  }

  int fd_;
  SSL* tls_;
  // The last block received; inicio_ is the index of its first undelivered byte and does not go
  // past its size.
  std::string lidos_;
  size_t inicio_ = 0;
  // Bytes handed to httplib since the last Recomeca, that is, those of the current request.
  std::string captura_;
};

// The connection whose request the handler of this worker thread answers.
thread_local const FluxoGravado* fluxoAtual = nullptr;

int ValorHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: '+' becomes a space and %XX a byte, while a broken escape is copied as it stands.
// "a%2Fb+c%4" gives "a/b c%4": the last '%' has a single digit after it.
std::string Decodifica(std::string_view texto) {
  std::string saida;
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '+') {
      saida.push_back(' ');
    } else if (texto[i] == '%' && i + 2 < texto.size() && ValorHexa(texto[i + 1]) >= 0 &&
               ValorHexa(texto[i + 2]) >= 0) {
      saida.push_back(static_cast<char>(ValorHexa(texto[i + 1]) * 16 + ValorHexa(texto[i + 2])));
      i += 2;
    } else {
      saida.push_back(texto[i]);
    }
  }
  return saida;
}

// emplace keeps a value that is already there, so the first of a repeated name wins, across calls
// on the same map too. "a=1&&b&a=2" gives a as "1" and b as empty; the empty pair is skipped.
void LeParametros(std::string_view texto, std::map<std::string, std::string>& parametros) {
  while (!texto.empty()) {
    // Without a further '&', find gives npos and min turns it into the end of the text.
    const size_t fim = std::min(texto.find('&'), texto.size());
    const std::string_view par = texto.substr(0, fim);
    texto.remove_prefix(std::min(fim + 1, texto.size()));
    if (par.empty()) continue;
    const size_t igual = par.find('=');
    parametros.emplace(Decodifica(par.substr(0, igual)),
                       igual == std::string_view::npos ? std::string() : Decodifica(par.substr(igual + 1)));
  }
}

// Request line and headers from the bytes of one request; the body from
// them too unless it came in chunks, which httplib has already put together.
RequisicaoRecebida Monta(const httplib::Request& pedido, std::string_view bruto) {
  RequisicaoRecebida recebida;
  recebida.metodo = pedido.method;
  const size_t fimCabecalhos = bruto.find("\r\n\r\n");
  std::string_view cabecalhos = bruto.substr(0, fimCabecalhos);
  const size_t fimLinha = std::min(cabecalhos.find("\r\n"), cabecalhos.size());
  std::string_view alvo = cabecalhos.substr(0, fimLinha);
  cabecalhos.remove_prefix(std::min(fimLinha + 2, cabecalhos.size()));
  // With no space found, npos + 1 wraps to 0 and nothing is removed. "POST /a/b?x=1 HTTP/1.1"
  // loses its method here and its version on the next line, leaving "/a/b?x=1", which is then
  // split into "/a/b" and "x=1".
  alvo.remove_prefix(std::min(alvo.find(' ') + 1, alvo.size()));
  alvo = alvo.substr(0, alvo.rfind(' '));
  const size_t interrogacao = alvo.find('?');
  recebida.caminho = alvo.substr(0, interrogacao);
  if (interrogacao != std::string_view::npos) recebida.consulta = alvo.substr(interrogacao + 1);

  while (!cabecalhos.empty()) {
    const size_t fim = std::min(cabecalhos.find("\r\n"), cabecalhos.size());
    const std::string_view linha = cabecalhos.substr(0, fim);
    cabecalhos.remove_prefix(std::min(fim + 2, cabecalhos.size()));
    const size_t doisPontos = linha.find(':');
    // A line without a colon is no header and is left out.
    if (doisPontos == std::string_view::npos) continue;
    recebida.cabecalhos.emplace_back(std::string(linha.substr(0, doisPontos)),
                                     std::string(platform::TrimWhiteSpace(linha.substr(doisPontos + 1))));
  }

  // The captured bytes of a chunked body still hold the chunk sizes, so httplib's joined body is
  // taken instead. It also serves when the capture has no blank line to split at.
  const bool emPedacos = pedido.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
  if (emPedacos || fimCabecalhos == std::string_view::npos) {
    recebida.corpo = pedido.body;
  } else {
    // The 4 skips the blank line's "\r\n\r\n". These are the bytes as sent, before any
    // decompression by httplib.
    recebida.corpo = bruto.substr(fimCabecalhos + 4);
  }

  // The query is read before the form body, so on a shared name the query's value stays.
  LeParametros(recebida.consulta, recebida.parametros);
  // A prefix test, because a charset may follow the type.
  if (platform::LowerAscii(recebida.Cabecalho("Content-Type")).starts_with("application/x-www-form-urlencoded")) {
    LeParametros(recebida.corpo, recebida.parametros);
  }
  return recebida;
}

// The whole text goes in one call marked as the last, so the gzip stream is complete when it
// returns.
std::string Comprime(const std::string& texto) {
  std::string comprimido;
  httplib::detail::gzip_compressor compressor;
  const bool certo = compressor.compress(texto.data(), texto.size(), true, [&](const char* dados, size_t tamanho) {
    comprimido.append(dados, tamanho);
    return true;
  });
  if (!certo) throw std::runtime_error("Falha ao comprimir a resposta da retaguarda de teste.");
  return comprimido;
}

void Escreve(RespostaRoteirizada resposta, httplib::Response& saida) {
  saida.status = resposta.status;
  for (const auto& [nome, valor] : resposta.cabecalhos) saida.set_header(nome, valor);
  std::string corpo = std::move(resposta.corpo);
  if (resposta.gzip) {
    corpo = Comprime(corpo);
    saida.set_header("Content-Encoding", "gzip");
  }
  // Tested after compression: a gzip stream has bytes even for an empty text, so only an
  // uncompressed empty body ends here.
  if (corpo.empty()) {
    if (!resposta.tipoConteudo.empty()) saida.set_header("Content-Type", resposta.tipoConteudo);
    return;
  }
  // Through a provider of known length the body goes out as it is: a plain
  // body httplib compresses by itself whenever the client accepts gzip.
  const auto conteudo = std::make_shared<const std::string>(std::move(corpo));
  // httplib calls the provider after the handler has returned, so the lambda shares ownership of
  // the body; a reference to a local would dangle by then.
  saida.set_content_provider(conteudo->size(), resposta.tipoConteudo,
                             [conteudo](size_t inicio, size_t tamanho, httplib::DataSink& destino) {
                               return destino.write(conteudo->data() + inicio, tamanho);
                             });
}

// Replies in fila are used up one by one; sempre is copied for each answer and stays.
struct Rota {
  std::deque<RespostaRoteirizada> fila;
  std::optional<RespostaRoteirizada> sempre;
};

// Key of a route, such as "GET /a". The path is matched as sent, so a script for "/a b" does not
// answer "/a%20b".
std::string Chave(std::string_view metodo, std::string_view caminho) {
  return std::string(metodo) + ' ' + std::string(caminho);
}

}  // namespace

std::string RequisicaoRecebida::Cabecalho(std::string_view nome) const {
  for (const auto& [chave, valor] : cabecalhos) {
    if (EqualsIgnoringCaseAscii(chave, nome)) return valor;
  }
  return {};
}

// Tells a header sent with an empty value from one not sent, which Cabecalho cannot.
bool RequisicaoRecebida::TemCabecalho(std::string_view nome) const {
  return std::any_of(cabecalhos.begin(), cabecalhos.end(),
                     [&](const auto& cabecalho) { return EqualsIgnoringCaseAscii(cabecalho.first, nome); });
}

// httplib's server with the connections handled here (as its SSLServer
// does), so the request bytes are kept and TLS uses a context of ours.
class RetaguardaTeste::Servidor final : public httplib::Server {
 public:
  // The pattern matches any path, so httplib does no routing of its own and unscripted paths reach
  // Atende too, to be recorded and answered with 404.
  explicit Servidor(ContextoTls tls) : tls_(std::move(tls)) {
    const Handler atende = [this](const httplib::Request& pedido, httplib::Response& resposta) {
      Atende(pedido, resposta);
    };
    static const std::string kQualquer = R"(.*)";
    Get(kQualquer, atende);
    Post(kQualquer, atende);
    Put(kQualquer, atende);
    Patch(kQualquer, atende);
    Delete(kQualquer, atende);
    Options(kQualquer, atende);
  }

  // A new standing reply replaces the earlier one, while queued replies add up. The lock lets a
  // test script more replies while requests are being served.
  void Programa(const std::string& metodo, const std::string& caminho, RespostaRoteirizada resposta, bool sempre) {
    const std::lock_guard trava(mutex_);
    Rota& rota = rotas_[Chave(metodo, caminho)];
    if (sempre) {
      rota.sempre = std::move(resposta);
    } else {
      rota.fila.push_back(std::move(resposta));
    }
  }

  // Returns a copy made under the lock, so the caller can go through it while workers add more.
  std::vector<RequisicaoRecebida> Requisicoes() const {
    const std::lock_guard trava(mutex_);
    return requisicoes_;
  }

  // Wakes the delayed replies and cuts the open connections, whose workers
  // httplib joins when it stops.
  void Para() {
    const std::lock_guard trava(mutex_);
    // Set under the same lock as Registra uses, so a connection is either in conexoes_ and cut
    // below, or turned away.
    parando_ = true;
    for (const int fd : conexoes_) ::shutdown(fd, SHUT_RDWR);
    parou_.notify_all();
  }

  // Set when the listening call returns, so Inicia does not wait forever for a server that failed
  // to start.
  std::atomic<bool> terminou{false};

 private:
  bool process_and_close_socket(socket_t fd) override {
    platform::Descritor conexao(fd);
    if (!Registra(fd)) return false;
    bool certo = Conversa(fd);
    // Taken out while the descriptor is still open: once closed, its number may go to another
    // connection, which Para would then cut by mistake.
    Desregistra(fd);
    ::shutdown(fd, SHUT_RDWR);
    return certo;
  }

  // Does the TLS handshake when there is a context, then serves requests until the client closes,
  // stays idle too long or a request fails.
  bool Conversa(int fd) {
    SessaoTls tls;
    if (tls_) {
      tls.reset(SSL_new(tls_.get()));
      // A client that refuses the certificate ends here.
      if (!tls || SSL_set_fd(tls.get(), fd) != 1 || SSL_accept(tls.get()) != 1) {
        ERR_clear_error();
        return false;
      }
    }
    FluxoGravado fluxo(fd, tls.get());
    bool certo = true;
    for (bool primeira = true; certo; primeira = false) {
      // The first request is not waited for here. Later ones skip the wait when their bytes
      // arrived along with the previous request, since poll would not see those.
      if (!primeira && !fluxo.Pendente() && !AguardaLeitura(fd, kOciosoMs)) break;
      fluxo.Recomeca();
      // httplib's handler gets no access to the stream. It runs inside process_request on this
      // same thread, so a thread-local pointer reaches it; it is cleared afterwards because fluxo
      // is a local.
      fluxoAtual = &fluxo;
      bool fechada = false;
      certo = process_request(fluxo, false, fechada, nullptr);
      fluxoAtual = nullptr;
      if (fechada) break;
    }
    if (tls) {
      SSL_shutdown(tls.get());
      ERR_clear_error();
    }
    return certo;
  }

  bool Registra(int fd) {
    const std::lock_guard trava(mutex_);
    if (parando_) return false;
    conexoes_.insert(fd);
    return true;
  }

  void Desregistra(int fd) {
    const std::lock_guard trava(mutex_);
    conexoes_.erase(fd);
  }

  void Atende(const httplib::Request& pedido, httplib::Response& saida) {
    RequisicaoRecebida recebida = Monta(pedido, fluxoAtual != nullptr ? std::string_view(fluxoAtual->Captura()) : "");
    RespostaRoteirizada resposta;
    // Starts as the reply for an unscripted route. The type is cleared because a
    // RespostaRoteirizada defaults to JSON.
    resposta.status = 404;
    resposta.tipoConteudo.clear();
    {
      std::unique_lock trava(mutex_);
      // The key has to be built before the next line moves recebida away.
      const auto rota = rotas_.find(Chave(recebida.metodo, recebida.caminho));
      // Recorded before any delay, so the test can see a request whose reply is still pending.
      requisicoes_.push_back(std::move(recebida));
      if (rota != rotas_.end() && !rota->second.fila.empty()) {
        resposta = std::move(rota->second.fila.front());
        rota->second.fila.pop_front();
      } else if (rota != rotas_.end() && rota->second.sempre) {
        resposta = *rota->second.sempre;
      }
      // The wait releases the mutex, so a slow reply does not hold up other requests; resposta is
      // already this thread's own. Para ends the wait early.
      if (resposta.atraso.count() > 0) parou_.wait_for(trava, resposta.atraso, [this] { return parando_; });
    }
    // Done after the lock is released, as compressing may take a while.
    Escreve(std::move(resposta), saida);
  }

  // Null for plain HTTP, which is how Conversa chooses.
  ContextoTls tls_;
  // Guards all the fields below it; mutable so that the const Requisicoes can lock it.
  mutable std::mutex mutex_;
  std::condition_variable parou_;
  bool parando_ = false;
  std::map<std::string, Rota> rotas_;
  std::vector<RequisicaoRecebida> requisicoes_;
  std::set<int> conexoes_;
};

RetaguardaTeste::RetaguardaTeste() : servidor_(std::make_unique<Servidor>(nullptr)) { Inicia(); }

RetaguardaTeste::RetaguardaTeste(const std::string& arquivoCertificado, const std::string& arquivoChave)
    : https_(true) {
  // Errors left by earlier calls are dropped, so the one reported below comes from this load.
  ERR_clear_error();
  ContextoTls tls(SSL_CTX_new(TLS_server_method()));
  if (!tls || SSL_CTX_use_certificate_chain_file(tls.get(), arquivoCertificado.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls.get(), arquivoChave.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(tls.get()) != 1) {
    char detalhe[256] = {};
    ERR_error_string_n(ERR_get_error(), detalhe, sizeof detalhe);
    ERR_clear_error();
    throw std::runtime_error("Falha ao carregar o certificado " + arquivoCertificado + " e a chave " + arquivoChave +
                             " da retaguarda de teste: " + detalhe);
  }
  servidor_ = std::make_unique<Servidor>(std::move(tls));
  Inicia();
}

void RetaguardaTeste::Inicia() {
  // Binding happens on the caller's thread, so the port is known before the server thread starts.
  porta_ = servidor_->bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("Falha ao abrir uma porta para a retaguarda de teste.");
  Servidor& servidor = *servidor_;
  thread_ = std::thread([&servidor] {
    // A TLS write to a client that has gone raises SIGPIPE; blocked here,
    // it is blocked in the workers httplib starts from this thread too.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    servidor.listen_after_bind();
    servidor.terminou = true;
  });
  // stop() does nothing before the accept loop runs.
  while (!servidor_->is_running() && !servidor_->terminou) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!servidor_->is_running()) {
    // Destroying a std::thread that was not joined ends the process, so the join has to come
    // before the throw.
    thread_.join();
    throw std::runtime_error("A retaguarda de teste não começou a atender na porta " + std::to_string(porta_) + ".");
  }
}

// The server thread uses *servidor_, so it must have finished before the members are destroyed.
// Para goes first: without it, stopping would wait for delayed replies and idle connections.
RetaguardaTeste::~RetaguardaTeste() {
  servidor_->Para();
  servidor_->stop();
  thread_.join();
}

std::string RetaguardaTeste::Url() const {
  return (https_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(porta_) + "/";
}

void RetaguardaTeste::Enfileira(const std::string& metodo, const std::string& caminho, RespostaRoteirizada resposta) {
  servidor_->Programa(metodo, caminho, std::move(resposta), false);
}

void RetaguardaTeste::RespondeSempre(const std::string& metodo, const std::string& caminho,
                                     RespostaRoteirizada resposta) {
  servidor_->Programa(metodo, caminho, std::move(resposta), true);
}

std::vector<RequisicaoRecebida> RetaguardaTeste::Requisicoes() const { return servidor_->Requisicoes(); }

// Filters a copy; the recorded requests stay as they are.
std::vector<RequisicaoRecebida> RetaguardaTeste::RequisicoesDe(std::string_view caminho) const {
  std::vector<RequisicaoRecebida> todas = servidor_->Requisicoes();
  std::erase_if(todas, [&](const RequisicaoRecebida& requisicao) { return requisicao.caminho != caminho; });
  return todas;
}

std::size_t RetaguardaTeste::Contagem(std::string_view caminho) const { return RequisicoesDe(caminho).size(); }

}  // namespace korvane::testing
