#pragma once
// Limits of the self-update download.
#include <chrono>
#include <cstddef>

namespace korvane {

// Largest executable an update may bring; a longer download is refused.
inline constexpr std::size_t kTamanhoMaximoAtualizacao = std::size_t{256} << 20;
// The whole download of the executable; the worker, and with it the reading
// cycle, waits this long at most.
inline constexpr std::chrono::minutes kTempoMaximoDownloadAtualizacao{2};

// Lets a test see a small file refused as too long; 0 restores the limit above.
void DefineTamanhoMaximoAtualizacaoParaTestes(std::size_t bytes);

}  // namespace korvane
