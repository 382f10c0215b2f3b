// The viewer socket packets: how a received message is dispatched to the handlers host modules
// registered with the session's reader, and how received file names are placed.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/interop_host.h>
#include <kora/sm.h>

#include <filesystem>
#include <string>

#include "interop/qkinterop_internal.h"

namespace Kora {

namespace {

constexpr int kBookmarkStream = 1;
constexpr int kPartFilename = 2;
constexpr int kPaletteFilename = 4;
constexpr int kArbitraryFilename = 5;
constexpr int kStreamFilename = 6;
constexpr int kOption = 7;
constexpr size_t kMaxLeaf = 255;

// Names are received with the host's file-name character checking off (the peer's names may hold
// characters it refuses); the setting is put back however the call ends, and a raised error leaves
// as a severe error stamped here.
template <class Fn>
auto WithoutCharChecking(int line, Fn fn) -> decltype(fn()) {
  struct Restore {
    bool previous;
    ~Restore() { CFI_set_char_checking(previous); }
  } restore{CFI_set_char_checking(false)};
  try {
    return fn();
  } catch (const std::exception& e) {
    Error::Severe severe = Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, line);
    throw severe;
  }
}

std::string resolve_received_filename(const std::string& name) {
  return WithoutCharChecking(__LINE__, [&] {
    char* resolved = nullptr;
    std::string result = name;
    if (CFI_resolve_link(name.c_str(), -1, &resolved) == 0 && resolved != nullptr) result = resolved;
    SM_free(resolved);
    return result;
  });
}

int ask_received_file_type(const std::string& name) {
  return WithoutCharChecking(__LINE__, [&] {
    int type = 0;
    const int status = CFI_get_file_type(name.c_str(), &type);
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Failed to get filetype for %s", name.c_str());
    return type;
  });
}

[[noreturn]] void RefuseName(const std::string& name) {
  ERROR_lprintf("QKINTEROP: Refused received filename \"%s\"\n", name.c_str());
  ERROR_raise(__FILE__, __LINE__, QKINTEROP_ERR_RECEIVED_NAME,
              "A file name received from another application names no file of its interop folder: \"%s\"",
              name.c_str());
}

bool IsPlainLeaf(const std::string& name) {
  if (name.empty() || name.size() > kMaxLeaf || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path parent = path.parent_path();
  return !parent.empty() && parent == folder;
}

// The joined text pieces of the current packet. A packet's text is a name or an option: one that
// outgrows a piece is refused as it arrives, before it can exhaust the host's memory.
std::string read_packet_string(INTEROP_input_socket* socket) {
  std::string text;
  std::string piece;
  while (socket->read_text_piece(&piece)) {
    if (text.size() + piece.size() > INTEROP_MAX_PIECE) {
      ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_MALFORMED, "Malformed interop message: a text of more than %u bytes",
                  unsigned{INTEROP_MAX_PIECE});
    }
    text += piece;
  }
  KORA_ASSERT(socket->is_end_of_packet());
  // The framing carries UTF-8, which is this host's locale encoding.
  return text;
}

// The session's folder for received files.
std::string ReceivingFolder() {
  INTEROP* session = INTEROP_lookup_by_type(0);
  const char* folder = session != nullptr ? session->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY) : nullptr;
  return folder != nullptr ? folder : "";
}

std::string ReceivedFilename(const std::string& name) {
  return QKINTEROPInternal::PlaceReceivedFilename(name, ReceivingFolder());
}

void DiscardStream(INTEROP_input_socket* socket) {
  char buffer[4096];
  while (socket->read_stream(buffer, sizeof buffer) > 0) {
  }
}

void HandleStream(INTEROP_socket_reader* reader, INTEROP_input_socket* socket, int file_type, const char* name) {
  void* data = nullptr;
  INTEROP_stream_handler_t handler = reader->ask_stream_handler(file_type, &data);
  if (handler == nullptr) {
    ERROR_lprintf("QKINTEROP: No stream handler for file type %d\n", file_type);
    DiscardStream(socket);
    return;
  }
  handler(name, socket, data);
}

void HandleFilename(INTEROP_socket_reader* reader, INTEROP_input_socket* socket, const char* what) {
  const std::string received = read_packet_string(socket);
  const std::string resolved = ReceivedFilename(received);
  ERROR_lprintf("QKINTEROP: %s \"%s\" --> \"%s\"\n", what, received.c_str(), resolved.c_str());
  const int file_type = ask_received_file_type(resolved);
  void* data = nullptr;
  INTEROP_filename_handler_t handler = reader->ask_filename_handler(file_type, &data);
  if (handler == nullptr) {
    ERROR_lprintf("QKINTEROP: No filename handler for file type %d\n", file_type);
    return;
  }
  handler(resolved.c_str(), data);
}

void process_packet(INTEROP_socket_reader* reader, INTEROP_input_socket* socket, int packet_type) {
  switch (packet_type) {
    case kBookmarkStream:
      ERROR_lprintf("QKINTEROP: Bookmark stream\n");
      HandleStream(reader, socket, CFI_FILE_TYPE_BOOKMARK, nullptr);
      break;
    case kPartFilename:
      HandleFilename(reader, socket, "Part");
      break;
    case kPaletteFilename:
      HandleFilename(reader, socket, "Palette");
      break;
    case kArbitraryFilename:
      HandleFilename(reader, socket, "Arbitrary filename");
      break;
    case kStreamFilename: {
      std::string received;
      if (!socket->read_string(&received)) {
        ERROR_raise(__FILE__, __LINE__, QKINTEROP_ERR_READ_STREAM_FILENAME, "Failed to read stream filename from socket");
      }
      const std::string resolved = ReceivedFilename(received);
      ERROR_lprintf("QKINTEROP: Stream filename \"%s\" --> \"%s\"\n", received.c_str(), resolved.c_str());
      HandleStream(reader, socket, ask_received_file_type(resolved), resolved.c_str());
      break;
    }
    case kOption: {
      const std::string text = read_packet_string(socket);
      const size_t equals = text.find('=');
      if (equals == std::string::npos) {
        ERROR_lprintf("QKINTEROP: Option \"%s\"\n", text.c_str());
        reader->add_option(text.c_str(), nullptr);
      } else {
        const std::string name = text.substr(0, equals);
        const std::string value = text.substr(equals + 1);
        ERROR_lprintf("QKINTEROP: Option \"%s\"=\"%s\"\n", name.c_str(), value.c_str());
        reader->add_option(name.c_str(), value.c_str());
      }
      break;
    }
    default:
      KORA_ASSERT(packet_type != INTEROP_null_packet_type);
      ERROR_raise(__FILE__, __LINE__, QKINTEROP_ERR_PACKET_TYPE, "Don't know what to do with packet type %d",
                  packet_type);
  }
  KORA_ASSERT(socket->is_end_of_packet());
}

}  // namespace

namespace QKINTEROPInternal {

std::string PlaceReceivedFilename(const std::string& name, const std::string& folder) {
  if (folder.empty() || !IsPlainLeaf(name)) RefuseName(name);
  std::error_code error;
  const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
  if (error) RefuseName(name);
  const std::filesystem::path placed = base / name;
  const std::filesystem::path resolved = std::filesystem::path(resolve_received_filename(placed.string()));
  // A link may lead anywhere: what it names must lie in the folder like the name itself.
  const std::filesystem::path real = std::filesystem::weakly_canonical(resolved, error);
  if (error || !IsInside(real, base)) RefuseName(name);
  return resolved.lexically_normal().string();
}

}  // namespace QKINTEROPInternal

void QKINTEROP_socket_reader::process_message(INTEROP_input_socket* socket) {
  ERROR_lprintf("QKINTEROP: Receiving interop request...\n");
  try {
    for (;;) {
      const int packet_type = socket->ask_next_packet_type();
      if (packet_type == INTEROP_null_packet_type && socket->is_end_of_message()) break;
      process_packet(this, socket, packet_type);
    }
  } catch (...) {
    // The options of a message cut short must not reach the handlers with the next message.
    forget_options();
    throw;
  }
  invoke_option_handlers();
  KORA_ASSERT(socket->is_end_of_message());
}

}  // namespace Kora

void QKINTEROP_write_bookmark_packets(tag_t root, Kora::INTEROP_output_socket* socket,
                                      const BKM_save_options_s* options) {
  using namespace Kora;
  int status = 0;
  if (BKMPLM_interop_lcxml()) {
    if (socket->begin_packet(kStreamFilename) != 0 || socket->write_string("dummy.lcxml") != 0) {
      ERROR_raise(__FILE__, __LINE__, QKINTEROP_ERR_SEND_FILENAME, "Failed to send filename");
    }
    status = BKMPLM_output_bookmark_to_stream(root, options, socket);
  } else {
    status = socket->begin_packet(kBookmarkStream);
    if (status == 0) {
      const std::unique_ptr<INTEROP_xmlp_output> output = INTEROP_xmlp_outputFactory::object(socket);
      status = BKM_output_bookmark(root, options, nullptr, output.get());
    }
  }
  if (status == 0) status = socket->end_packet();
  // A bookmark the peer never fully received must not pass for a sent request.
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Failed to send the bookmark");
}
