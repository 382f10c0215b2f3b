// Foreign surfaces declared on faces of the kernel stand-in.
#include <gemkor/qw_foreign.h>

#include "kernel_internal.h"

using namespace gemkor;

QW_ERROR_code_t QW_FACE__make_surf_foreign(int face, int* surf) {
  return call("QW_FACE__make_surf_foreign", "DFFSFA", [&] {
    if (surf == nullptr) fail(QW_ERROR_bad_value);
    need_topol(face, Kind::face);
    const int geometry = attached_geometry(face);
    if (geometry == 0) fail(QW_ERROR_wrong_class, face);
    need(geometry).cls = QW_CLASS_fsurf;
    *surf = geometry;
  });
}
