// A colour written as text, as people paste it from elsewhere: "#RRGGBB",
// "RRGGBB", "#RGB" or CSS "rgb(R, G, B)", in any case and with white space
// around it.
#pragma once

#include <optional>
#include <string_view>

#include "colour/colour.hpp"

namespace colour {

// The channels the text names, or nothing when it is not one colour.
std::optional<Channels> channelsFromText(std::string_view text);

}  // namespace colour
