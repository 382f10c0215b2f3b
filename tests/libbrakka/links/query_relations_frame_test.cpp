// The frame of the relations queries: resolution of query keys (by tag, by handle, through handles
// data management replaced) and the classification callback.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_query_relations.h>

#include <string>

namespace {

using Kora::Assy::Linkra::InfoUtils;
using Kora::Assy::Linkra::QueryKey;
using Kora::Assy::Linkra::QueryRelations;

// Two separate functions let the test tell by address which one is registered; it does not call
// them.
const char* Kind(unsigned int) { return "Body"; }
const char* OtherKind(unsigned int) { return "Curve"; }

class QueryRelationsFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(part_, "@DB/300/A");
    object_ = EXP_create_number_expression(part_, "a=1", {});
    // The handle is an SM allocation that the caller frees, so it is copied into handle_ first.
    char* handle = InfoUtils::GetObjectHandle(object_);
    handle_ = handle;
    SM_free(handle);
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    // Managed mode, renamed handles and the callback are not held by the fixture. Left set, they
    // would change later tests, such as the one that expects a null callback at its start.
    RTENV_set_qkmanager_active(false);
    QKMGR_forget_renamed_handles();
    QueryRelations::RegisterClassificationCallback(nullptr);
  }
  tag_t part_ = NULL_TAG;
  tag_t object_ = NULL_TAG;
  std::string handle_;
};

TEST_F(QueryRelationsFrameTest, TheLastRegisteredCallbackClassifies) {
  EXPECT_EQ(QueryRelations::GetClassificationCallback(), nullptr);
  QueryRelations::RegisterClassificationCallback(Kind);
  QueryRelations::RegisterClassificationCallback(OtherKind);
  EXPECT_EQ(QueryRelations::GetClassificationCallback(), &OtherKind);
  // Registering replaces and does not stack: after two registrations, clearing gives null and not
  // Kind.
  QueryRelations::RegisterClassificationCallback(nullptr);
  EXPECT_EQ(QueryRelations::GetClassificationCallback(), nullptr);
}

TEST_F(QueryRelationsFrameTest, KeysResolveToLoadedObjectsOnly) {
  // A stub has a tag but stands for an object that is not loaded, so its tag must not resolve.
  const Kora::OM::Object* stub = OM_create_stub(part_);
  const tag_t dead = EXP_create_number_expression(part_, "d=1", {});
  // Deleting leaves a tag value that is not null but has no live object behind it.
  EXP_delete_expression(dead);
  struct Case {
    const char* what;
    QueryKey key;
    tag_t expected;
  };
  // A tag needs no handle, and a current handle needs neither tag nor spec. A spec without a
  // handle finds nothing, even though its part is loaded.
  const Case cases[] = {
      {"a tag", QueryKey(object_, nullptr, nullptr), object_},
      {"tag 0 and the object's handle", QueryKey(NULL_TAG, "@DB/300/A", handle_.c_str()), object_},
      {"a handle alone", QueryKey(NULL_TAG, nullptr, handle_.c_str()), object_},
      {"a stub", QueryKey(OM_ask_object_tag(stub), nullptr, nullptr), NULL_TAG},
      {"a dead tag", QueryKey(dead, nullptr, nullptr), NULL_TAG},
      {"no handle", QueryKey(NULL_TAG, "@DB/300/A", nullptr), NULL_TAG},
      {"a handle of nothing loaded", QueryKey(NULL_TAG, "@DB/9/A", "1:00000001:00000001:@DB/9"), NULL_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QueryRelations::ResolveKey(c.key), c.expected);
  }
}

TEST_F(QueryRelationsFrameTest, ReplacedHandlesResolveInManagedModeWithAPartSpec) {
  const std::string old_handle = "1:00000042:00000001:@DB/300";
  // No object carries the old handle, so only this record can lead from it to object_.
  QKMGR_record_renamed_handle(old_handle.c_str(), handle_.c_str());
  // The record already exists but is not followed yet; the same call gives object_ once managed
  // mode is on.
  EXPECT_EQ(InfoUtils::AskTagOfHandle("@DB/300/A", old_handle.c_str()), NULL_TAG);  // native mode
  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(InfoUtils::AskTagOfHandle("@DB/300/A", old_handle.c_str()), object_);
  // A current handle resolves alone, but a replaced one also needs the part spec.
  EXPECT_EQ(InfoUtils::AskTagOfHandle(nullptr, old_handle.c_str()), NULL_TAG);
  EXPECT_EQ(QueryRelations::ResolveKey(QueryKey(NULL_TAG, "@DB/300/A", old_handle.c_str())), object_);
  EXPECT_EQ(InfoUtils::AskTagOfHandle("@DB/300/A", nullptr), NULL_TAG);
}

}  // namespace
