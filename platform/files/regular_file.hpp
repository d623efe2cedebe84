// Files read from paths that the user, a configuration or another program
// chose: the font cache, the font files it names, the portal's picture. Any
// of them can turn out to be a FIFO without a writer (whose open() waits for
// one), a terminal (which an open() can make the controlling one) or a device,
// so each is opened without blocking and kept only when it is a regular file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform::files {

enum class Links { Follow, Refuse };

// A regular file open for reading, closed with this object.
class RegularFile {
public:
    // Opens path for reading without blocking, following a symbolic link in
    // its last part only when links say so. Empty when that fails or it is no
    // regular file; whyNot() then says why.
    RegularFile(const std::string& path, Links links);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // What fstat() said of it when it was opened.
    const struct stat& status() const { return status_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    int fd_ = -1;
    struct stat status_ {};
    std::string whyNot_;
};

// Whether path itself (not what a link there points to) is the file that
// status describes, as a descriptor's fstat() gave it: same device and inode.
bool pathNames(const std::string& path, const struct stat& status);

}  // namespace platform::files
