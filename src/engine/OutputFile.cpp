#include "engine/OutputFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/OwnedFiles.hpp"

namespace sidearm {

namespace {

// The one process-wide setting of the writers: what the program owns is fixed before its run starts.
const OwnedFiles* guardedFiles = nullptr;

std::string errnoText(int error) { return std::strerror(error); }

// Closes the file it holds.
class OutputFd final {
public:
    explicit OutputFd(int fd) : fd_(fd) {}
    ~OutputFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    OutputFd(const OutputFd&) = delete;
    OutputFd& operator=(const OutputFd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

void OutputFile::guard(const OwnedFiles* files) { guardedFiles = files; }

bool OutputFile::write(const std::string& path, std::string_view bytes, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = what;
        return false;
    };
    // Made new when it is not there, so a refusal below can take it away again; a pipe must not block the open.
    constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    bool created = true;
    int raw = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    if (raw < 0 && errno == EEXIST) {
        created = false;
        raw = ::open(path.c_str(), kFlags);
    }
    const int openError = errno;
    OutputFd fd(raw);
    if (fd.get() < 0) return fail(openError == ELOOP ? "is a symbolic link; name the file itself" : errnoText(openError));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(errnoText(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a folder");
    // A pipe or a device (/dev/null) takes the bytes as they come, and no longer in a hurry.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (guardedFiles)
        if (std::string what = guardedFiles->ownerOfOpen(fd.get()); !what.empty()) {
            if (created) ::unlink(path.c_str());
            return fail("would overwrite " + what);
        }
    if (S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0) return fail(errnoText(errno));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(errnoText(n < 0 ? errno : EIO));
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd.release()) != 0) return fail(errnoText(errno));
    return true;
}

}  // namespace sidearm
