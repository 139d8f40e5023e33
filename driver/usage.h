#ifndef QELM_DRIVER_USAGE_H_
#define QELM_DRIVER_USAGE_H_

namespace qelm {

// The title line, with which every run begins.
void WriteTitleLine();
// What the program takes, for a command line it cannot use.
void WriteUsage();

}  // namespace qelm

#endif  // QELM_DRIVER_USAGE_H_
