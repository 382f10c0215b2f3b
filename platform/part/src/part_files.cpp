// Part files: the container of a part (header, filed objects, kernel data segment with its preamble)
// and the save and open that write and read it, with the kernel transmitting and receiving the
// part's kernel partition through the part file's channel.
#include <gemkor/gemkor.h>
#include <kora/assy.h>
#include <kora/assy_load_options.h>
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/cfi_storage.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_events.h>
#include <kora/part_file.h>
#include <kora/part_close.h>
#include <kora/part_files.h>
#include <kora/part_kernel_refs.h>
#include <kora/part_partitions.h>
#include <kora/part_state.h>
#include <kora/rm_modified.h>
#include <kora/syslog.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "part_internal.h"

namespace {
// The file each loaded part was first opened from or saved to in the session, and whether it was
// opened from it: a session fact.
struct OriginalFile {
  std::string file;
  bool opened = false;
};
std::map<tag_t, OriginalFile>& OriginalFiles() {
  static std::map<tag_t, OriginalFile> files;
  return files;
}
void ForgetOriginalFile(tag_t part) { OriginalFiles().erase(part); }
void NoteOriginalFile(tag_t part, const char* file_name, bool opened) {
  static const bool registered = (PART_register_close_fn(ForgetOriginalFile), true);
  (void)registered;
  OriginalFiles().emplace(part, OriginalFile{file_name, opened});
}
}  // namespace

namespace {

constexpr char kMagic[8] = {'K', 'O', 'R', 'A', 'P', 'A', 'R', 'T'};
constexpr char kEndMagic[8] = {'K', 'P', 'A', 'R', 'T', 'E', 'N', 'D'};
// Version 2 adds, after the main kernel segment, the partitions of the part kept in pieces of their
// own; version 3 has pieces of undo partitions among them, received when the part is opened (a
// reader of version 2 would leave their bodies out). A part is written with the lowest version
// that holds what it has, so a part without them is still written as version 1.
constexpr uint16_t kVersion = 1;
constexpr uint16_t kVersionWithPartitions = 2;
constexpr uint16_t kVersionWithUndoPartitions = 3;
constexpr size_t kVersionAt = 8;
// The section word after the version (0 in files written before there were sections): bit 0, the
// object names section follows the objects. Other bits are sections of a newer system.
constexpr uint16_t kSectionNames = 0x1;
// Bit 1: the part's private storage (kora/cfi_storage.h) follows the names (or the objects).
constexpr uint16_t kSectionStorage = 0x2;
constexpr uint16_t kKnownSections = kSectionNames | kSectionStorage;
constexpr size_t kSectionsAt = 10;
constexpr uint32_t kMaxPartitions = 1u << 20;
constexpr uint32_t kMaxNameLength = 4096;
constexpr int kKernelErrorBase = 820000;

const ERROR_message_s kMessages[] = {
    {PART_FILE_ERR_BAD_NAME, "A part file needs a file name"},
    {PART_FILE_ERR_CANNOT_OPEN, "The part file cannot be opened"},
    {PART_FILE_ERR_WRITE, "The part file could not be written"},
    {PART_FILE_ERR_READ, "The part file could not be read"},
    {PART_FILE_ERR_NOT_PART_FILE, "The file is not a part file"},
    {PART_FILE_ERR_VERSION, "The part file is of a version this system cannot read"},
    {PART_FILE_ERR_CORRUPT, "The part file is damaged"},
    {PART_FILE_ERR_KERNEL_SAVE, "The kernel data of the part could not be saved"},
    {PART_FILE_ERR_KERNEL_LOAD, "The kernel data of the part could not be loaded"},
    {PART_FILE_ERR_NO_KERNEL_LIBRARY, "No library serves the kernel data of part files"},
    {PART_FILE_ERR_OBJECTS, "The objects of the part could not be filed"},
    {PART_FILE_ERR_FAILED, "The part file operation failed"},
    {0, nullptr}};
[[maybe_unused]] const int g_messages_registered =
    ERROR_register_decoder_fn(645100, 100, ERROR_decode_in_table, kMessages);

PART_FILE_failure_s& LastFailure() {
  static PART_FILE_failure_s failure;
  return failure;
}

// A failure on the way through a save or an open: what the call answers.
class PartFileFailure : public std::exception {
 public:
  PartFileFailure(int code, int cause, std::string message) : code(code), cause(cause), message(std::move(message)) {}
  const char* what() const noexcept override { return message.c_str(); }
  int code;
  int cause;
  std::string message;
};

[[noreturn]] __attribute__((format(printf, 3, 4))) void Fail(int code, int cause, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw PartFileFailure(code, cause, text);
}

std::string HostText(int code) { return ERROR_decode(code); }

bool IsKernelError(int code) { return code > kKernelErrorBase && code < kKernelErrorBase + 100000; }
bool IsPartError(int code) { return code > 645000 && code < 645200; }

// Runs a save or an open: every failure becomes the answered status and the last failure, logged.
// Internal errors and failed assertions pass on once everything is released.
int Boundary(const char* operation, const char* file_name, const std::function<void()>& work) {
  PART_FILE_failure_s failure;
  try {
    work();
    LastFailure() = PART_FILE_failure_s{};
    return 0;
  } catch (const PartFileFailure& f) {
    failure = {f.code, f.cause, f.message};
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    failure.code = IsPartError(e.askCode()) ? e.askCode() : PART_FILE_ERR_FAILED;
    failure.cause = e.askCode();
    failure.message = e.askMessage();
  } catch (const std::exception& e) {
    failure = {PART_FILE_ERR_FAILED, ERROR_CODE_STANDARD_EXCEPTION, e.what()};
  }
  ERROR_lprintf("%s: %s failed (%d, cause %d): %s\n", operation, file_name ? file_name : "", failure.code,
                failure.cause, failure.message.c_str());
  LastFailure() = failure;
  return failure.code;
}

// ---- Little-endian values -----------------------------------------------------------------

void PutBytes(std::vector<unsigned char>* out, const void* bytes, size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  out->insert(out->end(), p, p + n);
}
void PutU16(std::vector<unsigned char>* out, uint16_t v) {
  for (int i = 0; i < 2; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU32(std::vector<unsigned char>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU64(std::vector<unsigned char>* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
uint64_t GetLE(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

// The segment head: the preamble and the segment length.
std::vector<unsigned char> SegmentHead(const uint32_t preamble[3], uint64_t length) {
  std::vector<unsigned char> head;
  for (int i = 0; i < 3; ++i) PutU32(&head, preamble[i]);
  PutU64(&head, length);
  return head;
}

// The preamble describes a piece that lies inside the segment.
bool PreambleFits(const uint32_t preamble[3], uint64_t segment) {
  uint64_t start = preamble[0] & ~PART_PREAMBLE_COMPRESSED_BIT;
  return start + preamble[1] <= segment && preamble[2] <= segment;
}

// The name the kernel's file callbacks record for the kernel data: the file's simple name without
// its extension, kept to letters, digits, "_", "-" and "." so that nothing in it is taken as a path
// or expanded.
std::string KernelKey(const char* file_name) {
  std::string directory, name;
  CFI_split_fspec(file_name, &directory, &name);
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!plain) c = '_';
  }
  if (name.empty() || name[0] == '.') name.insert(0, "part");
  if (name.size() > 200) name.resize(200);
  return name;
}

// ---- The part file's channel while the kernel uses it -------------------------------------

// Sets the part-file common (channel, part) and the library's operation code to 8 for the kernel's
// transmit or receive; restores all three afterwards.
class PartFileScope {
 public:
  PartFileScope(int channel, tag_t part)
      : code_(PART_ask_kernel_operation_code()), channel_(PART_FILE_ask_channel()), part_(PART_FILE_ask_part()) {
    saved_code_ = *code_;
    *code_ = PART_KERNEL_OPERATION_PART_FILE;
    PART_FILE_set_channel(channel);
    PART_FILE_set_part(part);
  }
  ~PartFileScope() {
    PART_FILE_set_part(part_);
    PART_FILE_set_channel(channel_);
    *code_ = saved_code_;
  }
  PartFileScope(const PartFileScope&) = delete;
  PartFileScope& operator=(const PartFileScope&) = delete;

 private:
  int* code_;
  int saved_code_ = 0;
  int channel_;
  tag_t part_;
};

void RequireKernelLibrary() {
  uint32_t values[3];
  if (PART_ask_kernel_operation_code() == nullptr || !PART_ask_kernel_preamble(values)) {
    Fail(PART_FILE_ERR_NO_KERNEL_LIBRARY, 0, "No library has registered the kernel-data operation code and preamble");
  }
}

// Runs a kernel call that may answer a code or, with the kernel's error handler on, raise
// 820000 + code; answers the host error (0 when it succeeded).
int KernelCall(const std::function<int()>& call) {
  try {
    int code = call();
    return code == 0 ? 0 : kKernelErrorBase + code;
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    return e.askCode();
  }
}

std::string CauseText(int cause) {
  if (IsKernelError(cause)) {
    int code = cause - kKernelErrorBase;
    return "Gemkor ifail " + std::to_string(code) + " (" + QW_ERROR_ask_text(code) + ")";
  }
  return HostText(cause) + " (" + std::to_string(cause) + ")";
}

// ---- Writing ------------------------------------------------------------------------------

// The file being written, under a temporary name beside its target: removed unless committed.
class TempFile {
 public:
  explicit TempFile(const char* target) {
    std::string directory, name;
    CFI_split_fspec(target, &directory, &name);
    for (int attempt = 0; attempt < 100 && channel_ == 0; ++attempt) {
      std::string unique;
      if (int rc = CFI_create_unique_filename(&unique); rc != 0) {
        Fail(PART_FILE_ERR_CANNOT_OPEN, rc, "No temporary name for %s: %s", target, CauseText(rc).c_str());
      }
      std::string temp_name = "." + name + "." + unique + ".tmp";
      if (int rc = CFI_merge_fspec(directory.c_str(), temp_name.c_str(), &path_); rc != 0) {
        Fail(PART_FILE_ERR_CANNOT_OPEN, rc, "The part file %s cannot be created: %s", target, CauseText(rc).c_str());
      }
      bool exists = false;
      if (CFI_file_exists(path_.c_str(), &exists) == 0 && exists) continue;
      if (int rc = CFI_open(path_.c_str(), CFI_MODE_WRITE, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE, &channel_);
          rc != 0) {
        channel_ = 0;
        Fail(PART_FILE_ERR_CANNOT_OPEN, rc, "The part file %s cannot be created: %s", target, CauseText(rc).c_str());
      }
    }
    if (channel_ == 0) Fail(PART_FILE_ERR_CANNOT_OPEN, 0, "No temporary file for %s", target);
  }
  ~TempFile() {
    if (channel_ != 0) CFI_close(channel_, true);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Channel() const { return channel_; }
  const std::string& Path() const { return path_; }
  void Write(const std::vector<unsigned char>& bytes) {
    if (int rc = CFI_WRITE_BYTES(channel_, static_cast<int64_t>(bytes.size()), bytes.data()); rc != 0) {
      Fail(PART_FILE_ERR_WRITE, rc, "Writing %s failed: %s", path_.c_str(), CauseText(rc).c_str());
    }
  }
  int64_t Position() {
    int64_t position = 0;
    if (int rc = CFI_get_position(channel_, &position); rc != 0) {
      Fail(PART_FILE_ERR_WRITE, rc, "Writing %s failed: %s", path_.c_str(), CauseText(rc).c_str());
    }
    return position;
  }
  void Seek(int64_t position) {
    if (int rc = CFI_set_position(channel_, position); rc != 0) {
      Fail(PART_FILE_ERR_WRITE, rc, "Writing %s failed: %s", path_.c_str(), CauseText(rc).c_str());
    }
  }
  void WriteAt(int64_t position, const std::vector<unsigned char>& bytes) {
    Seek(position);
    Write(bytes);
  }
  // Closes the file and gives it the target's name (replacing a former file of that name).
  void Commit(const char* target) {
    int channel = channel_;
    channel_ = 0;
    if (int rc = CFI_close(channel, false); rc != 0) {
      CFI_delete_file(path_.c_str());
      Fail(PART_FILE_ERR_WRITE, rc, "Closing %s failed: %s", path_.c_str(), CauseText(rc).c_str());
    }
    std::error_code ec;
    std::filesystem::rename(path_, target, ec);
    if (ec) {
      CFI_delete_file(path_.c_str());
      Fail(PART_FILE_ERR_WRITE, CFI_ERR_IO, "The part file %s cannot replace %s: %s", path_.c_str(), target,
           ec.message().c_str());
    }
  }

 private:
  std::string path_;
  int channel_ = 0;
};

// Has the kernel write kernel data through the channel (`transmit` is its call, given the options)
// and answers the preamble the library's close set.
using TransmitCall = std::function<int(const QW_PART_transmit_o_s* options)>;
void TransmitKernelData(tag_t part, int channel, const TransmitCall& transmit, uint32_t preamble[3]) {
  // The library's close sets the preamble; a stale one must never pass for this piece.
  const uint32_t zero[3] = {0, 0, 0};
  PART_set_kernel_preamble(zero);
  int cause = 0;
  {
    PartFileScope scope(channel, part);
    QW_PART_transmit_o_s options;
    options.transmit_format = QW_transmit_format_binary_c;
    cause = KernelCall([&] { return transmit(&options); });
  }
  if (cause != 0) {
    Fail(PART_FILE_ERR_KERNEL_SAVE, cause, "The kernel could not write the kernel data of part \"%s\": %s",
         PART_ask_name(part), CauseText(cause).c_str());
  }
  if (!PART_ask_kernel_preamble(preamble)) {
    Fail(PART_FILE_ERR_NO_KERNEL_LIBRARY, 0, "The kernel-data library gave no preamble");
  }
}

// Bytes of a piece of a part file read again (the file must be the one the piece was stored in).
std::vector<unsigned char> ReadStoredPiece(const Kora::Part::StoredCopy& copy, int code);

// One piece: id, type, preamble, length, then the kernel data `write` puts in the file (setting the
// piece's preamble); a piece it writes nothing into is empty.
Kora::Part::StoredCopy WritePiece(TempFile& out, int id, int type,
                                  const std::function<void(Kora::Part::StoredCopy*)>& write) {
  Kora::Part::StoredCopy copy;
  std::vector<unsigned char> head;
  PutU32(&head, static_cast<uint32_t>(id));
  PutU32(&head, static_cast<uint32_t>(type));
  const int64_t head_at = out.Position();
  out.Write(head);
  out.Write(SegmentHead(copy.preamble, 0));
  copy.start = static_cast<uint64_t>(out.Position());
  write(&copy);
  copy.length = static_cast<uint64_t>(out.Position()) - copy.start;
  out.WriteAt(head_at + static_cast<int64_t>(head.size()), SegmentHead(copy.preamble, copy.length));
  out.Seek(static_cast<int64_t>(copy.start + copy.length));
  return copy;
}

// The kernel's transmit into a piece, checked against the preamble the library gave.
void TransmitPiece(tag_t part, int id, TempFile& out, const TransmitCall& transmit, Kora::Part::StoredCopy* copy) {
  TransmitKernelData(part, out.Channel(), transmit, copy->preamble);
  if (!PreambleFits(copy->preamble, static_cast<uint64_t>(out.Position()) - copy->start)) {
    Fail(PART_FILE_ERR_KERNEL_SAVE, 0, "The kernel data of partition %d of part \"%s\" do not match their preamble", id,
         PART_ask_name(part));
  }
}

// A stored partition: a loaded one is transmitted by the kernel; one not loaded is copied from the
// file it was read from; one neither loaded nor stored is empty.
Kora::Part::StoredCopy WriteStoredPartition(tag_t part, const Kora::Part::PartitionInfo& info, TempFile& out,
                                            const std::string& key) {
  return WritePiece(out, info.id, info.type, [&](Kora::Part::StoredCopy* copy) {
    if (info.kernel_partition != 0) {
      TransmitPiece(
          part, info.id, out,
          [&](const QW_PART_transmit_o_s* options) {
            return QW_PARTITION_transmit(info.kernel_partition, key.c_str(), options);
          },
          copy);
    } else if (info.has_copy) {
      out.Write(ReadStoredPiece(info.copy, PART_FILE_ERR_WRITE));
      std::copy(info.copy.preamble, info.copy.preamble + 3, copy->preamble);
    }
  });
}

// An undo partition: the part's bodies in it, transmitted by the kernel.
void WriteUndoPartition(tag_t part, int id, const Kora::Part::UndoPartition& undo, TempFile& out,
                        const std::string& key) {
  WritePiece(out, id, PART_PARTITION_TYPE_UNDO, [&](Kora::Part::StoredCopy* copy) {
    TransmitPiece(
        part, id, out,
        [&](const QW_PART_transmit_o_s* options) {
          return QW_PART_transmit(static_cast<int>(undo.bodies.size()), undo.bodies.data(), key.c_str(), options);
        },
        copy);
  });
}

// The libraries put what they keep of the part into its private storage (the save notification),
// then the storage goes into the file after the objects.
void AppendPrivateStorage(tag_t part, const std::string& written_file, const std::string& former_name,
                          std::vector<unsigned char>* front) {
  PART_extra_migration_save_s data{0, part, CFI_open_part_storage(part, written_file.c_str()),
                                   Kora::UString(former_name)};
  struct Close {
    CFI_storage_t storage;
    ~Close() { CFI_close_storage(storage); }
  } close{data.storage};
  CALLBACK_call_list(PART_save_extra_migration_data_reason, &data);
  const std::vector<unsigned char> storage = CFI_encode_part_storage(part);
  if (storage.empty()) return;
  (*front)[kSectionsAt] = static_cast<unsigned char>((*front)[kSectionsAt] | kSectionStorage);
  PutU64(front, storage.size());
  front->insert(front->end(), storage.begin(), storage.end());
}

void WritePartFile(tag_t part, const char* file_name, const std::string& former_name) {
  std::vector<unsigned char> front;
  // The part's undo partitions are found from its objects below; its stored ones are listed here.
  std::vector<Kora::Part::PartitionInfo> stored;
  std::map<int, int> undo_ids;  // the ids of the part's undo partitions read with it, by kernel partition
  int next_id = 1;
  for (const Kora::Part::PartitionInfo& info : Kora::Part::ListPartitions(part)) {
    next_id = std::max(next_id, info.id + 1);
    if (!info.undo) {
      stored.push_back(info);
    } else if (info.kernel_partition != 0) {
      undo_ids[info.kernel_partition] = info.id;
    }
  }
  // Made first, so that the private storage handed out below names a file that exists.
  TempFile out(file_name);
  PutBytes(&front, kMagic, sizeof kMagic);
  PutU16(&front, kVersion);  // settled once the undo partitions are known
  PutU16(&front, 0);
  PutU32(&front, PART_ask_compression_flags(part));
  PutU32(&front, static_cast<uint32_t>(PART_ask_units(part)));
  const std::string name = PART_ask_name(part);
  PutU32(&front, static_cast<uint32_t>(name.size()));
  PutBytes(&front, name.data(), name.size());

  std::vector<unsigned char> objects;
  int filed_objects = 0;
  try {
    PART_prepare_kernel_references(part);
    filed_objects = OM_file_objects(part, &objects);
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    Fail(PART_FILE_ERR_OBJECTS, e.askCode(), "The objects of part \"%s\" could not be filed: %s", name.c_str(),
         e.askMessage().c_str());
  }
  PutU64(&front, objects.size());
  front.insert(front.end(), objects.begin(), objects.end());
  objects.clear();
  if (Kora::Part::PartHasObjectNames(part)) {
    const std::vector<tag_t> filed = Kora::Part::FiledObjects(part);
    if (static_cast<int>(filed.size()) != filed_objects) {
      Fail(PART_FILE_ERR_OBJECTS, 0, "The names of the objects of part \"%s\" cannot be filed (%d filed, %zu found)",
           name.c_str(), filed_objects, filed.size());
    }
    const std::vector<unsigned char> names = Kora::Part::EncodeObjectNames(part, filed);
    if (!names.empty()) {
      front[kSectionsAt] = static_cast<unsigned char>(front[kSectionsAt] | kSectionNames);
      PutU64(&front, names.size());
      front.insert(front.end(), names.begin(), names.end());
    }
  }
  AppendPrivateStorage(part, out.Path(), former_name, &front);

  // Filing the objects gave every body they refer to its stored id; the bodies they refer to
  // outside the part's main and stored partitions are the part's undo partitions.
  const std::vector<Kora::Part::UndoPartition> undo = Kora::Part::UndoPartitionsOf(part);
  const uint16_t version = !undo.empty()     ? kVersionWithUndoPartitions
                           : !stored.empty() ? kVersionWithPartitions
                                             : kVersion;
  front[kVersionAt] = static_cast<unsigned char>(version & 0xff);
  front[kVersionAt + 1] = static_cast<unsigned char>(version >> 8);
  const int partition = PART_find_kernel_partition(part);
  const std::string key = KernelKey(file_name);
  if (partition != 0 || !undo.empty()) RequireKernelLibrary();

  out.Write(front);
  const int64_t head_at = out.Position();
  uint32_t preamble[3] = {0, 0, 0};
  uint64_t segment = 0;
  out.Write(SegmentHead(preamble, 0));
  if (partition != 0) {
    const int64_t start = out.Position();
    TransmitKernelData(
        part, out.Channel(),
        [&](const QW_PART_transmit_o_s* options) { return QW_PARTITION_transmit(partition, key.c_str(), options); },
        preamble);
    segment = static_cast<uint64_t>(out.Position() - start);
    if (!PreambleFits(preamble, segment)) {
      Fail(PART_FILE_ERR_KERNEL_SAVE, 0, "The kernel data of part \"%s\" (%llu bytes) do not match their preamble",
           name.c_str(), static_cast<unsigned long long>(segment));
    }
  }
  std::vector<std::pair<int, Kora::Part::StoredCopy>> written;
  if (version != kVersion) {
    std::vector<unsigned char> count;
    PutU32(&count, static_cast<uint32_t>(stored.size() + undo.size()));
    out.Write(count);
    for (const Kora::Part::PartitionInfo& info : stored) {
      written.emplace_back(info.id, WriteStoredPartition(part, info, out, key));
    }
    // An undo partition the part was read with keeps its id, so that saving again does not renumber.
    for (const Kora::Part::UndoPartition& partition_of_part : undo) {
      const auto known = undo_ids.find(partition_of_part.partition);
      WriteUndoPartition(part, known != undo_ids.end() ? known->second : next_id++, partition_of_part, out, key);
    }
  }
  out.Write(std::vector<unsigned char>(kEndMagic, kEndMagic + sizeof kEndMagic));
  const auto size = static_cast<uint64_t>(out.Position());
  out.WriteAt(head_at, SegmentHead(preamble, segment));
  out.Commit(file_name);
  PART_set_filename_of_part(part, file_name);
  NoteOriginalFile(part, file_name, false);
  PART__set_new_part(part, false);
  // The pieces now lie in the new file (a former file of the name is gone).
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(file_name, ec).string();
  for (auto& [id, copy] : written) {
    copy.file = ec ? std::string(file_name) : absolute;
    copy.file_size = size;
    Kora::Part::SetStoredCopy(part, id, copy);
  }
}

// ---- Reading ------------------------------------------------------------------------------

class InFile {
 public:
  explicit InFile(const char* file_name) : name_(file_name) {
    if (int rc = CFI_open(file_name, CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE, &channel_);
        rc != 0) {
      channel_ = 0;
      Fail(PART_FILE_ERR_CANNOT_OPEN, rc, "The part file %s cannot be opened: %s", file_name, CauseText(rc).c_str());
    }
    if (int rc = CFI_INQUIRE(channel_, &size_); rc != 0) {
      Fail(PART_FILE_ERR_READ, rc, "Reading %s failed: %s", file_name, CauseText(rc).c_str());
    }
  }
  ~InFile() {
    if (channel_ != 0) CFI_close(channel_, false);
  }
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  int Channel() const { return channel_; }
  uint64_t Size() const { return static_cast<uint64_t>(size_); }
  uint64_t Position() const { return position_; }
  uint64_t Left() const { return Size() - position_; }
  // Exactly n bytes; a file that ends first fails with `short_code`.
  void Read(void* buffer, uint64_t n, int short_code) {
    if (n > Left()) Fail(short_code, CFI_ERR_END_OF_FILE, "The part file %s ends early", name_);
    int64_t got = 0;
    int rc = CFI_READ_BYTES(channel_, static_cast<int64_t>(n), buffer, &got);
    if (rc != 0 || static_cast<uint64_t>(got) != n) {
      Fail(PART_FILE_ERR_READ, rc, "Reading %s failed: %s", name_, CauseText(rc).c_str());
    }
    position_ += n;
  }
  uint64_t ReadLE(int n, int short_code) {
    unsigned char bytes[8];
    Read(bytes, static_cast<uint64_t>(n), short_code);
    return GetLE(bytes, n);
  }
  void Seek(uint64_t position) {
    if (int rc = CFI_set_position(channel_, static_cast<int64_t>(position)); rc != 0) {
      Fail(PART_FILE_ERR_READ, rc, "Reading %s failed: %s", name_, CauseText(rc).c_str());
    }
    position_ = position;
  }

 private:
  const char* name_;
  int channel_ = 0;
  int64_t size_ = 0;
  uint64_t position_ = 0;
};

// A partition kept in a piece of its own.
struct StoredPiece {
  int id = 0;
  int type = 0;
  bool undo = false;  // an undo partition of the part, received with it
  Kora::Part::StoredCopy copy;
};

// What a part file holds, read and checked before anything is made.
struct Contents {
  uint32_t flags = 0;
  uint32_t units = 0;
  std::string name;
  std::vector<unsigned char> objects;
  std::vector<Kora::Part::StoredName> names;
  std::vector<unsigned char> storage;  // the part's private storage, encoded
  uint32_t preamble[3] = {0, 0, 0};
  uint64_t segment_start = 0;
  uint64_t segment = 0;
  std::vector<StoredPiece> pieces;
};

// Files before version 3 hold stored partitions only, whatever their types.
void ReadStoredPartitions(InFile& in, Contents* c, const char* file_name, bool with_undo) {
  const auto count = static_cast<uint32_t>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
  if (count > kMaxPartitions) Fail(PART_FILE_ERR_CORRUPT, 0, "The part file %s lists %u partitions", file_name, count);
  for (uint32_t i = 0; i < count; ++i) {
    StoredPiece piece;
    piece.id = static_cast<int>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
    piece.type = static_cast<int>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
    piece.undo = with_undo && piece.type == PART_PARTITION_TYPE_UNDO;
    for (uint32_t& value : piece.copy.preamble) value = static_cast<uint32_t>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
    piece.copy.length = in.ReadLE(8, PART_FILE_ERR_CORRUPT);
    piece.copy.start = in.Position();
    const bool known = std::any_of(c->pieces.begin(), c->pieces.end(), [&](auto& p) { return p.id == piece.id; });
    if (piece.id <= 0 || known || piece.copy.length > in.Left() ||
        (piece.copy.length > 0 && !PreambleFits(piece.copy.preamble, piece.copy.length))) {
      Fail(PART_FILE_ERR_CORRUPT, 0, "Partition %u of the part file %s is damaged", i + 1, file_name);
    }
    in.Seek(piece.copy.start + piece.copy.length);
    piece.copy.file_size = in.Size();
    c->pieces.push_back(piece);
  }
}

Contents ReadContents(InFile& in, const char* file_name) {
  Contents c;
  char magic[8];
  in.Read(magic, sizeof magic, PART_FILE_ERR_NOT_PART_FILE);
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) {
    Fail(PART_FILE_ERR_NOT_PART_FILE, 0, "%s is not a part file", file_name);
  }
  const auto version = static_cast<uint16_t>(in.ReadLE(2, PART_FILE_ERR_CORRUPT));
  const auto sections = static_cast<uint16_t>(in.ReadLE(2, PART_FILE_ERR_CORRUPT));
  if (version < kVersion || version > kVersionWithUndoPartitions) {
    Fail(PART_FILE_ERR_VERSION, 0, "The part file %s is of version %u; this system reads versions %u to %u", file_name,
         version, kVersion, kVersionWithUndoPartitions);
  }
  if ((sections & ~kKnownSections) != 0) {
    Fail(PART_FILE_ERR_VERSION, 0, "The part file %s holds sections (0x%x) this system cannot read", file_name,
         static_cast<unsigned>(sections));
  }
  c.flags = static_cast<uint32_t>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
  c.units = static_cast<uint32_t>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
  const auto name_length = static_cast<uint32_t>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
  if (c.units != PART_UNITS_MM && c.units != PART_UNITS_INCH) {
    Fail(PART_FILE_ERR_CORRUPT, 0, "The part file %s has units %u", file_name, c.units);
  }
  if (name_length == 0 || name_length > kMaxNameLength) {
    Fail(PART_FILE_ERR_CORRUPT, 0, "The part file %s has a part name of %u bytes", file_name, name_length);
  }
  c.name.resize(name_length);
  in.Read(c.name.data(), name_length, PART_FILE_ERR_CORRUPT);
  if (c.name.find('\0') != std::string::npos)
    Fail(PART_FILE_ERR_CORRUPT, 0, "The part name in %s is damaged", file_name);
  const uint64_t objects = in.ReadLE(8, PART_FILE_ERR_CORRUPT);
  if (objects > in.Left()) Fail(PART_FILE_ERR_CORRUPT, 0, "The objects of %s run past its end", file_name);
  c.objects.resize(objects);
  in.Read(c.objects.data(), objects, PART_FILE_ERR_CORRUPT);
  if ((sections & kSectionNames) != 0) {
    const uint64_t length = in.ReadLE(8, PART_FILE_ERR_CORRUPT);
    if (length > in.Left()) Fail(PART_FILE_ERR_CORRUPT, 0, "The object names of %s run past its end", file_name);
    std::vector<unsigned char> names(length);
    in.Read(names.data(), length, PART_FILE_ERR_CORRUPT);
    if (!Kora::Part::DecodeObjectNames(names.data(), names.size(), &c.names)) {
      Fail(PART_FILE_ERR_CORRUPT, 0, "The object names of %s are damaged", file_name);
    }
  }
  if ((sections & kSectionStorage) != 0) {
    const uint64_t length = in.ReadLE(8, PART_FILE_ERR_CORRUPT);
    if (length > in.Left()) Fail(PART_FILE_ERR_CORRUPT, 0, "The private storage of %s runs past its end", file_name);
    c.storage.resize(length);
    in.Read(c.storage.data(), length, PART_FILE_ERR_CORRUPT);
    CFI_storage_t check = nullptr;
    if (CFI_open_storage_bytes(c.storage.data(), c.storage.size(), file_name, &check) != 0) {
      Fail(PART_FILE_ERR_CORRUPT, 0, "The private storage of %s is damaged", file_name);
    }
    CFI_close_storage(check);
  }
  for (uint32_t& value : c.preamble) value = static_cast<uint32_t>(in.ReadLE(4, PART_FILE_ERR_CORRUPT));
  c.segment = in.ReadLE(8, PART_FILE_ERR_CORRUPT);
  c.segment_start = in.Position();
  const bool plain_end = version == kVersion;
  if (c.segment > in.Left() || (plain_end && in.Left() - c.segment != sizeof kEndMagic)) {
    Fail(PART_FILE_ERR_CORRUPT, 0, "The kernel data of %s do not end where the file ends", file_name);
  }
  if (c.segment > 0 && !PreambleFits(c.preamble, c.segment)) {
    Fail(PART_FILE_ERR_CORRUPT, 0, "The kernel data of %s do not match their preamble", file_name);
  }
  in.Seek(c.segment_start + c.segment);
  if (!plain_end) ReadStoredPartitions(in, &c, file_name, version >= kVersionWithUndoPartitions);
  if (in.Left() != sizeof kEndMagic) Fail(PART_FILE_ERR_CORRUPT, 0, "The part file %s has no end", file_name);
  char end[8];
  in.Read(end, sizeof end, PART_FILE_ERR_CORRUPT);
  if (std::memcmp(end, kEndMagic, sizeof end) != 0)
    Fail(PART_FILE_ERR_CORRUPT, 0, "The part file %s has no end", file_name);
  return c;
}

// A part made by an open: closed again, with the work and display parts as they were, unless the
// open completes.
class OpenedPart {
 public:
  OpenedPart() : work_(CONTEXT_ask_work_part()), display_(CONTEXT_ask_display_part()) {}
  ~OpenedPart() {
    if (part_ == NULL_TAG) return;
    try {
      PART_set_compression_flags(part_, 0);
      PART_close(part_);
      if (display_ == NULL_TAG || PART_is_part(display_)) CONTEXT_set_display_part(display_);
      if (work_ == NULL_TAG || PART_is_part(work_)) CONTEXT_set_work_part(work_);
    } catch (const std::exception& e) {
      ERROR_lprintf("PART_open: the part of a failed open could not be closed: %s\n", e.what());
    }
  }
  OpenedPart(const OpenedPart&) = delete;
  OpenedPart& operator=(const OpenedPart&) = delete;
  void Set(tag_t part) { part_ = part; }
  tag_t Keep() {
    tag_t part = part_;
    part_ = NULL_TAG;
    return part;
  }

 private:
  tag_t work_;
  tag_t display_;
  tag_t part_ = NULL_TAG;
};

QW_PART_receive_o_s BinaryReceiveOptions() {
  QW_PART_receive_o_s options;
  options.transmit_format = QW_transmit_format_binary_c;
  return options;
}

// Has the kernel read the kernel data that lie in the channel from `start` under the preamble
// (`receive` is its call, given the key); `what` names the data in messages.
using ReceiveCall = std::function<int(const char* key)>;
void ReceiveKernelPiece(int channel, const uint32_t preamble[3], uint64_t start, tag_t part, const std::string& key,
                        const ReceiveCall& receive, const std::string& what) {
  if (!PART_set_kernel_preamble(preamble)) {
    Fail(PART_FILE_ERR_NO_KERNEL_LIBRARY, 0, "No library takes the preamble of the kernel data");
  }
  if (int rc = CFI_set_position(channel, static_cast<int64_t>(start)); rc != 0) {
    Fail(PART_FILE_ERR_READ, rc, "Reading %s failed: %s", what.c_str(), CauseText(rc).c_str());
  }
  int cause = 0;
  {
    PartFileScope scope(channel, part);
    cause = KernelCall([&] { return receive(key.c_str()); });
  }
  if (cause != 0) {
    Fail(PART_FILE_ERR_KERNEL_LOAD, cause, "The kernel could not read %s: %s", what.c_str(), CauseText(cause).c_str());
  }
}

std::string DataOfPart(const char* part_name) { return std::string("the kernel data of part \"") + part_name + "\""; }

// Makes a kernel partition current for its scope, so that received bodies go into it; the former
// current partition is current again afterwards (when it still lives).
class CurrentPartitionScope {
 public:
  explicit CurrentPartitionScope(int partition) {
    Kora::Part::KernelCodesScope codes;
    QW_SESSION_ask_curr_partition(&previous_);
    if (previous_ == partition) return;
    if (int code = QW_SESSION_set_curr_partition(partition); code != 0) {
      Fail(PART_FILE_ERR_KERNEL_LOAD, kKernelErrorBase + code, "Kernel partition %d cannot take received bodies: %s",
           partition, CauseText(kKernelErrorBase + code).c_str());
    }
    changed_ = true;
  }
  ~CurrentPartitionScope() {
    if (!changed_) return;
    Kora::Part::KernelCodesScope codes;
    QW_LOGICAL_t is = QW_LOGICAL_false;
    if (QW_PARTITION_is(previous_, &is) == 0 && is) QW_SESSION_set_curr_partition(previous_);
  }
  CurrentPartitionScope(const CurrentPartitionScope&) = delete;
  CurrentPartitionScope& operator=(const CurrentPartitionScope&) = delete;

 private:
  int previous_ = 0;
  bool changed_ = false;
};

// Receives a piece of kernel data into a new kernel partition and answers it.
int ReceivePartition(int channel, const uint32_t preamble[3], uint64_t start, tag_t part, const std::string& key,
                     const QW_PART_receive_o_s& options, const std::string& what) {
  int partition = 0;
  ReceiveKernelPiece(
      channel, preamble, start, part, key,
      [&](const char* piece_key) { return QW_PARTITION_receive(piece_key, &options, &partition); }, what);
  return partition;
}

// Receives the bodies of an undo partition's piece into the kernel partition.
void ReceiveBodiesInto(int partition, int channel, const Kora::Part::StoredCopy& copy, tag_t part,
                       const std::string& key, const QW_PART_receive_o_s& options, const std::string& what) {
  if (copy.length == 0) return;
  CurrentPartitionScope current(partition);
  ReceiveKernelPiece(
      channel, copy.preamble, copy.start, part, key,
      [&](const char* piece_key) {
        int n = 0;
        int* parts = nullptr;
        const int code = QW_PART_receive(piece_key, &options, &n, &parts);
        QW_MEMORY_free(parts);
        return code;
      },
      what);
}

// Receives an undo partition of the part into a kernel partition of its own, which the part holds
// from then on.
int ReceiveUndoPartition(int channel, const StoredPiece& piece, tag_t part, const std::string& key) {
  int partition = 0;
  {
    Kora::Part::KernelCodesScope codes;
    if (int code = QW_PARTITION_create(&partition); code != 0) {
      Fail(PART_FILE_ERR_KERNEL_LOAD, kKernelErrorBase + code, "No kernel partition for partition %d of part \"%s\"",
           piece.id, PART_ask_name(part));
    }
  }
  try {
    ReceiveBodiesInto(partition, channel, piece.copy, part, key, BinaryReceiveOptions(),
                      "partition " + std::to_string(piece.id) + " of part \"" + PART_ask_name(part) + "\"");
    Kora::Part::AddUndoPartition(part, piece.id, partition);
  } catch (...) {
    Kora::Part::KernelCodesScope codes;
    QW_PARTITION_delete(partition);
    throw;
  }
  return partition;
}

bool HasUndoData(const Contents& c) {
  return std::any_of(c.pieces.begin(), c.pieces.end(),
                     [](const StoredPiece& p) { return p.undo && p.copy.length > 0; });
}

// Parts opened with their reference resolution delayed.
std::set<tag_t>& DelayedParts() {
  static std::set<tag_t> delayed;
  return delayed;
}

void ResolveReferencesOfOpenedPart(tag_t part) {
  ASSY__sync_part_references_of_opened_part(part);
  PART_run_open_fns(part);
}

tag_t LoadPart(InFile& in, const Contents& c, const char* file_name) {
  OpenedPart opened;
  tag_t part = PART__create_opened_part(c.name.c_str(), static_cast<PART_units_t>(c.units));
  opened.Set(part);
  std::vector<Kora::OM::Object*> objects;
  try {
    objects = OM_unfile_objects(part, c.objects.data(), c.objects.size());
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    Fail(PART_FILE_ERR_CORRUPT, e.askCode(), "The objects in %s are damaged: %s", file_name, e.askMessage().c_str());
  }
  if (!Kora::Part::RestoreObjectNames(c.names, objects)) {
    Fail(PART_FILE_ERR_CORRUPT, 0, "The object names in %s name objects the file does not hold", file_name);
  }
  PART__settle_filed_part_attribute(part);
  PART_set_compression_flags(part, c.flags);
  const std::string key = KernelKey(file_name);
  int partition = 0;
  if (c.segment > 0) {
    partition = ReceivePartition(in.Channel(), c.preamble, c.segment_start, part, key, BinaryReceiveOptions(),
                                 DataOfPart(c.name.c_str()));
    try {
      Kora::Part::AttachKernelPartition(part, partition);
    } catch (...) {
      Kora::Part::KernelCodesScope codes;
      QW_PARTITION_delete(partition);
      throw;
    }
  }
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(file_name, ec).string();
  std::vector<int> undo_partitions;
  for (StoredPiece piece : c.pieces) {
    if (piece.undo) {
      undo_partitions.push_back(ReceiveUndoPartition(in.Channel(), piece, part, key));
      continue;
    }
    piece.copy.file = ec ? std::string(file_name) : absolute;
    Kora::Part::AddStoredPartition(part, piece.id, piece.type, piece.copy);
  }
  // The objects' stored references to kernel entities resolve now that the bodies are in.
  PART_resolve_kernel_references(part, partition);
  for (int undo : undo_partitions) PART_resolve_kernel_references(part, undo);
  BREF_make_brefs_of_read_part(part);
  PART_set_filename_of_part(part, file_name);
  NoteOriginalFile(part, file_name, true);
  if (!c.storage.empty()) CFI_decode_part_storage(part, c.storage.data(), c.storage.size());
  {
    PART_extra_migration_read_s data{0, part, CFI_open_part_storage(part, file_name)};
    struct Close {
      CFI_storage_t storage;
      ~Close() { CFI_close_storage(storage); }
    } close{data.storage};
    CALLBACK_call_list(PART_read_extra_migration_data_reason, &data);
  }
  if (ASSY_ask_delay_reference_resolution()) {
    DelayedParts().insert(part);
  } else {
    ResolveReferencesOfOpenedPart(part);
  }
  return opened.Keep();
}

tag_t OpenPartFile(const char* file_name) {
  InFile in(file_name);
  Contents contents = ReadContents(in, file_name);
  if (contents.segment > 0 || HasUndoData(contents)) RequireKernelLibrary();
  tag_t part = NULL_TAG;
  PART_EVENTS_run_event(PART_EVENT_OPEN, NULL_TAG, [&] { part = LoadPart(in, contents, file_name); });
  return part;
}

std::vector<unsigned char> ReadStoredPiece(const Kora::Part::StoredCopy& copy, int code) {
  InFile in(copy.file.c_str());
  if (in.Size() != copy.file_size || copy.start + copy.length > in.Size()) {
    Fail(code, 0, "The part file %s was replaced since partition data were read from it", copy.file.c_str());
  }
  std::vector<unsigned char> bytes(copy.length);
  in.Seek(copy.start);
  in.Read(bytes.data(), copy.length, code);
  return bytes;
}

// Receives one stored partition from the channel (at the piece) into a new kernel partition.
int ReceiveStoredPartition(int channel, const Kora::Part::StoredCopy& copy, tag_t part) {
  return ReceivePartition(channel, copy.preamble, copy.start, part, KernelKey(copy.file.c_str()),
                          BinaryReceiveOptions(), std::string("a partition of part \"") + PART_ask_name(part) + "\"");
}

int FirstBody(int partition) {
  Kora::Part::KernelCodesScope codes;
  int n = 0;
  int* bodies = nullptr;
  int body = 0;
  if (QW_PARTITION_ask_bodies(partition, &n, &bodies) == 0 && n > 0) body = bodies[0];
  QW_MEMORY_free(bodies);
  return body;
}

void LoadStoredPartition(tag_t part, int id, int type, int channel, int* body) {
  *body = 0;
  const std::vector<Kora::Part::PartitionInfo> list = Kora::Part::ListPartitions(part);
  auto info = std::find_if(list.begin(), list.end(), [&](auto& p) { return !p.undo && p.id == id && p.type == type; });
  if (info == list.end()) Fail(PART_FILE_ERR_FAILED, 0, "Part \"%s\" has no partition %d", PART_ask_name(part), id);
  if (info->kernel_partition != 0) {
    *body = FirstBody(info->kernel_partition);
    return;
  }
  int partition = 0;
  if (!info->has_copy || info->copy.length == 0) {
    // Never stored, or stored empty: an empty partition.
    Kora::Part::KernelCodesScope codes;
    if (int code = QW_PARTITION_create(&partition); code != 0) {
      Fail(PART_FILE_ERR_KERNEL_LOAD, kKernelErrorBase + code, "No kernel partition for partition %d", id);
    }
  } else if (channel != 0) {
    partition = ReceiveStoredPartition(channel, info->copy, part);
  } else {
    RequireKernelLibrary();
    InFile in(info->copy.file.c_str());
    if (in.Size() != info->copy.file_size) {
      Fail(PART_FILE_ERR_READ, 0, "The part file %s was replaced since partition %d was read from it",
           info->copy.file.c_str(), id);
    }
    partition = ReceiveStoredPartition(in.Channel(), info->copy, part);
  }
  Kora::Part::SetLoaded(part, id, partition);
  *body = FirstBody(partition);
}

}  // namespace

int PART_load_gemkor_partitions(tag_t part, int n, const int* ids, int type, int channel, int* bodies) {
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  for (int i = 0; i < n; ++i) bodies[i] = 0;
  return Boundary("PART_load_gemkor_partitions", PART_ask_name(part), [&] {
    for (int i = 0; i < n; ++i) LoadStoredPartition(part, ids[i], type, channel, &bodies[i]);
  });
}

PART_FILE_failure_s PART_FILES_ask_last_failure() { return LastFailure(); }

namespace {

// Whether two file names name one file (a name not given names none).
bool SameFile(const char* a, const char* b) {
  if (a == nullptr || b == nullptr || *a == '\0' || *b == '\0') return false;
  std::error_code ec_a, ec_b;
  const std::filesystem::path pa = std::filesystem::absolute(a, ec_a).lexically_normal();
  const std::filesystem::path pb = std::filesystem::absolute(b, ec_b).lexically_normal();
  return !ec_a && !ec_b ? pa == pb : std::string(a) == b;
}

// A save of either kind: the caller's start reason is raised once the arguments are known good.
int SavePart(const char* operation, tag_t part, const char* file_name, bool save_as) {
  // The name may be the part's own file name, whose text the save replaces.
  const std::string target = file_name != nullptr ? file_name : "";
  if (file_name != nullptr) file_name = target.c_str();
  bool named = false;
  std::string former;  // the part's file name before the save ("" for a part never named)
  const int status = Boundary(operation, file_name, [&] {
    if (file_name == nullptr || file_name[0] == '\0') Fail(PART_FILE_ERR_BAD_NAME, 0, "A part file needs a file name");
    if (!PART_is_part(part)) Fail(PART_ERR_NOT_A_PART, 0, "Tag %u is not a loaded part", part);
    // Two loaded parts never share a file: the other part's file and its in-part stores stay its own.
    for (tag_t other : PART_ask_parts()) {
      if (other != part && SameFile(PART_ask_filename_of_part(other), file_name)) {
        Fail(PART_FILE_ERR_BAD_NAME, 0, "%s is the file of another loaded part", file_name);
      }
    }
    former = PART_ask_filename_of_part(part) != nullptr ? PART_ask_filename_of_part(part) : "";
    // A part never named takes the file's name as its save begins, so that whoever hears of the save can
    // address the file it is going to (a failed save takes the name back).
    if (const char* named_now = PART_ask_filename_of_part(part); named_now == nullptr || *named_now == '\0') {
      PART_set_filename_of_part(part, file_name);
      named = true;
    }
    if (save_as) {
      const PART_save_as_data_s data{part, file_name};
      CALLBACK_call_list(PART_start_save_as_reason, &data);
    } else {
      CALLBACK_call_list(PART_start_save_reason, &part);
    }
    PART_EVENTS_run_event(PART_EVENT_SAVE, part, [&] { WritePartFile(part, file_name, former); });
    // What the file now holds is no longer a change.
    RM_clear_modified(part);
  });
  if (status == 0) {
    CALLBACK_call_list(PART_save_complete_reason, &part);
  } else if (named && PART_is_part(part)) {
    PART_set_filename_of_part(part, "");
  }
  return status;
}

}  // namespace

const int PART_post_copy_part_reason = CALLBACK_add_reason("PART: post copy part");

int PART_copy_part(tag_t part, const char* new_file_name) {
  if (new_file_name == nullptr || new_file_name[0] == '\0') return PART_FILE_ERR_BAD_NAME;
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  const std::string old_name = PART_ask_filename_of_part(part);
  if (!old_name.empty() && old_name != new_file_name && CFI_is_file(old_name.c_str())) {
    if (const int rc = CFI_copy_file(old_name.c_str(), new_file_name, 1, 0, 0); rc != 0) return rc;
  }
  PART_set_filename_of_part(part, new_file_name);
  const PART_rename_data_s data{part, old_name.c_str()};
  CALLBACK_call_list(PART_post_copy_part_reason, &data);
  return 0;
}

bool PART_is_part_loaded_tol(const char* file_name) {
  if (file_name == nullptr || file_name[0] == '\0') return false;
  for (tag_t part : PART_ask_parts()) {
    if (std::strcmp(PART_ask_filename_of_part(part), file_name) == 0) return true;
  }
  return false;
}

const char* PART_ask_original_filename(tag_t part) {
  const auto it = OriginalFiles().find(part);
  if (it != OriginalFiles().end()) return it->second.file.c_str();
  return PART_is_part(part) ? PART_ask_filename_of_part(part) : "";
}

const char* PART_ask_loaded_os_file(tag_t part) {
  const auto it = OriginalFiles().find(part);
  return it != OriginalFiles().end() && it->second.opened ? it->second.file.c_str() : nullptr;
}

int PART_save(tag_t part, const char* file_name) { return SavePart("PART_save", part, file_name, false); }

int PART_save_as(tag_t part, const char* file_name) { return SavePart("PART_save_as", part, file_name, true); }

int PART_open(const char* file_name, tag_t* part) {
  if (part != nullptr) *part = NULL_TAG;
  const int status = Boundary("PART_open", file_name, [&] {
    if (file_name == nullptr || file_name[0] == '\0') Fail(PART_FILE_ERR_BAD_NAME, 0, "A part file needs a file name");
    if (part == nullptr) Fail(PART_FILE_ERR_FAILED, 0, "PART_open needs a place for the part");
    *part = OpenPartFile(file_name);
  });
  if (status == 0) CALLBACK_call_list(PART_open_complete_reason, part);
  return status;
}

int CFI_open_storage_file(const char* file_name, const char* mode, CFI_storage_t* storage) {
  if (storage != nullptr) *storage = nullptr;
  if (storage == nullptr || file_name == nullptr || file_name[0] == '\0') return CFI_ERR_STORAGE_BAD_NAME;
  // Part files are written whole by a save; as storage files they are only read.
  if (mode == nullptr || std::strcmp(mode, "R") != 0) return CFI_ERR_STORAGE_BAD_MODE;
  if (!CFI_is_file(file_name)) return CFI_ERR_NOT_FOUND;
  if (!CFI_is_storage_file(file_name)) return CFI_ERR_STORAGE_DAMAGED;
  Contents contents;
  try {
    InFile in(file_name);
    contents = ReadContents(in, file_name);
  } catch (const PartFileFailure&) {
    return CFI_ERR_STORAGE_DAMAGED;
  }
  return CFI_open_storage_bytes(contents.storage.data(), contents.storage.size(), file_name, storage);
}

bool CFI_is_storage_file(const char* file_name) { return CFI_is_tarnel_file(file_name); }

bool CFI_is_tarnel_file(const char* file_name) {
  if (file_name == nullptr || file_name[0] == '\0') return false;
  int channel = 0;
  if (CFI_open(file_name, CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE, &channel) != 0) return false;
  char magic[sizeof kMagic];
  int64_t got = 0;
  const int rc = CFI_READ_BYTES(channel, sizeof magic, magic, &got);
  CFI_close(channel, false);
  return (rc == 0 || rc == CFI_ERR_END_OF_FILE) && got == static_cast<int64_t>(sizeof magic) &&
         std::memcmp(magic, kMagic, sizeof magic) == 0;
}

int PART_FILE_receive_kernel_partition(const char* file_name, const QW_PART_receive_o_s* options, int* partition) {
  if (partition != nullptr) *partition = 0;
  return Boundary("PART_FILE_receive_kernel_partition", file_name, [&] {
    if (file_name == nullptr || file_name[0] == '\0') Fail(PART_FILE_ERR_BAD_NAME, 0, "A part file needs a file name");
    if (partition == nullptr || options == nullptr) {
      Fail(PART_FILE_ERR_FAILED, 0, "Receiving kernel data needs options and a place for the partition");
    }
    InFile in(file_name);
    const Contents contents = ReadContents(in, file_name);
    const std::string key = KernelKey(file_name);
    const std::string what = std::string("the kernel data of ") + file_name;
    int received = 0;
    if (contents.segment == 0) {
      if (int cause = KernelCall([&] { return QW_PARTITION_create(&received); }); cause != 0) {
        Fail(PART_FILE_ERR_KERNEL_LOAD, cause, "The kernel could not read %s: %s", what.c_str(),
             CauseText(cause).c_str());
      }
    } else {
      RequireKernelLibrary();
      received = ReceivePartition(in.Channel(), contents.preamble, contents.segment_start, NULL_TAG, key, *options,
                                  what);
    }
    // The bodies of the part's undo partitions are part of its kernel data too.
    try {
      for (const StoredPiece& piece : contents.pieces) {
        if (!piece.undo || piece.copy.length == 0) continue;
        RequireKernelLibrary();
        ReceiveBodiesInto(received, in.Channel(), piece.copy, NULL_TAG, key, *options, what);
      }
    } catch (...) {
      Kora::Part::KernelCodesScope codes;
      QW_PARTITION_delete(received);
      throw;
    }
    *partition = received;
  });
}

void PART_set_compress_kernel_data(tag_t part, bool compress) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  unsigned flags = PART_ask_compression_flags(part);
  flags = compress ? (flags | PART_COMPRESS_KERNEL_DATA) : (flags & ~PART_COMPRESS_KERNEL_DATA);
  PART_set_compression_flags(part, flags);
}

bool PART_ask_compress_kernel_data(tag_t part) {
  return (PART_ask_compression_flags(part) & PART_COMPRESS_KERNEL_DATA) != 0;
}

bool PART_is_reference_resolution_delayed(tag_t part) {
  const auto it = DelayedParts().find(part);
  if (it == DelayedParts().end()) return false;
  // A part that closed (or whose open was undone) took its delay with it.
  if (PART_is_part(part)) return true;
  DelayedParts().erase(it);
  return false;
}

void PART_undelay_reference_resolution(tag_t part) {
  if (!PART_is_reference_resolution_delayed(part)) return;
  DelayedParts().erase(part);
  ResolveReferencesOfOpenedPart(part);
}
