/*
 * Writes a byte count in the largest binary unit it reaches, with two decimals, or as whole bytes
 * below 1024.
 */
#include "vek/format_size.hpp"

#include <array>
#include <charconv>

namespace vek::utils {

std::string format_size(std::uint64_t bytes) {
    struct Unit {
        std::uint64_t size;
        const char *suffix;
    };
    static constexpr std::array<Unit, 4> UNITS = {{
        {1ULL << 40, " TB"},
        {1ULL << 30, " GB"},
        {1ULL << 20, " MB"},
        {1ULL << 10, " KB"},
    }};
    // Largest unit first, so the first that fits is used: 1536 passes over TB, GB and MB and gives
    // "1.50 KB". Rounding comes after the choice, so 1048575 gives "1024.00 KB".
    for (const Unit &unit : UNITS) {
        if (bytes < unit.size)
            continue;
        // to_chars: a point as the decimal mark whatever the C locale says.
        std::array<char, 64> text{};
        const double value = static_cast<double>(bytes) / static_cast<double>(unit.size);
        auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, 2);
        return std::string(text.data(), result.ptr) + unit.suffix;
    }
    return std::to_string(bytes) + " B";
}

} // namespace vek::utils
