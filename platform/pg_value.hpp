#pragma once
// One bound value of a statement ($1, $2, ...). Values always travel as
// libpq parameters, never spliced into SQL text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::pg {

class Value {
 public:
  Value() = default;  // SQL null
  Value(std::nullptr_t) {}
  Value(const char* text) : text_(text == nullptr ? std::optional<std::string>() : std::string(text)) {}
  Value(std::string_view text) : text_(std::string(text)) {}
  Value(const std::string& text) : text_(text) {}
  Value(std::string&& text) : text_(std::move(text)) {}
  Value(int number) : text_(std::to_string(number)), bare_(true) {}
  Value(long number) : text_(std::to_string(number)), bare_(true) {}
  Value(long long number) : text_(std::to_string(number)), bare_(true) {}
  Value(unsigned number) : text_(std::to_string(number)), bare_(true) {}
  Value(double number);  // shortest text that reads back the same, "." decimal
  Value(bool flag) : text_(flag ? "true" : "false"), bare_(true) {}

  // A password or key: bound like any value, rendered as *** in logs.
  static Value Secret(std::string_view text);

  bool IsNull() const { return !text_.has_value(); }
  bool IsSecret() const { return secret_; }
  // Numbers and booleans: shown without quotes in log renderings.
  bool IsBare() const { return bare_; }
  // The text sent to the server; empty for null.
  const std::string& Text() const;

 private:
  std::optional<std::string> text_;
  bool secret_ = false;
  bool bare_ = false;
};

using Params = std::vector<Value>;

// The statement with its values shown as SQL literals, for the log only
// (secrets masked, each value cut by CutForLog). Never run the result.
std::string RenderForLog(std::string_view sql, const Params& params);

}  // namespace korvane::pg
