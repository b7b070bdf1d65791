// Which structure scripts build an index concurrently, and its name: such a
// build that times out leaves the index invalid behind it.
#include <gtest/gtest.h>

#include <string>

#include "data/estado_indice.hpp"

namespace korvane {
namespace {

TEST(EstadoIndice, NamesTheIndexOfAConcurrentBuildOnly) {
  struct Caso {
    const char* comando;
    const char* indice;
  } casos[] = {
      {"CREATE INDEX CONCURRENTLY itemped_vei_cd_mesa_idx ON itemped (vei_cd_mesa)", "itemped_vei_cd_mesa_idx"},
      {" create unique index concurrently if not exists public.x_idx\ton t (a)", "public.x_idx"},
      {"CREATE INDEX x_idx ON t (a)", ""},
      {"CREATE INDEX CONCURRENTLY ON t (a)", ""},
      {"CREATE INDEX CONCURRENTLY IF EXISTS x ON t (a)", ""},
      {"DROP INDEX CONCURRENTLY x_idx", ""},
      {"ALTER TABLE t ADD a int", ""},
      {"", ""},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(std::string(IndiceConcorrenteDoComando(caso.comando)), caso.indice) << caso.comando;
  }
}

}  // namespace
}  // namespace korvane
