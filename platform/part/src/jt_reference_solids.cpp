// The JT reference manager's entries of imported solids, keyed by the JT tracking attributes
// that the import put on their kernel bodies, so that a later import or query finds the solid
// that a JT body became.
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <kora/bref.h>
#include <kora/part_foreign.h>
#include <kora/qx_jt_att.h>

#include <string>

namespace Kora::Part {

namespace {

constexpr int kSolidType = 70;

// The first attribute of the definition on the body, 0 when none.
int FirstAttrib(int body, int attdef) {
  int attrib = 0;
  if (attdef == 0 || QW_ENTITY_ask_first_attrib(body, attdef, &attrib) != 0) return 0;
  return attrib;
}

std::string NodeName(int body) {
  const int attrib = FirstAttrib(body, QX_JT_ATT_GetVisNodeNameTrackingAttdef());
  char* text = nullptr;
  if (attrib == 0 || QW_ATTRIB_ask_ustring(attrib, 0, &text) != 0 || text == nullptr) return {};
  std::string name(text);
  QW_MEMORY_free(text);
  return name;
}

}  // namespace

void JtReferenceManager::ProcessSolidRefIdAttributes(const std::vector<tag_t>& solids, bool is_qy) {
  for (tag_t solid : solids) {
    const int body = BREF_ask_kernel_tag_of_solid(solid);
    if (body == 0) continue;
    const int attrib = FirstAttrib(body, QX_JT_ATT_GetReferenceIdTrackingAttdef());
    int reference = 0;
    if (attrib == 0 || QW_ATTRIB_ask_nth_int(attrib, 0, 0, &reference) != 0) continue;
    const std::string key =
        std::string(is_qy ? "QY BODY:" : "JT BODY:") + NodeName(body) + ":" + std::to_string(reference);
    auto* object = static_cast<OM::TaggedObject*>(TAG_ask_pointer_of_tag(solid));
    if (object != nullptr) InsertJtRefToQvObject(key.c_str(), kSolidType, object);
  }
}

}  // namespace Kora::Part
