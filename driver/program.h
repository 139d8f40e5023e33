#ifndef QELM_DRIVER_PROGRAM_H_
#define QELM_DRIVER_PROGRAM_H_

namespace qelm {

// The whole run, from start-up to the exit code.
int RunProgram(int argc, const char* const* argv);

}  // namespace qelm

#endif  // QELM_DRIVER_PROGRAM_H_
