// The print key's action: the frame as PCX and PNG files, or as a PDF page sent to lp.
#include "app/print.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/say_why.h"
#include "charts/sheet.h"
#include "platform/display/frame.h"
#include "platform/display/whole_file.h"
#include "platform/hosts/child_process.h"
#include "platform/hosts/print_key.h"

namespace {

// How long lp may take to hand the job to the print system.
constexpr int kPrintTimeoutMs = 20000;

// Why a file could not be written, in the edition's words.
std::string why(const PrintTexts& t, int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return t.no_room;
    case EACCES:
    case EPERM:
    case EROFS:
      return t.folder_not_writable;
    default:
      return fill_text(t.cannot_write, {system_error_name(err)});
  }
}

bool exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// The screen as ONDARAnn.PCX and ONDARAnn.PNG, at the first number that neither file holds.
std::string save_files(const PrintTexts& t, const uint8_t* frame) {
  const std::vector<uint8_t> pcx = platform::encode_pcx(frame, platform::kFrameWidth,
                                                        platform::kFrameHeight);
  const std::vector<uint8_t> png = platform::encode_indexed_png(frame, platform::kFrameWidth,
                                                                platform::kFrameHeight);
  if (png.empty()) return fill_text(t.nothing_saved, {t.picture_not_made});
  for (int n = 1; n <= 99; ++n) {
    char base[16];
    std::snprintf(base, sizeof base, "ONDARA%02d", n);
    const std::string pcx_name = std::string(base) + ".PCX", png_name = std::string(base) + ".PNG";
    if (exists(pcx_name) || exists(png_name)) continue;
    int err = platform::save_file_whole(pcx_name.c_str(), pcx, false);
    if (err == EEXIST) continue;  // taken meanwhile
    if (err != 0) return fill_text(t.not_saved, {pcx_name, why(t, err)});
    err = platform::save_file_whole(png_name.c_str(), png, false);
    if (err != 0) {
      unlink(pcx_name.c_str());
      return fill_text(t.not_saved, {pcx_name, err == EEXIST ? fill_text(t.appeared, {png_name}) : why(t, err)});
    }
    return fill_text(t.saved, {pcx_name});
  }
  return fill_text(t.nothing_saved, {t.all_taken});
}

// The first line of a text, without its line end.
std::string first_line(const std::string& text) {
  const size_t end = text.find('\n');
  return text.substr(0, end);
}

// Runs lp on the file, reading what it says; false with a reason when it fails.
bool run_lp(const PrintTexts& t, const std::string& file, std::string* out, std::string* reason) {
  platform::ChildRun run;
  // The file is an argument of its own, after "--": never read by a shell.
  run.argv = {"lp", "-t", "Ondara", "--", file};
  run.timeout_ms = kPrintTimeoutMs;
  const platform::ChildResult r = platform::run_child(run);
  *out = r.out;
  if (r.spawn_error != 0) {
    *reason = r.spawn_error == ENOENT ? t.no_print_system : system_error_name(r.spawn_error);
    return false;
  }
  if (r.timed_out) {
    *reason = t.no_answer;
    return false;
  }
  if (r.exit_status != 0) {
    const std::string line = first_line(r.err);
    if (line.find("default destination") != std::string::npos ||
        line.find("does not exist") != std::string::npos) {
      *reason = t.no_printer;
    } else if (line.find("Unable to connect") != std::string::npos ||
               line.find("Connection refused") != std::string::npos) {
      *reason = t.print_system_down;
    } else {
      *reason = line.empty() ? t.lp_failed : line;
    }
    return false;
  }
  return true;
}

// The screen as a PDF page handed to the default print queue.
std::string send_to_printer(const PrintTexts& t, const uint8_t* frame) {
  std::string error;
  const std::vector<uint8_t> pdf = render_screen_page(frame, Paper::a4, &error);
  if (pdf.empty()) return fill_text(t.not_printed, {t.picture_not_made});
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  std::string path = folder + "/ondara-print-XXXXXX.pdf";
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) return fill_text(t.not_printed, {why(t, errno)});
  close(fd);
  const int err = platform::save_file_whole(path.c_str(), pdf, true);
  if (err != 0) {
    unlink(path.c_str());
    return fill_text(t.not_printed, {why(t, err)});
  }
  std::string out, reason;
  const bool sent = run_lp(t, path, &out, &reason);
  unlink(path.c_str());
  if (!sent) return fill_text(t.not_printed, {reason});
  // lp answers "request id is QUEUE-123 (1 file(s))".
  const std::string marker = "request id is ";
  const size_t at = out.find(marker);
  if (at == std::string::npos) return t.sent;
  std::string id = out.substr(at + marker.size());
  id = id.substr(0, id.find_first_of(" \n"));
  const size_t dash = id.rfind('-');
  return fill_text(t.sent_to, {dash == std::string::npos ? id : id.substr(0, dash)});
}

}  // namespace

std::string print_screen(ProgramState& state) {
  try {
    const std::vector<uint8_t> frame(platform::frame_pixels(),
                                     platform::frame_pixels() + platform::kFramePixels);
    const PrintTexts& t = state.texts->print;
    return state.settings.print_target != 0 ? send_to_printer(t, frame.data()) : save_files(t, frame.data());
  } catch (const std::exception&) {
    return fill_text(state.texts->print.not_printed, {state.texts->print.picture_not_made});
  }
}

void register_print_key(ProgramState& state) {
  platform::set_print_action([&state] { return print_screen(state); });
}

void unregister_print_key() { platform::set_print_action(nullptr); }
