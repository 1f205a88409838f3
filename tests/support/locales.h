// The locales that tests run programs under, made with localedef (Debian's locales package)
// into a folder of the build tree, once for all the tests that ask: run a program with
// "LOCPATH=" + locale_folder() and LC_ALL=de_DE.UTF-8.
//
// Usage:
//   const std::string env = test_support::locale_env("de_DE");   // "LOCPATH='...' LC_ALL=de_DE.UTF-8"
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/command.h"

namespace test_support {

// The folder holding the locales en_US, it_IT, de_DE, fr_FR, es_ES and pt_BR (UTF-8); made
// when the first test asks for it, in a folder of its own renamed into place, so that tests
// running side by side never see half of it. Empty when localedef failed.
inline std::filesystem::path locale_folder() {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / "ondara-test-locales";
  if (fs::exists(folder / "done")) return folder;
  const fs::path making = folder.string() + "." + std::to_string(getpid());
  fs::remove_all(making);
  fs::create_directories(making);
  for (const char* name : {"en_US", "it_IT", "de_DE", "fr_FR", "es_ES", "pt_BR"}) {
    int status = 0;
    command_output("localedef -i " + std::string(name) + " -f UTF-8 " +
                       shell_quoted(making / (std::string(name) + ".UTF-8")) + " 2>&1",
                   &status);
    if (status != 0 && status != 1) {  // 1: made, with warnings
      fs::remove_all(making);
      return {};
    }
  }
  std::FILE* done = std::fopen((making / "done").c_str(), "w");
  if (done != nullptr) std::fclose(done);
  std::error_code error;
  fs::rename(making, folder, error);
  if (error) fs::remove_all(making);  // another test made it first
  return fs::exists(folder / "done") ? folder : fs::path();
}

// The environment words that run a program under the locale NAME.UTF-8 (NAME "de_DE"...), with
// no other setting of the environment's choosing the language.
inline std::string locale_env(const std::string& name) {
  return "env -u LANGUAGE -u LC_MESSAGES LOCPATH=" + shell_quoted(locale_folder()) + " LC_ALL=" + name +
         ".UTF-8 LANG=" + name + ".UTF-8";
}

}  // namespace test_support
