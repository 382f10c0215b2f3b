// Internals of the edge and face queries: host tags handed back as SM arrays, and the host
// entities of a kernel entity's feature-record references, merged and split.
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::QX {

// An SM array of the tags (null when there are none) and its count.
void ToSmArray(const std::vector<tag_t>& tags, int* count, tag_t** array);
// The host tags (through the kernel tag table) of the kernel tags, each kernel tag once, in
// order of first appearance; kernel tags without a host entity are left out.
std::vector<tag_t> HostTagsOfKernelSet(const std::vector<std::vector<int>>& groups);

}  // namespace Kora::QX
