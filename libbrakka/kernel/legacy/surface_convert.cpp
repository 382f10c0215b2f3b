// Host surfaces to kernel surfaces and back: planes, datum planes and the surfaces of legacy faces
// made as kernel analytic, B- and offset surfaces in kernel units (surfaces of revolution and
// extruded surfaces as B-surfaces of their swept generators), copies of solid faces' surfaces,
// and kernel surface data read back in model units.
#include <es_records.h>
#include <es_solid_forms.h>
#include <es_solids.h>
#include <es_surface_records.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_surfaces.h>
#include <gemkor/ki_swept_surfaces.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_types.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/datum_planes.h>
#include <kora/es_geom_entities.h>
#include <kora/evaluators.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_faces.h>
#include <kora/part_structure.h>
#include <kora/plane_entities.h>
#include <kora/rm_records.h>
#include <qx_blends.h>
#include <qx_bsurface.h>
#include <qx_legacy_geometry.h>
#include <qx_occurrences.h>
#include <qx_queries.h>
#include <qx_surfaces.h>
#include <qxerr.h>

namespace {

// Turns host planes, datum planes, legacy faces and surface records into kernel surfaces, and
// reads kernel surfaces back in model units. qxsusu picks the route by entity type and face
// subtype; analytic shapes end in the small makers (qxcysu, qxcosu, qxspsu), which scale lengths
// to kernel units, so callers hand them model units. Swept shapes go through a temporary profile
// curve, and offsets through a temporary base surface that is deleted once used. Results come back
// as a kernel tag, a type and a status. Failures pass through qxerr and the shared vkierr record,
// so a zero status alone does not mean success.
constexpr int kPlaneType = 46;
constexpr double kDegree = 0.01745329251994328;
constexpr int kOffsetSubtype = 65;
constexpr int kForeignSubtype = 66;

double ToKernel() { return qxsfac.model_to_kernel; }
double ToModel() { return qxsfac.kernel_to_model; }

// Works one component at a time, so source and target may be the same array, as in qxoupl and
// qxousu.
void Scaled(const double* from, double factor, double* to) {
  for (int i = 0; i < 3; ++i) to[i] = from[i] * factor;
}

// Hands the status of an older-interface call to the dispatcher: true when the routine goes on.
bool Checked(int* status) {
  // The hand-over comes first, because the test below reads the flag and the status as they stand
  // after it.
  qxerr(status);
  return vkierr.flag == QXERR_FLAG_NONE && *status == 0;
}

// The kind of a kernel surface as the older interface reports it (0 when it cannot say).
int KindOf(int surface, int* sense, int* status) {
  int kind = 0;
  // The geometry outputs are passed as null since the kind and sense are all that is wanted here.
  KI_outsur(&surface, &kind, nullptr, nullptr, nullptr, nullptr, sense, status);
  return Checked(status) ? kind : 0;
}

// The frame rows, origin and one value of a cylinder, cone or sphere entity.
struct AnalyticData {
  double matrix[9];
  double origin[3];
  double value = 0.0;
};

// Values stay in model units. The callers use the third row of the matrix, at index 6, as the
// axis.
AnalyticData Read(tag_t entity, bool cone) {
  AnalyticData d;
  es0016(&entity, d.matrix);
  es1612(&entity, d.origin);
  if (cone) {
    es1713(&entity, &d.value);  // the half angle, radians
  } else {
    es1613(&entity, &d.value);  // the radius
  }
  return d;
}

void BSurfaceOf(tag_t entity, int* surface, int* type, int* status) {
  BSRF_data_s* data = es4350(entity);
  if (!data) {
    vkierr.context = QXERR_CONTEXT_BSURFACE;
    *status = QXSU_ERR_NO_BSURFACE_DATA;
    *type = 0;
    return;
  }
  qxbss1(data, surface, status);
  // The record goes to ev4350 whether or not the surface was made, so the status is looked at
  // afterwards.
  ev4350(data);
  *type = *status == 0 ? QW_CLASS_bsurf : 0;
}

// Applies a kernel transform to the entity and deletes the transform.
bool Moved(int entity, int transform, int* status) {
  KI_apptra(&entity, &transform, status);
  // The transform is deleted before the status is examined, so a failed move does not leave it
  // behind. The entity stays with the caller either way.
  Kora::QX::DeleteKernelEntity(transform);
  return Checked(status);
}

// The kernel B-surface of a surface of revolution (subtype 19) or an extruded surface (20): the
// generating curve as a parametric kernel curve, turned about the axis or moved along the
// direction over the entity's range of values (radians or model lengths).
void SweptSurfaceOf(const tag_t* entity, bool revolution, int* surface, int* type, int* status) {
  tag_t record = NULL_TAG;
  es7111(entity, &record);
  const int first = 1;
  tag_t generator = NULL_TAG;
  // The count is asked first, so that item 1 is requested just when the record has one; otherwise
  // the generator stays null and is refused below.
  if (es1630(&record) >= first) es1640(&record, &first, &generator);
  if (generator == NULL_TAG) {
    *status = QXSU_ERR_NOT_A_SURFACE;
    return;
  }
  int curve = 0;
  double start_point[3] = {0, 0, 0}, end_point[3] = {0, 0, 0};
  *status = 0;
  qxcucu(&generator, &curve, start_point, end_point, status);
  if (*status == 0 && curve == 0) {
    // A generator of no curve type: nothing was asked of the kernel.
    *status = QXSU_ERR_NOT_A_SURFACE;
    return;
  }
  qxerr(status);
  if (vkierr.flag != QXERR_FLAG_NONE || *status != 0) {
    // An error can be flagged even though a curve was made, so the curve is deleted on this path
    // too.
    Kora::QX::DeleteKernelEntity(curve);
    return;
  }
  int profile = 0;
  // The curve is limited to the generator's two end points. It is a temporary and goes as soon as
  // the call returns, before the result is tested.
  KI_crcupc(&curve, start_point, end_point, &profile, status);
  Kora::QX::DeleteKernelEntity(curve);
  if (!Checked(status)) return;

  double range[4];
  es7153(&record, range);
  // The last two of the four values bound the sweep, as angles for a revolution and as model
  // lengths for an extrusion.
  double start = range[2];
  const double end = range[3];
  double direction[3];
  es1711(&record, direction);
  double axis_point[3] = {0, 0, 0};
  if (revolution) {
    double point[3];
    es1612(&record, point);
    // The axis point is a position and needs kernel units; the direction is passed on unscaled.
    Scaled(point, ToKernel(), axis_point);
  }
  const double zero = 0.0;
  const bool start_zero = h805(&start, &zero) == 1, end_zero = h805(&end, &zero) == 1;
  // The generator stands at value 0, so the ends decide whether it must move first. From 0 to 40
  // it stays and sweeps 40. From 10 to 40 it is moved by 10 and swept by 30.
  if (start_zero && end_zero) {
    start = -start;
  } else if (!start_zero && !end_zero) {
    // Both ends away from zero: the curve starts where the range starts.
    int transform = 0;
    if (revolution) {
      KI_crerot(axis_point, direction, &start, &transform, status);
    } else {
      qxtmat(direction, &start, &transform, status);
    }
    if (!Checked(status) || !Moved(profile, transform, status)) {
      // From here on the profile is this routine's own, so a failed move must delete it before
      // leaving.
      Kora::QX::DeleteKernelEntity(profile);
      return;
    }
  } else if (end_zero) {
    // With the end at 0 the profile stays where it is and sweeps back towards the start: from -30
    // to 0, start becomes 30 and the swept amount is 0 - 30 = -30.
    start = -start;
  }
  const double swept = end - start;
  int made = 0;
  if (revolution) {
    KI_crsips(&profile, axis_point, direction, &swept, &made, status);
  } else {
    // The extrusion vector is a length along the direction, so it is scaled here, while the angle
    // of a revolution is passed as it is.
    const double vector[3] = {swept * ToKernel() * direction[0], swept * ToKernel() * direction[1],
                              swept * ToKernel() * direction[2]};
    KI_crseps(&profile, vector, &made, status);
  }
  // The profile is no longer needed whatever the sweep answered, so it is deleted ahead of the
  // check.
  Kora::QX::DeleteKernelEntity(profile);
  if (!Checked(status)) return;
  *surface = made;
  *type = QW_CLASS_bsurf;
}

}  // namespace

// Chooses by the type of the underlying record and not by the entity's own subtype. This lets
// qxsusu pass an offset face and get its base surface.
void Kora::QX::KernelSurfaceOfSurfaceEntity(tag_t entity, int* surface, int* type, int* status) {
  tag_t record = NULL_TAG;
  es7111(&entity, &record);
  int record_type = 0, subtype = 0;
  rm515(&record, &record_type, &subtype);
  switch (record_type) {
    case ES_TYPE_CYLINDER: {
      const AnalyticData d = Read(record, false);
      // The makers take a diameter and halve it again: a radius of 5 goes in as 10 and reaches the
      // kernel as 5 times the unit factor.
      const double diameter = 2.0 * d.value;
      qxcysu(d.origin, d.matrix + 6, &diameter, surface, status);
      *type = QW_CLASS_cyl;
      return;
    }
    case ES_TYPE_CONE: {
      const AnalyticData d = Read(record, true);
      // The record holds the half angle in radians but qxcosu expects degrees, so about 0.5236 is
      // passed as 30. A zero diameter puts the given point at the apex.
      const double diameter = 0.0, degrees = d.value / kDegree;
      qxcosu(d.origin, d.matrix + 6, &diameter, &degrees, surface, status);
      *type = QW_CLASS_cone;
      return;
    }
    case ES_TYPE_SPHERE: {
      const AnalyticData d = Read(record, false);
      const double diameter = 2.0 * d.value;
      qxspsu(d.origin, &diameter, surface, status);
      *type = QW_CLASS_sphere;
      return;
    }
    case ES_TYPE_BSURF:
      BSurfaceOf(record, surface, type, status);
      return;
    case ES_TYPE_SURF_OF_REV:
    case ES_TYPE_TABCYL:
      // The makers read the record through the entity themselves.
      SweptSurfaceOf(&entity, record_type == ES_TYPE_SURF_OF_REV, surface, type, status);
      return;
    case ES_TYPE_FOREIGN_SURFACE:
      qxfgsu(&entity, surface, type, status);
      return;
    default:
      *status = QXSU_ERR_NOT_A_SURFACE;
      return;
  }
}

void qxsusu(const tag_t* entity, int* surface, int* type, int* status) {
  vkierr.context = QXERR_CONTEXT_SURFACE_TYPE;
  int entity_type = 0, subtype = 0;
  // An occurrence of a datum plane answers where the occurrence places it.
  const tag_t prototype = DPLANE_is_datum_plane(*entity) ? Kora::QX::PrototypeOf(*entity) : *entity;
  rm515(&prototype, &entity_type, &subtype);
  if (entity_type == kPlaneType || entity_type == PLANE_ENTITY_TYPE) {
    double point[3], normal[3];
    // Asks the entity itself for its data; the prototype above serves to find the type.
    if (!ES_ask_plane_data(*entity, point, normal)) {
      *status = QXSU_ERR_NOT_A_SURFACE;
      return;
    }
    qxplsu(point, normal, surface, status);
    *type = QW_CLASS_plane;
    return;
  }
  if (entity_type == DPLANE_ENTITY_TYPE) {
    double point[3], direction[3];
    DPLANE_ask_point(*entity, point);
    DPLANE_ask_direction(*entity, direction);
    qxplsu(point, direction, surface, status);
    *type = QW_CLASS_plane;
    return;
  }
  // Planes and datum planes have been dealt with above; of the rest, just legacy faces are
  // accepted, and their subtype selects the surface.
  if (entity_type != LFACE_TYPE_FACE) {
    *status = QXSU_ERR_NOT_A_SURFACE;
    return;
  }
  switch (subtype) {
    case ES_TYPE_CYLINDER:
    case ES_TYPE_CONE: {
      // The cone's apex lies at its origin and it opens against the frame's third axis.
      tag_t record = NULL_TAG;
      es7111(entity, &record);
      int record_type = 0, record_subtype = 0;
      rm515(&record, &record_type, &record_subtype);
      // The record must be of the kind the face claims, because its value is read as a radius or
      // as an angle accordingly. A cone face on a cylinder record is refused.
      if (record_type != subtype) {
        *status = QXSU_ERR_NOT_A_SURFACE;
        return;
      }
      if (subtype == ES_TYPE_CYLINDER) {
        Kora::QX::KernelSurfaceOfSurfaceEntity(*entity, surface, type, status);
        return;
      }
      const AnalyticData d = Read(record, true);
      const double axis[3] = {-d.matrix[6], -d.matrix[7], -d.matrix[8]};
      const double radius = 0.0, degrees = d.value / kDegree;
      qxcosu(d.origin, axis, &radius, &degrees, surface, status);
      *type = QW_CLASS_cone;
      return;
    }
    case ES_TYPE_SPHERE:
    case ES_TYPE_BSURF:
      Kora::QX::KernelSurfaceOfSurfaceEntity(*entity, surface, type, status);
      return;
    case ES_TYPE_SURF_OF_REV:
    case ES_TYPE_TABCYL:
      SweptSurfaceOf(entity, subtype == ES_TYPE_SURF_OF_REV, surface, type, status);
      return;
    case kOffsetSubtype: {
      int base = 0;
      // The base is made by record type, and the type it sets is provisional: the offset's own
      // kind replaces it below.
      Kora::QX::KernelSurfaceOfSurfaceEntity(*entity, &base, type, status);
      if (*status != 0) return;
      double distance = 0.0;
      int valid = 0;
      es6511(entity, &distance, &valid);
      if (valid == 0) {
        // The base surface is of no use to the caller without its offset.
        Kora::QX::DeleteKernelEntity(base);
        *status = QXSU_ERR_NO_OFFSET;
        *type = 0;
        return;
      }
      // The distance is held in model units and keeps its sign through the scaling.
      const double scaled = distance * ToKernel();
      int offset = 0;
      KI_crofsu(&base, &scaled, &offset, status);
      // The base was made in this case and is not handed out, so it is deleted whether or not the
      // offset succeeded.
      Kora::QX::DeleteKernelEntity(base);
      if (!Checked(status)) return;
      *surface = offset;
      int sense = 0;
      *type = KindOf(offset, &sense, status);
      return;
    }
    case kForeignSubtype:
      qxfgsu(entity, surface, type, status);
      return;
    default:
      *status = QXSU_ERR_NOT_A_SURFACE;
      return;
  }
}

void qxspsu(const double centre[3], const double* diameter, int* surface, int* status) {
  double at[3];
  Scaled(centre, ToKernel(), at);
  // With a unit factor of 0.001, a diameter of 10 gives a kernel radius of 0.005.
  const double radius = *diameter * 0.5 * ToKernel();
  KI_crspsu(at, &radius, surface, status);
  qxerr(status);
}

// Takes radii, unlike the sphere, cylinder and cone makers, which take diameters. The axis is a
// direction and is not scaled.
void qxtosu(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* surface, int* status) {
  double at[3];
  Scaled(centre, ToKernel(), at);
  const double major = *major_radius * ToKernel(), minor = *minor_radius * ToKernel();
  KI_crtosu(at, axis, &major, &minor, surface, status);
  qxerr(status);
}

void qxcysu(const double point[3], const double axis[3], const double* diameter, int* surface, int* status) {
  double at[3];
  Scaled(point, ToKernel(), at);
  const double radius = *diameter * 0.5 * ToKernel();
  KI_crcysu(at, axis, &radius, surface, status);
  qxerr(status);
}

void qxcosu(const double point[3], const double axis[3], const double* diameter, const double* half_angle,
            int* surface, int* status) {
  double at[3];
  Scaled(point, ToKernel(), at);
  // The radius is that of the cone at the given point, and the half angle comes in degrees: 30
  // becomes about 0.5236 radians.
  const double radius = *diameter * 0.5 * ToKernel(), angle = *half_angle * kDegree;
  KI_crcosu(at, axis, &radius, &angle, surface, status);
  qxerr(status);
}

void qxoffs(const int* surface, const double* distance, int* offset, int* type, int* status) {
  int copy = 0;
  // The offset is built on a copy, so the caller's surface is neither used as its basis nor
  // deleted with the temporary.
  KI_copyen(surface, &copy, status);
  if (!Checked(status)) return;
  const double scaled = *distance * ToKernel();
  KI_crofsu(&copy, &scaled, offset, status);
  // The offset keeps its own basis: the copy is not needed past this point.
  Kora::QX::DeleteKernelEntity(copy);
  if (!Checked(status)) return;
  int sense = 0;
  *type = KindOf(*offset, &sense, status);
}

void qxfasu(const tag_t* face, int* surface, int* type, int* status) {
  int kernel_face = 0;
  es7010_occ(face, &kernel_face);
  int own = 0, reversed = 0;
  KI_idsoff(&kernel_face, &own, &reversed, status);
  if (!Checked(status)) return;
  int copy = 0;
  // The face's own surface belongs to its body, so the placement and reversal below are done on a
  // copy.
  KI_copyen(&own, &copy, status);
  if (!Checked(status)) return;
  *surface = copy;
  // An occurrence shares its prototype's geometry, so the copy is moved to where the occurrence
  // stands. The transform is a temporary and is deleted before the check.
  if (OCC_is_occurrence(*face)) {
    int transform = 0;
    const int no_invert = 0;
    qx_ftn_transform_of_occurrence(face, &no_invert, &transform);
    KI_apptra(&copy, &transform, status);
    Kora::QX::DeleteKernelEntity(transform);
    if (!Checked(status)) return;
  }
  int sense = 1;
  *type = KindOf(copy, &sense, status);
  if (*status != 0) return;
  // A sense of 0 is taken out by negating the copy, since this routine has no sense argument
  // through which to report it.
  if (sense == 0) {
    KI_negent(&copy, status);
    qxerr(status);
  }
}

void qxouof(const int* surface, int* base, double* distance, int* sense, int* status) {
  KI_ouofsu(surface, base, distance, status);
  if (!Checked(status)) return;
  *distance *= ToModel();
  // Called for the sense alone; the kind it returns is dropped, and a failure still shows in the
  // status.
  KindOf(*surface, sense, status);
}

void qxoupl(const int* surface, double point[3], double normal[3], int* sense, int* status) {
  int type = 0;
  double v1 = 0.0, v2 = 0.0;
  KI_outsur(surface, &type, point, normal, &v1, &v2, sense, status);
  if (!Checked(status)) return;
  // The kernel call fills the outputs for other kinds as well, so the type is tested before the
  // point is converted; after this error the point is not in model units.
  if (type != QW_CLASS_plane) {
    *status = QXSU_ERR_NOT_A_PLANE;
    return;
  }
  Scaled(point, ToModel(), point);
}

void qxousu(const int* surface, int* type, double point[3], double direction[3], double* value_1, double* value_2,
            int* sense, int* status) {
  *value_1 = 0.0;
  *value_2 = 0.0;
  // Both values are zeroed beforehand, so one that the kernel does not fill for a kind reads as 0.
  KI_outsur(surface, type, point, direction, value_1, value_2, sense, status);
  if (!Checked(status)) return;
  Scaled(point, ToModel(), point);
  *value_1 *= ToModel();
  // The first value is scaled for every kind, but the second is a length just for the torus, whose
  // second value is its minor radius. For other kinds it stays as the kernel gave it.
  if (*type == QW_CLASS_torus) *value_2 *= ToModel();
}

void qxrenm(const tag_t* entity, int* status) {
  int kernel = 0;
  es7010(entity, &kernel);
  // Reverses the entity's own kernel geometry in place, whereas qxfasu works on a copy.
  KI_negent(&kernel, status);
  qxerr(status);
}

namespace {

// The host surface subtype of a face's entity form (the kernel surface type less 3980; 16 a mesh).
int SubtypeOfForm(int form) {
  switch (form) {
    // The mesh form does not follow the subtraction rule, so it has a case of its own.
    case 16:
      return 67;
    case 21:
      return 22;
    case 22:
      return 16;
    case 23:
      return 17;
    case 24:
      return 18;
    case 25:
    case 30:
      return 19;
    case 26:
      return 43;
    case 27:
      return 23;
    case 28:
      return kOffsetSubtype;
    case 29:
      return 20;
    case 31:
      return 66;
    default:
      return 0;
  }
}

// Must agree with the table of forms above: type 4008 less 3980 is form 28, and both give the
// offset subtype 65. Type 100001 is outside that rule and pairs with form 16, both giving 67. An
// unlisted type gives 0.
int SubtypeOfKernelType(int type) {
  switch (type) {
    case 4001:
      return 22;
    case 4002:
      return 16;
    case 4003:
      return 17;
    case 4004:
      return 18;
    case 4005:
    case 4010:
      return 19;
    case 4006:
      return 43;
    case 4007:
      return 23;
    case 4008:
      return kOffsetSubtype;
    case 4009:
      return 20;
    case 4011:
      return 66;
    case 100001:
      return 67;
    default:
      return 0;
  }
}

}  // namespace

// Answers from the stored form without touching the kernel surface, except for an offset face that
// has no base entity in the host.
void qxpsus(const tag_t* face, int* subtype) {
  int form = 0;
  es_solid_read_entity_form(face, &form);
  *subtype = SubtypeOfForm(form);
  // Subtypes other than offset are final here, including 0 for an unlisted form.
  if (*subtype != kOffsetSubtype) return;
  tag_t base = NULL_TAG;
  qxbase(face, &base);
  // With a base entity the answer stays 65. Without one the base's kernel type decides: 4002 gives
  // 16 in place of 65.
  if (base != NULL_TAG) return;
  *subtype = SubtypeOfKernelType(QX_face_ask_base_type(*face));
}
