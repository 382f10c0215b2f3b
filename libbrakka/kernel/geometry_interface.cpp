// Tells the host geometry library how to know solid edges and faces and their kernel entities,
// and decides which host edges and faces the queries answer through the library's interfaces.
#include <entity/solid_topol.h>
#include <gemkor/qw_types.h>
#include <kernel/geometry_interface.h>
#include <kernel/occurrences.h>
#include <kora/geometry_if.h>
#include <kora/om.h>
#include <qx_queries.h>

namespace {

using namespace Kora::QX;

// 5002 for a solid edge entity (or an occurrence of one), 5004 for a solid face, else 0.
int SolidClassOf(tag_t entity) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(PrototypeOf(entity));
  if (object == nullptr) return 0;
  if (Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::EdgeClassId)) return QW_CLASS_edge;
  if (Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::FaceClassId)) return QW_CLASS_face;
  return 0;
}

int SolidTopolOf(tag_t entity, int* kernel_tag) {
  *kernel_tag = 0;
  const int cls = SolidClassOf(entity);
  if (cls != 0) *kernel_tag = QX_ask_ptag_of_qk_eid(entity);
  return cls;
}

}  // namespace

void QX_register_geometry_interface() { Kora::Geometry::RegisterSolidTopolFn(SolidTopolOf); }

namespace {
// The host geometry library tells solid edges and faces through the library from the moment the
// library loads.
struct GeometryInterfaceRegistrar {
  GeometryInterfaceRegistrar() { QX_register_geometry_interface(); }
} g_geometry_interface_registrar;
}  // namespace

namespace Kora::QX {

bool IsInterfaceEdge(tag_t edge) {
  if (!Kora::Geometry::Factory::IsEdge(edge)) return false;
  return SolidClassOf(edge) != QW_CLASS_edge || Kora::Geometry::UseInterfacesForSolidsInAutoTests();
}

bool IsInterfaceFace(tag_t face) {
  if (!Kora::Geometry::Factory::IsFace(face)) return false;
  return SolidClassOf(face) != QW_CLASS_face || Kora::Geometry::UseInterfacesForSolidsInAutoTests();
}

}  // namespace Kora::QX
