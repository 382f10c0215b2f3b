// The object manager's unload of a part's objects and the host's transfer of objects between
// parts: the hooks each calls and in what order, what leaves memory, what moves and how kernel
// tags follow the transfer's tag map; and the body reference data class.
#include <kora/cm_bref_data.h>
#include <kora/xfer.h>

#include <string>
#include <vector>

#include "om_test_support.h"

namespace {

using omtest::Widget;

// A stored object that notes every unload and transfer hook called on it.
class Mover : public Kora::OM::StorableObject {
 public:
  Mover(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::StorableObject(class_id, argument) {}
  void cascade_unload() override {
    Note("unload");
    Kora::OM::StorableObject::cascade_unload();
  }
  void cascade_destroy() override {
    Note("destroy");
    Kora::OM::StorableObject::cascade_destroy();
  }
  void prepare_for_transfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) override {
    Note("prepare");
    if (dependent != NULL_TAG) XFER_prepare_dependent(traversal, xfer, dependent);
    Kora::OM::StorableObject::prepare_for_transfer(traversal, xfer);
  }
  void fixup_after_transfer() override {
    Kora::OM::StorableObject::fixup_after_transfer();
    Note("fixup " + std::to_string(OM_ask_owning_part(this)) + " " + std::to_string(body));
  }
  void Note(const std::string& what) { events.push_back(name + ": " + what); }

  int32_t body = 0;  // kernel tag
  tag_t dependent = NULL_TAG;
  std::string name;
  static inline std::vector<std::string> events;
  static inline Kora::OM::AttributeId bodyAttId;
};

Kora::OM::ClassIdentifier MoverClassId = 0;
const Kora::OM::AttributeDescriptor kMoverAttributes[] = {
    {&MoverClassId, &Mover::bodyAttId, "body", nullptr, nullptr, 1, OM_ATT_KI_TAG, 0, 0, 0,
     Kora::OM::AccessMember<&Mover::body>},
};
Kora::OM::ClassRegistrant mover_registrant(
    "OmTest::Mover", 0, nullptr, &MoverClassId, 3000, 0, nullptr, 1, kMoverAttributes, "Kora::OM::StorableObject",
    "OmTest", 0, nullptr, 1, Kora::OM::Object::CustomConstructObjectFunction<Mover>, Kora::OM::Object::SizeOfObjectFunction<Mover>,
    nullptr, 0);

Mover* NewMover(tag_t part, const char* name, int body = 0) {
  auto* mover = static_cast<Mover*>(OM_create_object(MoverClassId));
  OM_set_owning_part(mover, part);
  mover->name = name;
  OM_set_ki_tag(mover, Mover::bodyAttId, body);
  return mover;
}

// The kernel side of the test transfers: kernel body 11 is copied to 22.
void TestKernelFn(XFER_kernel_phase_t phase, OM_xfer_data_s* xfer) {
  Mover::events.push_back(phase == XFER_KERNEL_COPY ? "kernel copy" : "kernel release");
  if (phase == XFER_KERNEL_COPY) xfer->tag_map->Insert(11, 22);
}

class OmUnloadTransferTest : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    Mover::events.clear();
    previous_ = XFER_register_kernel_fn(TestKernelFn);
  }
  void TearDown() override {
    XFER_register_kernel_fn(previous_);
    OmFixture::TearDown();
  }
  XFER_kernel_fn_t previous_ = nullptr;
};

TEST_F(OmUnloadTransferTest, UnloadingAPartRunsUnloadHooksAndNoDestroy) {
  const tag_t other = PART_create("om_unload_other", PART_UNITS_MM);
  Mover* first = NewMover(part_, "first", 5);
  Mover* second = NewMover(part_, "second");
  Widget* owned = omtest::NewWidget();
  OM_set_owning_part(owned, part_);
  OM_set_object_owner(owned, first);
  const tag_t owned_tag = owned->askTag();
  Widget* outside = omtest::NewWidget();  // in another part, referring into the unloaded one
  OM_set_owning_part(outside, other);
  OM_set_tag(outside, Widget::mateAttId, second->askTag());
  CONTEXT_set_work_part(part_);

  const tag_t part = part_;
  PART_unload(part);
  EXPECT_EQ(Mover::events, (std::vector<std::string>{"second: unload", "first: unload"}));  // newest first
  EXPECT_EQ(Widget::destroyed, 0);
  EXPECT_FALSE(PART_is_part(part));
  EXPECT_EQ(TAG_ask_pointer_of_tag(owned_tag), nullptr);
  EXPECT_EQ(OM_ask_tag(outside, Widget::mateAttId), NULL_TAG);
  EXPECT_NE(CONTEXT_ask_work_part(), part);
  EXPECT_NO_THROW(OM_check_world());
  OM_EXPECT_CODE(PART_unload(part), PART_ERR_NOT_A_PART);
}

TEST_F(OmUnloadTransferTest, UnloadingObjectsPassesOverTheDead) {
  Mover* kept = NewMover(part_, "kept");
  Mover* gone = NewMover(part_, "gone");
  const tag_t gone_tag = gone->askTag();
  OM_unload_objects({gone, gone});
  EXPECT_EQ(Mover::events, (std::vector<std::string>{"gone: unload"}));
  EXPECT_EQ(TAG_ask_pointer_of_tag(gone_tag), nullptr);
  EXPECT_EQ(OM_ask_owning_part(kept), part_);
}

TEST_F(OmUnloadTransferTest, TransferPreparesMovesMapsKernelTagsAndFixesUp) {
  const tag_t target = PART_create("om_transfer_target", PART_UNITS_MM);
  Mover* dependent = NewMover(part_, "dependent", 11);
  Mover* first = NewMover(part_, "first", 11);
  first->dependent = dependent->askTag();
  Widget* owned = omtest::NewWidget();
  OM_set_owning_part(owned, part_);
  OM_set_object_owner(owned, first);
  OM_set_ki_tag(owned, Widget::bodyAttId, 11);
  Mover* stays = NewMover(part_, "stays", 11);
  Mover* already = NewMover(target, "already", 11);

  const std::vector<tag_t> moved = XFER_transfer_objects({first->askTag(), already->askTag()}, target);
  EXPECT_EQ(moved, (std::vector<tag_t>{first->askTag(), owned->askTag(), dependent->askTag()}));
  const std::string fixed = "fixup " + std::to_string(target) + " 22";
  EXPECT_EQ(Mover::events, (std::vector<std::string>{"first: prepare", "dependent: prepare", "kernel copy",
                                                     "first: " + fixed, "dependent: " + fixed, "kernel release"}));
  for (Kora::OM::Object* o : std::vector<Kora::OM::Object*>{first, owned, dependent}) {
    EXPECT_EQ(OM_ask_owning_part(o), target);
  }
  EXPECT_EQ(OM_ask_ki_tag(owned, Widget::bodyAttId), 22);
  // What did not travel keeps its part and its kernel tag.
  EXPECT_EQ(OM_ask_owning_part(stays), part_);
  EXPECT_EQ(stays->body, 11);
  EXPECT_EQ(already->body, 11);
  EXPECT_EQ(Widget::destroyed, 0);
}

TEST_F(OmUnloadTransferTest, TransferRefusesANonPartAndMovesNothing) {
  Mover* mover = NewMover(part_, "mover", 11);
  OM_EXPECT_CODE(XFER_transfer_objects({mover->askTag()}, mover->askTag()), PART_ERR_NOT_A_PART);
  OM_EXPECT_CODE(XFER_transfer_objects({NULL_TAG}, part_), OM_ERR_NULL_TAG);
  EXPECT_TRUE(Mover::events.empty());
  EXPECT_EQ(OM_ask_owning_part(mover), part_);
  EXPECT_TRUE(XFER_transfer_objects({mover->askTag()}, part_).empty());  // already there
}

TEST_F(OmUnloadTransferTest, BodyReferenceDataKeepsItsKernelTagsThroughFiling) {
  Kora::CM_BREF_DATA* data = CM_BREF_DATA_create(part_, 101, 102, 103);
  EXPECT_STREQ(OM_ask_class_name(data->askClassId()), "Kora::CM_BREF_DATA");
  EXPECT_EQ(OM_ask_ki_tag(data, Kora::CM_BREF_DATA::partition_markAttId), 103);
  EXPECT_EQ(std::string(Kora::CM_BREF_DATA::partition_markAttId.askName()), "partition_mark");
  CM_BREF_DATA_set(data, 201, 202, 0);
  omtest::LeaveOutPartAttribute(part_);
  std::vector<unsigned char> bytes;
  ASSERT_EQ(OM_file_objects(part_, &bytes), 1);
  const tag_t copy_part = PART_create("om_bref_copy", PART_UNITS_MM);
  const std::vector<Kora::OM::Object*> read = OM_unfile_objects(copy_part, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 1u);
  ASSERT_TRUE(read[0]->IsOfClass(Kora::CM_BREF_DATAClassId));
  const auto* back = static_cast<const Kora::CM_BREF_DATA*>(read[0]);
  EXPECT_EQ(back->body, 201);
  EXPECT_EQ(back->partition, 202);
  EXPECT_EQ(back->partition_mark, 0);
}

}  // namespace
