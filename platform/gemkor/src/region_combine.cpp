// Combining bodies into one body without a boolean: the pieces sit side by side in its shape.
#include <gemkor/qw_body.h>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <algorithm>
#include <vector>

#include "kernel_internal.h"

using namespace gemkor;

QW_ERROR_code_t QW_REGION_combine_bodies(int region, int n_bodies, const int* bodies) {
  return call("QW_REGION_combine_bodies", "COBYRE", [&] {
    if (n_bodies < 0 || (n_bodies > 0 && bodies == nullptr)) fail(QW_ERROR_bad_value);
    // Sheets have no region of their own here: the body stands for its region.
    const int target = need(region).kind == Kind::body ? region : need_topol(region, Kind::region).record->body;
    const int type = need_body(target).body_data->type;
    std::vector<int> sources{target};
    for (int i = 0; i < n_bodies; ++i) {
      if (bodies[i] == target || std::count(sources.begin(), sources.end(), bodies[i]) != 0 ||
          need_body(bodies[i]).body_data->type != type) {
        fail(QW_ERROR_bad_value);
      }
      sources.push_back(bodies[i]);
    }
    if (n_bodies == 0) return;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (int body : sources) builder.Add(compound, need_body(body).body_data->shape);
    // The target keeps the tags of its own topology; the pieces it takes in get new ones.
    replace_body_shape(target, compound, {target},
                       [](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) { images.push_back(s); });
    for (size_t i = 1; i < sources.size(); ++i) kill_body(sources[i]);
  });
}
