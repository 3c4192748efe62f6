// The folder a file is written in, reached without a link that someone else
// made: the part of the file-writing module (atomic_file.h) that every writer
// goes through before it creates, replaces or appends to anything.
#pragma once
#include <cerrno>

// A write refused because of a symbolic link: one made by another user on the
// way to the folder, or one standing at a path a user typed.
constexpr int kLinkRefused = ELOOP;

// Opens the folder of path (O_PATH, for the *at calls of the writers) and
// points *name at the last component of path. A link among the folders is
// followed only when root or this process's user made it; a link anyone else
// made is refused with kLinkRefused, so a planted link never takes a write to
// another folder. Returns the descriptor, or -errno (EISDIR when path ends in
// a folder, not a file name).
int OpenWriteFolder(const char* path, const char** name);
