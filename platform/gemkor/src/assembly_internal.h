// Assemblies and instances inside the kernel: records of the partition the assembly was made in.
// An assembly lists its instances and, like a body, has an identifier, a part state and
// attributes; an instance names the part it places (a body or another assembly), has an
// identifier within its assembly and, when placed, a 4x4 matrix by rows.
#pragma once

#include <vector>

namespace gemkor {

// The placing matrix of an instance: 16 values by rows, empty when it has none.
const std::vector<double>& instance_matrix(int instance);
// The part (body or assembly) the instance places; 0 once that part is deleted.
int instance_part(int instance);
// The live instances of an assembly in order of creation.
std::vector<int> assembly_instances(int assembly);
bool is_assembly(int tag);
// A new empty assembly in the partition.
int make_assembly(int partition);
// Places a body or assembly of the assembly's partition in it; an assembly that would come to
// contain itself is refused.
int make_instance(int assembly, int part, const std::vector<double>& matrix);
// What an instance refers to, for the older interface's enquiry: 5006 the body it places (0 when
// it places none), 5008 and 13000 its assembly, 2004 a new transform of its placing matrix (0 when
// it has none).
int instance_owner(int instance, int entity_class);
// The live instances of every assembly that place the part, in tag order.
std::vector<int> instances_of_part(int part);
// Every part placed in the assembly or below it, each once, in the order first met (depth first,
// instances in order).
std::vector<int> assembly_parts(int assembly);
// Deletes the assembly, its instances and their attributes; instances elsewhere that place it
// then place nothing.
void kill_assembly(int assembly);
// The assemblies of a partition in tag order.
std::vector<int> partition_assemblies(int partition);
// The product of two placing matrices by rows (outer applied after inner); empty is the identity.
std::vector<double> compose_placing(const std::vector<double>& outer, const std::vector<double>& inner);

}  // namespace gemkor
