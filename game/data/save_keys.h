#pragma once
// Composed store keys: fixed texts joined with plain decimal numbers ("PlayerCollection_3_2", "Car_4_Own").

#include <string>
#include <string_view>
#include <type_traits>

namespace save_keys {

namespace detail {
inline void append(std::string& out, std::string_view part) {
    out.append(part);
}
inline void append(std::string& out, const char* part) {
    out.append(part);
}
inline void append(std::string& out, const std::string& part) {
    out.append(part);
}
template <typename T>
requires std::is_integral_v<T>
void append(std::string& out, T number) {
    out.append(std::to_string(number));
}
}  // namespace detail

template <typename... Parts>
std::string compose(const Parts&... parts) {
    std::string out;
    (detail::append(out, parts), ...);
    return out;
}

}  // namespace save_keys
