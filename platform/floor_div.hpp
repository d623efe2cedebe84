// Integer division rounded towards minus infinity, where C++ rounds towards
// zero: what maps a coordinate that may be negative onto a coarser grid.
#pragma once

#include <concepts>

namespace platform {

template <std::integral T>
constexpr T floorDiv(T a, T b) {
    const T q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

template <std::integral T>
constexpr T ceilDiv(T a, T b) {
    return -floorDiv(-a, b);
}

}  // namespace platform
