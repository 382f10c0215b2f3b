// The host's interop library: the sockets between running applications (real TCP sockets on the
// loopback interface) with their packet framing, the server port of a session, the interop
// manager, application entries, the interop temporary folders, and the base classes that an
// interop module derives its session object, socket reader and socket writer from.
//
// Framing (both directions): a message is a sequence of packets ended by the byte 'M'. A packet is
// 'P' and its type as a 4-byte big-endian number, then items, then 'E'. An item is 'T' (a text
// piece) or 'S' (a piece of stream data), a 4-byte big-endian length and that many bytes. A piece
// holds at most INTEROP_MAX_PIECE bytes; anything else is a malformed message.
#pragma once

#include <kora/om.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Codes of the interop library's own failures.
constexpr int INTEROP_ERR_SOCKET = 3070001;     // a socket could not be made, bound, connected, read or written
constexpr int INTEROP_ERR_MALFORMED = 3070002;  // the bytes received break the framing
constexpr int INTEROP_ERR_NO_APPLICATION = 3070003;  // nothing listens at the application's port

constexpr int INTEROP_null_packet_type = 0;
constexpr uint32_t INTEROP_MAX_PIECE = 1u << 20;

using INTEROP_type_t = int;

// An application the session can interoperate with.
struct INTEROP_app_info_s {
  std::string name;
  bool flag = false;
  uint16_t port = 0;
  std::string program;  // "" for none
};

// The interop manager that INTEROP_init_module returns: the host's callbacks.
struct INTEROP_manager_s {
  bool (*can_respond)() = nullptr;  // the host is free to answer a request now
  void* (*ask_context)() = nullptr;
  void (*begin_request)(void*) = nullptr;
  bool (*accept_request)(void*) = nullptr;
  void* (*ask_display)() = nullptr;
  void (*end_request)(void*) = nullptr;
};

namespace Kora {

class INTEROP;
class INTEROP_socket_reader;

// The receiving end of one message: over a connected socket, or over bytes in memory.
class INTEROP_input_socket {
 public:
  // Takes the descriptor (closed with the socket); the whole message must arrive within
  // `timeout_ms`, after which a read finds it ended early.
  static std::unique_ptr<INTEROP_input_socket> FromDescriptor(int fd, int timeout_ms);
  static std::unique_ptr<INTEROP_input_socket> FromBytes(std::vector<unsigned char> bytes);
  ~INTEROP_input_socket();
  INTEROP_input_socket(const INTEROP_input_socket&) = delete;
  INTEROP_input_socket& operator=(const INTEROP_input_socket&) = delete;

  // The type of the next packet, INTEROP_null_packet_type at the end of the message. What a
  // handler left unread of the packet before is passed over.
  int ask_next_packet_type();
  // The next text piece of the packet: false (the packet then ended) when it has no more.
  bool read_text_piece(std::string* piece);
  // One text piece as a whole string: false, reading nothing, when the next item is no text.
  bool read_string(std::string* text);
  // Up to `size` bytes of the packet's stream data; 0 once the packet has no more.
  size_t read_stream(void* buffer, size_t size);
  bool is_end_of_packet() const;
  bool is_end_of_message() const;

 private:
  struct Source;
  explicit INTEROP_input_socket(std::unique_ptr<Source> source);
  unsigned char Peek();
  unsigned char Take();
  uint32_t TakeLength();
  void TakeBytes(void* bytes, size_t count);
  [[noreturn]] void Malformed(const char* what);
  void SkipRestOfPacket();

  std::unique_ptr<Source> source_;
  bool in_packet_ = false;
  bool end_of_message_ = false;
  size_t stream_left_ = 0;  // bytes left of the stream piece being read
};

// The sending end of one message: over a connected socket, or into bytes in memory.
class INTEROP_output_socket {
 public:
  static std::unique_ptr<INTEROP_output_socket> FromDescriptor(int fd);
  static std::unique_ptr<INTEROP_output_socket> ToBytes(std::vector<unsigned char>* bytes);
  ~INTEROP_output_socket();
  INTEROP_output_socket(const INTEROP_output_socket&) = delete;
  INTEROP_output_socket& operator=(const INTEROP_output_socket&) = delete;

  // Each answers 0 or INTEROP_ERR_SOCKET (a text or stream piece also without a packet begun,
  // or longer than INTEROP_MAX_PIECE).
  int begin_packet(int type);
  int write_string(const char* text);
  int write_stream(const void* bytes, size_t count);
  int end_packet();
  int end_message();

 private:
  struct Sink;
  explicit INTEROP_output_socket(std::unique_ptr<Sink> sink);
  int Write(const void* bytes, size_t count);
  int Piece(char marker, const void* bytes, size_t count);
  std::unique_ptr<Sink> sink_;
  bool in_packet_ = false;
};

// What host modules register with a reader.
using INTEROP_stream_handler_t = void (*)(const char* filename, INTEROP_input_socket* socket, void* data);
using INTEROP_filename_handler_t = void (*)(const char* filename, void* data);
using INTEROP_option_handler_t = void (*)(INTEROP_socket_reader* reader, void* data);

// "Kora::INTEROP_socket_reader": the handlers and the options of the message being read.
class INTEROP_socket_reader : public OM::MethodicObject {
 public:
  INTEROP_socket_reader(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  ~INTEROP_socket_reader() override;

  virtual void process_message(INTEROP_input_socket* socket) = 0;
  // A later registration for the same file type replaces the earlier one.
  virtual void register_stream_handler(int file_type, INTEROP_stream_handler_t handler, void* data);
  virtual void register_filename_handler(int file_type, INTEROP_filename_handler_t handler, void* data);
  virtual void register_option_handler(INTEROP_option_handler_t handler, void* data);
  virtual int ask_num_options() const;
  // The name and value (null for none) of an option of the message; false outside the range.
  virtual bool ask_nth_option(int n, const char** name, const char** value) const;
  // The value of the named option ("" for one without value); null when the message has none.
  virtual const char* lookup_option(const char* name) const;
  virtual void add_option(const char* name, const char* value);
  // Null when no handler is registered for the type.
  virtual INTEROP_stream_handler_t ask_stream_handler(int file_type, void** data) const;
  virtual INTEROP_filename_handler_t ask_filename_handler(int file_type, void** data) const;
  // Calls every option handler once, in registration order, then forgets the message's options.
  virtual void invoke_option_handlers();
  // Forgets the options of a message whose reading ended early.
  void forget_options();

 private:
  struct Handlers;
  Handlers& H() const;
  mutable Handlers* handlers_ = nullptr;
};

class INTEROP_socket_writer;


// "Kora::INTEROP": a session's interop object. Its interop type, server port, context and
// temporary folder are the library's (plain members, never filed).
class INTEROP : public OM::MethodicObject {
 public:
  INTEROP(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  ~INTEROP() override;

  // With `serve` and a non-zero port, the session listens at that port of the loopback interface
  // (a port that cannot be served raises INTEROP_ERR_SOCKET). The object is found by its type
  // afterwards (INTEROP_lookup_by_type).
  void init_object(INTEROP_manager_s* manager, INTEROP_type_t type, bool serve, uint16_t port, void* context);
  // Deletes the session's running-applications value and tidies its temporary folders first.
  void cascade_destroy() override;

  virtual bool can_accept_message() = 0;
  virtual int ask_applications(std::vector<INTEROP_app_info_s>* list, int argc, char** argv) = 0;
  virtual INTEROP_type_t get_type() const;
  // Made by create_socket_reader / create_socket_writer on first use (and again after an undo
  // deleted them), deleted with this object.
  virtual INTEROP_socket_reader* get_socket_reader();
  virtual INTEROP_socket_writer* get_socket_writer();
  // The session's temporary folder: made on first ask, private to the user, as
  // "<name>_<pid>_<port>_<six characters>" below the host's temporary directory and recorded under the registry key (value name the folder, value the
  // port), so that other applications and a later tidy find it. "" when it cannot be made.
  virtual const char* establish_tmp_dir(const char* name, const char* registry_key);
  virtual void set_tmp_dir(const char* folder);
  // Null before the folder is made or set.
  virtual const char* ask_tmp_dir() const;
  virtual void tidy_tmp_dir() = 0;
  virtual uint16_t get_port_for_app(const INTEROP_app_info_s& entry) = 0;
  virtual void delete_port_number_in_file() = 0;
  // The program a "-interop_program=<path>" argument names; null without one.
  virtual const char* get_executable_from_cmd_opts(int argc, char** argv);
  // Adds the application a "-interop_app=<name>:<port>" argument names; true when one was added.
  virtual bool add_application_from_cmd_opts_to_app_info(int argc, char** argv, int* count,
                                                          std::vector<INTEROP_app_info_s>* list);
  virtual INTEROP_socket_writer* create_socket_writer() = 0;
  virtual INTEROP_socket_reader* create_socket_reader() = 0;

  INTEROP_manager_s* ask_manager() const { return manager_; }
  uint16_t ask_server_port() const { return port_; }
  void* ask_context() const { return context_; }
  int ask_server_descriptor() const { return server_fd_; }

 private:
  INTEROP_manager_s* manager_ = nullptr;
  INTEROP_type_t type_ = 0;
  uint16_t port_ = 0;
  void* context_ = nullptr;
  int server_fd_ = -1;
  std::string tmp_dir_;
  bool has_tmp_dir_ = false;
  // Kept by tag: an undo back past their making deletes them, and then they are made again.
  tag_t reader_ = NULL_TAG;
  tag_t writer_ = NULL_TAG;
};

// "Kora::INTEROP_socket_writer": sends one request of its interop object.
class INTEROP_socket_writer : public OM::MethodicObject {
 public:
  INTEROP_socket_writer(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  void init_object(INTEROP* interop);
  virtual INTEROP* get_interop() const;
  // Connects to the application's port on the loopback interface (INTEROP_ERR_NO_APPLICATION when
  // nothing listens), lets send_message_via_socket write the packets and ends the message. The
  // arguments are those a program started for the request would get; a running one ignores them.
  virtual void interoperate_via_socket(INTEROP_type_t type, const INTEROP_app_info_s& entry, int argc,
                                       const char* const* argv);
  virtual void interoperate_via_file(INTEROP_type_t type, const char* filename);
  virtual void send_message_via_socket(INTEROP_output_socket* socket) = 0;
  virtual void send_message_via_file(const char* filename) = 0;

  // The arguments of the last socket request (for the host's launcher).
  const std::vector<std::string>& ask_last_arguments() const { return last_arguments_; }

 private:
  INTEROP* interop_ = nullptr;
  std::vector<std::string> last_arguments_;
};

extern OM::ClassIdentifier INTEROPClassId;
extern OM::ClassIdentifier INTEROP_socket_readerClassId;
extern OM::ClassIdentifier INTEROP_socket_writerClassId;

}  // namespace Kora

// Makes sure the registry file can be used (its folder exists).
void INTEROP_register_reg_files();
// The manager of the process, holding the host's callbacks (null ones are left unset).
INTEROP_manager_s* INTEROP_init_module(bool (*can_respond)(), void* (*ask_context)(), void (*begin_request)(void*),
                                       bool (*accept_request)(void*), void* (*ask_display)(),
                                       void (*end_request)(void*));
// The interop object of a type; null when none is live.
Kora::INTEROP* INTEROP_lookup_by_type(INTEROP_type_t type);
// The host's callback, true when it set none.
bool INTEROP_can_respond(const INTEROP_manager_s* manager);
// Adds the entry to the list unless the library refuses it: an empty name, a name the list holds
// already, or a non-zero port at which nothing accepts a connection on the loopback interface
// within half a second when there is no program to start.
bool INTEROP_add_app_entry(const char* name, bool flag, uint16_t port, const char* program, int* count,
                           std::vector<INTEROP_app_info_s>* list);
// Deletes every integer value of the key that holds the port.
void INTEROP_delete_port_reg_entry(const char* registry_key, uint16_t port);
// Deletes each folder that the key records for the port, and its value; a folder made for another
// running process ("<name>_<pid>_..." with its pid) is passed over.
void INTEROP_tidy_tmp_dirs(const char* registry_key, uint16_t port);
// Waits at most `timeout_ms` for a connection to the session's server port and hands the message
// it carries to the session's socket reader; the message then has a few seconds of its own to
// arrive, whatever `timeout_ms` is. False when none came, or when the connection closed before its
// first byte (another session probing that this one listens). What the reader raises is raised
// again once the connection is closed.
bool INTEROP_serve_one_message(Kora::INTEROP* interop, int timeout_ms);
// A port of the loopback interface that nothing listens at now (for tests and launchers).
uint16_t INTEROP_ask_free_port();
