// New curve and surface records in the current partition: the one place where OCCT geometry made
// by the kernel is entered in the tag table.
#pragma once

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

namespace gemkor {

// A curve record over [first, last]; dimension 2 marks a curve in a surface's parameter space.
int new_curve(const Handle(Geom_Curve) & c, double first, double last, int dimension = 3);
// A curve record over the curve's own range; an infinite range is recorded as [0, 0].
int new_curve(const Handle(Geom_Curve) & c, int dimension = 3);
// A surface record with the surface's parameter box.
int new_surface(const Handle(Geom_Surface) & s);

}  // namespace gemkor
