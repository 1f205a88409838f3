// The gettext text domain "ondara": its catalogues found relative to the running program.
#include "platform/hosts/messages.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace messages {

namespace {

constexpr const char* kDomain = "ondara";

std::string& folder() {
  static std::string path;  // set once, at the start of main
  return path;
}

// The program's own folder, from /proc/self/exe ("" when it cannot be read).
std::filesystem::path program_folder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe.parent_path();
}

// The first of the places a catalogue folder can be, seen from the program, that exists.
std::string find_catalogues() {
  const std::filesystem::path bin = program_folder();
  if (bin.empty()) return {};
  const std::filesystem::path candidates[] = {
      bin / ".." / "share" / "locale",        // PREFIX/bin
      bin / ".." / ".." / "share" / "locale",  // PREFIX/libexec/ondara
      bin / "locale",                          // the build tree
  };
  for (const std::filesystem::path& place : candidates) {
    std::error_code error;
    if (std::filesystem::exists(place / "it" / "LC_MESSAGES" / "ondara.mo", error)) {
      return std::filesystem::weakly_canonical(place, error).string();
    }
  }
  return {};
}

bool& bound() {
  static bool done = false;
  return done;
}

void bind(const std::string& catalogues) {
  folder() = catalogues;
  bound() = true;
  if (!folder().empty()) bindtextdomain(kDomain, folder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

void bind() { bind(find_catalogues()); }

}  // namespace

void follow_locale() {
  std::setlocale(LC_MESSAGES, "");
  bind();
}

void use_language(const char* language) {
  // LANGUAGE chooses the catalogue; it counts only under a locale other than "C", and
  // C.UTF-8 is always there.
  setenv("LANGUAGE", language, 1);
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  bind();
}

const std::string& catalogue_folder() { return folder(); }

void use_catalogue_folder(const std::string& catalogues) { bind(catalogues); }

const char* translate(const char* message) { return dgettext(kDomain, message); }

const char* translate(const char* context, const char* message) {
  // gettext keeps a context as "context\004message".
  std::string key = std::string(context) + '\004' + message;
  const char* found = dgettext(kDomain, key.c_str());
  return found == key.c_str() ? message : found;
}

const char* translate_plural(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kDomain, singular, plural, n);
}

namespace {

// What look_up finds in language's catalogue, whatever the locale.
template <typename LookUp>
const char* in_catalogue(const char* language, LookUp look_up) {
  if (!bound()) bind();
  // LANGUAGE chooses the catalogue under any locale but "C"; both are put back as they were.
  const char* language_before = std::getenv("LANGUAGE");
  const bool had_language = language_before != nullptr;
  const std::string kept_language = had_language ? language_before : "";
  const char* locale_before = std::setlocale(LC_MESSAGES, nullptr);
  const std::string kept_locale = locale_before != nullptr ? locale_before : "C";
  setenv("LANGUAGE", language, 1);
  std::setlocale(LC_MESSAGES, "C.UTF-8");  // and setlocale tells gettext to look again
  const char* found = look_up();
  if (had_language) {
    setenv("LANGUAGE", kept_language.c_str(), 1);
  } else {
    unsetenv("LANGUAGE");
  }
  std::setlocale(LC_MESSAGES, kept_locale.c_str());
  return found;
}

}  // namespace

const char* translate_in(const char* language, const char* message) {
  return in_catalogue(language, [message] { return dgettext(kDomain, message); });
}

const char* translate_plural_in(const char* language, const char* singular, const char* plural, unsigned long n) {
  return in_catalogue(language, [=] { return dngettext(kDomain, singular, plural, n); });
}

const char* translate_in(const char* language, const char* context, const char* message) {
  const std::string key = std::string(context) + '\004' + message;
  const char* found = translate_in(language, key.c_str());
  return found == key.c_str() ? message : found;
}

std::string format(const char* text, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < arguments.size()) out += arguments[next++];
      ++p;
    } else if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[2] == '$' && p[3] == 's') {
      const size_t place = static_cast<size_t>(p[1] - '1');
      if (place < arguments.size()) out += arguments[place];
      p += 3;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace messages
