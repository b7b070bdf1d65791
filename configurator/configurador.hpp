#pragma once

namespace korvane {

// The configurator run of "CONFIG"; returns the process exit code.
int ExecutaConfigurador();

}  // namespace korvane
