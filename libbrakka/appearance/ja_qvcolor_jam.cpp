// The binding unit of "QVOpen.QVColor", the id class of colour objects: its number ("Id"), its
// name ("Label") and its RGB ("GetRgb"), journalled on the colour itself.
#include <ja_color.h>
#include <ja_frame.h>
#include <kora/sm.h>

#include <cstddef>

namespace {

using namespace Kora::Automation;

// Set when the class is initialised; the description of GetRgb holds its address and so finds the
// struct type later.
JAM_type_struct_s* g_rgb_type = nullptr;

void ja_qvcolor_initialise_class();
void ja_qvcolor_destroy_class() { JAM_destroy_class("QVOpen.QVColor", "QVOpen.Object"); }

Binding g_binding{"QVOpen.QVColor", "QVOpen.Object", "ja_qvcolor_jam", ja_qvcolor_initialise_class};

// "Id" and "Label" are described as getters and "GetRgb" as a method. The registration table
// follows the same split, with 1 in the rows of the getters and 0 in the row of the method.
const Member kGetId = Getter("Id", ResultInt("index"));
const Member kGetLabel = Getter("Label", ResultString("label"));
const Member kGetRgb = Method("GetRgb", {ResultStruct("rgb", &g_rgb_type)});
using IdMember = Wrapped<&JAX_COLOR_get_ID, g_binding, kGetId, __LINE__>;
using LabelMember = Wrapped<&JAX_COLOR_get_label, g_binding, kGetLabel, __LINE__>;
using RgbMember = Wrapped<&JAX_COLOR_get_rgb, g_binding, kGetRgb, __LINE__>;

// A colour prints its index and its label.
void ja_qvcolor_print_test_data(const void* value_address, const char*, int flag) {
  // The address leads to the colour's int value, not to an object tag, because colours belong to
  // an id class.
  const int color = *static_cast<const int*>(value_address);
  PrintMethod(g_binding, "Id", __LINE__, [&] {
    int index = 0;
    const int status = JAX_COLOR_get_ID(color, &index);
    // Printed only on success: when the colour's name is not found in the palette, the index comes
    // back as -1 with an error status, and that -1 must not appear as a result.
    if (status == 0) JAM_test_print_param_int(index, "index", flag);
    return status;
  });
  PrintMethod(g_binding, "Label", __LINE__, [&] {
    char* label = nullptr;
    const int status = JAX_COLOR_get_label(color, &label);
    if (status == 0) JAM_test_print_param_string(label, "label", flag);
    // The label is a copy made for this call by JAX_COLOR_get_label, so it is released here once
    // it has been printed.
    SM_free(label);
    return status;
  });
}

void ja_qvcolor_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  // The creator object supplies the text that recreates a colour in a journal, a "Colors.Find"
  // call on the work part with the quoted colour name as its argument.
  g_binding.type = JAM_create_idclass("QVOpen.QVColor", Kora::JAUTL::QVColorIdClassCreator::Instance());
  // Size and offsets are taken from the C++ struct, so reordering its fields needs no change here,
  // but a renamed or added field does.
  g_rgb_type = JAM_create_struct("QVOpen.QVColor.Rgb", sizeof(Kora::JAM::QVColorRgb),
                                 {{"R", offsetof(Kora::JAM::QVColorRgb, R)},
                                  {"G", offsetof(Kora::JAM::QVColorRgb, G)},
                                  {"B", offsetof(Kora::JAM::QVColorRgb, B)}});
  JAM_test_register_print_fn("QVOpen.QVColor", ja_qvcolor_print_test_data);
}

// One template serves both the journalled and the plain interface; the flag is passed on to Call,
// and the arguments are the same in either case.
template <bool Journalling>
class QVColorImpl : public Kora::ColorJA::QVColor_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::ColorJA::kQVColorInterfaceId; }
  int get_ID(int color, int* index) override { return IdMember::Call<Journalling>(color, index); }
  int get_label(int color, char** label) override { return LabelMember::Call<Journalling>(color, label); }
  int get_rgb(int color, Kora::JAM::QVColorRgb* rgb) override { return RgbMember::Call<Journalling>(color, rgb); }
};

QVColorImpl<true> g_journalled;
QVColorImpl<false> g_unjournalled;

// Stands after the binding, the descriptions and both implementations so that they are initialised
// before it uses them.
BindingRegistration g_registration("QVOpen.QVColor", &g_journalled, &g_unjournalled,
                                   {{1, "Id", IdMember::Replay},
                                    {1, "Label", LabelMember::Replay},
                                    {0, "GetRgb", RgbMember::Replay}},
                                   ja_qvcolor_initialise_class, ja_qvcolor_destroy_class);

}  // namespace

extern "C" int XJA_COLOR_get_ID(int color, int* index) { return IdMember::Entry(color, index); }
extern "C" int XJA_COLOR_get_label(int color, char** label) { return LabelMember::Entry(color, label); }
extern "C" int XJA_COLOR_get_rgb(int color, Kora::JAM::QVColorRgb* rgb) { return RgbMember::Entry(color, rgb); }
