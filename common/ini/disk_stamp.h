// What the INI file family looked like on disk when a configurator loaded or
// last wrote it, so a save can tell whether another program (or a hand edit)
// changed a file meanwhile and ask before writing over it.
#pragma once
#include <cstddef>

// Notes every file of the family as it is on disk now (a missing file too).
// LoadIniFiles and SaveAllINI call it when they end.
void StampIniFiles();

// The name of the first file of the family ("dravel.ini", "group_01.ini")
// whose size, time, identity or presence differs from the last stamp, copied
// into out; false when none does (or nothing was stamped yet).
bool IniFileChangedOnDisk(char* out, size_t outSize);

// The warning a save question adds when a file changed on disk: language text
// `text` of the loaded section with the file's name; false (out empty) when
// no file changed.
bool IniFileChangedWarning(int text, char* out, size_t outSize);
