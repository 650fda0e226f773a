/*
 * Reads a whole file, pipe or device into a string under a size cap, and escapes text for one-line
 * messages. Read first asks stat what the path is, then opens it in a way that suits that kind,
 * and loops until the data ends, the cap is passed or a read fails. Failures come back as a Result
 * carrying the path as context.
 */
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Whole multiples of 1 MiB are shortened: 67108864 gives "64 MiB", while 1000 gives "1000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string Failure(const char* what, int error) {
    return std::string(what) + " (" + (error == ENOENT ? "no such file" : std::strerror(error)) +
           ")";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

std::string TextFile::OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters; as unsigned values they are copied unchanged, which keeps UTF-8 text whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            line += "\\x";
            // High half first, then low: byte 0x1b becomes \x1b.
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
    return line;
}

Result<std::string> TextFile::Read(const std::string& path, std::size_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return Result<std::string>::Fail(Failure("cannot open the file", errno), path);
    }
    if (S_ISDIR(info.st_mode)) {
        return Result<std::string>::Fail("is a folder, not a file", path);
    }
    const bool regular = S_ISREG(info.st_mode);
    // Rejects an oversized file before opening it, and also bounds the reserve below.
    if (regular && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return Result<std::string>::Fail("is larger than " + SizeText(maxBytes), path);
    }
    // Not blocking on open: a pipe with no writer would otherwise wait for one
    // without end. Reads block again afterwards, as a writer expects.
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK));
    if (file.fd < 0) {
        return Result<std::string>::Fail(Failure("cannot open the file", errno), path);
    }
    if (!regular) {
        const int flags = ::fcntl(file.fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    std::string text;
    if (regular) {
        text.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(file.fd, buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) {
                // A signal interrupted the read before any data arrived, so it is simply tried
                // again.
                continue;
            }
            // A pipe whose writer has not written yet answers "try again".
            if (errno == EAGAIN) {
                break;
            }
            return Result<std::string>::Fail(Failure("cannot be read", errno), path);
        }
        if (got == 0) {
            break;
        }
        // Checked again per chunk, because a pipe or device has no size to test beforehand and a
        // regular file may grow after stat. Exactly maxBytes is still accepted.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
            return Result<std::string>::Fail("is larger than " + SizeText(maxBytes), path);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace engine
