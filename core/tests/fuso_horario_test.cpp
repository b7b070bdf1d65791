/*
 * Checks how a UTC offset in seconds becomes a GMT text whose sign counts hours west, first with
 * fixed offsets, then through the system zone. The second part pins the date and sets TZ, so the
 * results don't depend on the machine.
 */
#include "core/fuso_horario.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.hpp"

namespace korvane {
namespace {

TEST(FusoHorario, HoursWestOfGreenwichTruncatedTowardZero) {
  EXPECT_EQ(TextoFusoHorario(-3 * 3600), "GMT 3");
  EXPECT_EQ(TextoFusoHorario(0), "GMT 0");
  EXPECT_EQ(TextoFusoHorario(3600), "GMT -1");
  EXPECT_EQ(TextoFusoHorario(-(3 * 3600 + 1800)), "GMT 3");
  // 5 h 45 min is 20700 s, or -5.75 hours west; truncation gives -5, where rounding down would
  // give -6.
  EXPECT_EQ(TextoFusoHorario(5 * 3600 + 45 * 60), "GMT -5");
}

class FusoDoSistema : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) anterior_ = tz;
  }
  void TearDown() override {
    if (anterior_)
      setenv("TZ", anterior_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it last read, so restoring TZ must be followed by tzset.
    tzset();
    platform::SetNowForTests({});
  }
  static void Fuso(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  static void Data(int ano, unsigned mes, unsigned dia) {
    const auto instante = std::chrono::sys_days{std::chrono::year{ano} / mes / dia};
    platform::SetNowForTests([instante] { return platform::SystemTime(instante); });
  }

 private:
  std::optional<std::string> anterior_;
};

TEST_F(FusoDoSistema, FollowsTheLocalZoneAndDaylightSaving) {
  Data(2024, 7, 1);
  Fuso("<-03>3");
  EXPECT_EQ(GetFusoHorario(), "GMT 3");
  Fuso("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(GetFusoHorario(), "GMT 4");
  Data(2024, 1, 15);
  EXPECT_EQ(GetFusoHorario(), "GMT 5");
  Fuso("UTC0");
  EXPECT_EQ(GetFusoHorario(), "GMT 0");
}

}  // namespace
}  // namespace korvane
