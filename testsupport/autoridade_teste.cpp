/*
 * Builds two certificates with OpenSSL and writes them, with the server's key, as three PEM files.
 * The constructor makes the authority first, because the server's certificate takes its issuer
 * name and signature from it. Each certificate is filled, given its issuer name and extensions,
 * and signed last, since the signature covers all of that. OpenSSL failures go through one check
 * that throws, while smart pointers free the objects made so far.
 */
#include "testsupport/autoridade_teste.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace korvane::testing {
namespace {

// Deleter that carries the release function in its type, so the pointers below store no function
// pointer and release with the matching OpenSSL call.
template <auto Liberar>
struct Liberador {
  template <typename T>
  void operator()(T* objeto) const {
    Liberar(objeto);
  }
};
using Chave = std::unique_ptr<EVP_PKEY, Liberador<EVP_PKEY_free>>;
using Certificado = std::unique_ptr<X509, Liberador<X509_free>>;
using Extensao = std::unique_ptr<X509_EXTENSION, Liberador<X509_EXTENSION_free>>;
using Numero = std::unique_ptr<BIGNUM, Liberador<BN_free>>;
using Arquivo = std::unique_ptr<BIO, Liberador<BIO_free>>;
// OPENSSL_free is a macro.
void LiberaTexto(char* texto) { OPENSSL_free(texto); }
using Texto = std::unique_ptr<char, Liberador<LiberaTexto>>;

[[noreturn]] void Falha(const std::string& oQue) {
  std::string detalhe;
  // Each call takes the oldest error off the thread's queue until 0 comes back, so the message
  // lists them in order and the queue ends up empty.
  while (const unsigned long codigo = ERR_get_error()) {
    char texto[256];
    ERR_error_string_n(codigo, texto, sizeof texto);
    detalhe += detalhe.empty() ? ": " : "; ";
    detalhe += texto;
  }
  throw std::runtime_error("Falha ao " + oQue + detalhe);
}

void Confere(bool certo, const std::string& oQue) {
  if (!certo) Falha(oQue);
}

Chave NovaChave() {
  Chave chave(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  Confere(chave != nullptr, "gerar a chave EC P-256");
  return chave;
}

// emissor null: the certificate signs itself.
void Estende(X509* certificado, X509* emissor, int nid, const char* valor) {
  X509V3_CTX contexto;
  X509V3_set_ctx_nodb(&contexto);
  // The extension texts are resolved against these two certificates: "hash" reads the subject's
  // public key and "keyid" the issuer's key identifier, so both must be in place before this call.
  X509V3_set_ctx(&contexto, emissor != nullptr ? emissor : certificado, certificado, nullptr, nullptr, 0);
  const Extensao extensao(X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor));
  // X509_add_ext stores a copy, so the extension made here is still freed by its own pointer.
  Confere(extensao != nullptr && X509_add_ext(certificado, extensao.get(), -1) == 1,
          std::string("montar a extensão ") + OBJ_nid2sn(nid) + " do certificado");
}

// The serial is random and goes into the name too, so the authorities of two
// objects never share issuer name and serial.
Certificado NovoCertificado(const std::string& nome, EVP_PKEY* chave) {
  Certificado certificado(X509_new());
  Confere(certificado != nullptr, "criar o certificado");
  const Numero serie(BN_new());
  // 63 bits with the top one set gives a positive number of exactly eight bytes, which needs no
  // extra byte for the sign in the certificate.
  Confere(serie != nullptr && BN_rand(serie.get(), 63, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(serie.get(), X509_get_serialNumber(certificado.get())) != nullptr,
          "sortear o número de série do certificado");
  const Texto hexadecimal(BN_bn2hex(serie.get()));
  Confere(hexadecimal != nullptr, "formatar o número de série do certificado");
  const std::string comum = nome + " " + hexadecimal.get();
  constexpr long kDia = 24L * 60 * 60;
  // Valid for 30 days in all: one day back, which tolerates a clock that lags, and 29 days ahead.
  Confere(X509_set_version(certificado.get(), X509_VERSION_3) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(certificado.get()), -kDia) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(certificado.get()), 29 * kDia) != nullptr &&
              X509_NAME_add_entry_by_txt(X509_get_subject_name(certificado.get()), "O", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>("Korvane testes"), -1, -1, 0) == 1 &&
              X509_NAME_add_entry_by_txt(X509_get_subject_name(certificado.get()), "CN", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>(comum.c_str()), -1, -1, 0) == 1 &&
              X509_set_pubkey(certificado.get(), chave) == 1,
          "preencher o certificado " + nome);
  return certificado;
}

void Assina(X509* certificado, EVP_PKEY* chaveEmissor, const std::string& nome) {
  // X509_sign returns the signature's length, not 1, on success.
  Confere(X509_sign(certificado, chaveEmissor, EVP_sha256()) > 0, "assinar o certificado " + nome);
}

void Grava(const std::filesystem::path& caminho, const auto& escreve) {
  const Arquivo arquivo(BIO_new_file(caminho.c_str(), "w"));
  // Output is buffered, so a full disk may show only at the flush; freeing the BIO afterwards
  // would not report it here.
  Confere(arquivo != nullptr && escreve(arquivo.get()) == 1 && BIO_flush(arquivo.get()) == 1,
          "gravar " + caminho.string());
}

}  // namespace

AutoridadeTeste::AutoridadeTeste(const std::filesystem::path& pasta)
    : ca_(pasta / "ca.pem"), certificado_(pasta / "servidor.pem"), chave_(pasta / "servidor-chave.pem") {
  // Errors left in the queue by earlier code would otherwise turn up in the message of a failure
  // here.
  ERR_clear_error();
  std::error_code erro;
  std::filesystem::create_directories(pasta, erro);
  if (erro) throw std::runtime_error("Falha ao criar a pasta " + pasta.string() + ": " + erro.message());

  const Chave chaveCA = NovaChave();
  const Certificado ca = NovoCertificado("Autoridade de teste Korvane", chaveCA.get());
  Confere(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1, "nomear o emissor da autoridade");
  Estende(ca.get(), nullptr, NID_basic_constraints, "critical,CA:TRUE");
  Estende(ca.get(), nullptr, NID_key_usage, "critical,keyCertSign,cRLSign");
  Estende(ca.get(), nullptr, NID_subject_key_identifier, "hash");
  Assina(ca.get(), chaveCA.get(), "da autoridade");

  const Chave chaveServidor = NovaChave();
  const Certificado servidor = NovoCertificado("Servidor de teste Korvane", chaveServidor.get());
  // A client finds the authority by this name, so it must match the authority's subject.
  Confere(X509_set_issuer_name(servidor.get(), X509_get_subject_name(ca.get())) == 1, "nomear o emissor do servidor");
  Estende(servidor.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  Estende(servidor.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  Estende(servidor.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  Estende(servidor.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  Estende(servidor.get(), ca.get(), NID_subject_key_identifier, "hash");
  Estende(servidor.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  Assina(servidor.get(), chaveCA.get(), "do servidor");

  // The authority's private key is not written and ends with this constructor, so no further
  // certificate can be signed with it.
  Grava(ca_, [&](BIO* saida) { return PEM_write_bio_X509(saida, ca.get()); });
  Grava(certificado_, [&](BIO* saida) { return PEM_write_bio_X509(saida, servidor.get()); });
  Grava(chave_, [&](BIO* saida) {
    return PEM_write_bio_PrivateKey(saida, chaveServidor.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

}  // namespace korvane::testing
