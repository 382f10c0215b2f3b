// The viewer socket packets: a viewer peer on the loopback interface sends messages to a running
// session, whose reader hands each packet to the handlers host modules registered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <kora/cfi.h>
#include <kora/part.h>

#include <poll.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "interop_fixture.h"

namespace interop_test {
namespace {

using namespace Kora;

// One packet the peer sends: its type and its items (text pieces, or stream data when `stream`).
struct Item {
  bool stream;
  std::string bytes;
};
struct Packet {
  int type;
  std::vector<Item> items;
};

Item Text(std::string text) { return {false, std::move(text)}; }
Item Stream(std::string bytes) { return {true, std::move(bytes)}; }

// The viewer application as the session meets it: a peer that connects to the session's server
// port and writes a message through the interop library's framing, or any bytes at all.
class ViewerPeer {
 public:
  explicit ViewerPeer(uint16_t port) : port_(port) {}

  void Send(const std::vector<Packet>& packets) const {
    auto socket = INTEROP_output_socket::FromDescriptor(Connect());
    for (const Packet& p : packets) {
      ASSERT_EQ(socket->begin_packet(p.type), 0);
      for (const Item& item : p.items) {
        ASSERT_EQ(item.stream ? socket->write_stream(item.bytes.data(), item.bytes.size())
                              : socket->write_string(item.bytes.c_str()),
                  0);
      }
      ASSERT_EQ(socket->end_packet(), 0);
    }
    ASSERT_EQ(socket->end_message(), 0);
  }

  void SendBytes(const std::string& bytes) const {
    const int fd = Connect();
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

  // The bytes of a message, as the framing writes them.
  static std::string Bytes(const std::vector<Packet>& packets) {
    std::vector<unsigned char> bytes;
    {
      auto socket = INTEROP_output_socket::ToBytes(&bytes);
      for (const Packet& p : packets) {
        socket->begin_packet(p.type);
        for (const Item& item : p.items) {
          item.stream ? socket->write_stream(item.bytes.data(), item.bytes.size())
                      : socket->write_string(item.bytes.c_str());
        }
        socket->end_packet();
      }
      socket->end_message();
    }
    return std::string(bytes.begin(), bytes.end());
  }

  // Sends the bytes from a thread of its own after `delay`, as a peer the session cannot wait for
  // before it reads; a session that stops reading early is no failure of the peer.
  std::thread SendLater(std::string bytes, std::chrono::milliseconds delay) const {
    const int fd = Connect();
    return std::thread([fd, bytes = std::move(bytes), delay] {
      std::this_thread::sleep_for(delay);
      for (size_t at = 0; at < bytes.size();) {
        const ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) break;
        at += static_cast<size_t>(sent);
      }
      close(fd);
    });
  }

 private:
  int Connect() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(port_);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  }
  uint16_t port_;
};

struct Options {
  int calls = 0;
  std::vector<std::pair<std::string, std::string>> seen;  // value "<none>" for none
};

void CollectOptions(INTEROP_socket_reader* reader, void* data) {
  auto* options = static_cast<Options*>(data);
  ++options->calls;
  for (int i = 0; i < reader->ask_num_options(); ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    reader->ask_nth_option(i, &name, &value);
    options->seen.emplace_back(name, value != nullptr ? value : "<none>");
  }
}

std::vector<std::string> g_palettes;
void CollectPalette(const char* filename, void* /*data*/) { g_palettes.emplace_back(filename); }

class InteropPacketsTest : public InteropTest {
 protected:
  void SetUp() override {
    InteropTest::SetUp();
    session_ = Start(INTEROP_ask_free_port());
    ASSERT_NE(session_->get_server_port(), 0);
    session_->get_socket_reader()->register_option_handler(CollectOptions, &options_);
    session_->get_socket_reader()->register_filename_handler(CFI_FILE_TYPE_PALETTE, CollectPalette, nullptr);
    folder_ = session_->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
    g_palettes.clear();
  }
  void TearDown() override {
    g_palettes.clear();
    InteropTest::TearDown();
  }

  // Sends the message and lets the session take it; answers the code it raised (0 when none).
  int Deliver(const std::vector<Packet>& packets) {
    ViewerPeer(session_->get_server_port()).Send(packets);
    return Serve();
  }
  int Serve() {
    bool served = false;
    const int code = ErrorCodeOf([&] { served = INTEROP_serve_one_message(session_, 2000); });
    EXPECT_TRUE(served || code != 0);
    return code;
  }
  std::string InFolder(const std::string& leaf) const { return folder_ + "/" + leaf; }

  QKINTEROP* session_ = nullptr;
  Options options_;
  std::string folder_;
};

TEST_F(InteropPacketsTest, EachPacketTypeReachesItsHandler) {
  ASSERT_EQ(Deliver({{1, {Stream("<bookmark>"), Stream("</bookmark>")}},
                     {2, {Text("assem"), Text("bly.prt")}},
                     {4, {Text("colours.pal")}},
                     {5, {Text("notes.txt")}},
                     {6, {Text("view.lcxml"), Stream("<lcxml/>")}},
                     {7, {Text("a=b=c")}},
                     {7, {Text("a")}}}),
            0);
  const INTEROP_received_s& received = INTEROP_ask_received();
  EXPECT_EQ(received.bookmarks, std::vector<std::string>{"<bookmark></bookmark>"});
  EXPECT_EQ(received.parts_to_open, std::vector<std::string>{InFolder("assembly.prt")});
  EXPECT_EQ(g_palettes, std::vector<std::string>{InFolder("colours.pal")});
  ASSERT_EQ(received.lcxml_files, std::vector<std::string>{InFolder("view.lcxml")});
  std::ifstream written(InFolder("view.lcxml"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "<lcxml/>");
  EXPECT_EQ(options_.calls, 1);
  EXPECT_EQ(options_.seen, (std::vector<std::pair<std::string, std::string>>{{"a", "b=c"}, {"a", "<none>"}}));
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("QKINTEROP: Receiving interop request...\n"), std::string::npos);
  EXPECT_NE(log.find("QKINTEROP: Bookmark stream\n"), std::string::npos);
  EXPECT_NE(log.find("QKINTEROP: Part \"assembly.prt\" --> \"" + InFolder("assembly.prt") + "\"\n"), std::string::npos);
  EXPECT_NE(log.find("QKINTEROP: Option \"a\"=\"b=c\"\n"), std::string::npos);

  // The next message brings its own options only.
  ASSERT_EQ(Deliver({{7, {Text("only")}}}), 0);
  EXPECT_EQ(options_.calls, 2);
  EXPECT_EQ(options_.seen.back().first, "only");
}

TEST_F(InteropPacketsTest, OptionsAloneAreHandedOverOnce) {
  ASSERT_EQ(Deliver({{7, {Text("x=1")}}, {7, {Text("y")}}}), 0);
  EXPECT_EQ(options_.calls, 1);
  EXPECT_EQ(options_.seen.size(), 2u);
  EXPECT_TRUE(INTEROP_ask_received().parts_to_open.empty());
}

TEST_F(InteropPacketsTest, UnknownPacketTypesAreRefused) {
  for (int type : {3, 8, 250}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Deliver({{7, {Text("before")}}, {type, {Text("x")}}, {2, {Text("after.prt")}}}), QKINTEROP_ERR_PACKET_TYPE);
    EXPECT_TRUE(INTEROP_ask_received().parts_to_open.empty()) << "the message ends at the refused packet";
  }
  // A packet of type 0 inside a message is refused too; the checking level reports it first.
  EXPECT_EQ(Deliver({{0, {}}}), ERROR_CODE_ASSERTION);
  MACH__checking_level = 0;
  EXPECT_EQ(Deliver({{0, {}}}), QKINTEROP_ERR_PACKET_TYPE);
  MACH__checking_level = 1;
  EXPECT_EQ(options_.calls, 0);
  // Options of a refused message do not reach the handlers with the next one.
  ASSERT_EQ(Deliver({{7, {Text("fresh")}}}), 0);
  EXPECT_EQ(options_.seen, (std::vector<std::pair<std::string, std::string>>{{"fresh", "<none>"}}));
}

TEST_F(InteropPacketsTest, ReceivedNamesMustBeLeavesOfTheInteropFolder) {
  const std::string outside = dir_ + "/outside.lcxml";
  std::filesystem::create_symlink(outside, InFolder("link.lcxml"));
  std::filesystem::create_symlink(InFolder("real.prt"), InFolder("alias.prt"));
  const char* refused[] = {"../escape.lcxml", "/etc/evil.lcxml", "sub/dir.lcxml", "..", "", "link.lcxml",
                           "c:\\win.lcxml", "tab\there.lcxml"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Deliver({{6, {Text(name), Stream("data")}}}), QKINTEROP_ERR_RECEIVED_NAME);
    EXPECT_EQ(Deliver({{2, {Text(name)}}}), QKINTEROP_ERR_RECEIVED_NAME);
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/escape.lcxml"));
  EXPECT_TRUE(CFI_set_char_checking(true)) << "the host's name checking is back on after each refusal";
  EXPECT_TRUE(INTEROP_ask_received().lcxml_files.empty());
  EXPECT_TRUE(INTEROP_ask_received().parts_to_open.empty());

  // A link that stays in the folder is followed; a name that is no link is handed on as placed.
  ASSERT_EQ(Deliver({{2, {Text("alias.prt")}}, {2, {Text("plain.prt")}}}), 0);
  EXPECT_EQ(INTEROP_ask_received().parts_to_open,
            (std::vector<std::string>{InFolder("real.prt"), InFolder("plain.prt")}));
}

TEST_F(InteropPacketsTest, StreamPacketWithoutNameIsRefused) {
  EXPECT_EQ(Deliver({{6, {Stream("no name first")}}}), QKINTEROP_ERR_READ_STREAM_FILENAME);
}

TEST_F(InteropPacketsTest, MalformedMessagesAreRefused) {
  const ViewerPeer peer(session_->get_server_port());
  const std::string cases[] = {
      std::string("X"),                                      // no packet marker
      std::string("P\0\0\0\x02T\0\0\0\x09short", 15),        // a text piece cut short
      std::string("P\0\0\0\x07T\x7f\xff\xff\xff", 10),       // a piece far beyond the limit
      std::string("P\0\0\0\x07", 5),                         // the connection closes inside a packet
      std::string("P\0\0\0\x07Q", 6),                        // an unknown item
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    peer.SendBytes(bytes);
    EXPECT_EQ(Serve(), INTEROP_ERR_MALFORMED);
  }
  EXPECT_EQ(options_.calls, 0);
  // The session still takes a sound message afterwards.
  EXPECT_EQ(Deliver({{7, {Text("ok")}}}), 0);
  EXPECT_EQ(options_.calls, 1);
}

TEST_F(InteropPacketsTest, ATextLongerThanAPieceIsRefused) {
  const std::string piece(INTEROP_MAX_PIECE, 'x');
  std::thread peer = ViewerPeer(session_->get_server_port())
                         .SendLater(ViewerPeer::Bytes({{7, {Text(piece), Text(piece), Text("y")}}}),
                                    std::chrono::milliseconds(0));
  EXPECT_EQ(Serve(), INTEROP_ERR_MALFORMED);
  peer.join();
  EXPECT_EQ(options_.calls, 0);
}

TEST_F(InteropPacketsTest, ABookmarkWithoutEndIsRefused) {
  // 65 pieces of 1 MiB: more than a bookmark kept in memory may hold.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = LoopbackAddress(session_->get_server_port());
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::thread peer([fd] {
    auto socket = INTEROP_output_socket::FromDescriptor(fd);
    const std::string piece(INTEROP_MAX_PIECE, 'b');
    socket->begin_packet(1);
    for (int i = 0; i < 65 && socket->write_stream(piece.data(), piece.size()) == 0; ++i) {
    }
    socket->end_message();
  });
  EXPECT_EQ(Serve(), INTEROP_ERR_MALFORMED);
  peer.join();
  EXPECT_TRUE(INTEROP_ask_received().bookmarks.empty());
}

TEST_F(InteropPacketsTest, AMessageIsReadWholeWhateverTheWaitForItsConnection) {
  // The peer connects at once but writes only later; the host's event loop serves without waiting.
  std::thread peer = ViewerPeer(session_->get_server_port())
                         .SendLater(ViewerPeer::Bytes({{7, {Text("k")}}}), std::chrono::milliseconds(100));
  pollfd pending{session_->ask_server_descriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&pending, 1, 2000), 1);
  bool served = false;
  EXPECT_EQ(ErrorCodeOf([&] { served = INTEROP_serve_one_message(session_, 0); }), 0);
  peer.join();
  EXPECT_TRUE(served);
  EXPECT_EQ(options_.seen, (std::vector<std::pair<std::string, std::string>>{{"k", "<none>"}}));
}

void JtOfComponent(tag_t component, void* data, char** spec, bool* is_qkmgr_spec, char** version) {
  *spec = SM_sprintf("%s/%u.jt", static_cast<const char*>(data), component);
  *is_qkmgr_spec = false;
  *version = SM_string_copy("AsSaved 1");
}

TEST_F(InteropPacketsTest, WrittenBookmarkPacketsReadBackThroughTheReader) {
  BKM_save_options_s options;
  options.flags = 0x11F;
  options.jt_callback = JtOfComponent;
  options.jt_data = const_cast<char*>("/jt");
  for (const bool lcxml : {false, true}) {
    SCOPED_TRACE(lcxml ? "LCXML" : "XML");
    BKMPLM_set_interop_lcxml(lcxml);
    std::vector<unsigned char> bytes;
    {
      auto out = INTEROP_output_socket::ToBytes(&bytes);
      QKINTEROP_write_bookmark_packets(part_, out.get(), &options);
      ASSERT_EQ(out->end_message(), 0);
    }
    auto in = INTEROP_input_socket::FromBytes(bytes);
    session_->get_socket_reader()->process_message(in.get());
  }
  BKMPLM_set_interop_lcxml(false);
  const std::string jt = "jt=\"/jt/" + std::to_string(part_) + ".jt\"";
  const INTEROP_received_s& received = INTEROP_ask_received();
  ASSERT_EQ(received.bookmarks.size(), 1u);
  EXPECT_NE(received.bookmarks[0].find("<Bookmark flags=\"287\">"), std::string::npos);
  EXPECT_NE(received.bookmarks[0].find(jt), std::string::npos);
  ASSERT_EQ(received.lcxml_files, std::vector<std::string>{InFolder("dummy.lcxml")});
  std::ifstream lcxml(InFolder("dummy.lcxml"));
  const std::string document(std::istreambuf_iterator<char>(lcxml), {});
  EXPECT_NE(document.find("<LCXML>"), std::string::npos);
  EXPECT_NE(document.find(jt), std::string::npos);
}

TEST_F(InteropPacketsTest, BookmarkToAClosedPeerIsAFailure) {
  for (const bool lcxml : {true, false}) {
    SCOPED_TRACE(lcxml ? "LCXML" : "XML");
    BKMPLM_set_interop_lcxml(lcxml);
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    close(fds[1]);
    auto out = INTEROP_output_socket::FromDescriptor(fds[0]);
    EXPECT_EQ(ErrorCodeOf([&] { QKINTEROP_write_bookmark_packets(part_, out.get(), nullptr); }),
              lcxml ? QKINTEROP_ERR_SEND_FILENAME : INTEROP_ERR_SOCKET);
  }
  BKMPLM_set_interop_lcxml(false);
}

tag_t g_root = NULL_TAG;
void SendBookmark(QKINTEROP_socket_writer* /*writer*/, INTEROP_output_socket* socket) {
  QKINTEROP_write_bookmark_packets(g_root, socket, nullptr);
}

TEST_F(InteropPacketsTest, RequestReachesAnotherRunningSessionOverItsPort) {
  // Another session of the host, as a second process would run it, listening at a port of its own.
  const uint16_t port = INTEROP_ask_free_port();
  auto* other = static_cast<QKINTEROP*>(OM_create_object(QKINTEROPClassId));
  other->INTEROP::init_object(nullptr, 1, true, port, nullptr);
  BKM_init_interop(other);
  QKINTEROPInternal::RequestFns fns;
  fns.send_via_socket = SendBookmark;
  QKINTEROPInternal::SetRequestFns(fns);
  g_root = part_;

  auto* writer = static_cast<QKINTEROP_socket_writer*>(session_->get_socket_writer());
  writer->set_options(true, nullptr);
  const char* arguments[] = {"-pim=yes"};
  writer->interoperate_via_socket(0, {"Other", false, port, ""}, 1, arguments);
  EXPECT_EQ(writer->ask_last_arguments(), std::vector<std::string>{"-pim=yes"});
  EXPECT_TRUE(OM_ask_logical(writer, QKINTEROP_socket_writer::m_isPersistentAttId));
  ASSERT_TRUE(INTEROP_serve_one_message(other, 2000));
  ASSERT_EQ(INTEROP_ask_received().bookmarks.size(), 1u);
  EXPECT_NE(INTEROP_ask_received().bookmarks[0].find(std::string("part=\"") + PART_ask_name(part_) + "\""),
            std::string::npos);

  OM_delete_object(other);
  EXPECT_EQ(ErrorCodeOf([&] { writer->interoperate_via_socket(0, {"Other", false, port, ""}, 0, nullptr); }),
            INTEROP_ERR_NO_APPLICATION);
  QKINTEROPInternal::SetRequestFns({});
}

void FailToSend(QKINTEROP_socket_writer* /*writer*/, INTEROP_output_socket* /*socket*/) {
  ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_SOCKET, "the peer went away");
}

TEST_F(InteropPacketsTest, AFailedSendLeavesTheWriterWithoutTheRequestsMap) {
  const uint16_t port = INTEROP_ask_free_port();
  auto* other = static_cast<QKINTEROP*>(OM_create_object(QKINTEROPClassId));
  other->INTEROP::init_object(nullptr, 1, true, port, nullptr);
  QKINTEROPInternal::RequestFns fns;
  fns.send_via_socket = FailToSend;
  QKINTEROPInternal::SetRequestFns(fns);

  QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
  auto* writer = static_cast<QKINTEROP_socket_writer*>(session_->get_socket_writer());
  writer->set_options(false, map);
  EXPECT_EQ(ErrorCodeOf([&] { writer->interoperate_via_socket(0, {"Other", false, port, ""}, 0, nullptr); }),
            INTEROP_ERR_SOCKET);
  // Its maker deletes the map next; the writer must not point at it.
  EXPECT_EQ(OM_ask_pointer(writer, QKINTEROP_socket_writer::m_part_info_mapAttId), nullptr);
  QKINTEROP_delete_part_info_map(map);
  OM_delete_object(other);
}

TEST(InteropFraming, UnreadDataOfAPacketArePassedOver) {
  std::vector<unsigned char> bytes;
  {
    auto out = INTEROP_output_socket::ToBytes(&bytes);
    out->begin_packet(6);
    out->write_string("a.bin");
    out->write_stream("0123456789", 10);
    out->write_stream("abc", 3);
    out->end_packet();
    out->begin_packet(7);
    out->write_string("k=v");
    out->end_message();
  }
  auto in = INTEROP_input_socket::FromBytes(bytes);
  ASSERT_EQ(in->ask_next_packet_type(), 6);
  std::string name;
  ASSERT_TRUE(in->read_string(&name));
  EXPECT_EQ(name, "a.bin");
  char buffer[4];
  ASSERT_EQ(in->read_stream(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  ASSERT_EQ(in->ask_next_packet_type(), 7);
  std::string piece;
  ASSERT_TRUE(in->read_text_piece(&piece));
  EXPECT_EQ(piece, "k=v");
  EXPECT_FALSE(in->read_text_piece(&piece));
  EXPECT_TRUE(in->is_end_of_packet());
  EXPECT_EQ(in->ask_next_packet_type(), INTEROP_null_packet_type);
  EXPECT_TRUE(in->is_end_of_message());
}

TEST(InteropFraming, AMessageTrickledInEndsAtItsDeadline) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // A peer that keeps the message going with one byte of a long text every 20 ms for 3 s.
  std::thread peer([fd = fds[1]] {
    const char head[] = {'P', 0, 0, 0, 7, 'T', 0, 0, 1, 0};
    send(fd, head, sizeof head, MSG_NOSIGNAL);
    for (int i = 0; i < 150 && send(fd, "x", 1, MSG_NOSIGNAL) == 1; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(fd);
  });
  auto in = INTEROP_input_socket::FromDescriptor(fds[0], 300);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(in->ask_next_packet_type(), 7);
  std::string piece;
  EXPECT_EQ(ErrorCodeOf([&] { in->read_text_piece(&piece); }), INTEROP_ERR_MALFORMED);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  in.reset();
  peer.join();
}

TEST(InteropRegistry, ValuesPersistInTheFileAcrossHandles) {
  const std::string file = testing::TempDir() + "/registry_" + std::to_string(getpid());
  setenv("QK_REGISTRY_FILE", file.c_str(), 1);
  REG_info_s* key = nullptr;
  ASSERT_EQ(REG_init_info("HKEY_CURRENT_USER\\Test\\", &key), 0);
  ASSERT_EQ(REG_store_int(key, "port\twith tab", 4242), 0);
  ASSERT_EQ(REG_store_string(key, "path", "line\nbreak\\"), 0);
  ASSERT_EQ(REG_store_int(key, "port\twith tab", 4343), 0);
  REG_free_info(key);

  ASSERT_EQ(REG_init_info("HKEY_CURRENT_USER\\Test\\", &key), 0);
  std::vector<REG_value_info_s> values;
  ASSERT_EQ(REG_query_immediate_key_info(key, &values), 0);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, "port\twith tab");
  EXPECT_EQ(values[1].kind, REG_KIND_STRING);
  int port = 0;
  EXPECT_EQ(REG_ask_int(key, "port\twith tab", &port), 0);
  EXPECT_EQ(port, 4343);
  EXPECT_EQ(REG_ask_int(key, "path", &port), REG_ERR_KIND);
  EXPECT_EQ(Take([&] {
              char* text = nullptr;
              REG_ask_string(key, "path", nullptr, &text);
              return text;
            }()),
            "line\nbreak\\");
  EXPECT_EQ(REG_ask_int(key, "absent", &port), REG_ERR_NO_VALUE);
  EXPECT_EQ(REG_delete_value(key, "path"), 0);
  EXPECT_EQ(REG_delete_value(key, "path"), REG_ERR_NO_VALUE);
  REG_free_info(key);
  ASSERT_EQ(REG_init_info("HKEY_CURRENT_USER\\Other\\", &key), 0);
  ASSERT_EQ(REG_query_immediate_key_info(key, &values), 0);
  EXPECT_TRUE(values.empty());
  REG_free_info(key);
  std::filesystem::remove(file);
  std::filesystem::remove(file + ".lock");
  unsetenv("QK_REGISTRY_FILE");
}

}  // namespace
}  // namespace interop_test
