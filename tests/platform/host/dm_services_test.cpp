// The stand-in's data-management services: switched off at load, objects found as the same
// pointer, data sets resolved and downloaded, and part relations that go with the part.
#include <gtest/gtest.h>
#include <kora/dm_services.h>
#include <kora/part.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace Kora::DataManagement;
using Services::ServiceFactory;

// Walks the data-management services through one run on shared service state. Both factories
// answer null until DM_SERVICES_set_available turns the services on; then an object, a data set
// and two files are registered and read back through the storage and file services. The object
// made first is used again for the part relations, and the closing reset takes the services back
// to null.
TEST(DataManagementServices, ObjectsDataSetsFilesAndRelations) {
  EXPECT_EQ(ServiceFactory::GetCAEStorageManagementService(), nullptr);
  EXPECT_EQ(ServiceFactory::GetFileService(), nullptr);
  DM_SERVICES_set_available(true, true);
  const auto object = DM_SERVICES_add_object("A", "B");
  auto* storage = ServiceFactory::GetCAEStorageManagementService();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->GetObject("A", "B"), object);
  EXPECT_EQ(storage->GetObject("A", ""), nullptr);

  DM_SERVICES_add_data_set("key", "value", "ds");
  DM_SERVICES_add_data_set_file("ds", "named", "file.txt", "bytes", 0);
  // The last argument becomes the record's status. With 3 the download still yields a record for
  // the file, but its path stays empty.
  DM_SERVICES_add_data_set_file("ds", "named", "bad.txt", "", 3);
  std::map<Kora::UString, Kora::UString> answer;
  ASSERT_TRUE(storage->Resolve({{"key", "value"}}, answer));
  EXPECT_EQ(answer.begin()->first.str(), "ds");
  EXPECT_FALSE(storage->Resolve({{"key", "other"}}, answer));

  // mkdtemp overwrites the XXXXXX in place, so this must be a writable array; from then on it
  // holds the directory's real name.
  char pattern[] = "/tmp/dm_services_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const auto files = ServiceFactory::GetFileService()->Download({{"ds", "named"}}, pattern);
  ASSERT_EQ(files.size(), 1u);
  const auto& records = files.begin()->second;
  ASSERT_EQ(records.size(), 2u);
  std::ifstream in(records[0].path.str());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bytes");
  EXPECT_EQ(records[0].name.str(), "file.txt");
  EXPECT_EQ(records[1].status, 3);
  EXPECT_TRUE(records[1].path.empty());
  std::filesystem::remove_all(pattern);

  const tag_t part = PART_create("relations", PART_UNITS_MM);
  const auto relation = PART_create_relation(part, 64, object, true, true);
  // Creating the same relation again answers the existing one.
  EXPECT_EQ(PART_create_relation(part, 64, object, true, true), relation);
  EXPECT_EQ(PART_ask_relation(part, 64, object, true, true), relation);
  EXPECT_EQ(PART_ask_relation(part, 65, object, true, true), nullptr);
  PART_close(part);
  EXPECT_EQ(PART_ask_relation(part, 64, object, true, true), nullptr);
  DM_SERVICES_reset();
  EXPECT_EQ(ServiceFactory::GetFileService(), nullptr);
}

}  // namespace
