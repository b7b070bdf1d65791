#pragma once
// UTF-8 text into a printer's code page with iconv.
#include <iconv.h>

#include <string>
#include <string_view>

namespace korvane {

class ConversorPaginaCodigo {
 public:
  // Throws std::runtime_error when iconv does not know the code page.
  explicit ConversorPaginaCodigo(const std::string& paginaCodigo);
  ~ConversorPaginaCodigo();
  ConversorPaginaCodigo(const ConversorPaginaCodigo&) = delete;
  ConversorPaginaCodigo& operator=(const ConversorPaginaCodigo&) = delete;

  // A character the code page lacks, or a byte that is not UTF-8, becomes '?'.
  std::string Converte(std::string_view utf8);

 private:
  iconv_t cd_;
};

}  // namespace korvane
