// Loading a JT file with its product structure through the host's LCXML importer: the entry the
// "JT File" type calls, the JT context that lives for one such load, and the rules by which the
// views of the structure get their JT files, part names and user attributes.
#pragma once

#include <kora/qf_load_status.h>
#include <kora/tag.h>
#include <lcxml/lcxml.h>

#include <optional>
#include <string>

namespace Kora::Part::ForeignJt::Structure {

// Loads the JT file as an assembly of JT-derived parts (outside data management, outside another
// such load, and not for an anonymous load: an assertion report and NULL_TAG otherwise). Failures
// go to the status and are undone; answers the top part or NULL_TAG.
tag_t LoadJtWithStructure(const char* jt_file, int flags, void* argument, QF_PART_load_status_s* status);
// The JT context of one structure load, for the length of the scope: a structure load runs while
// it lives. Scopes do not nest.
class StructureLoadScope {
 public:
  StructureLoadScope();
  ~StructureLoadScope();
  StructureLoadScope(const StructureLoadScope&) = delete;
  StructureLoadScope& operator=(const StructureLoadScope&) = delete;
};
// Whether a structure load runs now, and whether its document has structure.
bool IsStructureLoadRunning();
bool IsStructureLoadWithStructure();
// Whether a load of the JT file with these flags reads all its JT data at once rather than
// facets first: not for a minimal load, a lightweight component load, or a part of a structure load.
bool ImportJtDataAtOnce(const char* jt_file, int flags);
// The part file the running structure load chose for the JT path of an assembly node (an SM text
// in `part_file`); false without one.
bool PartFileOfJtPath(const char* jt_path, char** part_file);
// The diffuse colour of a solid object's material; false (all -1) when it has none.
bool DiffuseColourOfObject(const Lcxml::Object* object, double* red, double* green, double* blue, double* alpha);

// ---- Names ---------------------------------------------------------------------------------------
// The folder of a file ("." for a bare name), where the files of its structure are looked for.
std::string FolderOfFile(const std::string& file);
// The JT file name a view's "JtFileName" user data give ("" for none).
std::string JtFileNameOfObject(const Lcxml::Object* object);
// Where that JT file is: in the folder of the opened JT file (a name that is absolute or climbs out
// of that folder is taken by its leaf there), with ".jt" added when it is no JT file name.
std::optional<std::string> JtFilePathOfObject(const Lcxml::Object* object, const std::string& opened_file);
// The name with every character a file name cannot hold, and "#", "&" and "%", written as "%" and
// its (signed) character code, cut to the host's name limits; with `keep_suffix` the text from the
// first ";" on is kept whole when the head alone is too long.
std::string EscapeNameForFile(const std::string& name, bool keep_suffix);
// Copies the object's user values onto the part as attributes, leaving out dates, values without a
// title or value, and the titles the system keeps for itself ("QKII_...").
void CopyUserDataAttributes(const Lcxml::Object* object, tag_t part);

}  // namespace Kora::Part::ForeignJt::Structure
