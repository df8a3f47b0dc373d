#include "mexInterface.h"

// The version text the 32-bit Linux and Mac hosts ask every extension for.
extern "C" const char* mexVersion(void) { return "MATLAB R14 native"; }
