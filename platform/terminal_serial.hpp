#pragma once
// A serial device set the way the station's devices speak: raw bytes, 8
// data bits, no parity, 1 stop bit, no flow control, reads that never wait.
#include <string>
#include <string_view>

namespace korvane::platform {

// Sets fd (a terminal) to that mode at baud; a speed without a Bnnn
// constant is set through termios2. 0, or the errno of the failure
// (ENOTTY for a file that is no terminal, EINVAL for a speed refused).
int ConfiguraTerminalSerial(int fd, int baud);

// Device of "COMn": ${KORVANE_HOME}/dev/COMn when that path exists (a link
// the installer or a test makes, even one whose device has gone), else
// /dev/ttyS(n-1). A name that is not
// "COM" + a number above 0 keeps only the first form.
std::string CaminhoPortaCom(std::string_view nome);

// n of "COMn" (any letter case), 0 when the name is not one.
int NumeroPortaCom(std::string_view nome);

}  // namespace korvane::platform
