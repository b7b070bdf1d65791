#pragma once
// The manifest of a release: which program, which version and which bytes
// (their SHA-256). The publisher signs the manifest, so the version a
// station installs is the one the publisher named for those very bytes.
//
// Its form, exactly (each line ends with LF; no CR, blank line, blank or tab
// anywhere; each name once, in any order):
//   programa=lumaDockLeituraAutomacao
//   versao=26.04.6.1
//   sha256=<64 lower-case hexadecimal digits>
// The version is dotted numbers without leading zeros, but for a part of
// two digits (26.04.6.1).
//
// Its signature is not over the manifest's bytes alone but over a fixed
// context line followed by them, made with a key of its own: no manifest
// signature is ever a valid signature of an executable for a program that
// checks the executable's own signature.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::size_t kTamanhoMaximoManifesto = 4096;
// The line that comes before the manifest in what its signature covers.
inline constexpr std::string_view kContextoAssinaturaManifesto = "KORVANE MANIFESTO DE ATUALIZACAO 1\n";
// The publisher's key for manifests, apart from the one of executables.
inline constexpr const char* kChaveManifestoWindows = "C:\\Korvane\\Conf\\atualizacao_manifesto_publica.pem";

struct ManifestoAtualizacao {
  std::string programa;
  std::string versao;
  std::string sha256;  // lower-case hexadecimal
};

// Exactly the form above; none for anything else.
std::optional<ManifestoAtualizacao> LeManifestoAtualizacao(std::string_view texto);
// What the manifest's signature covers: the context line, then the manifest.
std::string MensagemAssinadaManifesto(std::string_view manifesto);

// SHA-256 in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);
// Of a file's content; throws std::system_error when it cannot be read.
std::string Sha256ArquivoHex(const std::filesystem::path& arquivo);

}  // namespace korvane
