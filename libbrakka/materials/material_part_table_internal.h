// What the material part table's two sources share: the file types of material files, the material
// file name of an entity, joining a directory and a name, and the table's trace lines.
#pragma once

#include <kora/tag.h>

#include <string>

namespace material_table {

// File types of the host's file services.
constexpr int kXmlFileType = 181;
constexpr int kTifFileType = 36;

// The debug tokens of the table's traces: its decisions, and the file names and linked-part
// look-ups in detail.
constexpr const char* kTraceToken = "SH_MaterialPartTable";
constexpr const char* kDetailToken = "SH_MaterialPartTable_Detail";
void RegisterTraceTokens();
// Writes the line to the system log when the token is set at level 1.
void Trace(const char* token, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The material file name of an entity: its name with characters invalid in file names replaced.
std::string MaterialFileNameOf(tag_t material);
std::string WithSeparator(const std::string& dir);
// The material directory of a part or of a part file, made when `create` and missing (a failure
// raises): "" for none.
std::string MaterialDirOfPart(tag_t part, bool create);
std::string MaterialDirOfFile(const char* part_file_name, bool create);
// Copies a material file, replacing one already at the target: the host's copy status.
int CopyMaterialFile(const std::string& from, const std::string& to, int type);

}  // namespace material_table

namespace Kora::Part {
// On a part's first save, its material files go from the directory named by the part into the one of
// the file it is saved to.
void CarryMaterialFilesOfFirstSave(tag_t part, const char* file_name);
}  // namespace Kora::Part
