#pragma once
// Cutting the fixed columns of a controller's reply.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// Characters of texto from position inicio (counting from 1) on, at most
// tamanho of them: shorter, or empty, when the text ends before. Never reads
// past the end, so a short or garbled reply yields short fields that the
// number conversions then reject.
std::string Coluna(std::string_view texto, std::size_t inicio, std::size_t tamanho);

}  // namespace korvane
