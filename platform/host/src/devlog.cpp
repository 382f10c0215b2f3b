// The developer log: an in-memory stream.
#include <kora/devlog.h>

#include <streambuf>

namespace {

std::string& Contents() {
  static std::string contents;
  return contents;
}

class DevlogBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    Contents().push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Contents().append(s, static_cast<size_t>(n));
    return n;
  }
};
DevlogBuffer g_devlog_buffer;

}  // namespace

std::ostream Kora::devlog(&g_devlog_buffer);

std::string DEVLOG_ask_contents() { return Contents(); }
void DEVLOG_clear() { Contents().clear(); }
