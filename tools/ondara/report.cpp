// Reports as CSV, JSON or text, and the output written whole or not at all.
#include "tools/ondara/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/hosts/messages.h"

namespace ondara_cli {

namespace {

// Turns an error number from the file layer into an input error and does not return. A folder gets
// its own wording; other errors take their text from whole_file_error, translated.
[[noreturn]] void cannot_write(const std::string& path, int err) {
  if (err == EISDIR) input_error(messages::format(_("--out: %s is a folder"), {path}));
  input_error(messages::format(_("--out: cannot write %s: %s"), {path, _(platform::whole_file_error(err).c_str())}));
}

}  // namespace

Output::Output(const std::string& path, const std::string& keep)
    : path_(path), to_stdout_(path.empty() || path == "-") {
  // For standard output nothing is opened, and file_ and buffer_ stay unused.
  if (to_stdout_) return;
  struct stat out{}, kept{};
  // Compares device and inode, not names, so another spelling of the path, a symbolic link or a
  // hard link to the archive is caught too. If either stat fails, as when FILE does not exist yet,
  // there is nothing to compare and the check passes. It has to come before open.
  if (!keep.empty() && ::stat(path.c_str(), &out) == 0 && ::stat(keep.c_str(), &kept) == 0 &&
      out.st_dev == kept.st_dev && out.st_ino == kept.st_ino) {
    input_error(messages::format(_("--out: %s is the names archive being read; it is left as it is"), {path}));
  }
  if (const int err = file_.open(path, true)) cannot_write(path, err);
}

void Output::write(const char* data, size_t size) {
  // A failure is remembered rather than reported here: later writes are dropped.
  if (failed_ || size == 0) return;
  if (to_stdout_) {
    if (std::fwrite(data, 1, size, stdout) != size) failed_ = true;
    return;
  }
  constexpr size_t kChunk = 1 << 17;
  // Small pieces gather up to 131072 bytes. With 100000 held, 20000 more are appended; a further
  // 40000 would pass the limit, so the 120000 go out first and the 40000 start the next buffer.
  if (buffer_.size() + size < kChunk) {
    buffer_.append(data, size);
    return;
  }
  // The held bytes must leave before a large block is written directly, or the output would be out
  // of order.
  flush();
  if (size >= kChunk) {
    if (file_.write(data, size) != 0) failed_ = true;
  } else {
    buffer_.append(data, size);
  }
}

void Output::flush() {
  if (!buffer_.empty() && file_.write(buffer_.data(), buffer_.size()) != 0) failed_ = true;
  // Emptied after a failure as well, so the same bytes are not written twice.
  buffer_.clear();
}

void Output::commit() {
  if (to_stdout_) {
    // stdio buffers its output, so a full disk or closed pipe may first show in this fflush;
    // ferror and failed_ cover earlier writes.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || failed_) {
      input_error(messages::format(_("cannot write to standard output: %s"), {std::strerror(errno)}));
    }
    return;
  }
  // The buffer's tail has to reach file_ before the file is put in place.
  flush();
  if (const int err = file_.commit()) cannot_write(path_, err);
}

// Writes no terminating zero: the caller must use the returned end. The fast way scales to whole
// millionths, so 0.1234567 becomes 123456.7, rounds up to 123457 and is written as 0.123457.
char* write_fixed6(char* out, double x) {
  // The scaled value rounded to a whole number is exact unless its fraction lies within the
  // product's rounding error of one half; those few go the slow, exact way.
  const double scaled = x * 1e6;
  // NaN fails this comparison and goes to to_chars, as do infinities and large figures.
  if (std::fabs(x) < 1e3) {  // the product within 2^30: its error far below 1e-6
    const double whole = std::floor(std::fabs(scaled));
    const double fraction = std::fabs(scaled) - whole;
    if (std::fabs(fraction - 0.5) > 1e-6) {
      auto n = static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
      char digits[32];
      char* end = digits + sizeof digits;
      char* p = end;
      // Digits are made from the last to the first, so the buffer fills backwards. Exactly six are
      // taken, which keeps leading zeros: 42 millionths give 000042.
      for (int i = 0; i < 6; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
      }
      *--p = '.';
      // Runs at least once, so a figure below 1 still gets its 0 before the point.
      do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
      } while (n > 0);
      // Tests the rounded figure: -0.0000004 is written as 0.000000, but -0.0000006 as -0.000001.
      if (std::signbit(x) && (whole > 0 || fraction > 0.5)) *--p = '-';  // no sign on 0.000000
      const auto size = static_cast<size_t>(end - p);
      std::memcpy(out, p, size);
      return out + size;
    }
  }
  char text[kFixed6Room];
  const auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 6);
  // to_chars keeps the minus on a negative figure that rounds to zero; skipping the first
  // character matches the fast way.
  const bool zero = std::string_view(text, result.ptr) == "-0.000000";
  const char* from = zero ? text + 1 : text;
  const auto size = static_cast<size_t>(result.ptr - from);
  std::memcpy(out, from, size);
  return out + size;
}

void append_fixed6(std::string* out, double x) {
  char text[kFixed6Room];
  out->append(text, write_fixed6(text, x));
}

namespace {

// A cell with a comma, quote or line break is wrapped in quotes and its own quotes are doubled: a
// "b" becomes "a ""b""".
std::string csv_field(std::string_view cell) {
  if (csv_plain(cell)) return std::string(cell);
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string fixed(double cell, int decimals) {
  // Room for the largest double: a sign, 309 digits, the point and up to 89 decimals.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, cell, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// A figure rounded to the decimals shown, for JSON (0 without a sign).
double rounded(double cell, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(cell * scale) / scale;
  // Negative zero equals 0 too, so this comparison replaces it with a plain zero.
  return r == 0 ? 0.0 : r;
}

// A note's key as the text format heads it: in the language asked for.
std::string heading(const std::string& key, Language language) {
  static const char* const kKeys[] = {
      NC_("heading", "command"), NC_("heading", "name"),     NC_("heading", "birth"),      NC_("heading", "from"),
      NC_("heading", "to"),      NC_("heading", "count"),    NC_("heading", "cycles"),     NC_("heading", "mean"),
      NC_("heading", "date"),    NC_("heading", "first"),    NC_("heading", "second"),     NC_("heading", "difference"),
      NC_("heading", "method"),  NC_("heading", "meaning"),  NC_("heading", "archive"),    NC_("heading", "order"),
      NC_("heading", "sort"),    NC_("heading", "people"),   NC_("heading", "good"),       NC_("heading", "critical"),
      NC_("heading", "rule"),    NC_("heading", "next"),     NC_("heading", "taken"),      NC_("heading", "left_out"),
      NC_("heading", "limit")};
  // A key not in the table is shown as it stands, untranslated; a new note needs an entry above to
  // be translated.
  for (const char* k : kKeys) {
    if (key == k) return in_language(language, "heading", k);
  }
  return key;
}

// Display width of UTF-8 text: its characters.
size_t width(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte accented
  // letter counts as one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

Column column(const char* key, Language language) { return column(key, key, language); }

// Only the label is translated; the key stays the same in each language, so programs reading the
// CSV or JSON can rely on it.
Column column(const char* key, const char* label, Language language) {
  return {key, in_language(language, "column", label)};
}

// Keeps a reference to out, which must outlive the report.
Report::Report(Output& out, const Options& options, const std::string& command)
    : out_(out), format_(options.output_format), comments_(options.comments), language_(options.language) {
  document_ = nlohmann::json::object();
  note("command", "ondara " + command);
}

std::string Report::date_text(DateYMD date) const {
  return format_ == Format::text ? ondara_cli::date_text(date) : iso_date_text(date);
}

// JSON takes value, the other formats text. A note added after columns() would be missing from
// JSON, whose document is already split by then, and would land among the rows in CSV.
void Report::note(const std::string& key, const nlohmann::json& value, const std::string& text) {
  switch (format_) {
    case Format::csv:
      if (comments_) csv_ += "# " + key + ": " + text + "\n";
      break;
    case Format::json:
      document_[key] = value;
      break;
    case Format::text:
      notes_.push_back(heading(key, language_) + ": " + text);
      break;
  }
}

void Report::columns(std::vector<Column> columns) {
  columns_ = std::move(columns);
  if (format_ == Format::csv) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) csv_ += ',';
      csv_ += csv_field(columns_[i].key);
    }
    csv_ += '\n';
  } else if (format_ == Format::json) {
    // The document as nlohmann-json writes it (keys in order), its rows written one by one
    // where its empty array stands.
    document_["rows"] = nlohmann::json::array();
    const std::string whole = document_.dump(2) + "\n";
    const std::string mark = "\n  \"rows\": []";
    // The mark's line break and two-space indent match a top-level key alone. Keys are sorted, so
    // notes such as "to" come after "rows" and end up in the tail.
    const size_t at = whole.find(mark);
    // Keeps everything up to and including the opening bracket; the closing one is left out here
    // and written by finish().
    csv_ = whole.substr(0, at + mark.size() - 1);
    json_tail_ = whole.substr(at + mark.size());
    row_ = nlohmann::json::object();
  } else {
    // A column starts left-aligned and turns right-aligned with its first numeric cell. Widths
    // start from the headings and grow in end_row().
    right_.assign(columns_.size(), false);
    widths_.assign(columns_.size(), 0);
    for (size_t i = 0; i < columns_.size(); ++i) widths_[i] = width(columns_[i].label);
    // The system removes this file when it is closed, so no name has to be cleaned up.
    spill_.reset(std::tmpfile());
    if (!spill_) input_error(messages::format(_("cannot make a temporary file for the text format: %s"), {std::strerror(errno)}));
  }
}

// cell_ is the position in the row and picks the JSON key, so cells must come in column order and
// no more of them than there are columns.
void Report::text(std::string_view cell) {
  switch (format_) {
    case Format::csv:
      if (cell_ > 0) csv_ += ',';
      if (csv_plain(cell)) {
        csv_.append(cell);
      } else {
        csv_ += csv_field(cell);
      }
      break;
    case Format::json:
      if (cell.empty()) {
        row_[columns_[cell_].key] = nullptr;
      } else {
        row_[columns_[cell_].key] = std::string(cell);
      }
      break;
    case Format::text:
      text_row_.emplace_back(cell);
      break;
  }
  ++cell_;
}

void Report::date(DateYMD cell) { plain_text(date_text(cell)); }

void Report::missing() { text(""); }

void Report::integer(int64_t cell) {
  switch (format_) {
    case Format::csv: {
      if (cell_ > 0) csv_ += ',';
      // The longest int64_t takes 20 characters with its sign.
      char digits[24];
      const auto result = std::to_chars(digits, digits + sizeof digits, cell);
      csv_.append(digits, result.ptr);
      break;
    }
    case Format::json:
      row_[columns_[cell_].key] = cell;
      break;
    case Format::text:
      text_row_.push_back(std::to_string(cell));
      // One numeric cell aligns the whole column to the right, its heading and any text cells
      // included.
      right_[cell_] = true;
      break;
  }
  ++cell_;
}

void Report::value(double cell) {
  switch (format_) {
    case Format::csv:
      if (cell_ > 0) csv_ += ',';
      append_fixed6(&csv_, cell);
      break;
    case Format::json:
      // JSON gets a number rounded to six decimals, not text, so trailing zeros are not kept.
      row_[columns_[cell_].key] = rounded(cell, 6);
      break;
    case Format::text: {
      std::string t;
      append_fixed6(&t, cell);
      text_row_.push_back(std::move(t));
      right_[cell_] = true;
      break;
    }
  }
  ++cell_;
}

void Report::value(double cell, std::string_view six_decimals) {
  if (format_ == Format::text) {
    text_row_.emplace_back(six_decimals);
    right_[cell_] = true;
    ++cell_;
    return;
  }
  if (format_ != Format::csv) {
    // value(double) advances cell_ itself, hence the return without counting here.
    value(cell);
    return;
  }
  if (cell_ > 0) csv_ += ',';
  csv_.append(six_decimals);
  ++cell_;
}

void Report::csv_rows(const char* rows, size_t size) {
  // The header and anything else held must go out before these rows, which bypass csv_.
  flush_csv(true);
  out_.write(rows, size);
}

void Report::plain_text(std::string_view cell) {
  if (format_ != Format::csv) {
    text(cell);
    return;
  }
  if (cell_ > 0) csv_ += ',';
  csv_.append(cell);
  ++cell_;
}

void Report::number(double cell, int decimals) {
  switch (format_) {
    case Format::csv:
      if (cell_ > 0) csv_ += ',';
      csv_ += fixed(cell, decimals);
      break;
    case Format::json:
      row_[columns_[cell_].key] = rounded(cell, decimals);
      break;
    case Format::text:
      text_row_.push_back(fixed(cell, decimals));
      right_[cell_] = true;
      break;
  }
  ++cell_;
}

void Report::boolean(bool cell) {
  if (format_ == Format::json) {
    row_[columns_[cell_].key] = cell;
    // text() advances cell_ in the other branch, so it is counted here for JSON alone.
    ++cell_;
  } else {
    text(cell ? "yes" : "no");
  }
}

void Report::end_row() {
  cell_ = 0;
  switch (format_) {
    case Format::csv:
      csv_ += '\n';
      flush_csv(false);
      break;
    case Format::json: {
      // The row as it stands inside the document: four spaces deeper.
      const std::string text = row_.dump(2);
      // The separator comes before each row, so no comma is left after the last one.
      csv_ += json_rows_++ == 0 ? "\n    " : ",\n    ";
      for (char c : text) {
        csv_ += c;
        // Line breaks inside JSON strings are escaped, so each one met here is layout and
        // indenting after it cannot alter a value.
        if (c == '\n') csv_ += "    ";
      }
      // A fresh object keeps a cell skipped in the next row from showing this row's value.
      row_ = nlohmann::json::object();
      flush_csv(false);
      break;
    }
    case Format::text: {
      // Each cell as its length and its bytes.
      for (size_t i = 0; i < text_row_.size() && i < widths_.size(); ++i) {
        widths_[i] = std::max(widths_[i], width(text_row_[i]));
      }
      // Counts and sizes are written in the machine's own byte order, which is enough as finish()
      // reads them back in the same process.
      const auto cells = static_cast<uint32_t>(text_row_.size());
      spill_failed_ |= std::fwrite(&cells, sizeof cells, 1, spill_.get()) != 1;
      for (const std::string& cell : text_row_) {
        const auto size = static_cast<uint32_t>(cell.size());
        spill_failed_ |= std::fwrite(&size, sizeof size, 1, spill_.get()) != 1;
        spill_failed_ |= std::fwrite(cell.data(), 1, size, spill_.get()) != size;
      }
      text_row_.clear();
      break;
    }
  }
}

void Report::write_text_row(const std::vector<std::string>& row, std::string* text) const {
  for (size_t i = 0; i < row.size() && i < widths_.size(); ++i) {
    // Cannot go below zero, since end_row() widened each column to its widest cell before any row
    // is laid out.
    const size_t pad = widths_[i] - width(row[i]);
    if (i > 0) *text += "  ";
    if (right_[i]) {
      text->append(pad, ' ');
      *text += row[i];
    } else {
      *text += row[i];
      // The last column is not padded, so a left-aligned one leaves no trailing spaces.
      if (i + 1 < row.size()) text->append(pad, ' ');
    }
  }
  *text += '\n';
}

void Report::flush_csv(bool always) {
  // Rows gather to 65536 bytes before they are handed on, unless the caller forces it.
  if (always || csv_.size() >= 1 << 16) {
    out_.write(csv_.data(), csv_.size());
    csv_.clear();
  }
}

void Report::finish() {
  if (format_ == Format::csv) {
    flush_csv(true);
  } else if (format_ == Format::json) {
    // After columns() the tail holds at least the closing brace, so an empty one means there was
    // no table.
    if (json_tail_.empty()) {  // no columns: the notes alone
      const std::string text = document_.dump(2) + "\n";
      out_.write(text.data(), text.size());
    } else {
      // Without rows the array closes as [] on one line.
      csv_ += json_rows_ > 0 ? "\n  ]" : "]";
      csv_ += json_tail_;
      flush_csv(true);
    }
  } else {
    std::string text;
    for (const std::string& n : notes_) text += n + "\n";
    if (spill_) {
      std::vector<std::string> row;
      for (const Column& c : columns_) row.push_back(c.label);
      write_text_row(row, &text);
      std::FILE* spill = spill_.get();
      // C requires a flush or reposition between writing a stream and reading it; the seek also
      // goes back to the first row.
      spill_failed_ |= std::fflush(spill) != 0 || std::fseek(spill, 0, SEEK_SET) != 0;
      uint32_t cells = 0;
      // Each row starts with its cell count, and failing to read one ends the loop. The ferror
      // test below tells a read error from the plain end of the file.
      while (!spill_failed_ && std::fread(&cells, sizeof cells, 1, spill) == 1) {
        row.assign(cells, std::string());
        for (std::string& cell : row) {
          uint32_t size = 0;
          spill_failed_ |= std::fread(&size, sizeof size, 1, spill) != 1;
          if (spill_failed_) break;
          cell.resize(size);
          spill_failed_ |= std::fread(cell.data(), 1, size, spill) != size;
        }
        write_text_row(row, &text);
        // Written out in pieces so that a long table is not held in memory here either.
        if (text.size() >= 1 << 16) {
          out_.write(text.data(), text.size());
          text.clear();
        }
      }
      if (spill_failed_ || std::ferror(spill)) {
        input_error(messages::format(_("cannot keep the rows of the text format in a temporary file: %s"),
                                     {std::strerror(errno)}));
      }
    }
    out_.write(text.data(), text.size());
  }
  // Reached once everything was handed over; FILE is not put in place if finish() is not called or
  // stops at an error above.
  out_.commit();
}

}  // namespace ondara_cli
