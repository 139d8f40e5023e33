#ifndef QELM_DRIVER_USAGE_H_
#define QELM_DRIVER_USAGE_H_

namespace qelm {

// The title line, with which every run begins.
void WriteTitleLine();
// What the program takes, for a command line it cannot use.
void WriteUsage();
// The usage text, then where the key comes from, the environment the
// program reads and where the exit codes are told (--help).
void WriteHelp();
// The program's version, copyright and licence (--version).
void WriteVersion();

}  // namespace qelm

#endif  // QELM_DRIVER_USAGE_H_
