// The host file layer: channels over files (POSIX descriptors) and memory buffers, binary and
// text transfer, positions, and the write fault-injection hook.
#include <fcntl.h>
#include <kora/cfi.h>
#include <kora/cfi_characters.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>

namespace {

constexpr int kMaxChannels = 4096;

struct Channel {
  std::mutex mutex;
  int fd = -1;                           // file channels
  std::shared_ptr<CFI_memory_t> memory;  // memory channels
  std::string fspec;
  int mode = 0;
  int type = 0;
  int format = 0;
  int bom = 0;
  int64_t position = 0;
  bool permanent = false;
  bool at_start = true;  // for skipping a byte-order mark on the first text read

  bool readable() const { return mode == CFI_MODE_READ || mode == CFI_MODE_READ_WRITE; }
  bool writable() const { return mode != CFI_MODE_READ; }
};

struct Table {
  std::mutex mutex;
  std::map<int, std::shared_ptr<Channel>> channels;
  int next = 1;
};
Table& table() {
  static Table t;
  return t;
}

std::shared_ptr<Channel> find(int channel) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.channels.find(channel);
  return it == t.channels.end() ? nullptr : it->second;
}

int add(std::shared_ptr<Channel> ch, int* channel) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  if (static_cast<int>(t.channels.size()) >= kMaxChannels) return CFI_ERR_TOO_MANY_CHANNELS;
  while (t.channels.count(t.next) != 0 || t.next <= 0) t.next = t.next <= 0 ? 1 : t.next + 1;
  *channel = t.next++;
  t.channels[*channel] = std::move(ch);
  return 0;
}

int errno_code(int e) {
  switch (e) {
    case ENOENT:
      return CFI_ERR_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return CFI_ERR_NO_PERMISSION;
    case ENAMETOOLONG:
      return CFI_ERR_NAME_TOO_LONG;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return CFI_ERR_DISK_FULL;
    case ENOTDIR:
      return CFI_ERR_NO_DIRECTORY;
    default:
      return CFI_ERR_IO;
  }
}

// ---- fault injection ----
std::mutex g_fault_mutex;
int g_fault_nth = 0;
int g_fault_code = 0;
int g_write_count = 0;

// 0, or the code the current write must fail with.
int count_write() {
  std::lock_guard lock(g_fault_mutex);
  ++g_write_count;
  if (g_fault_nth > 0 && g_write_count == g_fault_nth) {
    g_fault_nth = 0;
    return g_fault_code;
  }
  return 0;
}

std::atomic<bool> g_char_checking{true};

// Raw transfer at the channel position (the channel's mutex is held).
int raw_read(Channel& ch, int64_t count, unsigned char* out, int64_t* got) {
  *got = 0;
  if (ch.memory) {
    int64_t size = static_cast<int64_t>(ch.memory->size());
    int64_t n = std::max<int64_t>(0, std::min(count, size - ch.position));
    if (n > 0) std::memcpy(out, ch.memory->data() + ch.position, static_cast<size_t>(n));
    ch.position += n;
    *got = n;
    return n < count ? CFI_ERR_END_OF_FILE : 0;
  }
  while (*got < count) {
    ssize_t r = pread(ch.fd, out + *got, static_cast<size_t>(count - *got), ch.position);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    if (r == 0) return CFI_ERR_END_OF_FILE;
    *got += r;
    ch.position += r;
  }
  return 0;
}

int raw_write(Channel& ch, int64_t count, const unsigned char* data) {
  if (ch.memory) {
    if (ch.mode == CFI_MODE_APPEND) ch.position = static_cast<int64_t>(ch.memory->size());
    size_t end = static_cast<size_t>(ch.position + count);
    if (ch.memory->size() < end) ch.memory->resize(end);
    if (count > 0) std::memcpy(ch.memory->data() + ch.position, data, static_cast<size_t>(count));
    ch.position += count;
    return 0;
  }
  if (ch.mode == CFI_MODE_APPEND) {
    off_t end = lseek(ch.fd, 0, SEEK_END);
    if (end < 0) return errno_code(errno);
    ch.position = end;
  }
  int64_t done = 0;
  while (done < count) {
    ssize_t w = pwrite(ch.fd, data + done, static_cast<size_t>(count - done), ch.position);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    done += w;
    ch.position += w;
  }
  return 0;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

int CFI_open(const char* fspec, int mode, int type, int format, int bom_type, int* channel) {
  *channel = 0;
  if (int err = CFI_validate_fspec(fspec); err != 0) return err;
  if (std::strlen(fspec) > static_cast<size_t>(CFI_MAX_FSPEC)) return CFI_ERR_NAME_TOO_LONG;
  if (format != CFI_FORMAT_BINARY && format != CFI_FORMAT_TEXT) return CFI_ERR_BAD_MODE;
  int flags = 0;
  switch (mode) {
    case CFI_MODE_READ:
      flags = O_RDONLY;
      break;
    case CFI_MODE_WRITE:
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case CFI_MODE_APPEND:
      flags = O_WRONLY | O_CREAT;
      break;
    case CFI_MODE_READ_WRITE:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      break;
    default:
      return CFI_ERR_BAD_MODE;
  }
  if (mode != CFI_MODE_READ) {
    std::string dir, name;
    CFI_split_fspec(fspec, &dir, &name);
    if (!dir.empty() && !CFI_directory_exists(dir.c_str())) return CFI_ERR_NO_DIRECTORY;
  }
  int fd = ::open(fspec, flags | O_CLOEXEC, 0644);
  if (fd < 0) return errno_code(errno);
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return CFI_ERR_BAD_NAME;
  }
  auto ch = std::make_shared<Channel>();
  ch->fd = fd;
  ch->fspec = fspec;
  ch->mode = mode;
  ch->type = type;
  ch->format = format;
  ch->bom = format == CFI_FORMAT_TEXT ? bom_type : CFI_BOM_NONE;
  if (mode == CFI_MODE_APPEND) ch->position = lseek(fd, 0, SEEK_END);
  ch->at_start = ch->position == 0;
  int err = add(ch, channel);
  if (err != 0) ::close(fd);
  return err;
}

int CFI_open_memory(const std::shared_ptr<CFI_memory_t>& buffer, int mode, int* channel) {
  *channel = 0;
  if (!buffer) return CFI_ERR_BAD_CHANNEL;
  if (mode < CFI_MODE_READ || mode > CFI_MODE_READ_WRITE) return CFI_ERR_BAD_MODE;
  auto ch = std::make_shared<Channel>();
  ch->memory = buffer;
  ch->mode = mode;
  ch->format = CFI_FORMAT_BINARY;
  if (mode == CFI_MODE_WRITE) buffer->clear();
  if (mode == CFI_MODE_APPEND) ch->position = static_cast<int64_t>(buffer->size());
  return add(ch, channel);
}

int CFI_close(int channel, bool abort) {
  std::shared_ptr<Channel> ch;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.channels.find(channel);
    if (it == t.channels.end()) return CFI_ERR_BAD_CHANNEL;
    ch = it->second;
    t.channels.erase(it);
  }
  std::lock_guard lock(ch->mutex);
  int err = 0;
  if (ch->fd >= 0) {
    if (::close(ch->fd) != 0) err = errno_code(errno);
    ch->fd = -1;
    if (abort && (ch->mode == CFI_MODE_WRITE || ch->mode == CFI_MODE_READ_WRITE)) ::unlink(ch->fspec.c_str());
  }
  return err;
}

int CFI_READ_BYTES(int channel, int64_t count, void* buffer, int64_t* count_read) {
  *count_read = 0;
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  std::lock_guard lock(ch->mutex);
  if (!ch->readable()) return CFI_ERR_BAD_CHANNEL;
  if (count < 0) return CFI_ERR_BAD_MODE;
  ch->at_start = false;
  return raw_read(*ch, count, static_cast<unsigned char*>(buffer), count_read);
}

int CFI_WRITE_BYTES(int channel, int64_t count, const void* buffer) {
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  if (int fault = count_write(); fault != 0) return fault;
  std::lock_guard lock(ch->mutex);
  if (!ch->writable()) return CFI_ERR_BAD_CHANNEL;
  if (count < 0) return CFI_ERR_BAD_MODE;
  ch->at_start = false;
  return raw_write(*ch, count, static_cast<const unsigned char*>(buffer));
}

int CFI_get_position(int channel, int64_t* position) {
  *position = 0;
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  std::lock_guard lock(ch->mutex);
  *position = ch->position;
  return 0;
}

int CFI_set_position(int channel, int64_t position) {
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  if (position < 0) return CFI_ERR_BAD_MODE;
  std::lock_guard lock(ch->mutex);
  ch->position = position;
  ch->at_start = position == 0;
  return 0;
}

int CFI_read_line(int channel, int capacity, char* buffer, int* length) {
  *length = 0;
  if (capacity > 0) buffer[0] = '\0';
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  std::lock_guard lock(ch->mutex);
  if (!ch->readable()) return CFI_ERR_BAD_CHANNEL;
  if (ch->at_start && ch->bom == CFI_BOM_UTF8_SKIP) {
    unsigned char mark[3];
    int64_t got = 0;
    int64_t start = ch->position;
    raw_read(*ch, 3, mark, &got);
    if (!(got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)) ch->position = start;
  }
  ch->at_start = false;
  std::string line;
  bool any = false;
  bool ended = false;
  unsigned char chunk[4096];
  while (!ended) {
    int64_t start = ch->position;
    int64_t got = 0;
    int err = raw_read(*ch, sizeof chunk, chunk, &got);
    if (err != 0 && err != CFI_ERR_END_OF_FILE) return err;
    if (got == 0) break;
    any = true;
    auto* nl = static_cast<unsigned char*>(std::memchr(chunk, '\n', static_cast<size_t>(got)));
    int64_t take = nl ? (nl - chunk) : got;
    line.append(reinterpret_cast<char*>(chunk), static_cast<size_t>(take));
    if (nl) {
      ch->position = start + take + 1;
      ended = true;
    }
  }
  if (!any) return CFI_ERR_END_OF_FILE;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (static_cast<int64_t>(line.size()) + 1 > capacity) return CFI_ERR_LINE_TOO_LONG;
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  *length = static_cast<int>(line.size());
  return 0;
}

int CFI_write_line(int channel, const char* text, int length) {
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  if (int fault = count_write(); fault != 0) return fault;
  std::lock_guard lock(ch->mutex);
  if (!ch->writable()) return CFI_ERR_BAD_CHANNEL;
  if (length < 0) return CFI_ERR_BAD_MODE;
  std::string line(text, static_cast<size_t>(length));
  line += '\n';
  ch->at_start = false;
  return raw_write(*ch, static_cast<int64_t>(line.size()), reinterpret_cast<const unsigned char*>(line.data()));
}

int CFI_INQUIRE(int channel, int64_t* size) {
  *size = 0;
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  std::lock_guard lock(ch->mutex);
  if (ch->memory) {
    *size = static_cast<int64_t>(ch->memory->size());
    return 0;
  }
  struct stat st {};
  if (fstat(ch->fd, &st) != 0) return errno_code(errno);
  *size = st.st_size;
  return 0;
}

int CFI_MARK_PERMANENT(int channel) {
  auto ch = find(channel);
  if (!ch) return CFI_ERR_BAD_CHANNEL;
  std::lock_guard lock(ch->mutex);
  ch->permanent = true;
  return 0;
}

bool CFI_is_permanent(int channel) {
  auto ch = find(channel);
  if (!ch) return false;
  std::lock_guard lock(ch->mutex);
  return ch->permanent;
}

void CFI_close_temporary_channels() {
  std::vector<int> temporary;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (auto& [number, ch] : t.channels) {
      std::lock_guard ch_lock(ch->mutex);
      if (!ch->permanent) temporary.push_back(number);
    }
  }
  for (int number : temporary) CFI_close(number, false);
}

int CFI_ask_open_channel_count() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return static_cast<int>(t.channels.size());
}

std::string CFI_ask_channel_fspec(int channel) {
  auto ch = find(channel);
  if (!ch) return "";
  std::lock_guard lock(ch->mutex);
  return ch->fspec;
}

int CFI_validate_fspec(const char* fspec) {
  if (fspec == nullptr || *fspec == '\0') return CFI_ERR_BAD_NAME;
  for (const char* p = fspec; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (is_control(c)) return CFI_ERR_BAD_NAME;
    if (g_char_checking && std::strchr("<>|\"*?", c) != nullptr) return CFI_ERR_BAD_NAME;
  }
  return 0;
}

int CFI_ask_character_valid(char c) {
  if (c == '\0' || is_control(static_cast<unsigned char>(c)) || std::strchr("<>|\"*?:/\\", c) != nullptr) {
    return CFI_CHARACTER_INVALID;
  }
  return CFI_CHARACTER_VALID;
}

std::string CFI_replace_invalid_characters_in_filespec(const char* name) {
  std::string out = name != nullptr ? name : "";
  for (char& c : out) {
    if (CFI_ask_character_valid(c) != CFI_CHARACTER_VALID) c = '_';
  }
  return out;
}

int CFI_split_fspec(const char* fspec, std::string* directory, std::string* name) {
  std::string s = fspec ? fspec : "";
  size_t slash = s.rfind('/');
  if (slash == std::string::npos) {
    directory->clear();
    *name = s;
  } else {
    *directory = slash == 0 ? "/" : s.substr(0, slash);
    *name = s.substr(slash + 1);
  }
  return 0;
}

int CFI_expand_fspec(const char* fspec, std::string* expanded) {
  expanded->clear();
  if (int err = CFI_validate_fspec(fspec); err != 0) return err;
  std::string in = fspec;
  std::string out;
  size_t i = 0;
  if (in.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    out = home ? home : "";
    i = 1;
  }
  while (i < in.size()) {
    if (in[i] == '$' && i + 1 < in.size()) {
      size_t start = i + 1;
      size_t end;
      std::string var;
      if (in[start] == '{') {
        end = in.find('}', start);
        if (end == std::string::npos) return CFI_ERR_BAD_NAME;
        var = in.substr(start + 1, end - start - 1);
        i = end + 1;
      } else {
        end = start;
        while (end < in.size() && (std::isalnum(static_cast<unsigned char>(in[end])) || in[end] == '_')) ++end;
        var = in.substr(start, end - start);
        i = end;
      }
      if (var.empty()) {
        out += '$';
        continue;
      }
      const char* value = std::getenv(var.c_str());
      out += value ? value : "";
    } else {
      out += in[i++];
    }
  }
  if (out.size() > static_cast<size_t>(CFI_MAX_FSPEC)) return CFI_ERR_NAME_TOO_LONG;
  *expanded = out;
  return 0;
}

int CFI_merge_fspec(const char* directory, const char* name, std::string* fspec) {
  fspec->clear();
  if (int err = CFI_validate_fspec(name); err != 0) return err;
  std::string dir = directory ? directory : "";
  std::string out;
  if (dir.empty())
    out = name;
  else if (dir.back() == '/')
    out = dir + name;
  else
    out = dir + "/" + name;
  if (out.size() > static_cast<size_t>(CFI_MAX_FSPEC)) return CFI_ERR_NAME_TOO_LONG;
  *fspec = out;
  return 0;
}

bool CFI_set_char_checking(bool on) { return g_char_checking.exchange(on); }

int CFI_file_exists(const char* fspec, bool* exists) {
  *exists = false;
  if (int err = CFI_validate_fspec(fspec); err != 0) return err;
  struct stat st {};
  if (stat(fspec, &st) == 0) {
    *exists = !S_ISDIR(st.st_mode);
    return 0;
  }
  if (errno == ENOENT || errno == ENOTDIR) return 0;
  return errno_code(errno);
}

int CFI_ask_file_dates(const char* fspec, int /*version*/, int dates[2]) {
  dates[0] = dates[1] = 0;
  if (int err = CFI_validate_fspec(fspec); err != 0) return err;
  struct stat st {};
  if (stat(fspec, &st) != 0 || S_ISDIR(st.st_mode)) return CFI_ERR_NOT_FOUND;
  dates[0] = static_cast<int>(st.st_atime);
  dates[1] = static_cast<int>(st.st_mtime);
  return 0;
}

bool CFI_directory_exists(const char* directory) {
  struct stat st {};
  return directory != nullptr && *directory != '\0' && stat(directory, &st) == 0 && S_ISDIR(st.st_mode);
}

int CFI_delete_file(const char* fspec) {
  if (int err = CFI_validate_fspec(fspec); err != 0) return err;
  if (::unlink(fspec) != 0) return errno_code(errno);
  return 0;
}

namespace {

std::mutex g_unique_mutex;
std::deque<std::string> g_offered_names;

// Free means nothing at all goes by that name: a directory or a link (even one to nothing) taken
// as free would have the caller write into or through something that is not its own.
bool NameIsFree(const std::string& name) {
  struct stat st {};
  return lstat(name.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

int CFI_create_unique_filename(std::string* name) {
  static uint64_t counter = 0;
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::lock_guard lock(g_unique_mutex);
  while (!g_offered_names.empty()) {
    std::string n = std::move(g_offered_names.front());
    g_offered_names.pop_front();
    if (NameIsFree(n)) {
      *name = std::move(n);
      return 0;
    }
  }
  for (int attempt = 0; attempt < 1000; ++attempt) {
    uint64_t value = (static_cast<uint64_t>(getpid()) << 32) ^ (static_cast<uint64_t>(time(nullptr)) << 12) ^ ++counter;
    value *= 0x9E3779B97F4A7C15ull;
    std::string n = "kq";
    for (int i = 0; i < 12; ++i) {
      n += digits[value % 36];
      value /= 36;
    }
    if (NameIsFree(n)) {
      *name = n;
      return 0;
    }
  }
  return CFI_ERR_IO;
}

void CFI__offer_unique_name(const char* name) {
  std::lock_guard lock(g_unique_mutex);
  if (name == nullptr) {
    g_offered_names.clear();
  } else {
    g_offered_names.emplace_back(name);
  }
}

void CFI_fail_nth_write(int nth, int code) {
  std::lock_guard lock(g_fault_mutex);
  g_fault_nth = nth > 0 ? nth : 0;
  g_fault_code = code;
  g_write_count = 0;
}

int CFI_ask_write_count() {
  std::lock_guard lock(g_fault_mutex);
  return g_write_count;
}
