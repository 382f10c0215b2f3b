// The migration private data: zlib round trips and refusals, streams kept in temporary files, and
// their way from part file to files and back through open, save and close.
#include <kora/syslog.h>

#include <random>

#include "migration_fixture.h"

namespace embedded_test {
namespace {

using Kora::UString;
using QV::Migration::Bytes;

using MigrationPrivateData = MigrationTest;

TEST_F(MigrationPrivateData, CompressAndDecompressRoundTripAtEveryLength) {
  std::mt19937 random(7);
  for (size_t length : {size_t{0}, size_t{1}, size_t{1022}, size_t{1023}, size_t{2046}, size_t{100000}}) {
    Bytes in(length);
    for (unsigned char& b : in) b = static_cast<unsigned char>(random() % 7);  // compressible, not trivially
    Bytes packed, unpacked;
    ASSERT_TRUE(data_->Compress(packed, in)) << length;
    ASSERT_TRUE(data_->Decompress(unpacked, packed)) << length;
    EXPECT_EQ(unpacked, in) << length;
  }
}

// Damaged input gives nothing rather than the part before the damage; so does input that would
// inflate past the limit.
TEST_F(MigrationPrivateData, DamagedOrOversizedStreamsAreRefused) {
  Bytes packed, out;
  ASSERT_TRUE(data_->Compress(packed, B(std::string(5000, 'r') + "report")));
  Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
  Bytes flipped = packed;
  flipped[flipped.size() - 2] ^= 0xff;  // the checksum no longer matches
  for (const Bytes& bad : {truncated, flipped, B("<report>not compressed</report>")}) {
    SYSLOG_clear();
    EXPECT_FALSE(data_->Decompress(out, bad));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(SYSLOG_ask_contents().find("Note from MigrationUtils:"), std::string::npos);
    EXPECT_NE(SYSLOG_ask_contents().find("could not be decompressed"), std::string::npos);
  }
  EXPECT_FALSE(data_->Decompress(out, packed, 4096));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(data_->Decompress(out, packed, 5006));
}

TEST_F(MigrationPrivateData, StreamsLiveInUniqueFilesOfTheTemporaryDirectory) {
  EXPECT_FALSE(data_->AddStreamData(part_, "CMM_RT_DATA", nullptr, 0));
  ASSERT_TRUE(data_->AddStreamData(part_, "CMM_RT_DATA", reinterpret_cast<const unsigned char*>("abc"), 3));
  UString path;
  ASSERT_TRUE(data_->GetStreamFile(part_, "CMM_RT_DATA", &path));
  EXPECT_EQ(fs::path(path.str()).parent_path(), root_ / "tmp");
  EXPECT_EQ(Read(path.str()), "abc");

  // Adopting a file for a stream without one moves it into a new file of its own.
  const std::string loose = Input("loose.bin", "adopted");
  ASSERT_TRUE(data_->AdoptStreamFile(part_, "CMM_QV_START_PART", loose));
  UString adopted;
  ASSERT_TRUE(data_->GetStreamFile(part_, "CMM_QV_START_PART", &adopted));
  EXPECT_TRUE(fs::is_regular_file(adopted.str()));
  EXPECT_NE(adopted, path);
  EXPECT_EQ(Read(adopted.str()), "adopted");
  EXPECT_FALSE(fs::exists(loose));
  EXPECT_TRUE(fs::is_directory(root_ / "tmp"));
  EXPECT_FALSE(data_->AdoptStreamFile(part_, "CMM_PRIVATE_DATA", Input("x", "") + ".missing"));
  EXPECT_FALSE(data_->GetStreamFile(part_, "CMM_PRIVATE_DATA", nullptr));
  // A failed adoption keeps the stream's file; bytes added again go to that same file.
  EXPECT_FALSE(data_->AdoptStreamFile(part_, "CMM_RT_DATA", Input("y", "") + ".missing"));
  UString kept;
  ASSERT_TRUE(data_->GetStreamFile(part_, "CMM_RT_DATA", &kept));
  EXPECT_EQ(kept, path);
  EXPECT_EQ(Read(kept.str()), "abc");
  ASSERT_TRUE(data_->AddStreamData(part_, "CMM_RT_DATA", reinterpret_cast<const unsigned char*>("abcd"), 4));
  ASSERT_TRUE(data_->GetStreamFile(part_, "CMM_RT_DATA", &kept));
  EXPECT_EQ(kept, path);
  EXPECT_EQ(Read(kept.str()), "abcd");
  // Nor does a failure make a part known, which would stop its file being read.
  const tag_t other = PART_create("other", PART_UNITS_MM);
  EXPECT_FALSE(data_->AdoptStreamFile(other, "CMM_RT_DATA", Input("z", "") + ".missing"));
  EXPECT_FALSE(data_->HasPart(other));
  PART_close(other);

  std::vector<UString> names;
  ASSERT_TRUE(data_->GetStreamNames(part_, names));
  EXPECT_EQ(names, (std::vector<UString>{"CMM_QV_START_PART", "CMM_RT_DATA"}));
  EXPECT_TRUE(data_->RemoveStream(part_, "CMM_RT_DATA"));
  EXPECT_FALSE(fs::exists(path.str()));
  EXPECT_FALSE(data_->HasStream(part_, "CMM_RT_DATA"));
  PART_close(part_);
  EXPECT_FALSE(data_->HasPart(part_));
  EXPECT_FALSE(fs::exists(adopted.str()));
}

TEST_F(MigrationPrivateData, StreamsGoFromThePartFileToFilesAndBack) {
  PutPartStream("CMM_RT_DATA", "run time");
  PutPartStream("CMM_QV_START_PART", "");
  PutPartStream("OTHER_DATA", "foreign");
  SYSLOG_clear();
  SaveAndReopen();
  EXPECT_EQ(StreamFileBytes("CMM_RT_DATA"), "run time");
  EXPECT_EQ(StreamFileBytes("CMM_QV_START_PART"), "<untracked>") << "an empty stream is not loaded";
  EXPECT_EQ(StreamFileBytes("OTHER_DATA"), "<untracked>");
  EXPECT_NE(SYSLOG_ask_contents().find("8 bytes are added to \"CMM_RT_DATA\""), std::string::npos);
  EXPECT_EQ(SYSLOG_ask_contents().find("CMM_QV_START_PART"), std::string::npos);

  // A change of the file is what the next save writes; other streams of the storage are kept.
  ASSERT_TRUE(data_->AddStreamData(part_, "CMM_RT_DATA", reinterpret_cast<const unsigned char*>("changed"), 7));
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  EXPECT_EQ(FileStream(File(), "CMM_RT_DATA"), "changed");
  EXPECT_EQ(FileStream(File(), "OTHER_DATA"), "foreign");
}

// A stream the part stopped tracking is left out of the next save instead of coming back from
// the file the part was read from.
TEST_F(MigrationPrivateData, AnUntrackedStreamDoesNotComeBackOnSave) {
  PutPartStream("CMM_RT_DATA", "run time");
  SaveAndReopen();
  ASSERT_TRUE(data_->RemoveStream(part_, "CMM_RT_DATA"));
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  EXPECT_EQ(FileStream(File(), "CMM_RT_DATA"), "<none>");
  SaveAndReopen();
  EXPECT_FALSE(data_->HasStream(part_, "CMM_RT_DATA"));
}

TEST_F(MigrationPrivateData, APartWithoutStreamsGetsNoSubStorage) {
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  EXPECT_EQ(FileStream(File(), "CMM_RT_DATA"), "<no storage>");
}

}  // namespace
}  // namespace embedded_test
