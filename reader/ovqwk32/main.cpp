// The program ovqwk32: the reader's main block does all the work.
#include "reader/ProgramStart.h"
#include "reader/StartupTrace.h"

int main(int argc, char** argv) {
  ov::TraceStartup("main");
  return ov::ReaderMain(argc, argv);
}
