// The pilots file: the pilot list with every pilot's career numbers, read at
// start-up and written at shut-down and from the pilots menu. Calls: util
// (data-file reading), core (the pilot record).
#ifndef KOV_SIM_PILOTS_H
#define KOV_SIM_PILOTS_H

struct KOVPlayerStat;

// Appends the pilots of the file at path to the list (*list, *total). Returns
// 0, or -1 for a missing argument, a path that does not exist, a directory or a
// file that cannot be opened (the last two with a message on stderr).
int KOVPlayerStatsLoadFromFile(KOVPlayerStat ***list, int *total, const char *path);

// Writes every pilot of the list (empty slots skipped) to path, mode 0600. The
// file is written beside the old one and renamed over it only once every
// write has succeeded, so a failure leaves the old file as it was. Returns 0,
// or -1 for a missing path, a directory (message on stderr) or a failed write.
int KOVPlayerStatsSaveToFile(KOVPlayerStat **list, int total, const char *path);

#endif
