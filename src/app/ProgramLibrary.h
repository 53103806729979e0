#pragma once

// The program proper is a shared library that the `orvanta` executable loads: so `orvanta --hotkey
// NAME`, which a desktop keybinding starts at every press, loads none of it.

// The library's file name and its path from the executable's folder once installed come from the
// build (ORVANTA_PROGRAM_LIBRARY, ORVANTA_INSTALLED_PROGRAM_LIBRARY).
#define ORVANTA_PROGRAM_ENTRY "orvanta_program_main"

extern "C" int orvanta_program_main(int argc, char **argv);
