// The program ovqwk32: the reader's main block does all the work.
#include "reader/ProgramStart.h"

int main(int argc, char** argv) { return ov::ReaderMain(argc, argv); }
