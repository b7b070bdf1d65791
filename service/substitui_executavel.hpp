#pragma once
// Putting a verified release in place of the running executable. The new
// file is written and synced under "TMP/" in the executable's folder (the
// same file system), then renamed over the executable's name in one step:
// the name holds the old program or the new one, never part of either.
#include <filesystem>
#include <string_view>

namespace korvane {

// "<name>_BKP" beside the executable: the program that ran before the update.
std::filesystem::path CaminhoBackupExecutavel(const std::filesystem::path& executavel);

// Writes conteudo as the new executable (mode 0755), renames it into place,
// and only then keeps the program it replaced as the backup (replacing an
// older backup). Throws std::system_error or std::filesystem::filesystem_error;
// until that rename the executable's name still holds the old program and
// the older backup is untouched.
void SubstituiExecutavel(const std::filesystem::path& executavel, std::string_view conteudo);

}  // namespace korvane
