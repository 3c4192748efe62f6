// What others than root could change under a root daemon: its program
// directory, every file in it (and in its folders: pages, modules) and the
// scripts and programs it runs.
#pragma once

// At start: one event-log line naming each such path that someone other than
// root may write (the daemon still runs: the administrator decides).
void WarnWritableByOthers();
