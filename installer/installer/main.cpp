// The program installer: the setup wizard does all the work.
#include "installer/SetupWizard.h"

int main(int argc, char** argv) { return ov::InstallerMain(argc, argv); }
