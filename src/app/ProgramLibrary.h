#pragma once

// The program proper is a shared library that the `orvanta` executable loads: so `orvanta --hotkey
// NAME`, which a desktop keybinding starts at every press, loads none of it.

// Beside the executable in the build tree; once installed, in the program's library folder (the
// path from the executable's folder comes from the build).
#define ORVANTA_PROGRAM_LIBRARY "liborvanta-program.so"
#define ORVANTA_PROGRAM_ENTRY "orvanta_program_main"

extern "C" int orvanta_program_main(int argc, char **argv);
