// Assemblies and instances inside the kernel: session-level records (an assembly lists its
// instances; an instance names its body, its assembly and, when placed, a 4x4 matrix by rows).
#pragma once

#include <vector>

namespace gemkor {

// The placing matrix of an instance: 16 values by rows, empty when it has none.
const std::vector<double>& instance_matrix(int instance);
// The body the instance places; 0 once that body is deleted.
int instance_body(int instance);
// The live instances of an assembly in order of creation.
std::vector<int> assembly_instances(int assembly);
bool is_assembly(int tag);
int make_assembly();
int make_instance(int assembly, int body, const std::vector<double>& matrix);
// What an instance refers to, for the older interface's enquiry: 5006 its body (0 once deleted),
// 5008 its assembly, 2004 a new transform of its placing matrix (0 when it has none).
int instance_owner(int instance, int entity_class);
// The live instances of every assembly that place the body, in tag order.
std::vector<int> instances_of_body(int body);

}  // namespace gemkor
