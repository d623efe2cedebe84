// Text: a read-only text of one line, its caret and selection, and the
// boxes of its characters; the units a reader reads by are in atspi_text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/atspi/atspi_text.hpp"
#include "platform/atspi/objects.hpp"

namespace platform::atspi {

namespace {

// characterCount works on node.value, so the count is of the node's value text.
int appendCharacterCount(sd_bus_message* reply, const AccessibleNode& node) {
    return sd_bus_message_append(reply, "i", characterCount(node.value));
}

// The caret is read from the node's selection and not from the tree.
int appendCaretOffset(sd_bus_message* reply, const AccessibleNode& node) {
    return sd_bus_message_append(reply, "i", node.selection.caret);
}

// Uses withId and not withNode, so the root and ids with no described node still get through. The
// reply is whatever setCaret returns.
int setCaretOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withId<int>(m, userdata, error, "i", [&](AtspiBridge& b, NodeId id, int offset) {
        return sd_bus_reply_method_return(m, "b", b.tree().setCaret(id, offset));
    });
}

// characters() slices node.value from start to end and is handed the offsets the reader sent, as
// they are.
int getText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, int>(m, userdata, error, "ii",
                              [&](AtspiBridge&, const AccessibleNode& node, int start, int end) {
        return sd_bus_reply_method_return(m, "s", characters(node.value, start, end).c_str());
    });
}

int getCharacterAtOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int>(m, userdata, error, "i", [&](AtspiBridge&, const AccessibleNode& node, int offset) {
        // The character comes back as an int, because the reply's signature is "i".
        return sd_bus_reply_method_return(m, "i", static_cast<int>(characterAt(node.value, offset)));
    });
}

// The reply is the text of the span followed by its own start and end, so the reader learns the
// bounds that were actually used.
int replySpan(sd_bus_message* m, const std::string& text, TextSpan span) {
    return sd_bus_reply_method_return(m, "sii", characters(text, span.start, span.end).c_str(), span.start, span.end);
}

// GetTextBeforeOffset, GetTextAtOffset, GetTextAfterOffset.
template <Around where>
int getTextAround(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // The vtable instantiates this three times, and the Around argument is all that chooses
    // before, at or after.
    return withNode<int, std::uint32_t>(m, userdata, error, "iu",
                                        [&](AtspiBridge&, const AccessibleNode& node, int offset,
                                            std::uint32_t boundary) {
        return replySpan(m, node.value, boundarySpan(node.value, offset, boundary, where));
    });
}

int getStringAtOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, std::uint32_t>(m, userdata, error, "iu",
                                        [&](AtspiBridge&, const AccessibleNode& node, int offset,
                                            std::uint32_t granularity) {
        // granularSpan picks the span for the reader's granularity. The units are defined in
        // atspi_text.
        return replySpan(m, node.value, granularSpan(node.value, offset, granularity));
    });
}

// One selection at most: what the user selected in the text.
int getNSelections(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode(m, userdata, error, "", [&](AtspiBridge&, const AccessibleNode& node) {
        // A collapsed selection, where start equals end, is only a caret and counts as no
        // selection.
        return sd_bus_reply_method_return(m, "i", node.selection.start < node.selection.end ? 1 : 0);
    });
}

int getSelection(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int>(m, userdata, error, "i", [&](AtspiBridge&, const AccessibleNode& node, int index) {
        const TextSelection& s = node.selection;
        // Any index but 0, or an empty selection, answers (0, 0).
        if (index != 0 || s.start >= s.end) return sd_bus_reply_method_return(m, "ii", 0, 0);
        return sd_bus_reply_method_return(m, "ii", s.start, s.end);
    });
}

// The text has one look throughout: one run without attributes of its own.
int replyWholeRun(sd_bus_message* m, const AccessibleNode& node) {
    // Appending "a{ss}" with a count of 0 gives an empty dictionary. The run always covers 0 up to
    // the character count, whatever offset was asked, so "Hallo" answers ({}, 0, 5).
    return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, characterCount(node.value));
}

int getTextAttributes(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int>(m, userdata, error, "i",
                         [&](AtspiBridge&, const AccessibleNode& node, int) { return replyWholeRun(m, node); });
}

int getAttributeRun(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // The boolean of "ib" is read into an int, which is the type sd-bus reads a 'b' into. The
    // value is not used.
    return withNode<int, int>(m, userdata, error, "ib", [&](AtspiBridge&, const AccessibleNode& node, int, int) {
        return replyWholeRun(m, node);
    });
}

int getAttributeValue(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, const char*>(m, userdata, error, "is",
                                      [&](AtspiBridge&, const AccessibleNode& node, int, const char*) {
        // No attribute has a value: the reply is an empty value over the whole run, with false.
        return sd_bus_reply_method_return(m, "siib", "", 0, characterCount(node.value), 0);
    });
}

// Answers an empty dictionary without looking up the object, so this handler answers even for a
// node that is gone.
int getDefaultAttributes(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "a{ss}", 0); }

// Boxes of characters in the coordinates asked for, as Component's extents are.
Rect boxInCoordinates(AtspiBridge& b, const AccessibleNode& node, Rect box, std::uint32_t coordType) {
    // Copies the node and puts box where its screen extents were, so inCoordinates converts the
    // box the same way it converts the node's own extents.
    AccessibleNode placed = node;
    placed.screen = box;
    return inCoordinates(b, placed, coordType);
}

// The order of the reply is left, top, width, height.
int replyBox(sd_bus_message* m, Rect box) {
    return sd_bus_reply_method_return(m, "iiii", box.left, box.top, box.width, box.height);
}

int getCharacterExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, std::uint32_t>(m, userdata, error, "iu",
                                        [&](AtspiBridge& b, const AccessibleNode& node, int offset,
                                            std::uint32_t coordType) {
        const std::vector<Rect> boxes = b.tree().characterBounds(node.id);
        // An offset outside the bounds the tree returns answers the zero rectangle.
        if (offset < 0 || offset >= static_cast<int>(boxes.size())) return replyBox(m, {});
        return replyBox(m, boxInCoordinates(b, node, boxes[static_cast<std::size_t>(offset)], coordType));
    });
}

int getRangeExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, int, std::uint32_t>(m, userdata, error, "iiu",
                                             [&](AtspiBridge& b, const AccessibleNode& node, int start, int end,
                                                 std::uint32_t coordType) {
        // Taking min and max first means reversed offsets such as (5, 2) unite the same characters
        // as (2, 5).
        const Rect united = unitedBounds(b.tree().characterBounds(node.id), std::min(start, end), std::max(start, end));
        // An empty union answers the zero rectangle and is not converted.
        return replyBox(m, united.empty() ? Rect{} : boxInCoordinates(b, node, united, coordType));
    });
}

int getOffsetAtPoint(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, int, std::uint32_t>(m, userdata, error, "iiu",
                                             [&](AtspiBridge& b, const AccessibleNode& node, int x, int y,
                                                 std::uint32_t coordType) {
        // The character boxes are screen rectangles (boxInCoordinates puts them in node.screen),
        // so the point is moved to screen coordinates before it is tested against them.
        const Point screen = toScreen(b, node, {x, y}, coordType);
        return sd_bus_reply_method_return(m, "i", characterAtPoint(b.tree().characterBounds(node.id), screen));
    });
}

}  // namespace

// Both properties are read-only; the caret is moved only through SetCaretOffset.
// GetDefaultAttributes and GetDefaultAttributeSet share one handler.
const sd_bus_vtable kTextVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", nodeProperty<appendCharacterCount>, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", nodeProperty<appendCaretOffset>, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", getText, 0),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", setCaretOffset, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", getTextAround<Around::Before>, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", getTextAround<Around::At>, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", getTextAround<Around::After>, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", getStringAtOffset, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", getCharacterAtOffset, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "siib", getAttributeValue, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", getTextAttributes, 0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", getAttributeRun, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", getDefaultAttributes, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", getDefaultAttributes, 0),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", getCharacterExtents, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", getRangeExtents, 0),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", getOffsetAtPoint, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", getNSelections, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", getSelection, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace platform::atspi
