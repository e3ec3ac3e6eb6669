#pragma once
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

// std::from_chars and std::to_chars of floating-point numbers, in the forms the game uses. in its general
// format. clang 14's libc++ (the web build's) has the integer forms only; there the C library reads the
// number, whose decimal point is always '.' (musl has no other locale), held to from_chars' rules: no leading
// space, no '+', no hex.
#if defined(_LIBCPP_VERSION)
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.' ||
                            *digits == 'i' || *digits == 'I' || *digits == 'n' || *digits == 'N'))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // "0x1p3" reads as 0 followed by the rest, as from_chars reads it
    if (const size_t at = static_cast<size_t>(digits - first);
        text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        text.resize(at + 1);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

namespace charconv {

// The text into [first, last), as to_chars reports it.
inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The fewest significant digits that read back as `value` (finite, positive), and the decimal
// exponent of the first; printf's correctly rounded digits at each length.
template <typename T>
std::string ShortestDigits(T value, int& exponent) {
    char buf[64];
    for (int precision = 0;; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr))
                                                  : static_cast<T>(std::strtod(buf, nullptr));
        if (back == value || precision >= 17) break;
    }
    const char* e = std::strchr(buf, 'e');
    exponent = std::atoi(e + 1);
    std::string digits(1, buf[0]);
    if (buf[1] == '.') digits.append(buf + 2, static_cast<size_t>(e - (buf + 2)));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

inline std::string Scientific(const std::string& digits, int exponent) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + tail;
}

inline std::string Fixed(const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    if (n <= exponent + 1) return digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
}

// Shortest round trip: in `format`, or without one the shorter of fixed and scientific (fixed on a tie).
template <typename T>
std::to_chars_result Shortest(char* first, char* last, T value, std::chars_format format, bool any) {
    if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return Put(first, last, sign + "inf");
    if (value == 0) return Put(first, last, sign + (format == std::chars_format::scientific ? "0e+00" : "0"));
    int exponent = 0;
    const std::string digits = ShortestDigits(std::fabs(value), exponent);
    const std::string sci = Scientific(digits, exponent), fixed = Fixed(digits, exponent);
    if (any) return Put(first, last, sign + (fixed.size() <= sci.size() ? fixed : sci));
    return Put(first, last, sign + (format == std::chars_format::scientific ? sci : fixed));
}

}  // namespace charconv

inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return charconv::Shortest(first, last, value, std::chars_format::general, true);
}
inline std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return charconv::Shortest(first, last, value, format, false);
}
// With a precision the standard's text is printf's.
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
    const char* conversion = format == std::chars_format::scientific ? "%.*e"
                             : format == std::chars_format::fixed    ? "%.*f"
                                                                     : "%.*g";
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, conversion, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return {last, std::errc::value_too_large};
    return charconv::Put(first, last, std::string(buf, static_cast<size_t>(n)));
}
#else
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
    return std::to_chars(first, last, value, format, precision);
}
#endif

}  // namespace engine
