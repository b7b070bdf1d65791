#pragma once
// What the seal tests compare against: an MD5 computed apart from the
// database, and a valid 52-character integrity key.
#include <string>

namespace korvane::testing {

inline const std::string kChaveIntegridadeTeste = "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4fGh7jKl0nOp3rSt6vWx9z";
// The INI section that carries it.
inline const std::string kSecaoIntegridadeTeste = "[INTEGRIDADE]\r\nCHAVE=" + kChaveIntegridadeTeste + "\r\n";

// Lower-case hexadecimal MD5 of the bytes, through OpenSSL.
std::string Md5Hex(const std::string& texto);

}  // namespace korvane::testing
