// New curve and surface records in the current partition: the one place where OCCT geometry made
// by the kernel is entered in the tag table.
#pragma once

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt.hxx>

namespace gemkor {

// A curve record over [first, last]; dimension 2 marks a curve in a surface's parameter space.
int new_curve(const Handle(Geom_Curve) & c, double first, double last, int dimension = 3);
// A curve record over the curve's own range; an infinite range is recorded as [0, 0].
int new_curve(const Handle(Geom_Curve) & c, int dimension = 3);
// A curve record of the given class (a trimmed or parameter-space curve the kernel names apart).
int new_curve_of_class(const Handle(Geom_Curve) & c, double first, double last, int cls);
// A surface record with the surface's parameter box, or with the given box (u, then v range).
int new_surface(const Handle(Geom_Surface) & s);
int new_surface(const Handle(Geom_Surface) & s, const double box[4]);
// A point record.
int new_point(const gp_Pnt& p);

}  // namespace gemkor
