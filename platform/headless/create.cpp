// The program's entry to the headless backend, for builds that run the
// program without a display. Tests construct HeadlessPlatform themselves.
#include <memory>
#include <string>

#include "platform/headless/headless.hpp"

namespace platform {

// The in-memory desktop needs nothing from outside, so it always starts.
std::unique_ptr<Platform> createPlatform(const std::string&, std::string&) {
    return std::make_unique<HeadlessPlatform>();
}

}  // namespace platform
