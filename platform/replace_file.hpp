#pragma once
// Replacing a settings file in one step: the new content goes into a
// private temporary file beside it, which is then renamed over the old one,
// so a reader (or a power cut) sees the old file or the new one, never half.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace korvane::platform {

// Writes `content` as the whole file, creating its folder when missing;
// true when the file did not exist. An existing file keeps its mode (unless
// `modeOfNewFile` says to treat it as new), and its owner and group when
// this process may set them: a user that may not is no reason to refuse the
// save, the file then belongs to that user with the same mode. A new file
// gets `newFileMode` narrowed by the process umask. A symbolic link is
// followed, so the link stays and its target is replaced. The content is
// never in a file wider than 0600 before it gets its final mode. Throws
// std::system_error ("Erro ao gravar o arquivo ...") and leaves the old file
// as it was on failure.
bool ReplaceFileContent(const std::filesystem::path& path, std::string_view content, mode_t newFileMode,
                        bool modeOfNewFile = false);

}  // namespace korvane::platform
