/*
 * Loads an Ed25519 public key from a PEM file and checks detached signatures against it with
 * OpenSSL. Carrega has the file opened, judged and read into memory, then parses the text and
 * accepts a single key type; every refusal on that path leaves through Recusa, which throws.
 * Confere answers false instead of throwing when a signature does not match.
 */
#include "service/assinatura_atualizacao.hpp"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/descritor.hpp"

namespace korvane {
namespace {

struct LiberaBio {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct LiberaContexto {
  void operator()(EVP_MD_CTX* contexto) const { EVP_MD_CTX_free(contexto); }
};

// A PEM public key is a few hundred bytes; more is not a key file.
constexpr off_t kTamanhoMaximoChave = 64 * 1024;

[[noreturn]] void Recusa(const std::filesystem::path& arquivo, const std::string& motivo) {
  // OpenSSL's reasons would stay queued for whoever uses it next on this thread.
  ERR_clear_error();
  throw ChaveAtualizacaoRecusada("Chave pública de atualização " + arquivo.string() + " " + motivo);
}

// Checked and read through one descriptor, so the file judged is the file read.
std::string LeArquivoConfiavel(const std::filesystem::path& arquivo) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before the file type is
  // checked; O_NOFOLLOW turns a link into the ELOOP handled below.
  platform::Descritor fd(::open(arquivo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Valor() < 0) {
    // Copied at once, because building the message strings may change errno.
    const int erro = errno;
    if (erro == ENOENT) Recusa(arquivo, "não encontrada");
    if (erro == ELOOP) Recusa(arquivo, "é um link simbólico");
    Recusa(arquivo, std::string("não pode ser aberta: ") + std::strerror(erro));
  }
  struct stat dados {};
  if (::fstat(fd.Valor(), &dados) != 0) Recusa(arquivo, std::string("sem dados: ") + std::strerror(errno));
  if (!S_ISREG(dados.st_mode)) Recusa(arquivo, "não é um arquivo comum");
  if (dados.st_uid != 0 && dados.st_uid != ::geteuid()) {
    Recusa(arquivo, "pertence ao usuário " + std::to_string(dados.st_uid) + ", nem root nem o do serviço");
  }
  // Mode 0644 passes; 0664 is refused for its group write bit.
  if ((dados.st_mode & (S_IWGRP | S_IWOTH)) != 0) Recusa(arquivo, "pode ser alterada pelo grupo ou por outros");
  // Exactly 65536 bytes still pass. The limit also keeps the size within the int that Carrega
  // casts it to.
  if (dados.st_size > kTamanhoMaximoChave) Recusa(arquivo, "é grande demais");

  std::string texto(static_cast<std::size_t>(dados.st_size), '\0');
  std::size_t lidos = 0;
  // A read may return fewer bytes than asked, so it repeats until the size from fstat is reached;
  // an earlier end of file stops it, and the resize drops the unread tail.
  while (lidos < texto.size()) {
    const ssize_t n = ::read(fd.Valor(), texto.data() + lidos, texto.size() - lidos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Recusa(arquivo, std::string("não pode ser lida: ") + std::strerror(errno));
    if (n == 0) break;
    lidos += static_cast<std::size_t>(n);
  }
  texto.resize(lidos);
  return texto;
}

}  // namespace

void ChavePublicaAtualizacao::LiberaChave::operator()(EVP_PKEY* chave) const { EVP_PKEY_free(chave); }

ChavePublicaAtualizacao ChavePublicaAtualizacao::Carrega(const std::filesystem::path& arquivo) {
  const std::string pem = LeArquivoConfiavel(arquivo);
  // The BIO reads from pem's own buffer without copying it, so pem must outlive it.
  const std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) Recusa(arquivo, "não pode ser lida: memória insuficiente");
  std::unique_ptr<EVP_PKEY, LiberaChave> chave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!chave) Recusa(arquivo, "não contém uma chave pública PEM");
  // The PEM reader accepts other key types too, such as RSA.
  if (EVP_PKEY_get_base_id(chave.get()) != EVP_PKEY_ED25519) Recusa(arquivo, "não é uma chave Ed25519");
  return ChavePublicaAtualizacao(std::move(chave));
}

bool ChavePublicaAtualizacao::Confere(std::string_view conteudo, std::string_view assinatura) const {
  if (assinatura.size() != kTamanhoAssinaturaEd25519) return false;
  const std::unique_ptr<EVP_MD_CTX, LiberaContexto> contexto(EVP_MD_CTX_new());
  // Ed25519 hashes the message itself: no digest is named.
  const bool confere =
      contexto && EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, chave_.get()) == 1 &&
      EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char*>(assinatura.data()), assinatura.size(),
                       reinterpret_cast<const unsigned char*>(conteudo.data()), conteudo.size()) == 1;
  // A mismatch also queues OpenSSL errors, which later calls on this thread would otherwise find.
  if (!confere) ERR_clear_error();
  return confere;
}

}  // namespace korvane
