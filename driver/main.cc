#include "driver/driver.h"
#include "platform/host_dos_system.h"

int main(int argc, char** argv) {
  tremvale::HostDosSystem system = tremvale::HostDosSystem::FromEnvironment();
  return tremvale::RunTremvale(argc, argv, system);
}
