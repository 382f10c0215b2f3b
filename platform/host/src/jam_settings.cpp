// The journal settings of the session that the runtime keeps: comments, file format, language.
#include <kora/jam.h>

namespace {
struct JournalSettings {
  bool insert_ui_comments = false;
  int file_format = 0;
  int language = 0;
};
JournalSettings& Settings() {
  static JournalSettings settings;
  return settings;
}
}  // namespace

bool JAM_get_insert_ui_comments() { return Settings().insert_ui_comments; }
void JAM_set_insert_ui_comments(bool insert) { Settings().insert_ui_comments = insert; }
int JAM_get_file_format() { return Settings().file_format; }
void JAM_set_file_format(int format) { Settings().file_format = format; }
int JAM_get_journal_language() { return Settings().language; }
void JAM_set_journal_language(int language) { Settings().language = language; }
void JAM__reset_journal_settings() { Settings() = JournalSettings{}; }
