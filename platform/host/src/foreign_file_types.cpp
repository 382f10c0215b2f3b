// The registry of foreign file types: formats with their function tables and trace tokens, and the
// file types the kernel reads through QY streams, in one list in registration order.
#include <kora/cfi_files.h>
#include <kora/foreign_file_types.h>
#include <kora/interop_host.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/rdebug.h>
#include <kora/sm.h>

#include <cctype>

namespace {

struct ForeignType {
  std::string name;
  PART_foreign_file_type_fns_s fns;
  std::vector<std::string> tokens;
  std::string extension;  // lower case; only a type the kernel reads through QY streams has one
  int file_type = 0;
  bool kernel = false;
};

std::vector<ForeignType>& Types() {
  static std::vector<ForeignType> types;
  return types;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The extension of the leaf, lower case; empty when the leaf has none.
std::string ExtensionOf(const char* file) {
  const std::string text = file != nullptr ? file : "";
  const size_t slash = text.find_last_of("/\\");
  const size_t dot = text.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return Lower(text.substr(dot + 1));
}

ForeignType* FindType(const char* name) {
  if (name == nullptr) return nullptr;
  for (ForeignType& type : Types()) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

bool NoFile(const char*) { return false; }
tag_t NoPart(const char*, int, void*, QF_PART_load_status_s*) { return NULL_TAG; }
bool HostMapName(const char* file, char** part_name, int* flags) {
  if (flags) *flags = 0;
  return PART_map_foreign_name(file, part_name);
}
int HostEntry() { return 0; }
bool NoUpdate(tag_t, const char*, void*) { return false; }
char* NoForeignFilename(tag_t) { return nullptr; }
tag_t NoAnonymousPart(const char*, QF_PART_load_status_s*) { return NULL_TAG; }
tag_t NoReferenceSetPart(const char*, int, const char*, void*, int, QF_PART_load_status_s*) { return NULL_TAG; }
bool NoStatusStrings(tag_t, tag_t, char** key, char** text) {
  if (key) *key = nullptr;
  if (text) *text = nullptr;
  return false;
}
int NoneOutOfDate(int, PART_foreign_out_of_date_s*) { return 0; }
bool NoAutoUpdate() { return false; }

bool Takes(const ForeignType& type, const char* file) {
  if (!type.extension.empty()) return ExtensionOf(file) == type.extension;
  return type.fns.is_file != nullptr && type.fns.is_file(file);
}

const ForeignType* TypeOfFile(const char* file) {
  if (file == nullptr || *file == '\0') return nullptr;
  for (const ForeignType& type : Types()) {
    if (Takes(type, file)) return &type;
  }
  return nullptr;
}

}  // namespace

void PART_foreign_init_fns(PART_foreign_file_type_fns_s* fns) {
  *fns = PART_foreign_file_type_fns_s{NoFile,           NoPart,           HostMapName,     HostEntry,
                                      NoUpdate,         HostEntry,        NoForeignFilename, HostEntry,
                                      NoAnonymousPart,  HostEntry,        NoReferenceSetPart, NoStatusStrings,
                                      NoneOutOfDate,    NoAutoUpdate};
}

int PART_register_foreign_file_type(const char* name, const PART_foreign_file_type_fns_s* fns,
                                    const std::vector<std::string>& trace_tokens) {
  if (name == nullptr || *name == '\0' || fns == nullptr) return PART_FOREIGN_TYPE_ERR_BAD;
  for (const std::string& token : trace_tokens) RDEBUG_register_token(token.c_str());
  if (ForeignType* type = FindType(name)) {
    type->fns = *fns;
    type->tokens = trace_tokens;
    return 0;
  }
  Types().push_back(ForeignType{name, *fns, trace_tokens, "", 0, false});
  return 0;
}

const PART_foreign_file_type_fns_s* PART_ask_foreign_file_type_fns(const char* name) {
  const ForeignType* type = FindType(name);
  return type != nullptr ? &type->fns : nullptr;
}

std::vector<std::string> PART_ask_foreign_file_type_trace_tokens(const char* name) {
  const ForeignType* type = FindType(name);
  return type != nullptr ? type->tokens : std::vector<std::string>();
}

const char* PART_ask_foreign_file_type_of_file(const char* file) {
  const ForeignType* type = TypeOfFile(file);
  return type != nullptr ? type->name.c_str() : nullptr;
}

bool PART_is_foreign_file_type(const char* file_spec) { return TypeOfFile(file_spec) != nullptr; }

bool PART_map_foreign_name(const char* file_spec, char** native) {
  if (native == nullptr) return false;
  *native = nullptr;
  const ForeignType* type = TypeOfFile(file_spec);
  if (type == nullptr) return false;
  if (type->fns.map_name != nullptr && type->fns.map_name != HostMapName) {
    int flags = 0;
    // Held apart from the list: a mapping may register types.
    const auto map_name = type->fns.map_name;
    if (map_name(file_spec, native, &flags) && *native != nullptr) return true;
    SM_free(*native);
    *native = nullptr;
    return false;
  }
  std::string name = file_spec;
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  name.replace(dot, std::string::npos, ".prt");
  *native = SM_string_copy(name.c_str());
  return true;
}

void QY_register_foreign_file_type(const char* extension, int type, bool is_kernel_file) {
  const std::string ext = Lower(extension != nullptr ? extension : "");
  if (ext.empty()) return;
  if (ForeignType* known = FindType(ext.c_str()); known != nullptr && known->extension == ext) {
    known->file_type = type;
    known->kernel = is_kernel_file;
    return;
  }
  ForeignType entry{ext, {}, {}, ext, type, is_kernel_file};
  PART_foreign_init_fns(&entry.fns);
  Types().push_back(entry);
}

void QY_clear_foreign_file_types() { Types().clear(); }

int QY_ask_foreign_file_type(const char* fspec) {
  if (fspec == nullptr || *fspec == '\0') return 0;
  for (const ForeignType& type : Types()) {
    if (type.file_type != 0 && Takes(type, fspec)) return type.file_type;
  }
  return 0;
}

int CFI_get_file_type_(const char* fspec) {
  // A managed spec names no extension: the file data management holds under it is of the kind it
  // was checked in as, and a part spec it holds no such file for names a part file.
  if (fspec != nullptr && Kora::PDM::FileIdentifier(fspec).IsManaged()) {
    const std::string extension = QKMGR__ask_held_file_extension(fspec);
    return extension.empty() ? CFI_PART_FILE_TYPE : CFI_get_file_type_(("held" + extension).c_str());
  }
  if (const int foreign = QY_ask_foreign_file_type(fspec); foreign != 0) return foreign;
  const std::string extension = ExtensionOf(fspec);
  if (extension.empty()) return 0;
  struct Native {
    const char* extension;
    int type;
  };
  static constexpr Native kNative[] = {
      {"prt", CFI_PART_FILE_TYPE}, {"bkm", CFI_FILE_TYPE_BOOKMARK}, {"pal", CFI_FILE_TYPE_PALETTE}};
  for (const Native& n : kNative) {
    if (extension == n.extension) return n.type;
  }
  int listed = 0;
  return CFI_ask_type_from_full_extension(extension.c_str(), &listed) == 0 ? listed : 0;
}

bool QY_is_kernel_file_type(int type) {
  for (const ForeignType& entry : Types()) {
    if (entry.file_type != 0 && entry.file_type == type) return entry.kernel;
  }
  return false;
}
