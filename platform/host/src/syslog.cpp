// System log and listing window sinks.
#include <kora/syslog.h>

#include <mutex>
#include <streambuf>

namespace {

struct Sink {
  std::mutex mutex;
  std::string text;
  FILE* echo = nullptr;

  void write(const char* s) {
    std::lock_guard lock(mutex);
    text += s;
    if (echo != nullptr) {
      std::fputs(s, echo);
      std::fflush(echo);
    }
  }
  std::string contents() {
    std::lock_guard lock(mutex);
    return text;
  }
  void clear() {
    std::lock_guard lock(mutex);
    text.clear();
  }
  void set_echo(FILE* stream) {
    std::lock_guard lock(mutex);
    echo = stream;
  }
};

Sink& syslog_sink() {
  static Sink sink;
  return sink;
}
Sink& listing_sink() {
  static Sink sink;
  return sink;
}
// Hands every character to the system log as it is written.
class SyslogBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char text[2] = {traits_type::to_char_type(c), '\0'};
    syslog_sink().write(text);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    syslog_sink().write(std::string(s, static_cast<size_t>(n)).c_str());
    return n;
  }
};
SyslogBuffer g_syslog_buffer;

bool g_listing_open = false;
bool g_log_file_status = false;

}  // namespace

void SYSLOG_write(const char* text) { syslog_sink().write(text ? text : ""); }
std::string SYSLOG_ask_contents() { return syslog_sink().contents(); }
void SYSLOG_clear() {
  syslog_sink().clear();
  g_log_file_status = false;
}
void SYSLOG_set_echo(FILE* stream) { syslog_sink().set_echo(stream); }
std::ostream Kora::syslog(&g_syslog_buffer);

void SYSLOG_set_log_file_status() { g_log_file_status = true; }
bool SYSLOG_ask_log_file_status() { return g_log_file_status; }

void LISTING_WINDOW_open() { g_listing_open = true; }
void LISTING_WINDOW_close() { g_listing_open = false; }
bool LISTING_WINDOW_is_open() { return g_listing_open; }
void LISTING_WINDOW_write(const char* text) {
  g_listing_open = true;
  listing_sink().write(text ? text : "");
}
void LISTING_WINDOW_write_line(const char* text) {
  LISTING_WINDOW_write(text);
  listing_sink().write("\n");
}
std::string LISTING_WINDOW_ask_contents() { return listing_sink().contents(); }
void LISTING_WINDOW_clear() { listing_sink().clear(); }
void LISTING_WINDOW_set_echo(FILE* stream) { listing_sink().set_echo(stream); }
