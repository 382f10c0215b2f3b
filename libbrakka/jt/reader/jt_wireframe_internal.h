// What JT wireframe of every kind shares: the unit of the part curves are made in, the placement
// by the module's transform, the wireframe attribute record, the line check, and the finishing of
// a curve made by the import.
#pragma once

#include <jt2qv.h>
#include <kora/tag.h>

#include <vector>

namespace Kora::Jt2qv::Wireframe {

// The module's metres in the part's unit: 1000 for a metric part, 39.37007874015748 for an inch part.
double UnitFactor(tag_t part);
// The module's transform for objects already in the part's unit: only its translation is in
// metres, so only the translation is scaled; the last row stays as it is. False for the identity
// (within 1e-10), which places nothing.
bool PlacementInPartUnits(const double transform[16], double factor, double placed[16]);
// Applies the record: font, width, blank status, layer, user name, colour and JT element id.
void ApplyAttributes(tag_t object, const JT2QV_wf_attrib_data_t& record);
// Whether the points lie on the segment from the first to the last within the tolerance and
// strictly between its ends (poles: `poles` true, which checks every inner point by distance).
bool IsLine(const std::vector<Math::Point3>& points, double tolerance, bool poles);
// A curve made by the import: marked JT-derived and, when made in the import part, kept with the
// import's new wireframe and put in the named reference sets (made when the part has none).
void FinishCurve(Importer& importer, tag_t curve, const RefsetNameSet& refsets, bool for_other_part);
// Takes the wireframe entity out of the part's model reference set unless the reference sets the
// file names for it (none: nothing to do) include that set.
void KeepOutOfModelUnlessNamed(tag_t part, tag_t entity, const RefsetNameSet& refsets);

// When an earlier import of the JT file left a curve of the same name, type and subtype in the
// part (its JT reference entry), that curve takes over: it gets the new geometry where it differs
// and stands for the new curve, which the caller drops. NULL_TAG when nothing takes over.
tag_t TakeOverByEarlier(tag_t part, tag_t curve);

// The B-curve as an arc or a line of its part where it is one within the host's length
// tolerance: the new curve takes the record's attributes and the old one is logged for deletion.
// NULL_TAG when it is neither (the curve stays as it is).
tag_t identify_wf_analytics_and_set_attribs(tag_t curve, const JT2QV_wf_attrib_data_t& record);
// Forgets the polyline options read (tests).
void ResetPolylineOptions();

}  // namespace Kora::Jt2qv::Wireframe
