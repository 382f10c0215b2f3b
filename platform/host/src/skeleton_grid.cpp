// The work-plane grid of each product context: a transient object of the root part, made on the
// first ask and made again when the part's grid has gone (the part closed, or an undo removed it).
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/skeleton_grid.h>

#include <map>
#include <memory>

struct SKELETON_GRID_context_s {
  tag_t part = NULL_TAG;
  tag_t grid = NULL_TAG;
};

namespace Kora::Display {

OM::ClassIdentifier SkeletonGridClassId = 0;

class SkeletonGrid : public OM::TaggedObject {
 public:
  SkeletonGrid(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t m_part = NULL_TAG;
  static OM::AttributeId m_partAttId;
};
OM::AttributeId SkeletonGrid::m_partAttId;

namespace {
const OM::AttributeDescriptor kAttributes[] = {
    {&SkeletonGridClassId, &SkeletonGrid::m_partAttId, "m_part", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&SkeletonGrid::m_part>},
};
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::Display", "Kora::Display::SkeletonGrid", &SkeletonGridClassId, "Kora::OM::TaggedObject",
    OM_CLASS_FLAG_TRANSIENT, 1, kAttributes, OM::Object::CustomConstructObjectFunction<SkeletonGrid>,
    OM::Object::SizeOfObjectFunction<SkeletonGrid>));

// The contexts by root part; a context lives as long as the process, as the display library's do.
std::map<tag_t, std::unique_ptr<SKELETON_GRID_context_s>>& Contexts() {
  static std::map<tag_t, std::unique_ptr<SKELETON_GRID_context_s>> contexts;
  return contexts;
}

SkeletonGrid* GridOfTag(tag_t tag) {
  return tag != NULL_TAG ? dynamic_cast<SkeletonGrid*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

}  // namespace
}  // namespace Kora::Display

SKELETON_GRID_context_p_t SKELETON_GRID_ask_grid_current_product_context() {
  const tag_t root = Kora::Part::Context::GetActiveRootPartTag();
  if (root == NULL_TAG) return nullptr;
  auto& context = Kora::Display::Contexts()[root];
  if (!context) {
    context = std::make_unique<SKELETON_GRID_context_s>();
    context->part = root;
  }
  return context.get();
}

tag_t SKELETON_GRID_ask_grid_tag(SKELETON_GRID_context_p_t context) {
  using Kora::Display::SkeletonGrid;
  if (context == nullptr || !PART_is_part(context->part)) return NULL_TAG;
  SkeletonGrid* grid = Kora::Display::GridOfTag(context->grid);
  if (grid == nullptr || grid->m_part != context->part) {
    grid = static_cast<SkeletonGrid*>(OM_create_object(Kora::Display::SkeletonGridClassId));
    OM_set_owning_part(grid, context->part);
    OM_set_tag(grid, SkeletonGrid::m_partAttId, context->part);
    context->grid = TAG_ask_tag_of_pointer(grid);
  }
  return context->grid;
}

tag_t SKELETON_GRID_ask_part_of_grid(tag_t grid) {
  const Kora::Display::SkeletonGrid* object = Kora::Display::GridOfTag(grid);
  return object != nullptr ? object->m_part : NULL_TAG;
}
