// A module the X11 backend loads from beside its executable (the Wayland
// session's screen sources, the screen readers' bridge) only where it is
// needed, and unloads once what it made is gone.
#pragma once

#include <string>

namespace platform::x11 {

class LoadedModule {
public:
    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { unload(); }

    // Loads the module at relativePath from the executable's directory, unless
    // it is loaded already; false with the reason when it cannot be.
    bool load(const std::string& executablePath, const char* relativePath, std::string& whyNot);
    // The module's entry point of that name, as a function of type Entry;
    // null when the module has none.
    template <class Entry>
    Entry entry(const char* symbol) const {
        return reinterpret_cast<Entry>(address(symbol));
    }
    void unload();

private:
    void* address(const char* symbol) const;

    void* handle_ = nullptr;
};

}  // namespace platform::x11
