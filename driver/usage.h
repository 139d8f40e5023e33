#ifndef QELM_DRIVER_USAGE_H_
#define QELM_DRIVER_USAGE_H_

namespace qelm {

// The title line and an empty line, as every run begins.
void WriteTitle();
// What the program takes, for a command line it cannot use.
void WriteUsage();

}  // namespace qelm

#endif  // QELM_DRIVER_USAGE_H_
