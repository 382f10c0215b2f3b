// Tests of the part-file container on a stub frustrum that stands in for the kernel-data library:
// layout, round trip of objects and kernel data, the operation code, channel and compression flag
// seen by the callbacks, the preamble patched beside the segment, and clean failures of save and
// open.
#include <kora/refset.h>
#include <kora/assy_load_options.h>
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_events.h>
#include <kora/part_file.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/rm_modified.h>
#include <support/kernel_bodies.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kernel_bodies::Shapes;

// ---- The stub frustrum ------------------------------------------------------------------------

// A kernel-data library in miniature: it serves only the part file's channel, writes an optional
// odd-length header with a "+" fill, "compresses" (xor) when the part asks, keeps the preamble,
// and can fail a chosen write or the close.
namespace stub {

// What the host had set up at the moment of an open, kept so that a test can check it after the
// save or open has cleared it again.
struct Seen {
  int code;
  int channel;
  unsigned flags;
};

// The kernel calls plain functions without a context argument, so all they share lives here. SetUp
// assigns a fresh State to it, which clears injected faults as well as the record of opens.
struct State {
  int code = 0;  // the operation code registered with the host
  // The first word is the offset of the data in the segment together with the compressed bit, the
  // second the length of the data without header and fill, the third 0.
  uint32_t preamble[3] = {0, 0, 0};
  bool header = false;
  // Counted from 1 within a piece; 0 matches no write and so means no fault.
  int fail_write = 0;  // the nth write of a piece fails with fail_status
  int fail_status = QW_FRU_write_failure;
  int close_status = 0;  // a normal close of a written piece answers this
  std::vector<Seen> opens;
  // The open piece.
  int channel = 0;
  bool writing = false;
  bool compressed = false;
  int writes = 0;
  // Bytes of header before the kernel data: 4 with a header, otherwise 0.
  uint32_t start = 0;
  int64_t length = 0;
  // Data bytes still to be read; 0 makes the next read answer end of file.
  int64_t left = 0;
  // True while reading when header and data add up to an odd number, so that one fill byte follows
  // them.
  bool parity = false;
};

// There has to be one object at a lasting address, because Register hands out a pointer to its
// code member.
State& S() {
  static State s;
  return s;
}

// Applying the same value twice gives the byte back, so writing and reading use the same step, and
// the length does not change.
constexpr unsigned char kXor = 0x5A;

void status_ok(int* ifail) { *ifail = 0; }
// A request for 0 bytes is raised to 1, since malloc may answer null for 0 and null stands for
// lack of memory here.
void fmallo(int* nbytes, char** memory, int* ifail) {
  *memory = static_cast<char*>(std::malloc(static_cast<size_t>(std::max(*nbytes, 1))));
  *ifail = *memory ? 0 : QW_FRU_no_memory;
}
void fmfree(int*, char** memory, int* ifail) {
  std::free(*memory);
  *ifail = 0;
}

// Both conditions are needed: the host must have announced operation code 8, and the guise must be
// one of the four served. Any other open is refused, so it cannot touch the part file's channel.
bool part_file(int guise) { return S().code == 8 && (guise == 4 || guise == 8 || guise == 9 || guise == 11); }

void ffopwr(const int* guise, const int*, const char*, const int*, const char*, const int*, const int*, int* channel,
            int* ifail) {
  State& s = S();
  // Recorded before the check, so refused opens count as well when a test asks how many there
  // were.
  s.opens.push_back({s.code, PART_FILE_ask_channel(), PART_FILE_ask_compression_flags()});
  if (!part_file(*guise)) {
    *ifail = QW_FRU_open_failure;
    return;
  }
  // No file is opened here: the piece goes into the channel the host already has open, at its
  // current position.
  s.channel = PART_FILE_ask_channel();
  s.writing = true;
  s.compressed = (PART_FILE_ask_compression_flags() & PART_COMPRESS_KERNEL_DATA) != 0;
  s.writes = 0;
  s.start = 0;
  s.length = 0;
  if (s.header) {
    // The header is three letters and one fill byte, written as it is even when the data are
    // compressed. It is not counted in length but shifts start to 4.
    if (CFI_WRITE_BYTES(s.channel, 4, "HDR+") != 0) {
      *ifail = QW_FRU_failure;
      return;
    }
    s.start = 4;
  }
  *channel = s.channel;
  *ifail = 0;
}

void ffwrit(const int*, const int* channel, const int* count, const char* buffer, int* ifail) {
  State& s = S();
  // The counter is raised before the comparison, so fail_write 1 fails the first write of the
  // piece. Nothing is written in that case.
  if (++s.writes == s.fail_write) {
    *ifail = s.fail_status;
    return;
  }
  // The kernel's buffer must stay as it is, so the bytes are changed in a copy.
  std::string bytes(buffer, static_cast<size_t>(*count));
  if (s.compressed)
    for (char& c : bytes) c = static_cast<char>(c ^ kXor);
  *ifail = CFI_WRITE_BYTES(*channel, *count, bytes.data()) == 0 ? 0 : QW_FRU_write_failure;
  if (*ifail == 0) s.length += *count;
}

void ffoprd(const int* guise, const int*, const char*, const int*, const int*, int* channel, int64_t* start,
            int* ifail) {
  State& s = S();
  s.opens.push_back({s.code, PART_FILE_ask_channel(), PART_FILE_ask_compression_flags()});
  if (!part_file(*guise)) {
    *ifail = QW_FRU_not_found;
    return;
  }
  s.channel = PART_FILE_ask_channel();
  // Takes the first preamble word apart again: the bit set beside an offset of 4 gives compressed
  // true and start 4.
  s.compressed = (s.preamble[0] & PART_PREAMBLE_COMPRESSED_BIT) != 0;
  s.start = s.preamble[0] & ~PART_PREAMBLE_COMPRESSED_BIT;
  s.left = s.preamble[1];
  // With start 4 and 101 data bytes the sum is 105, which is odd, so the close has to pass over
  // one fill byte.
  s.parity = ((s.start + s.left) & 1) != 0;
  int64_t position = 0;
  CFI_get_position(s.channel, &position);
  // The channel stands at the beginning of the segment when the kernel opens it; the header is
  // skipped, and the kernel is told the position of the first data byte.
  CFI_set_position(s.channel, position + s.start);
  *channel = s.channel;
  *start = position + s.start;
  *ifail = 0;
}

void ffread(const int*, const int* channel, const int* max_count, void*, char* buffer, int* count, int* ifail) {
  State& s = S();
  *count = 0;
  if (s.left == 0) {
    *ifail = QW_FRU_end_of_file;
    return;
  }
  // The last block is usually shorter than asked: with 100 bytes left and room for 1024, 100 are
  // read. Without this limit the read would run on into the fill byte and the end mark.
  int64_t n = std::min<int64_t>(*max_count, s.left);
  int64_t got = 0;
  // Fewer bytes than the preamble promised means the file is too short, which is a read failure
  // rather than the end of the data.
  if (CFI_READ_BYTES(*channel, n, buffer, &got) != 0 || got != n) {
    *ifail = QW_FRU_read_failure;
    return;
  }
  if (s.compressed)
    for (int64_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(buffer[i] ^ kXor);
  s.left -= n;
  *count = static_cast<int>(n);
  *ifail = 0;
}

// Finishes a written piece by setting the preamble and padding it, or a read piece by passing over
// its padding, then clears the counters for the next open.
void ffclos(const int*, const int* channel, const int* action, int* ifail) {
  State& s = S();
  *ifail = 0;
  if (s.writing) {
    if (*action == QW_FRU_close_normal && s.close_status != 0) {
      *ifail = s.close_status;
    } else {
      // The length is known only now, so the preamble is set at the close. A close that answers
      // close_status leaves the former values in place.
      s.preamble[0] = s.start | (s.compressed ? PART_PREAMBLE_COMPRESSED_BIT : 0);
      s.preamble[1] = static_cast<uint32_t>(s.length);
      s.preamble[2] = 0;
      // Keeps the segment even: start 4 and length 101 give 105, and the fill byte makes it 106.
      // The fill is not part of the length in the preamble.
      if (((s.start + s.length) & 1) != 0) CFI_WRITE_BYTES(*channel, 1, "0");
    }
  } else if (s.parity) {
    // Leaves the channel just behind the segment, where the end mark of the container follows.
    char skipped;
    int64_t got = 0;
    CFI_READ_BYTES(*channel, 1, &skipped, &got);
  }
  s.writing = false;
  s.writes = 0;
  s.length = 0;
  s.left = 0;
}

const uint32_t* preamble_get() { return S().preamble; }
void preamble_set(const uint32_t* values) { std::memcpy(S().preamble, values, sizeof S().preamble); }

// Has to run before the session starts, as SetUp does. The table holds addresses of function
// pointers, which is why these are static and outlive the call.
void Register() {
  static QW_FRU_status_f* c_status = status_ok;
  static QW_FRU_malloc_f* c_mallo = fmallo;
  static QW_FRU_mfree_f* c_mfree = fmfree;
  static QW_FRU_open_read_f* c_oprd = ffoprd;
  static QW_FRU_open_write_f* c_opwr = ffopwr;
  static QW_FRU_close_f* c_clos = ffclos;
  static QW_FRU_read_f* c_read = ffread;
  static QW_FRU_write_f* c_writ = ffwrit;
  QW_FRU_table_s table{};
  table.version = 1;
  table.fstart = &c_status;
  table.fnop = &c_status;
  table.fstop = &c_status;
  table.fmallo = &c_mallo;
  table.fmfree = &c_mfree;
  table.ffoprd = &c_oprd;
  table.ffopwr = &c_opwr;
  table.ffclos = &c_clos;
  table.ffread = &c_read;
  table.ffwrit = &c_writ;
  ASSERT_EQ(QW_SESSION_register_fru_2(&table), 0);
  // The host writes its operation code through this pointer, and part_file reads it from there.
  PART_register_kernel_operation_code(&S().code);
  PART_register_kernel_preamble_fns(preamble_get, preamble_set);
}

}  // namespace stub

// ---- Fixture ------------------------------------------------------------------------------------

uint64_t LE(const std::string& bytes, size_t at, int n) {
  // Puts n bytes together with the lowest first, so 07 00 00 00 reads as 7. The cast to unsigned
  // char keeps bytes from 0x80 up from being extended with their sign. The caller sees to it that
  // at + n lies within the string.
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// Runs each test in a fresh kernel session on the stub, with a directory of its own, and leaves
// neither parts nor files behind.
class PartFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: parts are closed while their session still runs, the stub is registered
    // while none runs, and the new session then starts on it.
    CloseParts();
    StopSession();
    stub::S() = stub::State{};
    stub::Register();
    ASSERT_EQ(QW_SESSION_start(nullptr), 0);
    KI_init_qw();
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain a slash, which would turn one directory into two
    // levels.
    std::replace(test.begin(), test.end(), '/', '_');
    // The process number and the test name keep tests that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("part_files_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // An injected write fault that a test left behind is cleared before anything else is done.
    CFI_fail_nth_write(0, 0);
    CloseParts();
    StopSession();
    fs::remove_all(dir_);
  }
  static void CloseParts() {
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // Asks first, so it also serves before a session has been started.
  static void StopSession() {
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    if (running) QW_SESSION_stop();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Tests compare the whole listing to catch temporary files left by a failed save. It is sorted
  // because a directory is listed in no fixed order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is closed at the end of the statement and the file is
    // complete when the next line opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static int Partitions() { return static_cast<int>(PartitionList().size()); }
  static std::vector<int> PartitionList() {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(QW_SESSION_ask_partitions(&n, &tags), 0);
    // The tags are copied, because the array belongs to the caller and is freed at once.
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }

  // A part of four bodies and one object of its own, saved; answers the bytes of the file.
  tag_t MakePart(const char* name = "bracket", bool compress = false) {
    // The part is returned open and not yet saved, so a test can choose the path and set faults
    // first.
    tag_t part = PART_create(name, PART_UNITS_INCH);
    PART_set_compress_kernel_data(part, compress);
    kernel_bodies::MakeBodies(part);
    // The set holds the part itself. It is the one set the round trip looks for after reopening.
    Kora::OM::Set* set = OM_create_tag_set();
    OM_insert_into_tag_set(set, part);
    return part;
  }

  // Opening must fail and leave nothing: no part, no kernel partition, the work part as it was.
  void ExpectFailedOpen(const std::string& path, std::vector<int> codes) {
    // Everything an open could leave behind is noted first and compared afterwards. The partitions
    // are compared by number, the parts by their tags.
    const auto parts = PART_ask_parts();
    const int partitions = Partitions();
    const tag_t work = CONTEXT_ask_work_part();
    // Starts as something other than NULL_TAG, so the check below shows that the failing open
    // cleared it.
    tag_t opened = 123;
    int status = PART_open(path.c_str(), &opened);
    EXPECT_NE(std::find(codes.begin(), codes.end(), status), codes.end()) << "status " << status;
    EXPECT_EQ(opened, NULL_TAG);
    EXPECT_EQ(PART_ask_parts(), parts);
    EXPECT_EQ(Partitions(), partitions);
    EXPECT_EQ(CONTEXT_ask_work_part(), work);
    // The operation code and the channel are set only while the kernel is at work, so a failure
    // has to clear them too.
    EXPECT_EQ(stub::S().code, 0);
    EXPECT_EQ(PART_FILE_ask_channel(), 0);
  }

  fs::path dir_;
};

// ---- Round trip and layout --------------------------------------------------------------------

class PartFilesRoundTrip : public PartFilesTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Runs for each mix of compression and header. The saved bytes are checked field by field first,
// then the file is opened again and compared with the shapes noted before the save.
TEST_P(PartFilesRoundTrip, ObjectsAndKernelDataComeBackInANewPartitionOfTheReopenedPart) {
  const auto [compress, header] = GetParam();
  stub::S().header = header;
  tag_t part = MakePart("bracket", compress);
  const int partition = PART_ask_kernel_partition(part);
  const auto before = Shapes(partition);
  ASSERT_EQ(before.size(), 4u);
  const std::string path = Path("bracket.kprt");

  ASSERT_EQ(PART_save(part, path.c_str()), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_STREQ(PART_ask_filename_of_part(part), path.c_str());
  ASSERT_EQ(stub::S().opens.size(), 1u);
  EXPECT_EQ(stub::S().opens[0].code, 8);
  EXPECT_NE(stub::S().opens[0].channel, 0);
  EXPECT_EQ(stub::S().opens[0].flags, compress ? PART_COMPRESS_KERNEL_DATA : 0u);
  EXPECT_EQ(stub::S().code, 0);
  EXPECT_EQ(PART_FILE_ask_channel(), 0);
  // The listing shows that no temporary file stays beside the saved one.
  EXPECT_EQ(Files(), std::vector<std::string>{"bracket.kprt"});

  // The container: header, objects, the segment head patched with the preamble, the segment, end.
  const std::string bytes = Read(path);
  // Stops the test early on a short file, since the fixed offsets below would otherwise reach past
  // its end.
  ASSERT_GT(bytes.size(), 60u);
  EXPECT_EQ(bytes.substr(0, 8), "KORAPART");
  EXPECT_EQ(LE(bytes, 8, 2), 1u);
  EXPECT_EQ(LE(bytes, 12, 4), compress ? 1u : 0u);
  EXPECT_EQ(LE(bytes, 16, 4), static_cast<uint64_t>(PART_UNITS_INCH));
  // The name's length comes first, then the name without a closing zero. For the 7 letters of
  // bracket it fills 24 to 30, so the next field begins at 31.
  EXPECT_EQ(LE(bytes, 20, 4), 7u);
  EXPECT_EQ(bytes.substr(24, 7), "bracket");
  // The length of the object data takes 8 bytes from 31, so the objects begin at 39 and the
  // segment head follows directly behind them.
  const uint64_t objects = LE(bytes, 31, 8);
  EXPECT_EQ(bytes.substr(39, 4), "KOMF");
  const size_t head = 39 + objects;
  const uint32_t start = static_cast<uint32_t>(LE(bytes, head, 4));
  const uint32_t length = static_cast<uint32_t>(LE(bytes, head + 4, 4));
  EXPECT_EQ(start, (header ? 4u : 0u) | (compress ? PART_PREAMBLE_COMPRESSED_BIT : 0u));
  EXPECT_EQ(length, stub::S().preamble[1]);
  EXPECT_EQ(LE(bytes, head + 8, 4), 0u);
  const uint64_t segment = LE(bytes, head + 12, 8);
  // The segment is header, data and, where needed, one fill byte: a length of 101 with the 4-byte
  // header gives 4 + 101 + 1 = 106.
  EXPECT_EQ(segment, (header ? 4u : 0u) + length + ((length + (header ? 4 : 0)) & 1));
  // The segment head takes 20 bytes, 12 of preamble and 8 of segment length, and the end mark
  // takes 8. Nothing else may be in the file.
  EXPECT_EQ(head + 20 + segment + 8, bytes.size());
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "KPARTEND");
  if (header) {
    EXPECT_EQ(bytes.substr(head + 20, 4), "HDR+");
  }

  PART_close(part);
  EXPECT_EQ(PART_find_part("bracket"), NULL_TAG);
  // The stub still holds the values of the save, and with them the test would pass even if the
  // open never read the preamble from the file.
  stub::S().preamble[0] = stub::S().preamble[1] = 0xdead;  // the open must hand over the stored one
  stub::S().opens.clear();

  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(path.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  ASSERT_NE(reopened, NULL_TAG);
  EXPECT_STREQ(PART_ask_name(reopened), "bracket");
  EXPECT_EQ(PART_ask_units(reopened), PART_UNITS_INCH);
  EXPECT_EQ(PART_ask_compress_kernel_data(reopened), compress);
  EXPECT_STREQ(PART_ask_filename_of_part(reopened), path.c_str());
  EXPECT_EQ(CONTEXT_ask_work_part(), reopened);
  ASSERT_EQ(stub::S().opens.size(), 1u);
  EXPECT_EQ(stub::S().opens[0].code, 8);
  EXPECT_EQ(stub::S().code, 0);
  EXPECT_EQ(stub::S().preamble[0], start);
  EXPECT_EQ(stub::S().preamble[1], length);

  const int new_partition = PART_find_kernel_partition(reopened);
  ASSERT_NE(new_partition, 0);
  // A different tag shows that the shapes are read from newly loaded bodies and not from the
  // partition of the closed part.
  EXPECT_NE(new_partition, partition);
  kernel_bodies::ExpectSameShapes(before, Shapes(new_partition));
  int sets = 0;
  // Counts only sets, since the part may own objects of other classes.
  for (Kora::OM::Object* o : OM_ask_objects_of_part(reopened)) sets += o->IsOfClass(Kora::OM::SetClassId) ? 1 : 0;
  EXPECT_EQ(sets, 1);
}

INSTANTIATE_TEST_SUITE_P(CompressAndHeader, PartFilesRoundTrip,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()), [](const auto& info) {
                           // Makes readable test names such as compressed_header or plain.
                           return std::string(std::get<0>(info.param) ? "compressed" : "plain") +
                                  (std::get<1>(info.param) ? "_header" : "");
                         });

TEST_F(PartFilesTest, APartWithoutKernelDataNeedsNoKernelLibrary) {
  // Takes the stub's operation code away, so the host has no kernel-data library to turn to.
  PART_register_kernel_operation_code(nullptr);
  tag_t part = PART_create("empty", PART_UNITS_MM);
  const std::string path = Path("empty.kprt");
  ASSERT_EQ(PART_save(part, path.c_str()), 0);
  PART_close(part);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(path.c_str(), &reopened), 0);
  EXPECT_EQ(PART_find_kernel_partition(reopened), 0);
  // An empty record means the kernel was never asked to open a piece, neither by the save nor by
  // the open.
  EXPECT_TRUE(stub::S().opens.empty());
  PART_close(reopened);

  // With kernel data the library is needed, and nothing is written without it.
  part = MakePart("solid");
  EXPECT_EQ(PART_save(part, Path("solid.kprt").c_str()), PART_FILE_ERR_NO_KERNEL_LIBRARY);
  EXPECT_EQ(Files(), std::vector<std::string>{"empty.kprt"});
}

// What another part holds of a part opened while the load option delays reference resolution
// stays unresolved until the part is undelayed; the option off, the open resolves it at once.
TEST_F(PartFilesTest, APartOpenedWithItsReferencesDelayedIsResolvedOnceItIsUndelayed) {
  const tag_t child = PART_create("delayed_child", PART_UNITS_MM);
  OCC_create_ref_set(child, "HELD");
  const std::string path = Path("delayed_child.kprt");
  ASSERT_EQ(PART_save(child, path.c_str()), 0);
  const tag_t holder = PART_create("delayed_holder", PART_UNITS_MM);
  Kora::OM::Set* held = OM_create_tag_set();
  OM_set_owning_part(held, holder);
  // The holder's set refers to an object in the other part, and this is the reference that breaks
  // when that part is closed.
  held->Insert(OCC_find_ref_set_by_name(child, "HELD"));
  tag_t current = child;
  // The delayed open comes first. Each round closes the part the round before had opened, so the
  // same set goes through both cases.
  for (const bool delay : {true, false}) {
    SCOPED_TRACE(delay);
    PART_close(current);
    // With its part closed the member must be a stub, otherwise the checks after the open would
    // prove nothing.
    ASSERT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(held->Members().at(0))));
    ASSY_set_delay_reference_resolution(delay);
    tag_t opened = NULL_TAG;
    ASSERT_EQ(PART_open(path.c_str(), &opened), 0);
    // The option is reset right after the open, so it is already off when the part is asked; the
    // delay therefore has to be remembered by the part.
    ASSY_set_delay_reference_resolution(false);
    const tag_t ref_set = OCC_find_ref_set_by_name(opened, "HELD");
    EXPECT_EQ(PART_is_reference_resolution_delayed(opened), delay);
    // With the delay the set does not yet point to the reopened reference set; without it, it
    // already does.
    EXPECT_EQ(held->Members().at(0) == ref_set, !delay);
    // In the round without delay there is nothing left to resolve, and the call must change
    // nothing.
    PART_undelay_reference_resolution(opened);
    EXPECT_FALSE(PART_is_reference_resolution_delayed(opened));
    EXPECT_EQ(held->Members(), std::vector<tag_t>{ref_set});
    current = opened;
  }
  EXPECT_FALSE(PART_is_reference_resolution_delayed(holder));
}

TEST_F(PartFilesTest, ASavedPartHoldsNoModifiedEntities) {
  PART_register_kernel_operation_code(nullptr);
  tag_t part = PART_create("marks", PART_UNITS_MM);
  RM_set_modified(part);
  ASSERT_TRUE(RM_ask_part_modified(part));
  ASSERT_EQ(PART_save(part, Path("marks.kprt").c_str()), 0);
  EXPECT_FALSE(RM_ask_part_modified(part));

  // A failed save keeps the marks: the file does not hold the changes.
  RM_set_modified(part);
  // The empty name makes the save fail without any injected fault.
  EXPECT_NE(PART_save(part, ""), 0);
  EXPECT_TRUE(RM_ask_part_modified(part));
  PART_close(part);
}

TEST_F(PartFilesTest, ClosingAPartDeletesItsPartitionEvenWhenCurrent) {
  tag_t part = MakePart();
  const int partition = PART_ask_kernel_partition(part);
  // Makes the part's own partition current, since the session then has to move to another one
  // before this one can go.
  ASSERT_EQ(QW_SESSION_set_curr_partition(partition), 0);
  PART_close(part);
  QW_LOGICAL_t is = QW_LOGICAL_true;
  // Asking about a deleted partition is no error: the call answers 0 and the result is false.
  EXPECT_EQ(QW_PARTITION_is(partition, &is), 0);
  EXPECT_FALSE(is);
  int current = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&current), 0);
  EXPECT_NE(current, partition);
  EXPECT_EQ(QW_PARTITION_is(current, &is), 0);
  EXPECT_TRUE(is);
}

TEST_F(PartFilesTest, SaveAndOpenRunAsPartEventsAndTellTheirCompletion) {
  // Static, because the functions registered below are lambdas without captures and reach nothing
  // local that is not.
  static std::vector<std::pair<char, uint16_t>> events;
  events.clear();
  // The completion reasons name the part, once the save or the open has succeeded.
  static std::vector<std::pair<int, tag_t>> completed;
  completed.clear();
  const auto record = [](int reason, const void* data, void*) {
    completed.emplace_back(reason, *static_cast<const tag_t*>(data));
  };
  const CALLBACK_registered_fn_s saved = CALLBACK_add_function(PART_save_complete_reason, record, nullptr);
  const CALLBACK_registered_fn_s opened = CALLBACK_add_function(PART_open_complete_reason, record, nullptr);
  // Handed over by address, so it has to be taken back before it goes out of scope.
  PART_EVENTS_notifier_s notifier{};
  notifier.should_monitor = [] { return true; };
  notifier.pre_notify = [](uint16_t event, const std::shared_ptr<Kora::System::Argument>&) {
    events.emplace_back('<', event);
  };
  notifier.post_notify = [](uint16_t event, const std::shared_ptr<Kora::System::Argument>&) {
    events.emplace_back('>', event);
  };
  PART_EVENTS_register_notifier(&notifier);
  tag_t part = MakePart();
  // Kept apart because part is overwritten by the second open further down.
  const tag_t saved_part = part;
  const std::string path = Path("p.kprt");
  EXPECT_EQ(PART_save(part, path.c_str()), 0);
  PART_close(part);
  tag_t reopened = NULL_TAG;
  EXPECT_EQ(PART_open(path.c_str(), &reopened), 0);
  EXPECT_EQ(PART_open(path.c_str(), &part), PART_ERR_NAME_IN_USE);  // the second open fails inside the event
  EXPECT_NE(PART_save(reopened, ""), 0);
  PART_EVENTS_register_notifier(nullptr);
  CALLBACK_remove_function(saved);
  CALLBACK_remove_function(opened);
  using E = std::pair<char, uint16_t>;
  // Two saves and two opens give three pairs: the open that fails on the name still runs inside
  // its event, while the save with an empty name is refused before one begins.
  EXPECT_EQ(events, (std::vector<E>{E{'<', PART_EVENT_SAVE}, E{'>', PART_EVENT_SAVE}, E{'<', PART_EVENT_OPEN},
                                    E{'>', PART_EVENT_OPEN}, E{'<', PART_EVENT_OPEN}, E{'>', PART_EVENT_OPEN}}));
  using C = std::pair<int, tag_t>;
  // Only the first save and the first open succeeded, so only these two tell their completion.
  EXPECT_EQ(completed,
            (std::vector<C>{C{PART_save_complete_reason, saved_part}, C{PART_open_complete_reason, reopened}}));
}

// ---- Save failures ----------------------------------------------------------------------------

struct SaveFault {
  const char* name;
  // Zero lets the writes through, so that the close can be the step that fails.
  int fail_write;
  int fail_status;
  int close_status;
  int cause;  // 820000 + the kernel's code
};

// The second parameter says whether the kernel's error handler stays on.
class PartFilesSaveFault : public PartFilesTest, public ::testing::WithParamInterface<std::tuple<SaveFault, bool>> {};

TEST_P(PartFilesSaveFault, FailsTheSaveAndLeavesTheFormerFileAlone) {
  const auto [fault, handler] = GetParam();
  // Kernel errors reach the host in two ways, raised through the handler or returned as a code,
  // and both must end in the same status, cause and clean state.
  if (!handler) KI_disable_qw_error_handler();
  tag_t part = MakePart();
  const std::string path = Path("p.kprt");
  ASSERT_EQ(PART_save(part, path.c_str()), 0);
  const std::string good = Read(path);
  // More kernel data, so that a file written now would differ.
  {
    // Makes the part's partition the current one, so that the sphere becomes part of what is
    // saved.
    Kora::Part::KernelPartitionScope scope(part);
    int body = 0;
    ASSERT_EQ(QW_BODY_create_solid_sphere(0.01, nullptr, &body), 0);
  }
  // Set only after the first save, which has to succeed to give the former file. The stub counts
  // writes anew for each piece, so the numbers hold for the next save.
  stub::S().fail_write = fault.fail_write;
  stub::S().fail_status = fault.fail_status;
  stub::S().close_status = fault.close_status;
  const int channels = CFI_ask_open_channel_count();

  EXPECT_EQ(PART_save(part, path.c_str()), PART_FILE_ERR_KERNEL_SAVE);
  EXPECT_EQ(PART_FILES_ask_last_failure().cause, fault.cause);
  EXPECT_EQ(Read(path), good);
  EXPECT_EQ(Files(), std::vector<std::string>{"p.kprt"});
  // Channels are counted against the number before the save, so one left open by the failure shows
  // up.
  EXPECT_EQ(CFI_ask_open_channel_count(), channels);
  EXPECT_EQ(stub::S().code, 0);
  EXPECT_EQ(PART_FILE_ask_channel(), 0);
  EXPECT_EQ(PART_FILE_ask_part(), NULL_TAG);
  if (!handler) KI_enable_qw_error_handler();
}

// The close case has fail_write 0: all data are written, and the failure comes only when the piece
// is closed. It is expected to give the same cause as a failed write.
INSTANTIATE_TEST_SUITE_P(
    Faults, PartFilesSaveFault,
    ::testing::Combine(::testing::Values(SaveFault{"write", 1, QW_FRU_write_failure, 0, 820000 + 1065},
                                         SaveFault{"disk_full", 1, QW_FRU_disk_full, 0, 820000 + 1052},
                                         SaveFault{"close", 0, 0, QW_FRU_failure, 820000 + 1065}),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_raised" : "_coded");
    });

TEST_F(PartFilesTest, EveryFailedHostWriteFailsTheSaveUntilTheSaveSucceeds) {
  tag_t part = MakePart();
  const std::string path = Path("p.kprt");
  const int channels = CFI_ask_open_channel_count();
  int n = 1;
  // Fails the first host write, then the second and so on. Once n is larger than the number of
  // writes a save needs, no write fails and the loop ends; 100 only keeps it from running on.
  for (; n < 100; ++n) {
    // Odd numbers fail with a full disk, even ones with a general error, so both kinds meet
    // different places of the save.
    CFI_fail_nth_write(n, n % 2 ? CFI_ERR_DISK_FULL : CFI_ERR_IO);
    const int status = PART_save(part, path.c_str());
    CFI_fail_nth_write(0, 0);
    if (status == 0) break;
    // The status depends on who made the failing write, the host itself or the kernel library
    // through its channel.
    EXPECT_TRUE(status == PART_FILE_ERR_WRITE || status == PART_FILE_ERR_KERNEL_SAVE) << n << ": " << status;
    // No save has succeeded yet, so the directory must be empty: neither a half-written part nor a
    // temporary file may remain.
    EXPECT_TRUE(Files().empty()) << n;
    EXPECT_EQ(CFI_ask_open_channel_count(), channels) << n;
    EXPECT_EQ(stub::S().code, 0) << n;
  }
  EXPECT_GT(n, 3);  // header, segment head, kernel data, end and patch each write
  EXPECT_EQ(Files(), std::vector<std::string>{"p.kprt"});
}

TEST_F(PartFilesTest, BadArgumentsAreRefused) {
  tag_t part = MakePart();
  EXPECT_EQ(PART_save(part, nullptr), PART_FILE_ERR_BAD_NAME);
  EXPECT_EQ(PART_save(part, ""), PART_FILE_ERR_BAD_NAME);
  // A tag this far from the part's own stands for one that names no part.
  EXPECT_EQ(PART_save(part + 1000, Path("x.kprt").c_str()), PART_ERR_NOT_A_PART);
  EXPECT_EQ(PART_save(part, Path("missing/x.kprt").c_str()), PART_FILE_ERR_CANNOT_OPEN);
  // The status says that the file could not be opened, and the cause keeps the reason from the
  // file layer.
  EXPECT_EQ(PART_FILES_ask_last_failure().cause, CFI_ERR_NO_DIRECTORY);
  tag_t opened = 1;
  EXPECT_EQ(PART_open(nullptr, &opened), PART_FILE_ERR_BAD_NAME);
  EXPECT_EQ(opened, NULL_TAG);
  EXPECT_EQ(PART_open(Path("none.kprt").c_str(), &opened), PART_FILE_ERR_CANNOT_OPEN);
  EXPECT_EQ(PART_FILES_ask_last_failure().cause, CFI_ERR_NOT_FOUND);
  EXPECT_TRUE(Files().empty());
}

// ---- Open failures ----------------------------------------------------------------------------

class PartFilesOpenTest : public PartFilesTest {
 protected:
  // Saves a compressed part once and closes it, so that its name is free again, then notes where
  // its segment lies. The tests damage copies of these bytes.
  void SetUp() override {
    PartFilesTest::SetUp();
    tag_t part = MakePart("bracket", true);
    ASSERT_EQ(PART_save(part, Path("good.kprt").c_str()), 0);
    PART_close(part);
    good_ = Read(Path("good.kprt"));
    // The 39 holds for the name bracket alone: 24 bytes up to the name, 7 letters and 8 bytes of
    // object length.
    head_ = 39 + LE(good_, 31, 8);
    segment_ = LE(good_, head_ + 12, 8);
  }
  std::string Damaged(size_t at, const std::string& bytes) const {
    // Replaces as many bytes as it is given, so the size and the offsets behind the damage stay as
    // they were.
    std::string out = good_;
    out.replace(at, bytes.size(), bytes);
    return out;
  }
  std::string Bad(const std::string& bytes) {
    // The same file is overwritten each time, so a test can run through many damaged versions.
    Write(Path("bad.kprt"), bytes);
    return Path("bad.kprt");
  }
  // Gives the four bytes in the machine's own order, which matches the file on a little-endian
  // machine.
  static std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

  std::string good_;
  size_t head_ = 0;
  uint64_t segment_ = 0;
};

TEST_F(PartFilesOpenTest, DamagedContainersFailBeforeAnythingIsMade) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  // Apart from the first two, each case damages one field or adds a byte, with the status that
  // field has to give. The version needs an explicit length of 2, because its second byte is zero.
  // The two segment cases are off by one: a preamble one byte longer than the segment, and a
  // segment one byte too short.
  const std::vector<Case> cases = {
      {"empty", "", PART_FILE_ERR_NOT_PART_FILE},
      {"other file", "#!/bin/sh\necho hello\n", PART_FILE_ERR_NOT_PART_FILE},
      {"magic", Damaged(0, "KORAPARX"), PART_FILE_ERR_NOT_PART_FILE},
      {"version", Damaged(8, std::string("\x04\x00", 2)), PART_FILE_ERR_VERSION},
      {"units", Damaged(16, U32(7)), PART_FILE_ERR_CORRUPT},
      {"no name", Damaged(20, U32(0)), PART_FILE_ERR_CORRUPT},
      {"long name", Damaged(20, U32(0x7fffffff)), PART_FILE_ERR_CORRUPT},
      {"objects past end", Damaged(31, U32(0x7fffffff)), PART_FILE_ERR_CORRUPT},
      {"objects", Damaged(39, "KOMX"), PART_FILE_ERR_CORRUPT},
      {"preamble past segment", Damaged(head_ + 4, U32(static_cast<uint32_t>(segment_ + 1))), PART_FILE_ERR_CORRUPT},
      {"segment length", Damaged(head_ + 12, U32(static_cast<uint32_t>(segment_ - 1))), PART_FILE_ERR_CORRUPT},
      {"end", Damaged(good_.size() - 3, "XXX"), PART_FILE_ERR_CORRUPT},
      {"trailing bytes", good_ + "x", PART_FILE_ERR_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailedOpen(Bad(c.bytes), {c.code});
  }
}

TEST_F(PartFilesOpenTest, ATruncatedFileNeverOpens) {
  std::vector<size_t> cuts;
  // The headers are cut at each byte up to 20 bytes into the segment, the bulk of the data at
  // every 509th, and the last 12 bytes, which take in the end mark, at each byte again.
  for (size_t n = 0; n < head_ + 40; ++n) cuts.push_back(n);
  for (size_t n = head_ + 40; n < good_.size(); n += 509) cuts.push_back(n);
  for (size_t n = good_.size() - 12; n < good_.size(); ++n) cuts.push_back(n);
  for (size_t n : cuts) {
    SCOPED_TRACE(n);
    ExpectFailedOpen(Bad(good_.substr(0, n)), {PART_FILE_ERR_NOT_PART_FILE, PART_FILE_ERR_CORRUPT});
  }
}

TEST_F(PartFilesOpenTest, DamagedKernelDataFailTheOpenWithTheKernelsCode) {
  for (bool handler : {true, false}) {
    SCOPED_TRACE(handler);
    if (!handler) KI_disable_qw_error_handler();
    // head_ + 20 is the first byte of the segment, so the damage falls in its middle. All lengths
    // and marks still agree, and only the kernel can notice it while loading.
    ExpectFailedOpen(Bad(Damaged(head_ + 20 + segment_ / 2, "\x01\x02\x03")), {PART_FILE_ERR_KERNEL_LOAD});
    EXPECT_EQ(PART_FILES_ask_last_failure().cause, 820000 + 952);
    if (!handler) KI_enable_qw_error_handler();
  }
}

TEST_F(PartFilesOpenTest, AnyByteChangedEitherOpensOrLeavesNothing) {
  // The step is 1 up to the end of the segment head, where each byte means something to the
  // container, and 97 in the data behind it.
  for (size_t at = 0; at < good_.size(); at += at < head_ + 20 ? 1 : 97) {
    SCOPED_TRACE(at);
    std::string bytes = good_;
    // Flipping bits with a value other than zero changes the byte in every case.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
    const auto parts = PART_ask_parts();
    const int partitions = Partitions();
    tag_t opened = NULL_TAG;
    // Some changes, such as one to a letter of the name, can give a file that still opens. Either
    // result is accepted, as long as parts and partitions are the same as before once an opened
    // part is closed.
    if (PART_open(Bad(bytes).c_str(), &opened) == 0) {
      PART_close(opened);
    } else {
      EXPECT_EQ(opened, NULL_TAG);
    }
    EXPECT_EQ(PART_ask_parts(), parts);
    EXPECT_EQ(Partitions(), partitions);
  }
}

TEST_F(PartFilesOpenTest, APartOfTheSameNameStaysAndTheOpenFails) {
  tag_t first = NULL_TAG;
  ASSERT_EQ(PART_open(Path("good.kprt").c_str(), &first), 0);
  const int partition = PART_find_kernel_partition(first);
  ExpectFailedOpen(Path("good.kprt"), {PART_ERR_NAME_IN_USE});
  EXPECT_TRUE(PART_is_part(first));
  // The part already open must keep its partition and its four bodies, so the failed open may not
  // have loaded into it or closed it.
  EXPECT_EQ(PART_find_kernel_partition(first), partition);
  EXPECT_EQ(Shapes(partition).size(), 4u);
}

}  // namespace
