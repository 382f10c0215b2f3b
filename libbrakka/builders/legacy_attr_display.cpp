// The placing of attribute displays: at020 adds or refreshes an object's display, at024 finds
// where an object's display goes from its geometry by entity type.
#include <es_solids.h>
#include <facet/facet_topols.h>
#include <gemkor/qw_body.h>
#include <groups.h>
#include <kernel/occurrences.h>
#include <kora/attr_display.h>
#include <kora/collections.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/display_prefs.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/ev_face_surface.h>
#include <kora/legacy_entity_data.h>
#include <kora/located_entities.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/plane_entities.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_object_display.h>
#include <legacy_attr.h>

#include <set>

void at020(const tag_t* object) {
  if (!RM_is_entity_displayable(*object)) return;
  const int type = RM_ask_entity_type(*object);
  if (type == 60 || type == 64) return;
  const tag_t part = PART_ask_part_of_object(*object);
  const tag_t view = part != NULL_TAG && part == CONTEXT_ask_root_part() && !DISPLAY_is_root_null()
                         ? DSS_VIEW_ask_work_view()
                         : NULL_TAG;
  if (ES_add_attribute_display(*object, view)) {
    double point[3];
    at024(object, point);
    ES_edit_att_display_location(*object, point);
  } else {
    ES_edit_att_display_view(*object, view);
  }
}

namespace {

void Centre(const double box[6], double point[3]) {
  for (int i = 0; i < 3; ++i) point[i] = 0.5 * (box[i] + box[i + 3]);
}

}  // namespace

void at024(const tag_t* object, double point[3]) {
  point[0] = point[1] = point[2] = 0.0;
  tag_t current = *object;
  std::set<tag_t> groups;
  for (;;) {
    // Annotations place themselves, whatever entity type their kind has.
    Kora::OM::Object* record = OM_ask_object_of_tag(current);
    if (Kora::OM::IsSubClass(OM_ask_object_class(record), ANNOT_annotationClassId)) {
      static_cast<const Kora::ANNOT_annotation*>(record)->AskLocation(point);
      return;
    }
    const int type = RM_ask_entity_type(current);
    switch (type) {
      case 2:
        ES_ask_coordinates_of_point(current, point);
        return;
      case 3: {
        double ends[6];
        ES_ask_coordinates_of_line(current, ends);
        for (int i = 0; i < 3; ++i) point[i] = 0.5 * (ends[i] + ends[i + 3]);
        return;
      }
      case 4:
      case 162:
        ATP_ask_atp(current, DSS_VIEW_ask_work_vseq(), 0, point);
        return;
      case 5:
      case 6:
      case 9: {
        double limits[2];
        e7009(&current, limits);
        const double t = 0.5 * (limits[0] + limits[1]);
        e7000(&current, &t, point);
        return;
      }
      case 8: {
        double header[11];
        e0831(&current, header);
        for (int i = 0; i < 3; ++i) point[i] = header[8 + i];
        return;
      }
      case 10:
        if (RM_ask_entity_subtype(current) == 0) {
          es1018(&current, point);
        } else {
          es1013(&current, point);
        }
        return;
      case 14: {
        tag_t view = NULL_TAG;
        int n_points = 0;
        double points[12] = {0};
        es1402(&current, &view, &n_points);
        es1412(&current, &n_points, points);
        dss_bndry_ftn_ask_arrow_data(DSS_VIEW_ask_work_view(), view, n_points, points, point);
        return;
      }
      case 15: {
        // A group shows its display at its first live member; one that holds itself shows none.
        if (!groups.insert(current).second) return;
        const tag_t member = GROUP_find_first_member(current, true, true);
        if (member == NULL_TAG) return;
        current = member;
        continue;
      }
      case 29: {
        double start[3], end[3];
        es2901(&current, start, end);
        for (int i = 0; i < 3; ++i) point[i] = 0.5 * (start[i] + end[i]);
        return;
      }
      case 31: {
        double box[6];
        switch (RM_ask_entity_subtype(current)) {
          case 9:
            CAEGEOM_UTILITY_face_ask_bounding_box(current, box);
            break;
          case 10:
            CAEGEOM_UTILITY_edge_ask_bounding_box(current, box);
            break;
          case 12:
            CAEGEOM_UTILITY_body_ask_bounding_box(current, box);
            break;
          default:
            return;
        }
        Centre(box, point);
        return;
      }
      case 34:
        CAEGEOM_UTILITY_meshpoint_ask_coordinates(current, point);
        return;
      case 45:
        ES_ask_csys_origin(current, point);
        return;
      case 46: {
        // The plane data's origin; this host keeps it on the reference plane itself.
        double normal[3];
        if (!ES_ask_plane_data(current, point, normal)) REFPLANE_ask_point(current, point);
        return;
      }
      case ES_SOLID_ENTITY_TYPE: {
        // The box of the body, face or edge as the kernel holds it, untransformed: an occurrence
        // shows where its prototype lies. Lengths come back in the prototype part's units.
        const int kernel_tag = ES_solid_ask_gemkor_tag(current);
        QW_BOX_s kernel_box{};
        if (kernel_tag == 0 || QW_TOPOL_find_box(kernel_tag, &kernel_box) != 0) return;
        const double to_model = Kora::QX::PrototypeFactorsOf(current).to_model;
        double box[6];
        for (int i = 0; i < 6; ++i) box[i] = kernel_box.coord[i] * to_model;
        Centre(box, point);
        return;
      }
      case 71: {
        // A face shows at the middle of its parameter box; one whose surface the evaluator
        // cannot hold has no location.
        int status = 0;
        e8009(&current, &status);
        if (status != 0) return;
        const double u = 0.5 * (srfdat.box[0] + srfdat.box[1]);
        const double v = 0.5 * (srfdat.box[2] + srfdat.box[3]);
        e8000(&u, &v, point, &status);
        return;
      }
      case FACET_ENTITY_TYPE:
        // A faceted body keeps no geometry of its own to place a display by: its query answers
        // the point it is handed, and other objects of the type have no location.
        return;
      case 196:
        DAXIS_ask_point(current, point);
        return;
      case 197: {
        double corners[12];
        DPLANE_ask_end_points(current, corners);
        for (int i = 0; i < 3; ++i) point[i] = corners[i];
        return;
      }
      case 202: {
        double values[12];
        sx_ftn_ask_sxline(current, values);
        for (int i = 0; i < 3; ++i) point[i] = values[9 + i];
        return;
      }
      case 220:
      case 221:
      case 225:
        Kora::Part::AskRoutingModuleRoot()->AskLocation(current, type, point);
        return;
      default:
        if (type <= 0) ERROR_internal(__FILE__, __LINE__, "Unexpected entity type %d", type);
        return;
    }
  }
}
