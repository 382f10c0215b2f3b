// The viewer interop: the session object that other running applications reach over sockets, its
// socket reader and writer, the per-request map from parts to JT files by reference set, and the
// module's start-up entry.
#pragma once

#include <brakka_export.h>
#include <kora/interop.h>
#include <kora/om.h>
#include <kora/om_object_maps.h>
#include <kora/tag.h>

#include <cstdint>
#include <vector>

// Codes of the viewer interop's table (base 3075000, span 5000).
constexpr int QKINTEROP_ERR_BASE = 3075000;
constexpr int QKINTEROP_ERR_BOOKMARK_INPUT = 3075000;
constexpr int QKINTEROP_ERR_INVALID_WEB_SERVER = 3075001;
constexpr int QKINTEROP_ERR_PART_LOAD = 3075002;
constexpr int QKINTEROP_ERR_DIFFERENT_VERSION = 3075003;
constexpr int QKINTEROP_ERR_PAX_OPEN = 3075004;
// No application name of the data-management web server to build the JT prefix with.
constexpr int QKINTEROP_ERR_NO_APP_NAME = 3075005;
// A file name received from another application that names no plain file of the session's
// interop folder.
constexpr int QKINTEROP_ERR_RECEIVED_NAME = 3075006;
// Codes of the interop library's range the socket reader and writer raise.
constexpr int QKINTEROP_ERR_SEND_FILENAME = 3070010;
constexpr int QKINTEROP_ERR_READ_STREAM_FILENAME = 3070011;
constexpr int QKINTEROP_ERR_PACKET_TYPE = 3070014;

// Registry keys of the interop.
constexpr const char* QKINTEROP_RUNNING_APPLICATIONS_KEY =
    "HKEY_CURRENT_USER\\Software\\Pelorin Solutions\\Running Applications\\";
constexpr const char* QKINTEROP_TMP_DIRECTORIES_KEY =
    "HKEY_CURRENT_USER\\Software\\Pelorin Solutions\\Interop Tmp Directories\\";
constexpr const char* QKINTEROP_INSTALLED_APPLICATIONS_KEY =
    "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Pelorin Solutions\\Installed Applications\\";

namespace Kora {

class QKINTEROP_part_info_map;
class QKINTEROP_socket_writer;

// "Kora::QKINTEROP": the session's interop object.
class BRAKKA_EXPORT QKINTEROP : public INTEROP {
 public:
  QKINTEROP(OM::ClassIdentifier class_id, void* argument) : INTEROP(class_id, argument) {}
  void init_object(INTEROP_manager_s* manager, INTEROP_type_t type, void* context);

  bool can_accept_message() override;
  int ask_applications(std::vector<INTEROP_app_info_s>* list, int argc, char** argv) override;
  void tidy_tmp_dir() override;
  uint16_t get_port_for_app(const INTEROP_app_info_s& entry) override;
  void delete_port_number_in_file() override;
  INTEROP_socket_writer* create_socket_writer() override;
  INTEROP_socket_reader* create_socket_reader() override;
  // Requests to another application or into a bookmark file.
  virtual void interoperate_via_socket(const INTEROP_app_info_s& entry, QKINTEROP_part_info_map* map, bool persistent);
  virtual void interoperate_via_file(QKINTEROP_part_info_map* map, bool persistent, bool no_copy, const char* file);
  // The temporary translations of the part made in this session (0 before the first).
  virtual int get_version_for_part(tag_t part) const;
  virtual const char* get_session_id() const;
  // The parts changed since their last translation; null before the first change.
  virtual OM::AutoSet* get_modified_parts() const;
  virtual uint16_t get_server_port() const;

  // A session that goes stops hearing of changed entities.
  void cascade_destroy() override;
  // Adds the part to the modified parts, making the set on first use.
  void note_modified_part(tag_t part);

  char* m_session_id = nullptr;
  OM::Object* m_modified_parts = nullptr;
  OM::Object* jt_versions = nullptr;
  static OM::AttributeId m_session_idAttId;
  static OM::AttributeId m_modified_partsAttId;
  static OM::AttributeId jt_versionsAttId;
};

// "Kora::QKINTEROP_jt_info": the JT file of one reference set of a part.
class BRAKKA_EXPORT QKINTEROP_jt_info : public OM::MethodicObject {
 public:
  QKINTEROP_jt_info(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  char* m_ref_set = nullptr;
  char* m_jt_leaf = nullptr;
  char* m_jt_spec = nullptr;
  bool m_is_qkmgr_spec = false;
  bool m_requires_translation = false;
  static OM::AttributeId m_ref_setAttId;
  static OM::AttributeId m_jt_leafAttId;
  static OM::AttributeId m_jt_specAttId;
  static OM::AttributeId m_is_qkmgr_specAttId;
  static OM::AttributeId m_requires_translationAttId;
};

// "Kora::QKINTEROP_part_info_map": parts to their QKINTEROP_part_info records, for one request.
class BRAKKA_EXPORT QKINTEROP_part_info_map : public OM_tag_object_map {
 public:
  QKINTEROP_part_info_map(OM::ClassIdentifier class_id, void* argument) : OM_tag_object_map(class_id, argument) {}
  virtual void set_qkmgr_prefix(const char* prefix);
  // Null when no prefix is set.
  virtual const char* get_qkmgr_prefix() const;
  virtual QKINTEROP* get_qkinterop() const;
  // The entries for the object manager's map iterator.
  struct Range {
    std::vector<tag_t> keys;
    std::vector<OM::Object*> values;
  };
  Range GetRange() const;

  char* m_qkmgr_prefix = nullptr;
  OM::Object* m_qkinterop = nullptr;
  static OM::AttributeId m_qkmgr_prefixAttId;
  static OM::AttributeId m_qkinteropAttId;
};

// "Kora::QKINTEROP_part_info": one part of a request and its JT entries by reference set.
class BRAKKA_EXPORT QKINTEROP_part_info : public OM::MethodicObject {
 public:
  QKINTEROP_part_info(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  virtual void add_ref_set(const char* ref_set, const char* jt_leaf, const char* jt_spec, bool is_qkmgr_spec,
                           bool requires_translation);
  virtual bool contains_ref_set(const char* ref_set) const;
  virtual void set_all_require_translation(bool flag);
  virtual bool any_require_translation() const;
  virtual tag_t ask_part() const;
  virtual void set_version(int version);
  // A new SM text the caller frees.
  virtual char* ask_version_string() const;
  virtual bool requires_translation(const char* ref_set) const;
  virtual void set_native_jt_spec(const char* ref_set, const char* spec);
  // New SM texts the caller frees; null for none.
  virtual char* ask_jt_leaf(const char* ref_set) const;
  virtual char* ask_jt_spec(const char* ref_set) const;
  virtual bool is_qkmgr_spec(const char* ref_set) const;
  // The number of entries and their names (an SM array of SM texts; each and the array freed by
  // the caller); 0 and null without entries.
  virtual int ask_all_ref_sets(char*** names) const;

  OM::Object* m_owner = nullptr;
  OM::Object* jt_files_by_ref_set = nullptr;
  tag_t m_part = NULL_TAG;
  int32_t jt_version = -1;
  bool m_all_require_translation = false;
  static OM::AttributeId m_ownerAttId;
  static OM::AttributeId jt_files_by_ref_setAttId;
  static OM::AttributeId m_partAttId;
  static OM::AttributeId jt_versionAttId;
  static OM::AttributeId m_all_require_translationAttId;

 private:
  QKINTEROP_jt_info* Entry(const char* ref_set) const;
};

// "Kora::QKINTEROP_socket_reader": dispatches each received packet to the handlers host modules
// registered.
class BRAKKA_EXPORT QKINTEROP_socket_reader : public INTEROP_socket_reader {
 public:
  QKINTEROP_socket_reader(OM::ClassIdentifier class_id, void* argument) : INTEROP_socket_reader(class_id, argument) {}
  void process_message(INTEROP_input_socket* socket) override;
};

// "Kora::QKINTEROP_socket_writer": sends one request's bookmark.
class BRAKKA_EXPORT QKINTEROP_socket_writer : public INTEROP_socket_writer {
 public:
  QKINTEROP_socket_writer(OM::ClassIdentifier class_id, void* argument) : INTEROP_socket_writer(class_id, argument) {}
  void send_message_via_socket(INTEROP_output_socket* socket) override;
  void send_message_via_file(const char* filename) override;
  virtual void set_options(bool persistent, QKINTEROP_part_info_map* map);

  OM::Object* m_part_info_map = nullptr;
  bool m_isPersistent = false;
  static OM::AttributeId m_part_info_mapAttId;
  static OM::AttributeId m_isPersistentAttId;
};

BRAKKA_EXPORT extern OM::ClassIdentifier QKINTEROPClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKINTEROP_jt_infoClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKINTEROP_part_infoClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKINTEROP_part_info_mapClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKINTEROP_socket_readerClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKINTEROP_socket_writerClassId;

struct BRAKKA_EXPORT QKINTEROPFactory {
  static QKINTEROP* object(INTEROP_manager_s* manager, INTEROP_type_t type, void* context);
};
struct BRAKKA_EXPORT QKINTEROP_part_info_mapFactory {
  static QKINTEROP_part_info_map* object(QKINTEROP* qkinterop);
};
struct BRAKKA_EXPORT QKINTEROP_part_infoFactory {
  static QKINTEROP_part_info* object(QKINTEROP_part_info_map* map, tag_t part);
};
struct BRAKKA_EXPORT QKINTEROP_socket_readerFactory {
  static QKINTEROP_socket_reader* object();
};
struct BRAKKA_EXPORT QKINTEROP_socket_writerFactory {
  static QKINTEROP_socket_writer* object(INTEROP* interop);
};

}  // namespace Kora

// Starts the viewer interop: the host interop library with the host's six callbacks, the error
// table, the bookmark modules, the session object (interop type 0) announced in the registry, and
// the check-in of what a crashed session left checked out. Answers the session object.
BRAKKA_EXPORT Kora::QKINTEROP* QKINTEROP_init_module(void* context, bool (*can_respond)(), void* (*ask_context)(),
                                                     void (*begin_request)(void*), bool (*accept_request)(void*),
                                                     void* (*ask_display)(), void (*end_request)(void*),
                                                     void (*file_open_begin)(), void (*file_open_end)());
BRAKKA_EXPORT void QKINTEROP_begin_file_open_op();
BRAKKA_EXPORT void QKINTEROP_end_file_open_op();
// Deletes each part record of the map with its entries, then the map.
BRAKKA_EXPORT void QKINTEROP_delete_part_info_map(Kora::QKINTEROP_part_info_map* map);
// Whether data-management specifications are of the generation after 2007.
BRAKKA_EXPORT bool QKINTEROP_is_post_qj2007();
// A copy of the prefix (SM text) for a request that may carry a host path; null otherwise.
BRAKKA_EXPORT char* QKINTEROP_get_hostpath(bool no_host, const char* prefix);
// Writes the bookmark packet of a request into the socket and ends the packet: an LCXML bookmark
// as the stream file "dummy.lcxml" while the bookmark module exchanges LCXML, else the XML bookmark
// as a bookmark stream.
struct BKM_save_options_s;
BRAKKA_EXPORT void QKINTEROP_write_bookmark_packets(tag_t root, Kora::INTEROP_output_socket* socket,
                                                    const BKM_save_options_s* options);
// The record manager's entity-modified callback of the session object.
BRAKKA_EXPORT void QKINTEROP_entity_modified_cb(tag_t entity, int reason, void* session);
// "QKINTEROP: " and the formatted text in the system log, while the trace token is on.
BRAKKA_EXPORT void QKINTEROP_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
