/*
 * Hands the program's arguments to RunProgram and returns its exit code.
 */
#include "driver/program.h"

int main(int argc, char** argv) { return qelm::RunProgram(argc, argv); }
