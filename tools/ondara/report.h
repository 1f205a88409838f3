// What the subcommands print: a report of notes (what was asked, which count, what a figure
// means) and rows of named columns, as CSV, JSON or aligned text; and the file it goes to.
//
// Usage:
//   Output out(options.out, archive);   // standard output, or a temporary file beside FILE
//   Report report(out, options, "table");  // options.output_format, options.comments
//   report.note("count", "original", "original (every whole year 365.25 days, floored)");
//   report.columns({{"date", "date"}, {"physical", "fisico"}});
//   report.date(DateYMD{1994, 3, 1}); report.value(-0.730836); report.end_row();
//   report.finish();                    // writes what is left; out.commit() renames FILE
//
// CSV (RFC 4180): one header line of the column keys, then the rows; the notes as "# key: text"
// lines before the header only when --comments asks for them. JSON: one object with each note
// and "rows", an array of objects keyed by column; a cell without a value is null. Text:
// "key: text" lines, then the columns' labels and the rows aligned. Dates are ISO 8601
// (1994-03-01) in CSV and JSON, day-month-year (1-3-1994) in the text format. Values have six
// decimals. Every row is written as it ends (the text format's go to an unnamed temporary file
// until finish() knows the columns' widths), so a report's memory does not grow with its rows;
// the notes come before the columns.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/whole_file.h"
#include "tools/ondara/common.h"

namespace ondara_cli {

// Where the output goes: standard output, or FILE written whole (platform::WholeFile): through
// a temporary file in the same folder that commit() puts in its place, so that FILE is never
// half written; a FILE that is not a regular file (a device, a FIFO, /dev/stdout) is written
// directly.
class Output {
 public:
  // path empty or "-": standard output. An input_error when FILE cannot be written (a folder,
  // a file the user may not write, ...) or is the file keep (the archive being read).
  explicit Output(const std::string& path, const std::string& keep = "");
  ~Output() = default;  // a file not committed is removed
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(const char* data, size_t size);
  // Flushes (and puts the file in place); an input_error naming --out or standard output when
  // anything could not be written.
  void commit();

 private:
  void flush();

  std::string path_;
  bool to_stdout_;
  platform::WholeFile file_;
  std::string buffer_;  // bytes not yet handed to file_
  bool failed_ = false;
};

struct Column {
  std::string key;    // the CSV header and JSON key
  std::string label;  // the text format's heading (in the language asked for)
};
// A column headed by its key, or by label, in the language asked for (the heading marked
// with NC_("column", ...)).
Column column(const char* key, Language language);
Column column(const char* key, const char* label, Language language);

class Report {
 public:
  Report(Output& out, const Options& options, const std::string& command);

  // A date as this format shows it: 1994-03-01 in CSV and JSON, 1-3-1994 in text.
  std::string date_text(DateYMD date) const;

  // A note: key and its value (a JSON value), with the text the CSV and text formats show.
  // Notes come before the columns.
  void note(const std::string& key, const nlohmann::json& value, const std::string& text);
  void note(const std::string& key, const std::string& text) { note(key, text, text); }
  void note(const std::string& key, DateYMD date) { note(key, date_text(date)); }
  void columns(std::vector<Column> columns);

  // The next cell of the row being written, in column order. An empty text is a cell without
  // a value (null in JSON).
  void text(std::string_view cell);
  void date(DateYMD cell);
  void missing();  // a cell without a value: empty in CSV and text, null in JSON
  void integer(int64_t cell);
  void value(double cell);              // six decimals (a cycle value, a mean)
  // The same with the cell's six-decimal text already made (append_fixed6), and text known to
  // hold no comma, quote or line break: for the rows of long tables.
  void value(double cell, std::string_view six_decimals);
  void plain_text(std::string_view cell);
  // CSV only: whole rows already made (cells joined by commas, each row ending in a line
  // break), written after what the report holds; for the rows of long tables.
  void csv_rows(const char* rows, size_t size);
  void number(double cell, int decimals);  // a figure with the given decimals
  void boolean(bool cell);
  void end_row();

  // Writes what is still held (JSON, text) and commits the output.
  void finish();

 private:
  void flush_csv(bool always);
  void write_text_row(const std::vector<std::string>& row, std::string* text) const;

  Output& out_;
  Format format_;
  bool comments_;
  Language language_;
  std::vector<Column> columns_;
  std::string csv_;  // CSV text (JSON: rows' text) not yet written
  nlohmann::json document_;  // JSON: the notes
  nlohmann::json row_;
  std::string json_tail_;    // JSON: what follows the rows' array
  size_t json_rows_ = 0;
  size_t cell_ = 0;
  // The text format: the notes, the columns' widths and whether they are numeric, and the
  // rows kept in an unnamed temporary file until the widths are known (so that a long table
  // is not held in memory).
  std::vector<std::string> notes_;
  std::vector<size_t> widths_;
  std::vector<bool> right_;
  std::vector<std::string> text_row_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill_{nullptr, &std::fclose};
  bool spill_failed_ = false;
};

// Appends x with six decimals exactly as printf's "%.6f" writes it, but without a sign on a
// figure that rounds to 0.000000.
void append_fixed6(std::string* out, double x);
// The same written at out, which has room for the text (never more than kFixed6Room
// characters; at most 9 for a figure within -1..1); returns the end.
constexpr size_t kFixed6Room = 400;
char* write_fixed6(char* out, double x);

// Whether a cell goes into CSV as it stands: it holds no comma, quote or line break.
inline bool csv_plain(std::string_view cell) {
  return cell.find_first_of(",\"\r\n") == std::string_view::npos;
}

// CSV rows made whole in a block of memory and handed to a report's csv_rows a block at a
// time: for the rows of long tables, whose cells need no quoting. A row is at most
// longest_row bytes. at() is where the row goes on; a writer that puts bytes there itself
// moves it on with advance().
//
// Usage:
//   CsvRowBlock rows(report, 256);
//   rows.date(date); rows.put(",Tuesday,"); ...; rows.end_row();
//   rows.flush();  // after the last row
class CsvRowBlock {
 public:
  CsvRowBlock(Report& report, size_t longest_row)
      : report_(report), block_(kBlock + longest_row), end_(block_.data()) {}
  CsvRowBlock(const CsvRowBlock&) = delete;
  CsvRowBlock& operator=(const CsvRowBlock&) = delete;

  // The date's cell, yyyy-mm-dd (years 1400 to 3000: four digits), its year and month made
  // again only when they change.
  void date(DateYMD date) {
    if (date.month != month_ || date.year != year_) {
      const std::string t = iso_date_text(date);
      std::memcpy(month_text_, t.data(), sizeof month_text_);
      year_ = date.year;
      month_ = date.month;
    }
    put(std::string_view(month_text_, sizeof month_text_));
    *end_++ = static_cast<char>('0' + date.day / 10);
    *end_++ = static_cast<char>('0' + date.day % 10);
  }
  void put(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void put(char c) { *end_++ = c; }
  char* at() { return end_; }
  void advance(size_t bytes) { end_ += bytes; }
  // Ends the row with its line break; a full block goes to the report.
  void end_row() {
    *end_++ = '\n';
    if (static_cast<size_t>(end_ - block_.data()) >= kBlock) flush();
  }
  // Hands the rows made so far to the report.
  void flush() {
    report_.csv_rows(block_.data(), static_cast<size_t>(end_ - block_.data()));
    end_ = block_.data();
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 17;
  Report& report_;
  std::vector<char> block_;
  char* end_;
  char month_text_[8] = {};  // "1994-03-", what comes before the day
  int32_t year_ = 0, month_ = 0;
};

}  // namespace ondara_cli
