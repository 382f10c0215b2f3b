// The one knitter of sheet bodies: their faces sewn along the edges they share into one body, which
// the first sheet takes (a solid when the sewn shell closes); used by knit_sheets and kniten.
#pragma once

#include <BRepBuilderAPI_Sewing.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <vector>

namespace gemkor {

// Whether a face's loops run against its normal, as they do once KI_negent has turned the face's
// normal alone: on its surface, its stored loops bound the side that runs off to infinity.
bool loops_against_normal(const TopoDS_Face& face);

class SheetKnit {
 public:
  // Edges this far apart (metres) knit; 0 or less: 1e-6.
  explicit SheetKnit(double tolerance);
  SheetKnit(const SheetKnit&) = delete;
  SheetKnit& operator=(const SheetKnit&) = delete;

  // Adds the faces of a sheet body (914 for a body that is no sheet). Bodies after the first
  // must lie in its partition (920). With `follow_normals` a face whose loops run against its
  // normal is knitted with its loops turned to run round the normal.
  void add(int body, bool follow_normals = false);
  // Sews what was added: 1030 against the first body when the faces stay in pieces (or the
  // closed shell makes no solid). Nothing in the model changes yet.
  void sew();
  // The edge of the sewn shape that an edge of an added body became (null when it went).
  TopoDS_Shape image_of_edge(int edge_tag) const;
  // The first body takes the knitted shape (all of its topology new) and keeps its tag; the
  // other bodies are deleted. Answers the first body.
  int commit();

 private:
  BRepBuilderAPI_Sewing sewing_;
  std::vector<int> bodies_;
  TopTools_DataMapOfShapeShape copies_;  // an added body's edge to the edge of its face's copy
  TopoDS_Shape result_;
};

}  // namespace gemkor
