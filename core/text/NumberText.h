#pragma once
// The game's number texts and invariant-culture number parsing. Texts that the game shows, logs
// or sends must match what the server and the stored data expect byte for byte, so nothing here
// uses the C++ library's own formatting rules (std::to_string, iostreams) directly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numbertext {

// "True" / "False".
const char* Bool(bool value);

// Plain decimal with a leading minus when negative.
std::string Int(int64_t value);

// General format with 7 significant digits: 0.1, 1234567, 1.234568E+07, 1.5E-05, NaN,
// Infinity, -Infinity.
std::string Float(float value);

// General format with the given significant digits (1..17) of a double:
// exponent form (E, sign, at least two digits) when the decimal exponent is at least the digit
// count or below -4.
std::string DoubleGeneral(double value, int digits);

// The round-trip text of a double: 15 significant digits when that reads back as the same
// number, else 17.
std::string DoubleRoundTrip(double value);
// The same into a buffer of at least 32 characters; returns the length written.
size_t DoubleRoundTrip(double value, char* out);

// Integer parsing: optional white space around an optional sign and decimal digits; anything
// else, or a value out of range, fails.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

// Float parsing in the invariant culture: white space around, an optional sign, digits with
// group separators (","), a decimal point, an exponent; also "NaN", "Infinity", "-Infinity".
// The text is read as a double and then narrowed, as the runtime does.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// The nearest float to a double; beyond the float range, infinity (never undefined behaviour).
float NarrowToFloat(double value);

// Whether the text is "true" or "false" in any letter case, surrounded by optional white space.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace numbertext
