// corvane: the desktop map viewer.
#include "shell/corvane_app.h"

int main(int argc, char** argv) { return CCorvaneApp::run(argc, argv); }
