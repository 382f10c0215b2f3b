// The host's legacy file channels over the system's files: temporary names, specifications by
// file type, and channels of 16-bit words and of whole files.
#include <kora/cfi.h>
#include <kora/fm_channels.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Hands out numbered channels over stdio files and keeps them in one process-wide table behind
// S(). fm1000 opens a file and issues its number, the transfer, position and size routines look
// that number up through Find, and fm1020 closes the file and drops the entry. A channel either
// reads or writes, as fixed when it was opened. fm1811 and fm1860 build names without opening
// anything, and CFI_open_file_ puts its own modes and error codes over fm1000.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct Channel {
  std::unique_ptr<std::FILE, FileCloser> file;
  bool writing = false;
};

struct State {
  std::map<int, Channel> channels;
  int next_channel = 1;
  unsigned next_name = 0;
  int reads = 0;
  int writes = 0;
};

State& S() {
  static State state;
  return state;
}

// The comparison is strict to leave room for the terminating null: capacity 8 holds at most 7
// characters. Testing capacity first keeps a negative value from turning into a huge size_t.
bool Fits(const std::string& text, int capacity) { return capacity > 0 && text.size() < static_cast<size_t>(capacity); }

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The pointer survives the opening or closing of other channels, since map nodes don't move, but
// not the closing of its own.
Channel* Find(const int* channel) {
  if (channel == nullptr) return nullptr;
  auto it = S().channels.find(*channel);
  return it == S().channels.end() ? nullptr : &it->second;
}

}  // namespace

void fm1811(const char* directory, char* name, int capacity, int* status) {
  if (status == nullptr) return;
  if (directory == nullptr || *directory == '\0' || name == nullptr) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  std::string candidate;
  // The counter moves on with each try, so process 812 goes from qk812_0 to qk812_1 if either
  // qk812_0 or qk812_0.pts is already in the directory. No file is created here.
  do {
    char text[48];
    std::snprintf(text, sizeof text, "qk%ld_%u", static_cast<long>(::getpid()), S().next_name++);
    candidate = text;
  } while (Exists(std::string(directory) + "/" + candidate) ||
           Exists(std::string(directory) + "/" + candidate + ".pts"));
  if (!Fits(candidate, capacity)) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  std::memcpy(name, candidate.c_str(), candidate.size() + 1);
  *status = 0;
}

void fm1860(const char* directory, const char* name, const int* file_type, char* spec, int capacity, int* status) {
  if (status == nullptr) return;
  if (directory == nullptr || *directory == '\0' || name == nullptr || *name == '\0' || file_type == nullptr ||
      spec == nullptr) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  std::string full = std::string(directory) + "/" + name;
  if (*file_type == FM_TYPE_POINT_SET) full += ".pts";
  if (!Fits(full, capacity)) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  std::memcpy(spec, full.c_str(), full.size() + 1);
  *status = 0;
}

void fm1000(const char* spec, const int* mode, const int* file_type, int* channel, int* status) {
  if (status == nullptr) return;
  if (spec == nullptr || *spec == '\0' || mode == nullptr || file_type == nullptr || channel == nullptr) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  const char* how = nullptr;
  switch (*mode) {
    case FM_MODE_READ:
      how = "rb";
      break;
    case FM_MODE_REPLACE:
      how = "wb";
      break;
    case FM_MODE_NEW:
      how = "wbx";
      break;
    default:
      *status = FM_ERR_BAD_ARGUMENT;
      return;
  }
  std::FILE* f = std::fopen(spec, how);
  if (f == nullptr) {
    *status = FM_ERR_OPEN;
    return;
  }
  Channel c;
  c.file.reset(f);
  c.writing = *mode != FM_MODE_READ;
  *channel = S().next_channel++;
  S().channels[*channel] = std::move(c);
  *status = 0;
}

void fm1020(const int* channel, int* status) {
  Channel* c = Find(channel);
  int result = 0;
  if (c == nullptr) {
    result = FM_ERR_CHANNEL;
  } else {
    // release() takes the file from its owner first, otherwise erase would close it a second time.
    // The result matters because buffered writes may fail only here; the entry is dropped even
    // then.
    if (std::fclose(c->file.release()) != 0) result = FM_ERR_IO;
    S().channels.erase(*channel);
  }
  if (status) *status = result;
}

namespace {

// What every read and write of a channel checks before it moves anything: a channel open in the
// direction asked, a count (0 or less moves nothing) and a buffer.
template <class Move>
void Transfer(const int* channel, const int* count, const void* buffer, bool write, int* status, Move move) {
  if (status == nullptr) return;
  // The channel is checked before the count, so a bad channel is an error even for a count of 0,
  // while a null buffer is accepted when nothing is to be moved.
  Channel* c = Find(channel);
  if (c == nullptr || c->writing != write || count == nullptr) {
    *status = FM_ERR_CHANNEL;
    return;
  }
  if (*count <= 0) {
    *status = 0;
    return;
  }
  if (buffer == nullptr) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  *status = move(c->file.get(), static_cast<size_t>(*count));
}

}  // namespace

void fm1107(const int* channel, const int* count, int16_t* values, int* status) {
  // Counted before the channel is checked, so rejected calls count too; the byte routines fm1103
  // and fm1203 aren't counted.
  if (status != nullptr) ++S().reads;
  // A short read gives FM_ERR_END, yet what was read stays in values: asking 10 words of a 12-byte
  // file stores 6.
  Transfer(channel, count, values, false, status,
           [&](std::FILE* f, size_t n) { return std::fread(values, sizeof(int16_t), n, f) == n ? 0 : FM_ERR_END; });
}

void fm1207(const int* channel, const int* count, const int16_t* values, int* status) {
  if (status != nullptr) ++S().writes;
  Transfer(channel, count, values, true, status,
           [&](std::FILE* f, size_t n) { return std::fwrite(values, sizeof(int16_t), n, f) == n ? 0 : FM_ERR_IO; });
}

void fm1310(const int* channel, int* position, int* status) {
  if (status == nullptr) return;
  Channel* c = Find(channel);
  if (c == nullptr || position == nullptr) {
    *status = FM_ERR_CHANNEL;
    return;
  }
  // The position is in bytes even on a channel of words: 6 after three words are read from the
  // start.
  const long at = std::ftell(c->file.get());
  if (at < 0) {
    *status = FM_ERR_IO;
    return;
  }
  *position = static_cast<int>(at);
  *status = 0;
}

int CFI_open_file_(const char* spec, int mode, int file_type, int flag, int* channel) {
  if (channel != nullptr) *channel = 0;
  if (spec == nullptr || *spec == '\0' || channel == nullptr) return CFI_ERR_BAD_NAME;
  int fm_mode = 0;
  switch (mode) {
    case 1:
      fm_mode = FM_MODE_READ;
      break;
    case 2:
      fm_mode = FM_MODE_REPLACE;
      break;
    case 3:
      // Mode 3 refuses an existing file unless flag is 1; mode 2 replaces it whatever the flag.
      fm_mode = flag == 1 ? FM_MODE_REPLACE : FM_MODE_NEW;
      break;
    default:
      return CFI_ERR_BAD_MODE;
  }
  if (fm_mode == FM_MODE_READ && !Exists(spec)) return CFI_ERR_NOT_FOUND;
  int status = 0;
  fm1000(spec, &fm_mode, &file_type, channel, &status);
  return status == 0 ? 0 : CFI_ERR_IO;
}

void fm1440(const int* channel, const int* inquiry, int64_t* value, int* status) {
  if (status == nullptr) return;
  Channel* c = Find(channel);
  if (c == nullptr || inquiry == nullptr || value == nullptr) {
    *status = FM_ERR_CHANNEL;
    return;
  }
  if (*inquiry != FM_INQUIRE_SIZE) {
    *status = FM_ERR_BAD_ARGUMENT;
    return;
  }
  // Data still in the stdio buffer isn't part of the size fstat reports, so it's flushed first.
  std::fflush(c->file.get());
  struct stat info {};
  if (::fstat(::fileno(c->file.get()), &info) != 0) {
    *status = FM_ERR_IO;
    return;
  }
  *value = static_cast<int64_t>(info.st_size);
  *status = 0;
}

void fm1103(const int* channel, const int* count, char* bytes, int* status) {
  Transfer(channel, count, bytes, false, status,
           [&](std::FILE* f, size_t n) { return std::fread(bytes, 1, n, f) == n ? 0 : FM_ERR_END; });
}

void fm1203(const int* channel, const int* count, const char* bytes, int* status) {
  Transfer(channel, count, bytes, true, status,
           [&](std::FILE* f, size_t n) { return std::fwrite(bytes, 1, n, f) == n ? 0 : FM_ERR_IO; });
}

int FM_ask_open_channels() { return static_cast<int>(S().channels.size()); }
int FM_ask_word_calls(bool writes) { return writes ? S().writes : S().reads; }
// Open channels and the name and channel counters are left alone.
void FM_reset_channel_counts() {
  S().reads = 0;
  S().writes = 0;
}
