// Dynamic methods and the layer manager: per-class registration found up the base chain, the
// duplicate-method error, class constructors run once their class is known, layer moves that a
// class refuses with its own answer, and the work layer of each part with layers pushed over it.
#include <kora/dynamic_methods.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/part_files.h>
#include <kora/rm.h>
#include <kora/context.h>
#include <kora/undo.h>
#include <kora/rm_transient.h>
#include <support/records_fixture.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace records_test {
namespace {

using Kora::OM::ClassIdentifier;

class Locked : public Kora::RM_transient_object {
 public:
  using Kora::RM_transient_object::RM_transient_object;
};
class Sealed : public Locked {
 public:
  using Locked::Locked;
};
ClassIdentifier LockedClassId = 0;
ClassIdentifier SealedClassId = 0;

Kora::OM::ClassRegistration Registration(const char* name, ClassIdentifier* id, const char* super,
                                         Kora::OM::CreateCallback create, Kora::OM::SizeFunction size) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = super;
  r.schema_module = "Kora::DynamicMethodsTest";
  r.create = create;
  r.size = size;
  return r;
}

Kora::OM::ClassRegistrant g_locked(Registration("Kora::DynTestLocked", &LockedClassId, "Kora::RM_transient_object",
                                                Kora::OM::Object::CustomConstructObjectFunction<Locked>,
                                                Kora::OM::Object::SizeOfObjectFunction<Locked>));
Kora::OM::ClassRegistrant g_sealed(Registration("Kora::DynTestSealed", &SealedClassId, "Kora::DynTestLocked",
                                                Kora::OM::Object::CustomConstructObjectFunction<Sealed>,
                                                Kora::OM::Object::SizeOfObjectFunction<Sealed>));

// Locked entities answer the layer plus 1000 (so the answer shows the layer asked).
void LockedCanMove(Kora::OM::Object*, int layer, int* answer) { *answer = 1000 + layer; }
int g_constructor_calls = 0;
void LockedConstructor(int reason) {
  ++g_constructor_calls;
  if (reason != Kora::OM::CLASS_CONSTRUCTION_REASON) return;
  Kora::Display::LayerManager::CanMoveLayer::Register(LockedClassId, Kora::Display::LayerManager::CanMoveLayerMethod,
                                                      LockedCanMove);
}
struct Hooks {
  Hooks() {
    Kora::OM::AddClassConstructor("Kora::DynTestLocked", LockedConstructor);
    Kora::OM::AddClassConstructor("Kora::DynTestNeverRegistered", LockedConstructor);
  }
} g_hooks;

int RaisedCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

tag_t NewOf(ClassIdentifier class_id, tag_t part) { return RM_init_entity(OM_create_object(class_id), part); }

class DynamicMethodsTest : public RecordsFixture {};

TEST_F(DynamicMethodsTest, MethodsAreFoundUpTheBaseChainAndRegisteredOncePerClass) {
  using Method = Kora::Display::LayerManager::CanMoveLayer;
  const char* name = Kora::Display::LayerManager::CanMoveLayerMethod;
  Kora::OM::OM_run_class_constructors();
  Kora::OM::OM_run_class_constructors();
  EXPECT_EQ(g_constructor_calls, 1) << "once, and only for a known class";
  EXPECT_EQ(Method::Find(LockedClassId, name), &LockedCanMove);
  EXPECT_EQ(Method::Find(SealedClassId, name), &LockedCanMove) << "inherited from the base";
  EXPECT_EQ(Method::Find(Kora::RM_displayable_entityClassId, name), nullptr);
  EXPECT_EQ(Method::Find(LockedClassId, "Kora::Other::Method"), nullptr);

  EXPECT_EQ(RaisedCode([] { LockedConstructor(Kora::OM::CLASS_CONSTRUCTION_REASON); }), OM_ERR_DUPLICATE_METHOD);
  auto other = [](Kora::OM::Object*, int, int* answer) { *answer = 0; };
  EXPECT_EQ(RaisedCode([&] { Method::Register(LockedClassId, name, other); }), OM_ERR_DUPLICATE_METHOD)
      << "whatever the function";
  EXPECT_EQ(Method::Find(LockedClassId, name), &LockedCanMove) << "the first registration stays";
  // A subclass may supply its own.
  Method::Register(SealedClassId, name, other);
  EXPECT_EQ(Method::Find(SealedClassId, name), +other);
  EXPECT_EQ(RaisedCode([&] { Method::Register(0, name, other); }), OM_ERR_BAD_METHOD);
  EXPECT_EQ(RaisedCode([&] { Method::Register(LockedClassId, nullptr, other); }), OM_ERR_BAD_METHOD);
}

TEST_F(DynamicMethodsTest, LayerManagerAsksTheClassBeforeAMove) {
  using Kora::Display::LayerManager;
  const tag_t locked = NewOf(LockedClassId, part_);
  const tag_t plain = NewEntity(part_);
  EXPECT_EQ(LayerManager::MoveToLayer(locked, 5), 1005);
  EXPECT_EQ(LayerManager::AskLayer(locked), 0);
  EXPECT_EQ(LayerManager::MoveToLayer(plain, 5), 0);
  EXPECT_EQ(LayerManager::AskLayer(plain), 5);
  EXPECT_EQ(LayerManager::MoveToLayer(plain, 5), 0) << "already there";
  EXPECT_EQ(LayerManager::MoveToLayer(plain, LAYER_SYSTEM_MAX + 1), LAYER_ERR_BAD_LAYER);
  EXPECT_EQ(LayerManager::MoveToLayer(plain, -1), LAYER_ERR_BAD_LAYER);
  EXPECT_EQ(LayerManager::AskLayer(plain), 5);
  // A system layer holds the entity, and no layer mask reaches it there.
  unsigned int every_layer[LAYER_MASK_WORDS];
  std::fill(every_layer, every_layer + LAYER_MASK_WORDS, ~0u);
  every_layer[0] &= ~1u;  // not the entities on no layer of their own
  EXPECT_EQ(ES_cycle_entities_by_layer(part_, every_layer, NULL_TAG), plain);
  EXPECT_EQ(LayerManager::MoveToLayer(plain, 271), 0);
  EXPECT_EQ(LayerManager::AskLayer(plain), 271);
  EXPECT_EQ(ES_cycle_entities_by_layer(part_, every_layer, NULL_TAG), NULL_TAG);
  EXPECT_EQ(LayerManager::MoveToLayer(NULL_TAG, 1), LAYER_ERR_NOT_ENTITY);
  EXPECT_EQ(LayerManager::MoveToLayer(part_, 1), LAYER_ERR_NOT_ENTITY);
  OM_delete_object_of_tag(plain);
  EXPECT_EQ(LayerManager::AskLayer(plain), 0);
}

// Each part keeps its own work layer, and the work layer is the work part's; a quiet push stands
// over it without changing any part, whatever part becomes the work part meanwhile.
TEST_F(DynamicMethodsTest, EachPartHasItsOwnWorkLayerAndPushesStandOverIt) {
  const tag_t first = NewPart("layers_first", PART_UNITS_MM);
  LAYER_set_work_layer(7);
  const tag_t second = NewPart("layers_second", PART_UNITS_MM);
  EXPECT_EQ(LAYER_ask_work_layer(), 1);
  LAYER_set_work_layer(3);
  EXPECT_EQ(LAYER_ask_work_layer_of_part(first), 7);
  CONTEXT_set_work_part(first);
  EXPECT_EQ(LAYER_ask_work_layer(), 7);
  EXPECT_EQ(ErrorCodeOf([] { LAYER_set_work_layer(LAYER_MAX + 1); }), LAYER_ERR_BAD_LAYER);
  EXPECT_EQ(ErrorCodeOf([] { LAYER_set_work_layer(0); }), LAYER_ERR_BAD_LAYER);

  // A change of the work layer is undone with the part; a push changes no part.
  CONTEXT_set_work_part(second);
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "layer", &status);
  {
    const Kora::Display::QuietWorkLayerPush pushed(12);
    CONTEXT_set_work_part(first);
    EXPECT_EQ(LAYER_ask_work_layer(), 12);
    EXPECT_EQ(ErrorCodeOf([] { LAYER_push_work_layer_quiet(LAYER_MAX + 1); }), LAYER_ERR_BAD_LAYER);
    EXPECT_EQ(LAYER_ask_pushed_work_layer_count(), 1);
  }
  EXPECT_EQ(LAYER_ask_work_layer(), 7);
  EXPECT_EQ(LAYER_ask_work_layer_of_part(second), 3);
  EXPECT_EQ(ErrorCodeOf([] { LAYER_pop_work_layer_quiet(); }), LAYER_ERR_NOTHING_PUSHED);
  CONTEXT_set_work_part(second);
  LAYER_set_work_layer(9);
  EXPECT_EQ(LAYER_ask_work_layer(), 9);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  EXPECT_EQ(LAYER_ask_work_layer_of_part(second), 3);

  // Saved with the part; a part that was never given one, and no work part at all, answer 1.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("layers_first_" + std::to_string(::getpid()) + ".kprt")).string();
  ASSERT_EQ(PART_save(first, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(first);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(file);
  EXPECT_EQ(LAYER_ask_work_layer_of_part(reopened), 7);
  EXPECT_EQ(LAYER_ask_work_layer_of_part(part_), 1);
  CONTEXT_set_work_part(NULL_TAG);
  EXPECT_EQ(LAYER_ask_work_layer(), 1);
  EXPECT_EQ(ErrorCodeOf([] { LAYER_set_work_layer(4); }), LAYER_ERR_NO_WORK_PART);
}

}  // namespace
}  // namespace records_test
