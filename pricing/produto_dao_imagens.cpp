// Folders of the point of sale's product pictures.
#include <filesystem>
#include <system_error>

#include "core/parametros.hpp"
#include "platform/paths.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {

void TProdutoDao::CriarPastaImagens() {
  std::error_code erro;  // a folder that cannot be created is left alone
  const auto pasta = platform::MapWindowsPath("C:\\KORVANE\\IMAGENS\\");
  if (!std::filesystem::exists(pasta, erro)) std::filesystem::create_directory(pasta, erro);
  const auto reduzida = platform::MapWindowsPath("C:\\KORVANE\\IMAGENS\\Reduzida/");
  if (!std::filesystem::exists(reduzida, erro)) std::filesystem::create_directory(reduzida, erro);
}

void TProdutoDao::ConsultaImagem() {
  try {
    if (!ConectadoInternet()) return;
    CriarPastaImagens();
  } catch (...) {
    // The pictures are a convenience of the point of sale: never an error.
  }
}

}  // namespace korvane
