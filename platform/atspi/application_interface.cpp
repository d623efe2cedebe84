// Application, the root's: the toolkit, the versions, the id the registry
// gives and the locale. Cache: clients read properties one by one and need
// no cache, so it answers an empty list, which quiets their warnings.
#include <cstdint>

#include "platform/atspi/objects.hpp"
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

// Toolkit name, version and AT-SPI version are constants from protocol.hpp. They are the same for
// every caller and never touch the bridge.
int getToolkit(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", kToolkitName);
}

int getVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", kToolkitVersion);
}

int getAtspiVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", kAtspiVersion);
}

// The getter reads the applicationId that setId stores on the bridge. The two handlers share that
// one field.
int getId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", bridgeOf(userdata).applicationId);
}

// The new value is read straight into the bridge's field. A negative read result goes back to
// sd-bus as the failure of the Set call.
int setId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata, sd_bus_error*) {
    return sd_bus_message_read(value, "i", &bridgeOf(userdata).applicationId);
}

// The locale category is read only to consume the argument. Every category answers kLocale.
int getApplicationLocale(sd_bus_message* m, void*, sd_bus_error*) {
    return withArgs<std::uint32_t>(m, "u", [&](std::uint32_t) { return sd_bus_reply_method_return(m, "s", kLocale); });
}

// The 0 is the element count for the array type, so the reply is an array with no items.
int getItems(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "a((so)(so)(so)iiassusau)", 0);
}

}  // namespace

// Id is the only writable property here. The registry writes it and getId reads it back.
const sd_bus_vtable kApplicationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", getToolkit, 0, 0),
    SD_BUS_PROPERTY("Version", "s", getVersion, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", getAtspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", getId, setId, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", getApplicationLocale, 0),
    SD_BUS_VTABLE_END,
};

// A single method. GetItems never looks at userdata or the path.
const sd_bus_vtable kCacheVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", getItems, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace platform::atspi
