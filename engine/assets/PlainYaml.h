#pragma once
// A reader of the plain part of YAML our templates, scenes and asset texts are written in: block
// maps and lists by indentation, flow lists and maps, plain and quoted one-line scalars, comments.
// It gives the tree the YAML library gives, many times faster; anything outside that part (anchors,
// tags, block texts, scalars over several lines, escapes, tabs, document markers, repeated keys,
// any error) makes it give up, so that the library stays the one judge of what is malformed and
// of its messages. DataNode::ParseYaml asks it before the library.
#include <string_view>

namespace engine {

class DataNode;

// True with the tree when the text lies wholly inside that part; false, out untouched, otherwise.
bool ReadPlainYaml(std::string_view text, DataNode& out);

}  // namespace engine
