// Splitting a body of several solid pieces into one body per piece.
#include <gemkor/qw_body.h>

#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <vector>

#include "kernel_internal.h"

using namespace gemkor;

QW_ERROR_code_t QW_BODY_disjoin(int body, int* n_bodies, int** bodies) {
  return call("QW_BODY_disjoin", "DISJOI", [&] {
    if (n_bodies == nullptr || bodies == nullptr) fail(QW_ERROR_bad_value);
    *n_bodies = 0;
    *bodies = nullptr;
    const Record& r = need_body(body);
    const TopoDS_Shape shape = r.body_data->shape;
    const int partition = r.partition;
    std::vector<TopoDS_Shape> pieces;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) pieces.push_back(e.Current());
    std::vector<int> out{body};
    if (pieces.size() > 1) {
      for (size_t i = 1; i < pieces.size(); ++i) out.push_back(make_body(pieces[i], partition));
      // The body keeps the first piece with the tags and identifiers of its topology.
      replace_body_shape(body, pieces[0], {body},
                         [](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) { images.push_back(s); });
    }
    answer_tags(out, n_bodies, bodies);
  });
}
