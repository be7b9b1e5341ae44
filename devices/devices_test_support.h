// Shared set-up of the device tests on the server: the library on a test
// database after DBSync, with a private print scheduler that the library's
// settings name.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/core_test_support.h"
#include "platform/io/testing/cups_scheduler.h"

namespace devices::testing {

inline std::string Ler(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ImpressaoTest : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    settings = cups.Folder() + "/settings.ini";
    std::ofstream(settings) << Ler(SettingsFile()) << "\n[printing]\nSERVER=" << cups.Server() << "\n";
    chmod(settings.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    WriteRows(ConnectionRows("1"));
    Sync();
  }

  io::testing::CupsScheduler cups;
  std::string settings;
};

}  // namespace devices::testing
