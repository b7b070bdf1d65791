#pragma once
// A fiscal authority's rejection of a document, with what to do about it.
#include <stdexcept>
#include <string>
#include <utility>

namespace korvane {

class TRejeicaoSefazException : public std::runtime_error {
 public:
  TRejeicaoSefazException(const std::string& ErrorMessage, std::string xml, std::string acaoRecomendada,
                          std::string produto)
      : std::runtime_error(ErrorMessage),
        Xml(std::move(xml)),
        AcaoRecomendada(std::move(acaoRecomendada)),
        Produto(std::move(produto)) {}

  std::string Xml;
  std::string AcaoRecomendada;
  std::string Produto;
};

}  // namespace korvane
