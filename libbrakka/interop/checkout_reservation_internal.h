// Internals of the reservation files reached by the interop session and by tests.
#pragma once

#include <kora/cfi_files.h>

// Boost's JSON parser still includes the bind header that announces its global placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace Kora::ReservationServiceHelperInternal {

using Tree = boost::property_tree::ptree;

constexpr const char* kFolderName = "CheckedOutObjects";
constexpr const char* kFilePrefix = "CheckedOutObjects_";

// Where the session's server port comes from: the interop session sets it when it starts.
using ServerPortFn = uint16_t (*)();
void SetServerPortSource(ServerPortFn fn);

// The port texts of the reservation files in the listing whose sessions no longer serve their
// ports. Only names "CheckedOutObjects_<digits>" with a port number count.
void CollectOrphanedSessionPorts(CFI_directory_s* listing, std::vector<std::string>& ports);
bool IsUIDInTree(const Tree& node, const std::string& uid);
// Erases the first child holding the UID, and each child emptied by that on the way up; `emptied`
// tells whether the node has no children left.
bool EraseUIDFromTree(Tree& node, const std::string& uid, bool& emptied);
void CollectUIDsFromTree(const Tree& node, std::vector<std::string>& uids);

}  // namespace Kora::ReservationServiceHelperInternal
