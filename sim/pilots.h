// The pilots file: the pilot list with every pilot's career numbers, read at
// start-up and written at shut-down and from the pilots menu. Calls: util
// (data-file reading), core (the pilot record).
#ifndef KOV_SIM_PILOTS_H
#define KOV_SIM_PILOTS_H

struct KOVPlayerStat;

// Appends the pilots of the file at path to the list (*list, *total). Returns
// 0, or -1 for a missing argument, a path that does not exist, a directory or a
// file that cannot be opened (the last two with a message on stderr). A file
// that is there but could not be read whole (not opened, a read error, lines
// the reader could not take, a pilot without a name) is noted as unread, so
// it is never written over in this session.
int KOVPlayerStatsLoadFromFile(KOVPlayerStat ***list, int *total, const char *path);

// Writes every pilot of the list (empty slots skipped) to path, mode 0600,
// through the safe whole-file save (a link stays a link). Returns 0, or -1
// for a missing path, a file noted as unread (kept as it is), a directory
// (message on stderr) or a failed write (told once, on stderr and screen).
int KOVPlayerStatsSaveToFile(KOVPlayerStat **list, int total, const char *path);

#endif
