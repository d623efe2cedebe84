/*
 * Replaces a file's contents by writing them to a uniquely named sibling and renaming that over
 * the target, after creating any missing parent directories, so the target is either untouched or
 * fully replaced.
 */
#include "platform/files/replace_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::files {
namespace {

// A path with no slash, or with only a leading one, yields the root; "/a/b" yields "/a".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

bool makeDirectories(const std::string& path) {
    // Creates each prefix in turn, skipping the leading slash: "/a/b" tries "/a" and then "/a/b",
    // and a prefix that already exists is accepted.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool writeWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& text) {
    if (path.empty() || !makeDirectories(directoryOf(path))) return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    const bool written = writeWhole(fd, text);
    close(fd);
    // The temporary lies in the same directory as path, so rename swaps it in as one step; on any
    // failure it is unlinked instead.
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace platform::files
