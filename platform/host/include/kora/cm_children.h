// The feature modeller's children of an object: the objects that take it as input (the top objects
// of what refers to it: a feature whose parameters name it, a collector that collects it), and the
// features that take their inputs through a collector.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <set>
#include <vector>

// Adds to `children` the live children of the object that are of the class exactly or, with
// `include_subclasses`, of a class derived from it. Nothing for a null or dead tag.
void CM_ask_children_by_class(tag_t object, Kora::OM::ClassIdentifier class_id, bool include_subclasses,
                              std::set<tag_t>& children);
// The live feature records whose parameters take their inputs through the collector, in tag order.
std::vector<tag_t> CM_ask_features_using_sc(tag_t collector);
