/*
 * Program entry point that hands the command line to ReaderMain and returns its result.
 */
#include "reader/ReaderMain.h"

int main(int argc, char** argv) { return ov::ReaderMain(argc, argv); }
