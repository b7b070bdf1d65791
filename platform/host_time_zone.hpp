#pragma once
// This host's time zone, as the database session is given it: every time the
// program stores or compares is this host's clock in this host's zone, since
// the controllers are set to it, whatever zone the station's server keeps.
#include <optional>
#include <string>

namespace korvane::platform {

// The zone's name (TZ, else the zone /etc/localtime names, else
// /etc/timezone), e.g. "America/Manaus"; none when this host names none.
std::optional<std::string> HostTimeZoneName();
// The zone as a POSIX offset at this instant ("<-04>+04" for UTC-4), for a
// server that does not know the name.
std::string HostTimeZoneOffset();

}  // namespace korvane::platform
