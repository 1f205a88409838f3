// ondara archive list|check|add: the names archive as the archive dialog shows it, the lines
// the program leaves out, and adding an entry.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/messages.h"
#include "tools/ondara/archive_writer.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/people.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

// Three subcommands work on the names archive: list and check read it and write a report, while
// add passes one entry to add_archive_entry. add_archive_command gives each its own static
// ArchiveArguments, which the command-line parser fills and the run function reads afterwards.
// Each callback first lets the parent's --archive stand in for a missing one, then runs. list and
// check resolve the options, read the file, open the output, state their notes and columns, add
// the rows and end with report.finish(); check then fails if anything was left out.
struct ArchiveArguments {
  Options options;
  std::string entry;
};

void run_list(ArchiveArguments& a) {
  Options& o = a.options;
  o.resolve();
  const std::string path = o.archive_path();
  // listed_people takes no path: it gives the people of the archive read last, so this call must
  // come first. The per-line results it returns are not needed for a list.
  read_archive(path);
  const std::vector<Person> people = listed_people();
  Output out(o.out, o.archive_path());
  Report report(out, o, "archive list");
  report.note("archive", path);
  report.note("order", in_language(o.language, N_("as the archive dialog shows them: by bytes, capitals first, at most 30")));
  report.columns({{"number", "#"}, column(NC_("column", "name"), o.language), column(NC_("column", "birth"), o.language)});
  int number = 0;
  for (const Person& p : people) {
    report.integer(++number);
    report.text(p.name);
    report.date(p.birth);
    report.end_row();
  }
  report.finish();
}

void run_check(ArchiveArguments& a) {
  Options& o = a.options;
  o.resolve();
  const std::string path = o.archive_path();
  // Set by read_archive when the file is longer than the program reads; the counts below then
  // cover just the part that was read.
  bool limit = false;
  const std::vector<ArchiveLine> lines = read_archive(path, &limit);
  Output out(o.out, o.archive_path());
  Report report(out, o, "archive check");
  report.note("archive", path);
  int taken = 0, left_out = 0;
  // The conditional yields one of the two counters itself, so ++ raises that one: five lines with
  // two not taken end as taken 3, left_out 2.
  for (const ArchiveLine& line : lines) (line.outcome == LineOutcome::taken ? taken : left_out)++;
  const auto lines_text = [&o](int n) {
    return messages::format(in_language(o.language, NP_("%s line", "%s lines", static_cast<unsigned long>(n))),
                            {std::to_string(n)});
  };
  report.note("taken", taken, lines_text(taken));
  report.note("left_out", left_out, lines_text(left_out));
  if (limit) {
    report.note("limit", in_language(o.language, N_("the file is larger than the program reads (1 MiB): the rest is not read")));
  }
  report.columns({column(NC_("column", "line"), o.language), column(NC_("column", "text"), o.language), column(NC_("column", "reason"), o.language)});
  // Every line left out, and the lines taken whose characters are not read as written.
  for (const ArchiveLine& line : lines) {
    // A taken line with a note still gets a row although it is not counted in left_out, so the
    // table can have more rows than the left_out note says.
    if (line.outcome == LineOutcome::taken && line.note == nullptr) continue;
    report.integer(line.number);
    report.text(line.text);
    std::string reason = in_language(o.language, outcome_text(line.outcome));
    // The note follows the outcome text after "; ", with note_value put into its translated
    // wording. A left-out line can carry a note too, so its reason may have both parts.
    if (line.note != nullptr) {
      reason += "; ";
      reason += messages::format(in_language(o.language, line.note), {line.note_value});
    }
    report.text(reason);
    report.end_row();
  }
  report.finish();
  // The report is finished before this error ends the command, so the rows explaining the failure
  // are not lost. A file cut off at the limit fails even when every line read was taken; the
  // message then counts 0.
  if (left_out > 0 || limit) {
    input_error(messages::format(
        limit ? NP_("archive check: %s line of %s not taken, and the end of the file not read",
                    "archive check: %s lines of %s not taken, and the end of the file not read",
                    static_cast<unsigned long>(left_out))
              : NP_("archive check: %s line of %s not taken", "archive check: %s lines of %s not taken",
                    static_cast<unsigned long>(left_out)),
        {std::to_string(left_out), path}));
  }
}

void run_add(ArchiveArguments& a) {
  const std::string path = a.options.archive_path();
  // Failures leave through usage_error or input_error inside this call, so the message below is
  // printed only once the entry is in the archive.
  add_archive_entry(path, a.entry);
  std::printf(_("added to %s: %s\n"), path.c_str(), a.entry.c_str());
}

}  // namespace

void add_archive_command(CLI::App& app) {
  // Static because the parser keeps references to these fields and the callbacks use them after
  // this function has returned. One object for each subcommand keeps their options apart.
  static ArchiveArguments list, check, add;
  static std::string archive_file;  // ondara archive --archive FILE list|check|add
  CLI::App* archive = app.add_subcommand("archive", _("The names archive: list the people, check the file, add a person."));
  archive->require_subcommand(1);
  archive->add_option("--archive", archive_file, _("the names archive (default ./NOMI.RTM, or the user's archive "
                                                 "when there is none here)"))
      ->type_name("FILE");
  // --archive before the subcommand serves when none follows it.
  const auto chosen = [](ArchiveArguments& a) {
    // The subcommand's own --archive wins: "archive --archive a check --archive b" checks b, and
    // without the second option it checks a.
    if (a.options.archive.empty()) a.options.archive = archive_file;
  };

  CLI::App* sub = archive->add_subcommand("list", _("The names in the order and with the limit of 30 that the archive "
                                                  "dialog shows, with their birth dates."));
  add_archive_option(sub, list.options);
  add_output_options(sub, list.options);
  sub->add_option("--lang", list.options.lang, _("en (the default), it, de, fr, es or pt_BR: the text format's headings"))
      ->type_name("en|it|de|fr|es|pt_BR");
  // chosen is a local, so the callback holds a copy; list is static and needs no capture. chosen
  // has to run before run_list, which takes the path from the option it may fill.
  on_run(sub, [chosen] { chosen(list); run_list(list); });

  sub = archive->add_subcommand("check", _("Every line the program leaves out, with its number and why; status 0 "
                                         "only when every line is taken."));
  add_archive_option(sub, check.options);
  add_output_options(sub, check.options);
  sub->add_option("--lang", check.options.lang, _("en (the default), it, de, fr, es or pt_BR: the text format's headings"))
      ->type_name("en|it|de|fr|es|pt_BR");
  on_run(sub, [chosen] { chosen(check); run_check(check); });

  sub = archive->add_subcommand("add", _("Adds a line \"Name,dd-mm-yyyy\" to the archive, written whole or not at all; "
                                       "without --archive: ./NOMI.RTM when it exists, else the user's archive."));
  sub->add_option("ENTRY", add.entry, _("the new line, \"Name,dd-mm-yyyy\""))->required();
  add_archive_option(sub, add.options);
  on_run(sub, [chosen] { chosen(add); run_add(add); });
}

}  // namespace ondara_cli
