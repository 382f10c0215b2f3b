// Usage types of product interfaces: reading, storing and testing an interface's usage type, the
// conversions between stored values, the host dialog's list and its localised texts, and whether
// the work part's selection rule is to be obeyed.
#include <kora/context.h>
#include <kora/l10n.h>
#include <kora/om.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/sm.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_usage.h>


using Kora::ProdInt::InterfaceObject;

namespace {

// Converts usage types between stored values, dialog list positions and localised texts, and
// reads, stores and tests them on interface objects. The conversions are arithmetic on the enum:
// output, input and key performance interface must stay consecutive in that order, because a list
// position is the stored value minus that of output. Output is also the fallback for values
// outside the three and for tags that name no interface object. The tests and the scan of the work
// part's interfaces all read through the same getter, so they share that fallback.
constexpr JA_PRODINT_OBJ_interface_usage_type kUsageUnknown = JA_PRODINT_OBJ_interface_usage_type_Unknown;
constexpr JA_PRODINT_OBJ_interface_usage_type kUsageOutput = JA_PRODINT_OBJ_interface_usage_type_Output;
constexpr JA_PRODINT_OBJ_interface_usage_type kUsageInput = JA_PRODINT_OBJ_interface_usage_type_Input;
constexpr JA_PRODINT_OBJ_interface_usage_type kUsageKpi = JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface;

}  // namespace

// The unknown type is not among the accepted values, so it comes back as output too.
JA_PRODINT_OBJ_interface_usage_type PROD_INT_ConvertIndexToInterfaceUsageType(int index) {
  return index == kUsageOutput || index == kUsageInput || index == kUsageKpi
             ? static_cast<JA_PRODINT_OBJ_interface_usage_type>(index)
             : kUsageOutput;
}

Kora::UString PROD_INT_ConvertIndexToUsageTypeString(int index) {
  struct ListText {
    const char* key;
    const char* text;
  };
  // The rows follow the enum order, since the index minus the value of output picks the row.
  static const ListText kTexts[] = {
      {"Interface Object List Column 2 title first type", "Output"},
      {"Interface Object List Column 2 title second type", "Input"},
      {"Interface Object List Column 2 title third type", "Key Performance Interface"},
  };
  // Keeps the subtraction below within the three rows; anything outside gives an empty text, not
  // the output text.
  if (index < kUsageOutput || index > kUsageKpi) return Kora::UString();
  const ListText& t = kTexts[index - kUsageOutput];
  return Kora::System::L10N::Localize("prod_int", t.key, t.text, "Modeling:Tools->Product Interface");
}

int ConvertInterfaceUsageTypeToUIEnum(int usage) {
  return usage == kUsageInput || usage == kUsageKpi ? usage - kUsageOutput : 0;
}

// Position 1 gives input and 2 gives key performance interface; 0, negative positions and 3 or
// more give output.
int ConvertUIEnumToInterfaceUsageType(int index) { return index == 1 || index == 2 ? index + kUsageOutput : kUsageOutput; }

// ---- Usage types of interface objects ---------------------------------------------------------------

JA_PRODINT_OBJ_interface_usage_type PROD_INT_GetInterfaceUsageType(tag_t interface_object) {
  const InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(interface_object);
  return object != nullptr ? object->GetInterfaceUsageType() : kUsageOutput;
}

void PROD_INT_SetInterfaceUsageType(InterfaceObject* interface_object, JA_PRODINT_OBJ_interface_usage_type usage) {
  if (interface_object == nullptr) return;
  // The setters log the object for undo first (once per undo step).
  interface_object->SetInterfaceUsageType(usage);
  interface_object->SetIsModifiedStatus(1);
  // Runs after the new values are stored, so the part and the navigator are told of the finished
  // change.
  PART_note_object_modified(interface_object->askTag());
  PN_notify_object_updated(interface_object->askTag());
}

bool PROD_INT_IsInputOfInterfaceUsageType(tag_t interface_object) {
  return interface_object != NULL_TAG && PROD_INT_GetInterfaceUsageType(interface_object) == kUsageInput;
}

bool PROD_INT_IsKPIOfInterfaceUsageType(tag_t interface_object) {
  return interface_object != NULL_TAG && PROD_INT_GetInterfaceUsageType(interface_object) == kUsageKpi;
}

bool PROD_INT_IsOutputOfInterfaceUsageType(tag_t interface_object) {
  // Without this test a null tag would count as output, because the getter answers output for it.
  if (interface_object == NULL_TAG) return false;
  const int usage = PROD_INT_GetInterfaceUsageType(interface_object);
  return usage == kUsageUnknown || usage == kUsageOutput;
}

// The customer default decides first; if it is off or cannot be read, one loaded input or key
// performance interface in the work part is enough.
bool PROD_INT_ObeyKDPDCustomerDefault() {
  bool enabled = false;
  if (PMAN_ask_logical("Assemblies_EnableProductInterfaceType", &enabled) == 0 && enabled) return true;
  const Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(CONTEXT_ask_work_part());
  if (set == nullptr) return false;
  tag_t* members = nullptr;
  const int count = set->ask_contents(&members);
  bool obey = false;
  for (int i = 0; i < count && !obey; ++i) {
    const Kora::OM::Object* loaded = members[i] != NULL_TAG ? TAG_ask_pointer_of_tag(members[i]) : nullptr;
    // Stubs are passed over, so an input interface that is not loaded does not count.
    if (loaded == nullptr || OM_is_stub(loaded)) continue;
    const int usage = PROD_INT_GetInterfaceUsageType(members[i]);
    obey = usage == kUsageInput || usage == kUsageKpi;
  }
  SM_free(members);
  return obey;
}
