/*
 * Reads the text of an update manifest and computes the SHA-256 digests that go with it. The
 * parser takes the text line by line and gives no result at the first departure from the form, so
 * a caller gets either three checked values or nothing. The digest functions share one small class
 * over OpenSSL and write the same lower-case form that the parser demands.
 */
#include "service/manifesto_atualizacao.hpp"

#include <openssl/evp.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>

#include "service/versao_programa_comparacao.hpp"

namespace korvane {
namespace {

struct LiberaContexto {
  void operator()(EVP_MD_CTX* contexto) const { EVP_MD_CTX_free(contexto); }
};

// One digest per object: the constructor starts it, Acrescenta adds bytes in order, and Hex
// finishes it. Nothing may be added after Hex, and Hex is called once.
class Sha256 {
 public:
  Sha256() : contexto_(EVP_MD_CTX_new()) {
    if (!contexto_ || EVP_DigestInit_ex(contexto_.get(), EVP_sha256(), nullptr) != 1) {
      throw std::runtime_error("SHA-256 indisponível");
    }
  }
  void Acrescenta(std::string_view bytes) {
    if (EVP_DigestUpdate(contexto_.get(), bytes.data(), bytes.size()) != 1) throw std::runtime_error("SHA-256 falhou");
  }
  std::string Hex() {
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_DigestFinal_ex(contexto_.get(), resumo, &tamanho) != 1) throw std::runtime_error("SHA-256 falhou");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string texto;
    for (unsigned int i = 0; i < tamanho; ++i) {
      // High half first, so the byte 0xAF becomes "af".
      texto.push_back(kHex[resumo[i] >> 4]);
      texto.push_back(kHex[resumo[i] & 0x0F]);
    }
    return texto;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, LiberaContexto> contexto_;
};

// Upper case is refused, so an accepted digest has the form Hex writes and the two can be compared
// as plain text.
bool EhHex64(std::string_view texto) {
  if (texto.size() != 64) return false;
  for (const char c : texto) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Printable, no blank: nothing around or inside a value that could make two
// texts name the same thing.
bool ValorLimpo(std::string_view valor) {
  if (valor.empty()) return false;
  for (const char c : valor) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

// Dotted numbers; a part is 0, a number without leading zeros, or two
// digits (the month, as in 26.04.6.1).
bool VersaoCanonica(std::string_view versao) {
  if (!PartesVersao(versao)) return false;
  while (true) {
    // Without a further dot, find gives npos and the part is all that remains; its size then
    // equals that of versao, which ends the loop.
    const std::string_view parte = versao.substr(0, versao.find('.'));
    // "04" passes because it has two digits, while "004" and "010" are refused.
    if (parte.size() > 2 && parte.front() == '0') return false;
    if (parte.size() == versao.size()) return true;
    versao.remove_prefix(parte.size() + 1);
  }
}

}  // namespace

std::optional<ManifestoAtualizacao> LeManifestoAtualizacao(std::string_view texto) {
  if (texto.size() > kTamanhoMaximoManifesto) return std::nullopt;
  std::optional<std::string> programa, versao, sha256;
  while (!texto.empty()) {
    // Every line ends with LF, none is blank, and no CR anywhere.
    const std::size_t fim = texto.find('\n');
    if (fim == std::string_view::npos) return std::nullopt;
    const std::string_view linha = texto.substr(0, fim);
    texto.remove_prefix(fim + 1);
    // Only the first "=" separates; a later one stays in the value.
    const std::size_t igual = linha.find('=');
    if (igual == std::string_view::npos) return std::nullopt;
    const std::string_view nome = linha.substr(0, igual);
    const std::string_view valor = linha.substr(igual + 1);
    std::optional<std::string>* destino = nome == "programa" ? &programa
                                          : nome == "versao" ? &versao
                                          : nome == "sha256" ? &sha256
                                                             : nullptr;
    // Refuses an unknown name, a name given a second time, and a value that is empty or holds a
    // blank or control character.
    if (destino == nullptr || destino->has_value() || !ValorLimpo(valor)) return std::nullopt;
    *destino = std::string(valor);
  }
  // An empty text skips the loop and is refused here, as is one that lacks a name.
  if (!programa || !versao || !sha256 || !VersaoCanonica(*versao) || !EhHex64(*sha256)) return std::nullopt;
  return ManifestoAtualizacao{*programa, *versao, *sha256};
}

std::string MensagemAssinadaManifesto(std::string_view manifesto) {
  return std::string(kContextoAssinaturaManifesto) + std::string(manifesto);
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 resumo;
  resumo.Acrescenta(bytes);
  return resumo.Hex();
}

std::string Sha256ArquivoHex(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), "Falha ao ler " + arquivo.string());
  Sha256 resumo;
  // The last read usually comes up short and fails, yet gcount still tells how many bytes arrived:
  // 70000 bytes are added as 65536 and then 4464.
  char bloco[65536];
  while (in.read(bloco, sizeof bloco) || in.gcount() > 0) resumo.Acrescenta(std::string_view(bloco, in.gcount()));
  // The loop ends on a read error as it does at the end of the file; without this check a partial
  // digest would pass for the whole file's.
  if (in.bad()) throw std::system_error(EIO, std::generic_category(), "Falha ao ler " + arquivo.string());
  return resumo.Hex();
}

}  // namespace korvane
