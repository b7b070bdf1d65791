#pragma once
// The manifest of a release: which program, which version and which bytes
// (their SHA-256). The publisher signs the manifest, so the version a
// station installs is the one the publisher named for those very bytes.
//
// Its form, UTF-8 text, one "name=value" a line, each name once, nothing else:
//   programa=lumaDockLeituraAutomacao
//   versao=26.04.6.1
//   sha256=<64 hexadecimal digits>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::size_t kTamanhoMaximoManifesto = 4096;

struct ManifestoAtualizacao {
  std::string programa;
  std::string versao;
  std::string sha256;  // lower-case hexadecimal
};

// Exactly the form above (LF or CR LF line ends, blank lines ignored); none
// for anything else: a missing, repeated or unknown name, a version that is
// not dotted numbers, a digest that is not 64 hexadecimal digits.
std::optional<ManifestoAtualizacao> LeManifestoAtualizacao(std::string_view texto);

// SHA-256 in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);
// Of a file's content; throws std::system_error when it cannot be read.
std::string Sha256ArquivoHex(const std::filesystem::path& arquivo);

}  // namespace korvane
