// Helpers of the report layer's tests: scratch folders, running the poppler
// and unzip tools, and reading texts off prepared pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/document.h"

namespace report::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-report-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a test tool on paths the test made itself and returns its output.
inline std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The "Pages:" line of pdfinfo; -1 when it cannot be read.
inline int PdfPageCount(const std::string& pdf) {
  std::string info = RunTool("pdfinfo '" + pdf + "'");
  size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::atoi(info.c_str() + at + 6);
}

inline std::vector<std::string> PageTexts(const Page& page) {
  std::vector<std::string> texts;
  for (const Item& item : page.items)
    if (auto* t = std::get_if<TextItem>(&item)) texts.push_back(t->text);
  return texts;
}

inline const TextItem* FindText(const Page& page, const std::string& text) {
  for (const Item& item : page.items)
    if (auto* t = std::get_if<TextItem>(&item); t && t->text == text) return t;
  return nullptr;
}

inline int CountText(const Document& doc, const std::string& text) {
  int n = 0;
  for (const Page& page : doc.pages)
    for (const Item& item : page.items)
      if (auto* t = std::get_if<TextItem>(&item); t && t->text == text) ++n;
  return n;
}

}  // namespace report::testing
