#pragma once
// What was made of a small file that every pass needs (a setting, the
// machine's identity), kept while the file stays as it was: read and parsed
// again only when its modification time or size changes, or when it appears
// or goes away.
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace korvane {

template <typename T>
class ArquivoEmCache {
 public:
  // le(arquivo) on the first call, for another file and after the file
  // changed; otherwise what it gave last. An error of le reaches the caller
  // and nothing is kept.
  template <typename Le>
  T Obtem(const std::filesystem::path& arquivo, Le&& le) {
    std::lock_guard trava(mutex_);
    const Marca atual = MarcaDe(arquivo);
    if (valor_ && arquivo == arquivo_ && atual == marca_ && !atual.recente) return *valor_;
    valor_.reset();
    T novo = std::forward<Le>(le)(arquivo);
    arquivo_ = arquivo;
    marca_ = atual;
    valor_ = novo;
    return novo;
  }

 private:
  struct Marca {
    bool existe = false;
    off_t tamanho = 0;
    timespec modificacao{};
    // Changed within the last seconds: a second write in the same clock tick
    // would keep time and size, so such a file is read every time until it
    // has aged.
    bool recente = false;
    bool operator==(const Marca& outra) const {
      return existe == outra.existe && tamanho == outra.tamanho &&
             modificacao.tv_sec == outra.modificacao.tv_sec && modificacao.tv_nsec == outra.modificacao.tv_nsec;
    }
  };

  static Marca MarcaDe(const std::filesystem::path& arquivo) {
    struct stat dados {};
    if (::stat(arquivo.c_str(), &dados) != 0) return {};
    timespec agora{};
    ::clock_gettime(CLOCK_REALTIME, &agora);
    const bool recente = agora.tv_sec - dados.st_mtim.tv_sec < 2;
    return {true, dados.st_size, dados.st_mtim, recente};
  }

  std::mutex mutex_;
  std::filesystem::path arquivo_;
  Marca marca_;
  std::optional<T> valor_;
};

}  // namespace korvane
