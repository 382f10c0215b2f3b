// The icon name the relations browser shows for the object of a graph node: a feature's comes from
// its parameters, any other object's from its own class.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/object_icons.h>
#include <kora/om.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include "links_graph.h"
#include "links_query_utils.h"

namespace Kora::Assy::Linkra {

QueryString QueryUtils::GetTargetTerminusIcon(const QvTerminusObject& node) {
  QueryString icon;
  const QvId* id = node.GetQvId();
  const tag_t tag = id != nullptr ? id->GetTag() : NULL_TAG;
  if (tag == NULL_TAG || !TAG_ask_tag_loaded(tag)) return icon;
  if (MACH__checking_level > 0) OM_check_tag_class_("Assy_Linkra_QueryUtils", 537, tag, OM::MethodicObjectClassId);
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (FREC_is_frec(tag)) {
    object = FREC_ask_parms_of_frec(tag);
    if (object == nullptr) return icon;
  }
  char* name = OM_ask_icon_name(object);
  icon = name;
  SM_free(name);
  return icon;
}

}  // namespace Kora::Assy::Linkra
