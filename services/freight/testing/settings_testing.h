// A private settings file named by MORVO_SETTINGS for a test's length, with
// the library's registries empty before and after it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/soap_registry.h"

namespace services::freight::ensaio {

class ComArquivo : public ::testing::Test {
 protected:
  // The file's folder is the test's own: a folder others may write to is refused.
  void SetUp() override {
    net::Registries().Clear();
    std::string dir = ::testing::TempDir() + "configuracao-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    unsetenv("MORVO_SETTINGS");
    std::filesystem::remove_all(dir_);
    net::Registries().Clear();
  }
  void Settings(const std::string& text) {
    const std::string path = dir_ + "/settings.ini";
    std::ofstream(path, std::ios::trunc) << text;
    chmod(path.c_str(), 0600);
    setenv("MORVO_SETTINGS", path.c_str(), 1);
  }
  std::string dir_;
};

}  // namespace services::freight::ensaio
