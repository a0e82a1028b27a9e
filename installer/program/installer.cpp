/*
 * Program entry point: it hands its arguments to the installer's main routine and returns that
 * routine's exit code.
 */
#include "installer/Ovwizard.h"

int main(int argc, char** argv) { return ov::InstallerMain(argc, argv); }
