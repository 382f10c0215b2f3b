// The host's part files: saving a part with its objects and its kernel data into one file and
// opening it again, the kernel partition that holds a part's bodies, and the hooks through which
// the library that writes kernel data tells the host the code of the legacy operation in progress.
#pragma once

#include <kora/cfi_storage.h>
#include <kora/tag.h>

#include <cstdint>
#include <string>

// ---- Status codes of part files -----------------------------------------------------------------
// PART_save and PART_open answer 0 or one of these (or PART_ERR_NOT_A_PART, PART_ERR_NAME_IN_USE of
// <kora/part.h>). Their messages are registered with the host error system.
constexpr int PART_FILE_ERR_BAD_NAME = 645101;           // a null or empty file name
constexpr int PART_FILE_ERR_CANNOT_OPEN = 645102;        // the file cannot be opened or created
constexpr int PART_FILE_ERR_WRITE = 645103;              // writing the file failed (nothing is left)
constexpr int PART_FILE_ERR_READ = 645104;               // reading the file failed
constexpr int PART_FILE_ERR_NOT_PART_FILE = 645105;      // the file is not a part file
constexpr int PART_FILE_ERR_VERSION = 645106;            // a part file of a version this host cannot read
constexpr int PART_FILE_ERR_CORRUPT = 645107;            // the file is damaged (lengths, objects, trailer)
constexpr int PART_FILE_ERR_KERNEL_SAVE = 645108;        // the kernel could not write the part's kernel data
constexpr int PART_FILE_ERR_KERNEL_LOAD = 645109;        // the kernel could not read the part's kernel data
constexpr int PART_FILE_ERR_NO_KERNEL_LIBRARY = 645110;  // no library serves kernel data (preamble, code)
constexpr int PART_FILE_ERR_OBJECTS = 645111;            // the part's objects could not be filed
constexpr int PART_FILE_ERR_FAILED = 645112;             // any other failure

// The last failure of PART_save or PART_open: the status it answered, the host error underneath
// (820000 + kernel code for a kernel failure, a CFI_ERR_* code, an object-manager code; 0 none) and
// the message also written to the system log. Cleared by a successful save or open.
struct PART_FILE_failure_s {
  int code = 0;
  int cause = 0;
  std::string message;
};
PART_FILE_failure_s PART_FILES_ask_last_failure();

// ---- Saving and opening -------------------------------------------------------------------------
// Saves the part into `file_name`: its name, units and compression flags, every persistent object
// of the part, and its kernel data transmitted by the kernel through the part file's channel
// (compressed when the part asks for it): the bodies of its kernel partition, its stored partitions
// and the part's bodies of each of its undo partitions (<kora/part_partitions.h>), each in a piece of
// its own. The file is written under a temporary name
// beside the target and renamed over it only once complete, so a failed save leaves the former
// file, if any, as it was and no new file. Runs as the host's save event. Answers 0 (and sets the
// part's file name) or a status above; never raises.
int PART_save(tag_t part, const char* file_name);
// The save of a part under a new file (the user's "save as"): the same as PART_save, except that
// the start-save-as reason is raised in place of the start-save one.
int PART_save_as(tag_t part, const char* file_name);

// The file the part was first opened from or saved to in the session, which a later save under a
// new name or a rename leaves as it was; the part's file name until it has one; "" for no part.
const char* PART_ask_original_filename(tag_t part);
// The operating-system file the part was loaded from in the session (its first open), null for a
// part made or first saved in the session.
const char* PART_ask_loaded_os_file(tag_t part);
// The copy of a part under a new file name (the session goes on with the copy): the part's file,
// when there is one, is copied to the new name, the part takes that name, and
// PART_post_copy_part_reason is raised with the part and its former file name
// (PART_rename_data_s of kora/part.h). 0, PART_FILE_ERR_BAD_NAME, PART_ERR_NOT_A_PART or the file
// layer's code of a failed copy (nothing changed then).
int PART_copy_part(tag_t part, const char* new_file_name);
extern const int PART_post_copy_part_reason;
// Whether a loaded part has that file name (false for null or "").
bool PART_is_part_loaded_tol(const char* file_name);

// Opens a part file: makes a loaded part of the stored name and units (the work part), reads its
// objects back, hands the stored preamble to the kernel-data library and receives the kernel data
// into a new kernel partition of the part, and each undo partition into a kernel partition of its
// own that the part holds (stored partitions stay unloaded until asked for). A failure leaves no part, no objects and
// no kernel data behind, and the work part as it was. Runs as the host's open event. Answers 0 and the part, or a
// status above with *part NULL_TAG; never raises.
int PART_open(const char* file_name, tag_t* part);

// Reference resolution of an opened part: as the part comes in, the loaded assemblies whose part
// occurrences show it take it up again, and the part-open functions resolve what other loaded
// parts refer to in it. A part opened while the load option ASSY_ask_delay_reference_resolution
// (kora/assy_load_options.h) is on is left with both undone and counts as delayed until
// PART_undelay_reference_resolution resolves them (nothing for a part that is not delayed, or a
// tag that is no loaded part). A session fact.
bool PART_is_reference_resolution_delayed(tag_t part);
void PART_undelay_reference_resolution(tag_t part);

// Whether the file is a part file (it begins with the part-file magic); false for a file that
// cannot be opened or read.
bool CFI_is_tarnel_file(const char* file_name);
// Part files as storage files: whether the file is one (a part file), and its private storage
// (kora/cfi_storage.h) opened to read ("R", the only mode; CFI_ERR_STORAGE_BAD_MODE otherwise):
// CFI_ERR_NOT_FOUND for no such file, CFI_ERR_STORAGE_DAMAGED for a file that is no readable part
// file. A part file without private storage opens as an empty storage.
bool CFI_is_storage_file(const char* file_name);
int CFI_open_storage_file(const char* file_name, const char* mode, CFI_storage_t* storage);
// Receives the kernel data of a part file with the caller's options into a new kernel partition
// (not current; an empty one for a part without kernel data) without making a part: the bodies of
// its kernel partition and of its undo partitions (not its stored partitions). Answers 0 and
// the partition, or a status above with 0 (the last failure says why).
struct QW_PART_receive_o_s;
int PART_FILE_receive_kernel_partition(const char* file_name, const QW_PART_receive_o_s* options, int* partition);

// Whether the part's kernel data are stored compressed (PART_COMPRESS_KERNEL_DATA of the part's
// compression flags, <kora/part_file.h>).
void PART_set_compress_kernel_data(tag_t part, bool compress);
bool PART_ask_compress_kernel_data(tag_t part);

// ---- The kernel partition of a part -------------------------------------------------------------
// Every part keeps its bodies in a kernel partition of its own, made on first ask (a kernel session
// must be running; kernel failures raise as the kernel's error handler does). Closing the part
// (PART_close) deletes the partition with its bodies. A partition lost with a stopped session is
// replaced by a new one on the next ask.
int PART_ask_kernel_partition(tag_t part);
// The part's live partition, or 0 when it has none (nothing is made).
int PART_find_kernel_partition(tag_t part);

namespace Kora::Part {

// Makes the part's kernel partition current for its scope, so that new bodies go into the part;
// the former current partition is current again afterwards (when it still lives).
class KernelPartitionScope {
 public:
  explicit KernelPartitionScope(tag_t part);
  ~KernelPartitionScope();
  KernelPartitionScope(const KernelPartitionScope&) = delete;
  KernelPartitionScope& operator=(const KernelPartitionScope&) = delete;
  int Partition() const { return partition_; }

 private:
  int partition_ = 0;
  int previous_ = 0;
};

}  // namespace Kora::Part

// ---- What the kernel-data library registers -----------------------------------------------------
// The library keeps the code of the legacy kernel operation in progress (its first integer; 8 while
// the host reads or writes a part file). It registers the address at load, so that the host can set
// the code around the kernel's transmit and receive. Null unregisters.
void PART_register_kernel_operation_code(int* code);
int* PART_ask_kernel_operation_code();
// The code the host sets while the kernel reads or writes a part file's kernel data.
constexpr int PART_KERNEL_OPERATION_PART_FILE = 8;
