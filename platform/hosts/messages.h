// The programs' messages in the user's language, through gettext (text domain "ondara").
//
// Usage:
//   messages::follow_locale();          // at the start of main: LC_MESSAGES / LANG choose
//   std::puts(_("Usage"));              // a message looked up in the catalogue
//   const char* name = P_("weekday", "Monday");   // a message with a context
//   static const char* const kept[] = {N_("physical")};  // marked, looked up later with _()
//
// The catalogues are found beside the program: PREFIX/share/locale for a program in
// PREFIX/bin or PREFIX/libexec/ondara (so an installation under any prefix, staged or moved,
// finds its own), the build tree's locale/ folder for a program run where it was built.
#pragma once

#include <string>
#include <vector>

namespace messages {

// Messages in the language the environment chooses (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
// Only LC_MESSAGES is taken from the environment: numbers and dates keep the C locale's form.
void follow_locale();
// Messages in one language whatever the locale ("it", "en"): the window programs speak their
// edition's.
void use_language(const char* language);
// The folder the catalogues are read from ("" when none was found).
const std::string& catalogue_folder();
// Reads the catalogues from folder instead of the one found beside the program: for a
// program that does not stand beside them (a test of a library).
void use_catalogue_folder(const std::string& folder);

// The message's translation (or the message itself when the catalogue lacks it).
[[gnu::format_arg(1)]] const char* translate(const char* message);
// The same for a message with a context that tells its use ("weekday", "cycle"...).
const char* translate(const char* context, const char* message);
// The singular or plural message for n.
const char* translate_plural(const char* singular, const char* plural, unsigned long n);

// The message in one language's catalogue ("de", "pt_BR"...) whatever the locale, for the
// outputs whose language an option chooses; the message itself when that catalogue lacks it.
// The text stays valid until the program ends.
[[gnu::format_arg(2)]] const char* translate_in(const char* language, const char* message);
const char* translate_in(const char* language, const char* context, const char* message);
// The singular or plural message for n in that language.
const char* translate_plural_in(const char* language, const char* singular, const char* plural, unsigned long n);

// The (translated) text with each %s replaced by the next argument; %1$s, %2$s... name them
// by place, for a language that says them in another order.
std::string format(const char* text, const std::vector<std::string>& arguments);

}  // namespace messages

// The markers that xgettext reads (po/CMakeLists.txt passes the same keywords).
// NOLINTNEXTLINE(bugprone-reserved-identifier): gettext's own name for the marker
[[gnu::format_arg(1)]] inline const char* _(const char* message) { return messages::translate(message); }
inline const char* P_(const char* context, const char* message) { return messages::translate(context, message); }
inline const char* NP_(const char* singular, const char* plural, unsigned long n) {
  return messages::translate_plural(singular, plural, n);
}
#define N_(message) message
#define NC_(context, message) message  // marked with its context, looked up later with P_()
