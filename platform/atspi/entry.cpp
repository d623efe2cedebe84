// The accessibility module's entry point (see module.hpp).
#include <string>

#include "platform/atspi/atspi_bridge.hpp"
#include "platform/atspi/module.hpp"

extern "C" platform::AccessibilityService* tintara_open_accessibility(
    platform::AccessibleTree* tree, std::string* whyNot) {
    // A null argument yields null without touching whyNot. Otherwise the caller takes ownership of
    // the bridge through release.
    if (!tree || !whyNot) return nullptr;
    return platform::atspi::AtspiBridge::open(*tree, *whyNot).release();
}
