/*
 * Hands accmnt04::Run to the launcher, whose result becomes the exit status.
 */
#include "platform/launcher.h"
#include "programs/accmnt04/accmnt04.h"

int main(int argc, char** argv) { return platform::Launch(accmnt04::Run, argc, argv); }
