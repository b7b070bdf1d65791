#pragma once
#include <string>
#include <typeinfo>

namespace korvane::platform {

// Readable class name of a type ("std::runtime_error"), for error logs.
std::string TypeName(const std::type_info& type);

}  // namespace korvane::platform
