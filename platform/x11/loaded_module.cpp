/*
 * Opens a shared library with dlopen, looks up its symbols and closes it again; a null handle_
 * means nothing is loaded, so load and unload may each be called more than once.
 */
#include "platform/x11/loaded_module.hpp"

#include <dlfcn.h>

namespace platform::x11 {

bool LoadedModule::load(const std::string& executablePath, const char* relativePath, std::string& whyNot) {
    if (handle_) return true;
    // A path with no slash makes rfind return npos, and npos + 1 wraps to 0, so the prefix is
    // empty; "/opt/app/bin/app" with "lib/x.so" gives "/opt/app/bin/lib/x.so".
    const std::string path = executablePath.substr(0, executablePath.rfind('/') + 1) + relativePath;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) return true;
    const char* error = dlerror();
    whyNot = error ? error : "cannot load " + path;
    return false;
}

void* LoadedModule::address(const char* symbol) const { return handle_ ? dlsym(handle_, symbol) : nullptr; }

void LoadedModule::unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace platform::x11
