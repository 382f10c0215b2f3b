// Curve and topology checksums: the geometric data of curve, point and datum entities written
// into a checksum stream in a fixed order, and the cached topology texts of solid entities.
#include <es_solids.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qwp_checksum.h>
#include <gemkor_session.h>
#include <kernel/occurrences.h>
#include <kora/checksum_stream.h>
#include <kora/datum_planes.h>
#include <kora/evc.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/smart_objects.h>
#include <kora/tag.h>
#include <qx_checksums.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Kora::OM::ChecksumStream;

// Builds checksum texts by writing entity ids, types and geometry into a stream, and combines the
// stored texts of solids into one. For curves and datums, the public functions pass each tag to
// WriteEntity, which picks WriteCurve or WriteDatum by entity type, and then ask the stream for
// its text. The text depends on the sequence of writes, so a reordered value, a different value
// type or other stream options can change the checksum of geometry that has not changed. Curve
// tags are written in the order given, while solid tags are first sorted by sub-file id.
constexpr int kPoint = 2, kLine = 3, kArc = 5, kConic = 6, kBcurve = 9;
constexpr int kCsys = 45, kPlane = 46, kDatumAxis = 196, kDatumPlane = 197;

// The checksums here share these options, so a list holding one handled entity gives the same text
// as the single-tag overload.
ChecksumStream NewStream() { return ChecksumStream(Kora::OM::ChecksumStreamOptions(2, 6)); }

// first and last are 1-based and inclusive: a call with 3 and 12 writes values[2] to values[11],
// ten numbers.
void WriteDoubles(ChecksumStream& s, const double* values, int first, int last) {
  for (int k = first; k <= last; ++k) s.WriteDouble(values[k - 1]);
}

// The evaluator's record of one curve kind.
template <class Data>
Data Asked(void (*ask)(const QF_CURVE_struct_s*, Data*), const QF_CURVE_struct_s* ev) {
  Data d;
  ask(ev, &d);
  return d;
}

// Every value of a record, in its own order.
template <class Data>
void WriteAllValues(ChecksumStream& s, const Data& d) {
  // The count comes from the record's own array, so a value added to that record enters the
  // checksum too.
  WriteDoubles(s, d.values, 1, static_cast<int>(std::size(d.values)));
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The case follows the evaluator's curve type, not the entity type; the tag is used only for a
// point, whose coordinates are read from the entity.
void WriteCurveData(ChecksumStream& s, tag_t tag, const QF_CURVE_struct_s* ev) {
  switch (ev->curve_type) {
    case EVC_CURVE_POINT: {
      double p[3];
      ES_ask_coordinates_of_point(tag, p);
      WriteDoubles(s, p, 1, 3);
      break;
    }
    case EVC_CURVE_LINE:
      WriteAllValues(s, Asked(EVC_ask_line_data, ev));
      break;
    case EVC_CURVE_ARC: {
      const EVC_arc_data_s d = Asked(EVC_ask_arc_data, ev);
      // The flag sits between the second and third value, giving 2 + 1 + 10 writes.
      WriteDoubles(s, d.values, 1, 2);
      s.WriteBool(d.flag != 0);
      WriteDoubles(s, d.values, 3, 12);
      break;
    }
    case EVC_CURVE_ELLIPSE: {
      const EVC_ellipse_data_s d = Asked(EVC_ask_ellipse_data, ev);
      WriteDoubles(s, d.values, 1, 2);
      s.WriteBool(d.flag != 0);
      // Value 4 goes before value 3, and this order is part of the checksum: 1, 2, flag, 4, 3,
      // then 5 to 13.
      WriteDoubles(s, d.values, 4, 4);
      WriteDoubles(s, d.values, 3, 3);
      WriteDoubles(s, d.values, 5, 13);
      break;
    }
    case EVC_CURVE_PARABOLA:
      WriteAllValues(s, Asked(EVC_ask_parabola_data, ev));
      break;
    case EVC_CURVE_HYPERBOLA:
      WriteAllValues(s, Asked(EVC_ask_hyperbola_data, ev));
      break;
    case EVC_CURVE_BCURVE: {
      EVC_bcurve_data_s d;
      EVC_ask_bcurve_data(ev, &d);
      s.WriteBool(d.is_periodic != 0);
      s.WriteBool(d.is_polynomial != 0);
      s.WriteInt(d.order);
      s.WriteInt(d.num_poles);
      // A pole is four numbers, so 5 poles give 20 writes; the counts written ahead of the poles
      // and the knots keep the two runs apart.
      for (int i = 0; i < 4 * d.num_poles; ++i) s.WriteDouble(d.poles[i]);
      s.WriteInt(d.num_knots);
      for (double knot : d.knots) s.WriteDouble(knot);
      break;
    }
    default:  // a spline's own form adds no data
      break;
  }
}

// The parameter values of a smart object, as its parameter object describes them.
void WriteSmartObject(ChecksumStream& s, tag_t tag) {
  // An entity that is no smart object adds nothing. Otherwise kinds[i] names the value list and
  // indices[i] the place in it: kinds double, bool with indices 0, 2 write doubles[0] and then
  // bools[2].
  if (!SO_is_so(tag)) return;
  const Kora::SO_parms* parms = SO_ask_parms(tag);
  if (parms == nullptr) return;
  const SO_parms_description_s d = parms->AskDescription();
  for (size_t i = 0; i < d.kinds.size() && i < d.indices.size(); ++i) {
    const int index = d.indices[i];
    // Entries with a negative index, or one past the end of their list, are passed over without a
    // write.
    if (index < 0) continue;
    const auto at = static_cast<size_t>(index);
    switch (d.kinds[i]) {
      case SO_VALUE_DOUBLE:
        if (at < d.doubles.size()) s.WriteDouble(d.doubles[at]);
        break;
      case SO_VALUE_INT:
        if (at < d.ints.size()) s.WriteInt(d.ints[at]);
        break;
      case SO_VALUE_BOOL:
        if (at < d.bools.size()) s.WriteBool(d.bools[at]);
        break;
      default:
        break;
    }
  }
}

void WriteCurve(ChecksumStream& s, tag_t tag, const Kora::SKETCH_PARMS* sketch) {
  EVC_evaluator_ptr ev(EVC_initialize(tag));
  s.WriteInt(static_cast<int32_t>(TAG_ask_sub_file_id_of_tag(tag)));
  s.WriteInt(ev->curve_type);
  // The mark is written only when true, so a curve that is not a reference curve adds the same
  // data as one written without a sketch.
  if (sketch != nullptr && SKET_is_reference(sketch, tag)) s.WriteBool(true);
  WriteCurveData(s, tag, ev.get());
  WriteSmartObject(s, tag);
}

// A plane through P with normal N: its point nearest the origin, N (N . P) / |N|, then N.
void WritePlane(ChecksumStream& s, const double p[3], const double n[3]) {
  const double length = std::sqrt(Dot(n, n));
  // With N = (0, 0, 1) and P = (5, 6, 7), f is 7 and the nearest point (0, 0, 7); P = (1, 2, 7) on
  // the same plane gives the same six numbers. A zero normal takes f = 0 instead of dividing by
  // zero.
  const double f = length > 0.0 ? Dot(n, p) / length : 0.0;
  const double nearest[3] = {n[0] * f, n[1] * f, n[2] * f};
  WriteDoubles(s, nearest, 1, 3);
  WriteDoubles(s, n, 1, 3);
}

// Only the four types that WriteEntity passes may arrive here. A further type needs its own case,
// since the default reads the tag as a coordinate system.
void WriteDatum(ChecksumStream& s, tag_t tag, int type) {
  s.WriteInt(static_cast<int32_t>(TAG_ask_sub_file_id_of_tag(tag)));
  s.WriteInt(type);
  double p[3], d[3];
  switch (type) {
    case kDatumAxis: {
      // The axis point P + t D with t = -(D . P): the point nearest the origin for a unit D.
      DAXIS_ask_point(tag, p);
      DAXIS_ask_direction(tag, d);
      // For D = (0, 0, 1) and P = (2, 3, 5), t is -5 and the point (2, 3, 0), so moving P along
      // the axis leaves the data as it was.
      const double t = -Dot(d, p);
      const double nearest[3] = {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
      WriteDoubles(s, nearest, 1, 3);
      WriteDoubles(s, d, 1, 3);
      break;
    }
    case kDatumPlane:
      DPLANE_ask_point(tag, p);
      DPLANE_ask_direction(tag, d);
      WritePlane(s, p, d);
      break;
    case kPlane:
      REFPLANE_ask_point(tag, p);
      REFPLANE_ask_normal(tag, d);
      WritePlane(s, p, d);
      break;
    default: {  // coordinate system
      double matrix[9];
      ES_ask_matrix_values_of_entity(tag, matrix);
      ES_ask_csys_origin(tag, p);
      WriteDoubles(s, matrix, 1, 9);
      WriteDoubles(s, p, 1, 3);
      break;
    }
  }
}

// Writes one entity; false when the tag is not an entity of a handled type.
bool WriteEntity(ChecksumStream& s, tag_t tag, const Kora::SKETCH_PARMS* sketch) {
  if (tag == NULL_TAG || !RM_is_entity(tag)) return false;
  const int type = RM_ask_entity_type(tag);
  switch (type) {
    case kPoint:
    case kLine:
    case kArc:
    case kConic:
    case kBcurve:
      WriteCurve(s, tag, sketch);
      return true;
    case kCsys:
    case kPlane:
    case kDatumAxis:
    case kDatumPlane:
      WriteDatum(s, tag, type);
      return true;
    default:
      return false;
  }
}

// Null is an ordinary answer, for no feature or one whose parameters are not a sketch; the curves
// are then written without a reference mark.
const Kora::SKETCH_PARMS* SketchOf(tag_t feature) {
  if (feature == NULL_TAG) return nullptr;
  Kora::OM::Object* parms = FREC_ask_parms_of_frec(feature);
  if (parms == nullptr || !parms->IsOfClass(Kora::SKETCH_PARMSClassId)) return nullptr;
  return dynamic_cast<const Kora::SKETCH_PARMS*>(parms);
}

}  // namespace

// Tags that WriteEntity refuses are passed over, so a list of nothing else gives the checksum of
// an empty stream.
std::string QX_CURVE_get_checksum(const std::vector<tag_t>& tags, tag_t feature) {
  const Kora::SKETCH_PARMS* sketch = SketchOf(feature);
  ChecksumStream stream = NewStream();
  for (tag_t tag : tags) WriteEntity(stream, tag, sketch);
  return stream.GetChecksum().ToString();
}

std::string QX_CURVE_get_checksum(tag_t tag, tag_t feature) {
  ChecksumStream stream = NewStream();
  // Here a refused tag gives an empty text, which tells the caller that no checksum was made.
  if (!WriteEntity(stream, tag, SketchOf(feature))) return std::string();
  return stream.GetChecksum().ToString();
}

std::string QX_TOPOL_read_checksum(const std::vector<tag_t>& tags) {
  std::vector<tag_t> sorted = tags;
  if (sorted.size() >= 2) {
    // Sorting a copy makes the result independent of the caller's order, as long as the sub-file
    // ids differ; tags with equal ids keep their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](tag_t a, tag_t b) {
      return TAG_ask_sub_file_id_of_tag(a) < TAG_ask_sub_file_id_of_tag(b);
    });
  }
  const int attdef = Kora::CM::StateTracker::EstablishStateAttributeDefinition();
  ChecksumStream stream = NewStream();
  for (tag_t tag : sorted) {
    const int entity = ES_solid_ask_gemkor_tag(tag);
    if (entity == 0) continue;
    int attrib = 0;
    {
      Kora::System::Gemkor::DisableErrorHandler off;
      Kora::QX::CheckKernel(QW_ENTITY_ask_first_attrib(entity, attdef, &attrib));
    }
    // A solid without a kernel entity or without the state attribute contributes neither text nor
    // id.
    if (attrib == 0) continue;
    stream.WriteShortString(QX_ATT_get_checksum(attrib));
    stream.WriteInt(static_cast<int32_t>(TAG_ask_sub_file_id_of_tag(tag)));
  }
  return stream.GetChecksum().ToString();
}
