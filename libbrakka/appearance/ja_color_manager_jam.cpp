// The binding unit of "QVOpen.ColorManager": a part's colours found by name ("Find") or by
// number ("Find1"), journalled on the part's tag.
#include <ja_color.h>
#include <ja_frame.h>

namespace {

using namespace Kora::Automation;

// Null until the initialiser below has run. The method descriptions take its address rather than
// its value, so they can be built during static initialisation and still see the class once it is
// known.
JAM_type_class_s* g_color_type = nullptr;

void ja_color_manager_initialise_class();
void ja_color_manager_destroy_class() { JAM_destroy_class("QVOpen.ColorManager", "QVOpen.Object"); }

Binding g_binding{"QVOpen.ColorManager", "QVOpen.Object", "ja_color_manager_jam", ja_color_manager_initialise_class};

// The parameters stand in the order of the implementation function's arguments after the part tag:
// the input first, then the result.
const Member kFind = Method("Find", {InUtf8String("name"), ResultIdClass("color", &g_color_type)});
const Member kFind1 = Method("Find1", {InInt("id"), ResultIdClass("color", &g_color_type)});
using FindMember = Wrapped<&JAX_COLOR_find, g_binding, kFind, __LINE__>;
using Find1Member = Wrapped<&JAX_COLOR_find1, g_binding, kFind1, __LINE__>;

void ja_color_manager_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, {});
}

void ja_color_manager_initialise_class() {
  // A false answer ends the initialiser before any type is created or declared.
  if (!BeginClassInitialisation(g_binding)) return;
  // The class of the results has its own initialiser run before its type is looked up for the two
  // method descriptions.
  Kora::JAM::FileInitializer::Initialize("QVOpen.QVColor");
  g_color_type = JAM_lookup_or_create_class("QVOpen.QVColor");
  g_binding.type = JAM_create_class("QVOpen.ColorManager", "QVOpen.Object");
  JAM_declare_ownership(JAM_lookup_or_create_class("QVOpen.BasePart"), g_binding.type, "Colors");
  JAM_test_register_print_fn("QVOpen.ColorManager", ja_color_manager_print_test_data);
}

// The flag only selects which form of the wrapped call is compiled in; both forms reach the same
// implementation functions.
template <bool Journalling>
class ColorManagerImpl : public Kora::ColorJA::ColorManager_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::ColorJA::kColorManagerInterfaceId; }
  int Find(tag_t part, const char* name, int* color) override {
    return FindMember::Call<Journalling>(part, name, color);
  }
  int Find1(tag_t part, int id, int* color) override { return Find1Member::Call<Journalling>(part, id, color); }
};

ColorManagerImpl<true> g_journalled;
ColorManagerImpl<false> g_unjournalled;

// Globals of one unit are initialised from top to bottom, so this registration stands below the
// binding, the member descriptions and the two implementations it refers to.
BindingRegistration g_registration("QVOpen.ColorManager", &g_journalled, &g_unjournalled,
                                   {{0, "Find", FindMember::Replay}, {0, "Find1", Find1Member::Replay}},
                                   ja_color_manager_initialise_class, ja_color_manager_destroy_class);

}  // namespace

extern "C" int X0JA_COLOR_find(tag_t part, const char* name, int* color) { return FindMember::Entry(part, name, color); }
extern "C" int X1JA_COLOR_find(tag_t part, int id, int* color) { return Find1Member::Entry(part, id, color); }
