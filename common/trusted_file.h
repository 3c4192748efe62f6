// Files root loads or copies from its program directory (the TLS module, page
// templates and pictures, the shutdown-script template): opened once, without
// following a link anywhere on the way, checked on the open descriptor and
// used only through it, so nobody can swap what was checked for what is used.
#pragma once
#include <cerrno>
#include <cstddef>

// Refusals besides the errno values of open (ENOENT ...):
constexpr int kTrustedLink = ELOOP;       // a symbolic link at the file or on the way to it
constexpr int kTrustedNotOwn = EPERM;     // file or folder another user owns or may write
constexpr int kTrustedNotRegular = EINVAL;  // the name is no regular file (a FIFO, a device ...)

// Opens path (absolute) for reading. Every folder from the root down and the
// file itself must be owned by root or by this process's user and be writable
// by no group or other; a folder with the sticky bit that root owns (/tmp) may
// be open to all, since nobody can replace another user's entries there. The
// file must be a regular file. Returns the descriptor (O_RDONLY|O_CLOEXEC), or
// -errno / -kTrusted* on refusal.
int OpenTrustedFile(const char* path);

// Why a file was refused, in words for a trace or an event-log line.
const char* TrustedFileProblem(int err);

// "/proc/self/fd/N" for fd, the name through which a descriptor is loaded
// (dlopen) without looking the path up again. 0, or 1 when out is too small.
int DescriptorPath(int fd, char* out, size_t outSize);
