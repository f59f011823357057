/*
 * Hands the title program's Run to the platform launcher with the command-line arguments.
 */
#include "platform/launcher.h"
#include "programs/incident/incident.h"

int main(int argc, char** argv) { return platform::Launch(incident::Run, argc, argv); }
