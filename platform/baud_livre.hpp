#pragma once
// Kept apart: the kernel's termios2 cannot share a translation unit with
// <termios.h>.

namespace korvane::platform {

// Sets a speed that has no Bnnn constant (termios2); false when the device
// refuses it.
bool DefineBaudLivre(int fd, int baud);

}  // namespace korvane::platform
