/*
 * Points the standard error descriptor at a temporary file and puts the old one back at
 * destruction, so C streams, C++ streams and direct writes are all captured.
 */
#include "testsupport/captura_saida_erro.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "testsupport/arquivos_teste.hpp"

namespace korvane::testing {

CapturaSaidaErro::CapturaSaidaErro() {
  std::string modelo = (std::filesystem::temp_directory_path() / "korvane-stderr-XXXXXX").string();
  const int fd = ::mkstemp(modelo.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  arquivo_ = modelo;
  // Text still buffered belongs to the old target and must leave before the switch.
  std::cerr.flush();
  std::fflush(stderr);
  original_ = ::dup(STDERR_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
}

CapturaSaidaErro::~CapturaSaidaErro() {
  // Likewise, buffered text goes to the file before the old descriptor returns.
  std::cerr.flush();
  std::fflush(stderr);
  if (original_ >= 0) {
    ::dup2(original_, STDERR_FILENO);
    ::close(original_);
  }
  std::error_code ec;
  std::filesystem::remove(arquivo_, ec);
}

std::string CapturaSaidaErro::Texto() const {
  std::cerr.flush();
  std::fflush(stderr);
  return TextoDoArquivo(arquivo_);
}

}  // namespace korvane::testing
