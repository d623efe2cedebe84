// Value: a slider's range and current value, and the value a reader sets.
#include <optional>

#include "platform/atspi/objects.hpp"

namespace platform::atspi {

namespace {

// The pointer to a member picks which field of the node's range is read. A living node that has no
// range still answers UnknownObject.
template <double ValueRange::*field>
int getRangeField(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error* error) {
    const auto node = describedOf(path, userdata);
    if (!node || !node->range) return unknownObject(error);
    return sd_bus_message_append(reply, "d", (*node->range).*field);
}

int appendValueText(sd_bus_message* reply, const AccessibleNode& node) {
    return sd_bus_message_append(reply, "s", node.value.c_str());
}

int setCurrent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* value, void* userdata,
               sd_bus_error* error) {
    // The new value is read before the object is looked up, so a malformed value fails with
    // sd-bus's own error.
    double wanted = 0;
    const int r = sd_bus_message_read(value, "d", &wanted);
    if (r < 0) return r;
    const std::optional<NodeId> id = nodeOf(path);
    // A path that names no node, and a value that setValue refuses, both answer InvalidArgs.
    if (!id || !bridgeOf(userdata).tree().setValue(*id, wanted))
        return sd_bus_error_set(error, "org.freedesktop.DBus.Error.InvalidArgs", "the value cannot be set");
    return 1;
}

}  // namespace

// CurrentValue is the only writable property. Text is the node's value string as it stands.
const sd_bus_vtable kValueVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", getRangeField<&ValueRange::minimum>, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", getRangeField<&ValueRange::maximum>, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", getRangeField<&ValueRange::step>, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("CurrentValue", "d", getRangeField<&ValueRange::current>, setCurrent, 0, 0),
    SD_BUS_PROPERTY("Text", "s", nodeProperty<appendValueText>, 0, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace platform::atspi
