// CLI11 writes its help and its errors in English; its formatter takes our labels, and its
// error messages are read back by pattern and written again in the user's language.
#include "platform/hosts/cli_texts.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/messages.h"

namespace messages {

namespace {

// The headings CLI11 takes from group names rather than labels.
class TranslatedFormatter : public CLI::Formatter {
 public:
  std::string make_group(std::string group, bool is_positional, std::vector<const CLI::Option*> opts) const override {
    return CLI::Formatter::make_group(_(group.c_str()), is_positional, std::move(opts));
  }
  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
    std::string text = CLI::Formatter::make_subcommands(app, mode);
    const std::string english = "\nSubcommands:\n";
    if (text.compare(0, english.size(), english) == 0) {
      text.replace(0, english.size(), std::string("\n") + _("Subcommands") + ":\n");
    }
    return text;
  }
};

struct ErrorPattern {
  const char* english;  // CLI11's message: '*' stands for any text and '#' for digits, both
                        // kept for the message; '~' for digits not kept
  const char* message;  // ours, marked for translation, its %s the pattern's kept parts
};

// Whether text matches pattern whole, each wildcard taking as much as it can (as a greedy
// regular expression would); the kept parts go to parts. std::regex is not used: GCC 12
// cannot build it warning-free with the sanitizers.
bool match_pattern(const char* pattern, const char* text, std::vector<std::string>& parts) {
  const char wildcard = *pattern;
  if (wildcard == '\0') return *text == '\0';
  if (wildcard != '*' && wildcard != '#' && wildcard != '~') {
    return wildcard == *text && match_pattern(pattern + 1, text + 1, parts);
  }
  size_t longest = 0;
  while (text[longest] != '\0' && (wildcard == '*' || (text[longest] >= '0' && text[longest] <= '9'))) {
    ++longest;
  }
  const size_t shortest = wildcard == '*' ? 0 : 1;
  const size_t before = parts.size();
  for (size_t length = longest + 1; length-- > shortest;) {
    if (wildcard != '~') parts.emplace_back(text, length);
    if (match_pattern(pattern + 1, text + length, parts)) return true;
    parts.resize(before);
  }
  return false;
}

}  // namespace

void translate_cli_texts(CLI::App& app, const std::string& version) {
  auto formatter = std::make_shared<TranslatedFormatter>();
  const char* const labels[][2] = {
      {"Usage", N_("Usage")},         {"OPTIONS", N_("OPTIONS")},       {"SUBCOMMAND", N_("SUBCOMMAND")},
      {"SUBCOMMANDS", N_("SUBCOMMANDS")}, {"Positionals", N_("Positionals")}, {"REQUIRED", N_("REQUIRED")},
      {"Needs", N_("Needs")},         {"Excludes", N_("Excludes")},     {"Env", N_("Env")},
      {"TEXT", N_("TEXT")},           {"INT", N_("INT")},               {"UINT", N_("UINT")},
      {"FLOAT", N_("FLOAT")},
  };
  for (const auto& label : labels) formatter->label(label[0], _(label[1]));
  // The group names CLI11 gives (translated by make_group).
  static const char* const kGroups[] = {N_("Options")};
  (void)kGroups;
  app.formatter(formatter);
  app.set_help_flag("-h,--help", _("Print this help message and exit"));
  app.set_version_flag("--version", version, _("Display program version information and exit"));
}

std::string cli_error_text(const CLI::ParseError& error) {
  static const ErrorPattern kPatterns[] = {
      {"The following argument was not expected: *", N_("this argument was not expected: %s")},
      {"The following arguments were not expected: *", N_("these arguments were not expected: %s")},
      {"A subcommand is required", N_("a subcommand is required")},
      {"* is required", N_("%s is required")},
      {"The value * is not an allowed value for *", N_("%2$s: %1$s is not an allowed value")},
      {"Could not convert: * = *", N_("%s: %s cannot be read")},
      {"*: too many inputs for a flag", N_("%s takes no value")},
      {"*: Should be true/false or a number", N_("%s: true, false or a number")},
      {"*: ~ required * missing", N_("%s: a value (%s) is missing")},
      {"Expected exactly # arguments to *, got #",
       N_("%2$s takes exactly %1$s values, not %3$s")},
      {"*: Value * not in range * to *", N_("%s: %s is not in the range %s to %s")},
      {"*: * not in {*}", N_("%s: %s is none of %s")},
      {"* requires *", N_("%s needs %s")},
      {"* excludes *", N_("%s cannot go with %s")},
      {"* not found", N_("%s not found")},
  };
  std::string text = error.what();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (const ErrorPattern& pattern : kPatterns) {
    std::vector<std::string> parts;
    if (match_pattern(pattern.english, text.c_str(), parts)) return format(_(pattern.message), parts);
  }
  return text;
}

}  // namespace messages
