/*
 * Opens a path read-only and without blocking, and keeps the descriptor only when its fstat shows
 * a regular file. Otherwise it records why not in whyNot. pathNames lets a caller check the path
 * again later with lstat against the status taken from the open descriptor.
 */
#include "platform/files/regular_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::files {

RegularFile::RegularFile(const std::string& path, Links links) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
    fd_ = open(path.c_str(), flags);
    if (fd_ < 0) {
        // With O_NOFOLLOW, ELOOP means the last part of the path is a symbolic link.
        whyNot_ = errno == ELOOP && links == Links::Refuse ? "a symbolic link" : std::strerror(errno);
        return;
    }
    // fstat is run on the descriptor, so the check applies to the very object that was opened.
    if (fstat(fd_, &status_) != 0 || !S_ISREG(status_.st_mode)) {
        whyNot_ = "not a regular file";
        close(fd_);
        fd_ = -1;
    }
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), status_(other.status_), whyNot_(std::move(other.whyNot_)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    // Swapping hands this object's old descriptor to other, whose destructor closes it.
    std::swap(fd_, other.fd_);
    std::swap(status_, other.status_);
    std::swap(whyNot_, other.whyNot_);
    return *this;
}

bool pathNames(const std::string& path, const struct stat& status) {
    // lstat does not follow a link, so a link that now points at the same file does not match.
    struct stat now {};
    return lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == status.st_dev &&
           now.st_ino == status.st_ino;
}

}  // namespace platform::files
