#pragma once
// Where the Windows paths of the station layout live on this machine.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane::platform {

// Root of the station folders: $KORVANE_HOME, else /opt/korvane.
std::filesystem::path KorvaneHome();

// Maps "C:\Korvane\..." (any letter case) onto KorvaneHome(), "\" becoming "/".
// The well-known folders get one canonical spelling (Conf, LOG, LOG/PDV,
// INTERFACE); everything else keeps the spelling it was given. A path that
// does not start with the station root is only re-separated.
std::filesystem::path MapWindowsPath(std::string_view windowsPath);

// Full path of the running executable (/proc/self/exe).
std::filesystem::path ExecutablePath();

// Folder of the running executable, with a trailing separator semantics left
// to std::filesystem (use operator/ to join).
std::filesystem::path ExecutableFolder();

}  // namespace korvane::platform
