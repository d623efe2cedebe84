// The cursors a backend makes from the embedded .cur resources: one for each
// name and size, kept until the backend ends, as LoadCursor hands out one
// shared handle. CursorId n is the n-th cursor made (0 is the arrow).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "resources/codec.hpp"
#include "resources/resources.hpp"
#include "resources/scaled.hpp"

namespace platform {

template <class Handle>
class CursorSet {
public:
    // The cursor of the resource at the size sizeOf(design) gives, where the
    // design is the resource's first image: made by make from the design
    // scaled to that size (nullopt: it could not be), or the one made before
    // at that size. 0 where there is no such resource or make fails.
    template <class SizeOf, class Make>
    CursorId load(const std::string& name, SizeOf sizeOf, Make make) {
        const std::vector<resources::Image> images = resources::decodeIconGroup(resources::find(name));
        if (images.empty()) return 0;
        const resources::Image& design = images.front();
        const Size size = sizeOf(design);
        for (std::size_t i = 0; i < cursors_.size(); ++i)
            if (cursors_[i].name == name && cursors_[i].width == size.width) return static_cast<CursorId>(i + 1);
        std::optional<Handle> made = make(resources::scaledImage(design, size.width, size.height));
        if (!made) return 0;
        cursors_.push_back({name, size.width, std::move(*made)});
        return static_cast<CursorId>(cursors_.size());
    }

    // Null for the arrow and for ids it never gave.
    const Handle* find(CursorId cursor) const {
        return cursor >= 1 && cursor <= cursors_.size() ? &cursors_[cursor - 1].handle : nullptr;
    }
    // Empty for the arrow and for ids it never gave.
    std::string nameOf(CursorId cursor) const { return find(cursor) ? cursors_[cursor - 1].name : std::string(); }
    std::size_t size() const { return cursors_.size(); }

    template <class Visit>
    void forEach(Visit visit) const {
        for (const Entry& c : cursors_) visit(c.handle);
    }

private:
    struct Entry {
        std::string name;
        int width = 0;
        Handle handle;
    };
    std::vector<Entry> cursors_;
};

}  // namespace platform
