/*
 * Runs the program on the host's file system and makes its result the process's exit status.
 */
#include "driver/driver.h"
#include "platform/host.h"
#include "platform/host_standard_descriptors.h"

int main(int argc, char** argv) {
  tremvale::OpenClosedStandardDescriptors();
  tremvale::HostDosSystem system = tremvale::HostDosSystem::FromEnvironment();
  return system.EndRun(tremvale::RunTremvale(argc, argv, system));
}
